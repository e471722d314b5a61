// The text splitter and the filter list it serves.

#include <stdexcept>

#include "FileDlg.h"
#include "Spaces.h"

namespace seqwright {

namespace {

// Positions are 16-bit signed, 1-based.
constexpr std::size_t kLastPosition = 32767;

}  // namespace

std::int16_t FileDlg::ParseString(std::string_view TheString, std::string_view Delim,
                                  std::vector<std::string>& DynArray) {
    if (TheString.size() > kLastPosition) {
        throw std::overflow_error("ParseString: the text is longer than 32767 characters");
    }
    // Built aside, so that an overflow leaves the caller's list untouched.
    std::vector<std::string> pieces(1);
    // Counted from 0, so start + 1 is the 1-based position that the limit applies to.
    std::size_t start = 0;
    while (!Delim.empty()) {
        const auto found = TheString.find(Delim, start);
        if (found == std::string_view::npos) break;
        pieces.emplace_back(TheString.substr(start, found - start));
        start = found + Delim.size();
        // A one-byte delimiter at byte 32,766 leaves start + 1 at 32,767 and passes; one at byte
        // 32,767 makes it 32,768 and throws, though the text's length is allowed.
        if (start + 1 > kLastPosition) {
            throw std::overflow_error("ParseString: a position passes 32767");
        }
    }
    // After a delimiter at the very end, start equals the text's size and substr gives an empty
    // last piece: "a|" splits into "a" and "".
    pieces.emplace_back(TheString.substr(start));
    DynArray.swap(pieces);
    return static_cast<std::int16_t>(DynArray.size() - 1);
}

void FileDlg::Filter(std::string_view f) {
    std::vector<std::string> pieces;
    const int count = ParseString(f, "|", pieces);
    std::string list;
    for (int i = 1; i <= count; ++i) {
        std::vector<std::string> pair;
        // An empty piece counts as one part and "a!b!c" as three, so either ends the list.
        if (ParseString(pieces[i], "!", pair) != 2) break;
        list += filedlg::TrimSpaces(pair[1]);
        list += '\0';
        list += filedlg::TrimSpaces(pair[2]);
        list += '\0';
    }
    // Closes the list with a second NUL; without pairs it is the only one.
    list += '\0';
    filter_ = std::move(list);
}

}  // namespace seqwright

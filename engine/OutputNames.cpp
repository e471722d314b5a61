/*
 * Builds the names of the output files from an input path or a sequence number, and recognises
 * such names again. The builders and the recognisers spell the same patterns separately, so a
 * change to one side must be made on the other too, or the program's own outputs are no longer
 * known as such. Everything works on the text of a name alone; no file is looked at.
 */
#include "OutputNames.h"

#include <algorithm>

#include "Utf8.h"

namespace seqwright {

namespace {

// Drops the last n characters, counting a UTF-8 sequence as one character so
// that a name is never cut inside a letter. Names of n characters or fewer
// are kept whole: cutting them to nothing would give unrelated inputs
// ("song", "tune") one FIXED name.
std::string_view DropLastCharacters(std::string_view text, int n) {
    const std::size_t end = utf8::StartOfLastCharacters(text, n);
    return end == 0 ? text : text.substr(0, end);
}

// The folder is put in front as it stands, with no separator added, so a folder that is not empty
// must already end in one.
std::string Numbered(std::string_view folder, std::int32_t number, std::string_view end) {
    std::string name(folder);
    name.append("smf_").append(std::to_string(number)).append(end);
    return name;
}

}  // namespace

std::string FixedPathFor(std::string_view inputPath, char separator) {
    const std::string name = MFB::FileNamePart(inputPath, separator);
    // "song.mid" gives "song FIXED.mfb". The cut goes by count, whatever the last four characters
    // are.
    return MFB::FolderPart(inputPath, separator) + std::string(DropLastCharacters(name, 4)) +
           " FIXED.mfb";
}

std::string SequenceFileName(std::string_view folder, std::int32_t number) {
    return Numbered(folder, number, ".mid");
}

std::string PlayableCopyName(std::string_view folder, std::int32_t number) {
    return Numbered(folder, number, " playable.mid");
}

std::string PlayableCopyName(std::string_view folder, std::int32_t number, std::size_t part) {
    // The joined text is a temporary that lives until the call returns, and Numbered has copied it
    // by then.
    return Numbered(folder, number, "." + std::to_string(part) + " playable.mid");
}

namespace {

constexpr std::string_view kSequenceStart = "smf_";
// The order matters: the check for part names takes the playable ending by its index, 1.
constexpr std::string_view kSequenceEnds[] = {".mid", " playable.mid"};
// The largest sequence number, 2^31 - 1, has 10 digits.
constexpr std::size_t kMostDigits = 10;

}  // namespace

// With whole false, a name cut short at any point passes too: "sm", "smf_12" and "smf_12.3 play"
// all do.
bool IsSequenceFileName(std::string_view name, bool whole) {
    if (!whole && name.size() <= kSequenceStart.size()) return kSequenceStart.starts_with(name);
    if (!name.starts_with(kSequenceStart)) return false;
    name.remove_prefix(kSequenceStart.size());
    const std::size_t digits = std::min(name.find_first_not_of("0123456789"), name.size());
    // Numbers are written without leading zeros, so "smf_0.mid" passes and "smf_012.mid" does not.
    if (digits == 0 || digits > kMostDigits || (digits > 1 && name.front() == '0')) return false;
    std::string_view rest = name.substr(digits);
    for (const std::string_view end : kSequenceEnds) {
        if (whole ? rest == end : end.starts_with(rest)) return true;
    }
    // The copy of a sequence found inside another: ".<part> playable.mid".
    if (!rest.starts_with('.')) return false;
    rest.remove_prefix(1);
    const std::size_t partDigits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    // The test for fewer than two digits comes first, so front() is never called on an empty rest.
    const bool partFits = partDigits <= kMostDigits && (partDigits < 2 || rest.front() != '0');
    // Cut short inside the part's digits, or right after them.
    if (!whole && partDigits == rest.size()) return partFits;
    if (partDigits == 0 || !partFits) return false;
    rest.remove_prefix(partDigits);
    const std::string_view end = kSequenceEnds[1];
    return whole ? rest == end : end.starts_with(rest);
}

// Folds ASCII letters only; the bytes of other UTF-8 characters must match exactly.
bool EndsWithNoCase(std::string_view name, std::string_view end) {
    if (name.size() < end.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

bool IsOwnOutputName(std::string_view name) {
    if (EndsWithNoCase(name, " FIXED.mfb") || IsSequenceFileName(name)) return true;
    constexpr std::string_view kRepaired = " repaired";
    // The last occurrence decides, since the input's own name may contain the word as well.
    const std::size_t at = name.rfind(kRepaired);
    if (at == std::string_view::npos) return false;
    const std::string_view rest = name.substr(at + kRepaired.size());
    if (!rest.ends_with(".mid") && !rest.ends_with(".kar")) return false;
    if (rest.size() == 4) return true;
    // Accepts a space and at least one digit before the ending: " 2.mid" has 6 characters, while "
    // .mid" has 5 and is refused.
    return rest.size() > 5 && rest[0] == ' ' &&
           std::all_of(rest.begin() + 1, rest.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

InputNames NamesBeside(std::string_view inputPath, char separator) {
    return {std::string(inputPath), MFB::FolderPart(inputPath, separator),
            FixedPathFor(inputPath, separator)};
}

}  // namespace seqwright

#pragma once
// Trimming as the file dialog's texts need it: spaces only, never tabs or
// other blanks, since a NUL-padded buffer must keep its NULs.

#include <string_view>

namespace seqwright::filedlg {

inline std::string_view TrimTrailingSpaces(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

inline std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view()
                                           : TrimTrailingSpaces(text.substr(first));
}

}  // namespace seqwright::filedlg

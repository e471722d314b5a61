#pragma once
// UTF-8 inside the program, UTF-16 at the Win32 boundary.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace seqwright::win {

// Both keep embedded NULs: the file dialog's texts are NUL-separated lists.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The system's message for an error code, without its closing full stop.
std::string SystemMessage(unsigned long error);

}  // namespace seqwright::win

#endif

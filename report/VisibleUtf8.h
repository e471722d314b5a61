#pragma once
// Text for a JSON string: a file name on POSIX is any run of bytes, but JSON
// holds UTF-8 only.

#include <string>
#include <string_view>

namespace seqwright::report {

// The bytes as they are where they form well-formed UTF-8; each other byte
// becomes the four characters "\xNN" (hexadecimal, upper case), so that it
// stays visible and the name can be told from its neighbours.
std::string VisibleUtf8(std::string_view bytes);

}  // namespace seqwright::report

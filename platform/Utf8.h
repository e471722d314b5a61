#pragma once
// Stepping back through UTF-8 text by characters, not bytes.

#include <cstddef>
#include <string_view>

namespace seqwright::utf8 {

// Where the character that ends just before `end` starts: a continuation
// byte (10xxxxxx) belongs to the letter before it. 0 for an `end` of 0.
constexpr std::size_t StartOfCharacterBefore(std::string_view text, std::size_t end) {
    if (end == 0) return 0;
    --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

// Where the last n characters of the text start; 0 when it has n or fewer.
constexpr std::size_t StartOfLastCharacters(std::string_view text, int n) {
    std::size_t start = text.size();
    for (int taken = 0; taken < n && start > 0; ++taken)
        start = StartOfCharacterBefore(text, start);
    return start;
}

}  // namespace seqwright::utf8

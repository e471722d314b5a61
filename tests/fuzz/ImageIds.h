#pragma once
// Which known chunk id, if any, starts at a place of an image. The checks
// ask at every byte they scan: the four bytes are compared as one word, not
// with memcmp, which libFuzzer intercepts and records at every call.

#include <cstdint>
#include <span>

namespace seqwright::fuzz {

enum class IdSeen { None, Track, Header, Trailer };

constexpr std::uint32_t IdWord(const char (&id)[5]) {
    return std::uint32_t{static_cast<std::uint8_t>(id[0])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(id[1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(id[2])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(id[3])};
}

inline IdSeen IdAt(std::span<const std::uint8_t> image, std::size_t at) {
    if (image.size() < 4 || at > image.size() - 4) return IdSeen::None;
    const std::uint32_t word = std::uint32_t{image[at]} << 24 | std::uint32_t{image[at + 1]} << 16 |
                               std::uint32_t{image[at + 2]} << 8 | image[at + 3];
    switch (word) {
        case IdWord("MTrk"):
            return IdSeen::Track;
        case IdWord("MThd"):
            return IdSeen::Header;
        case IdWord("MPly"):
            return IdSeen::Trailer;
        default:
            return IdSeen::None;
    }
}

}  // namespace seqwright::fuzz

/*
 * Assembles big-endian values byte by byte, whatever the machine's own byte order, with no bounds
 * checks.
 */
#include "ByteWork.h"

#include <limits>

namespace seqwright::ByteWork {

std::int32_t ReadBigEndian(std::span<const std::uint8_t> image, std::int32_t offset,
                           int byteCount) {
    std::uint64_t value = 0;
    for (int k = 0; k < byteCount; ++k) {
        value = (value << 8) | image[static_cast<std::size_t>(offset) + k];
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // The bytes 00 00 01 02 give 258; FF FF FF FF gives 2147483647, not -1.
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
}

std::uint32_t ReadUint32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Each byte is widened first, as a promoted signed int would take the top byte's high bit as
    // its sign.
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

}  // namespace seqwright::ByteWork

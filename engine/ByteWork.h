#pragma once
// Big-endian field reader for chunk headers.

#include <cstddef>
#include <cstdint>
#include <span>

namespace seqwright::ByteWork {

// Reads byteCount (1 to 4) bytes at offset, most significant first. The
// caller makes sure the field lies inside the image. A 4-byte value above the
// largest signed 32-bit value cannot be an offset inside any image we load,
// so it is clamped to INT32_MAX, which always points past the image's end.
std::int32_t ReadBigEndian(std::span<const std::uint8_t> image, std::int32_t offset,
                           int byteCount = 4);

// The 4-byte field at offset as it stands, unclamped: a length to tell of or
// to check, not to follow. The caller makes sure it lies inside the bytes.
std::uint32_t ReadUint32(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace seqwright::ByteWork

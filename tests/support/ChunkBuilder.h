#pragma once
// Builds All Sequence images for tests: chunks, sequences, damage.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace seqwright::test {

using Bytes = std::vector<std::uint8_t>;

Bytes BigEndian32(std::uint32_t value);

// A chunk whose length field says claimedLength, whatever data follows.
Bytes ChunkWithLength(std::string_view id, std::uint32_t claimedLength, const Bytes& data);
// A chunk whose length field matches its data.
Bytes Chunk(std::string_view id, const Bytes& data);

// Filler that never holds the byte 'M', so it can hide no chunk id.
Bytes Filler(std::size_t size, std::uint8_t seed = 0);

Bytes Header(std::uint16_t trackCount = 17);
Bytes Track(std::size_t dataBytes = 12, std::uint8_t seed = 0);
// A header and trackCount track chunks of varied sizes.
Bytes Sequence(int trackCount, std::uint8_t seed = 0);
Bytes Trailer(std::size_t dataBytes = 16);

Bytes Cat(std::initializer_list<Bytes> parts);

}  // namespace seqwright::test

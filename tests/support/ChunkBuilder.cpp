/*
 * Builds the byte vectors that tests join into images: an id, a four-byte big-endian length, then
 * the data. Chunk passes the data's true size to ChunkWithLength, which a test calls directly when
 * the length is to lie. Header, Track and Trailer supply the data, and Sequence puts tracks behind
 * a header.
 */
#include "ChunkBuilder.h"

namespace seqwright::test {

Bytes BigEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes ChunkWithLength(std::string_view id, std::uint32_t claimedLength, const Bytes& data) {
    Bytes chunk(id.begin(), id.end());
    const Bytes length = BigEndian32(claimedLength);
    chunk.insert(chunk.end(), length.begin(), length.end());
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

Bytes Chunk(std::string_view id, const Bytes& data) {
    return ChunkWithLength(id, static_cast<std::uint32_t>(data.size()), data);
}

Bytes Filler(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    // Modulo 0x40 keeps each byte below 'M' (0x4D); a wider range could form an id inside the
    // data.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((seed + i * 7) % 0x40);
    return bytes;
}

Bytes Header(std::uint16_t trackCount) {
    return Chunk("MThd", {0x00, 0x01, static_cast<std::uint8_t>(trackCount >> 8),
                          static_cast<std::uint8_t>(trackCount), 0x00, 0x60});
}

Bytes Track(std::size_t dataBytes, std::uint8_t seed) {
    Bytes data = Filler(dataBytes, seed);
    // Written over the filler, so the size stays as asked; with fewer than four bytes the track
    // has no end.
    if (dataBytes >= 4) {  // end of track
        data[dataBytes - 4] = 0x00;
        data[dataBytes - 3] = 0xFF;
        data[dataBytes - 2] = 0x2F;
        data[dataBytes - 1] = 0x00;
    }
    return Chunk("MTrk", data);
}

Bytes Sequence(int trackCount, std::uint8_t seed) {
    Bytes sequence = Header(static_cast<std::uint16_t>(trackCount));
    for (int t = 0; t < trackCount; ++t) {
        // From 4 to 26 bytes, so End of Track fits: seed 1 and t 2 give 4 + 11 % 23 = 15.
        const Bytes track = Track(4 + static_cast<std::size_t>((seed * 5 + t * 3) % 23),
                                  static_cast<std::uint8_t>(seed + t));
        sequence.insert(sequence.end(), track.begin(), track.end());
    }
    return sequence;
}

Bytes Trailer(std::size_t dataBytes) { return Chunk("MPly", Filler(dataBytes, 3)); }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace seqwright::test

#pragma once
// Bytes with some stretches replaced (a CR taken out, a chunk taken out, an
// event left out), and the way between offsets in them and offsets in the
// bytes they were made from. An offset inside a replaced stretch maps to
// the stretch's start.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace seqwright::midifile {

struct ByteEdit {
    std::size_t at = 0;  // in the bytes edited
    std::size_t length = 0;
    std::vector<std::uint8_t> replacement;
};

class EditedBytes {
  public:
    // edits: in order, none overlapping another, each inside `from`.
    EditedBytes(std::span<const std::uint8_t> from, const std::vector<ByteEdit>& edits);

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    std::vector<std::uint8_t>& Mutable() { return bytes_; }
    bool Edited() const { return !places_.empty(); }

    // An offset in the edited bytes as one in the bytes they were made from.
    std::size_t Back(std::size_t edited) const;
    // The other way.
    std::size_t Forward(std::size_t original) const;

  private:
    struct Place {
        std::size_t original;
        std::size_t originalLength;
        std::size_t edited;
        std::size_t editedLength;
    };
    std::vector<std::uint8_t> bytes_;
    std::vector<Place> places_;  // in order
};

}  // namespace seqwright::midifile

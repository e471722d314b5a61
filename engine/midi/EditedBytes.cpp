/*
 * Copies the bytes between the edits, puts each replacement in its gap and records where the gap
 * lies on both sides. Back and Forward search those records for the last stretch starting at or
 * before an offset and count on from its end, so the shift of all earlier edits is already in that
 * one record.
 */
#include "EditedBytes.h"

#include <algorithm>

namespace seqwright::midifile {

EditedBytes::EditedBytes(std::span<const std::uint8_t> from, const std::vector<ByteEdit>& edits) {
    bytes_.reserve(from.size());
    std::size_t at = 0;
    for (const ByteEdit& edit : edits) {
        bytes_.insert(bytes_.end(), from.begin() + static_cast<std::ptrdiff_t>(at),
                      from.begin() + static_cast<std::ptrdiff_t>(edit.at));
        places_.push_back({edit.at, edit.length, bytes_.size(), edit.replacement.size()});
        bytes_.insert(bytes_.end(), edit.replacement.begin(), edit.replacement.end());
        at = edit.at + edit.length;
    }
    bytes_.insert(bytes_.end(), from.begin() + static_cast<std::ptrdiff_t>(at), from.end());
}

std::size_t EditedBytes::Back(std::size_t edited) const {
    const auto after = std::upper_bound(places_.begin(), places_.end(), edited,
                                        [](std::size_t at, const Place& place) { return at < place.edited; });
    if (after == places_.begin()) return edited;
    const Place& place = *std::prev(after);
    if (edited < place.edited + place.editedLength) return place.original;
    // With one byte taken out at 10, edited 10 gives 10 - 10 - 0 + 10 + 1 = 11, the byte after the
    // gap.
    return edited - place.edited - place.editedLength + place.original + place.originalLength;
}

std::size_t EditedBytes::Forward(std::size_t original) const {
    const auto after = std::upper_bound(places_.begin(), places_.end(), original,
                                        [](std::size_t at, const Place& place) { return at < place.original; });
    if (after == places_.begin()) return original;
    const Place& place = *std::prev(after);
    // In the same case the byte taken out, original 10, gives edited 10, and so does original 11
    // by the line below.
    if (original < place.original + place.originalLength) return place.edited;
    return original - place.original - place.originalLength + place.edited + place.editedLength;
}

}  // namespace seqwright::midifile

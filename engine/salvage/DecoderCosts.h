#pragma once
// Every weight of the decoder for damaged tracks, in bits: a reading of a
// track's bytes costs what the events it makes cost under the model of the
// track's own music, plus what the bytes it calls damage cost. The cheapest
// reading wins. Each number says why it is what it is.

#include <cstddef>
#include <cstdint>

namespace seqwright::salvage::costs {

// A damaged byte is as likely as any other byte: 8 bits.
inline constexpr double kDamagedByte = 8.0;
// A byte equal to the one before it in damage: wiped sectors are runs of
// one byte (zeros most of all), which no music holds for long.
inline constexpr double kRepeatedByte = 0.5;
// Opening a stretch of damage. High enough that no event of the track is
// given up for one cheap reading less, and that a few bytes of damage that
// happen to read as an event do not split one gap into two.
inline constexpr double kGapOpen = 40.0;
// Events resuming after damage: what they read as must be worth more than
// the damage it would be, by this much, so that a few bytes of a spoilt
// event that happen to read as a note are not taken for one.
inline constexpr double kResume = 24.0;
// Past a track's length too short, events after damage may be the next
// track's whose header lay in it: taking them so costs nothing beyond their
// resuming; the music they are costed under, the sequence's and a channel
// of their own, decides.
inline constexpr double kNextTrack = 0.0;
// Taking a status for events whose own status byte lay in the damage: it is
// written into the copy though no byte of the input says it, so the events
// under it must pay for it in how well they read.
inline constexpr double kStatusRestored = 16.0;
// Running status right after a meta or sysex event: lenient readers take
// it, strict ones refuse; a track that does it does it rarely.
inline constexpr double kRunningAfterOther = 2.0;
// A system byte amid a track's events (real time or common): no file should
// hold one, but a sequencer's stray byte is left out, not taken for damage.
inline constexpr double kStrayByte = 9.0;
// An End of Track: one per track, whatever the track holds; three bytes
// that damage seldom makes.
inline constexpr double kEndOfTrack = 0.0;
// Zero bytes in a row at an event's start that no music holds (null notes
// at no time): what a wiped sector leaves. No event starts there.
inline constexpr std::size_t kZeroRun = 8;
// A byte of a meta or sysex event's data: printable text as music files hold
// it, anything else a little cheaper than damage, so that a long sysex event
// of the track's own is never skipped; damage seldom reads as one, whose
// data bytes must all be below 0x80.
inline constexpr double kTextByte = 6.0;
inline constexpr double kOtherDataByte = 7.9;

// The share of what the model assumes of any track against what the track's
// own events show: a tenth, so that a value the track never used costs
// about 3.3 bits more than it would in any track, and a rare event of the
// track's own music stays cheaper than skipping its bytes.
inline constexpr double kPrior = 0.5;
// What the other tracks of the sequence are worth to a track's model, in
// events, at most: the sequence's habits (its channels, its delta times)
// guide a track with few events of its own, and no more.
inline constexpr double kSequenceWeight = 64.0;

// Readings whose cost exceeds the best at the same byte by more than this
// are given up: a stretch of damage of 512 bytes (a wiped sector) and more
// costs less than it over a run of one byte.
inline constexpr double kBeam = 80;
// Readings kept at one byte, at most: one per running status and gap state
// in use, with room to spare.
inline constexpr std::size_t kReadingsPerByte = 4;
// Decisions are made once every reading kept goes back to one and the
// same; at the latest this many bytes after a reading that could not be
// told apart from the others, the cheapest is taken.
inline constexpr std::size_t kDecideWithin = 16384;
// Statuses tried for events whose status byte was lost, at most: the note
// and other statuses the track's music uses most.
inline constexpr std::size_t kRestorable = 4;
// Events before the place where strict reading failed that the model is not
// fitted on: damage often reads as events for a while before reading fails.
inline constexpr std::size_t kDistrusted = 16;

// A track read well formed is watched for a stretch out of step: over the
// first events the track's music is being learnt, not judged; after them an
// event costs its excess over the mean less this slack, and a sum of such
// excess this high (a dozen events each 5 bits dearer than the track's
// own) raises the alarm.
inline constexpr std::size_t kSurpriseWarmUp = 64;
inline constexpr double kSurpriseSlack = 3.0;
inline constexpr double kSurpriseAlarm = 60.0;

// What a decoding must save, for each gap it opens, on a track that reads
// well formed to its End of Track, for the track not to stand as it is: a
// reading out of step saves that over a few dozen events; music that only
// reads alike shifted by a byte (pitch bends in running status) saves a few
// bits here and there.
inline constexpr double kWellFormedStands = 300.0;

}  // namespace seqwright::salvage::costs

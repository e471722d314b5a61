/*
 * Describes each playable copy in one sentence and prints it at the right moment. PlayableSummary
 * collects short parts from the salvage account, header first, then track by track, then what
 * concerns the whole copy, and joins them with semicolons; PlayableLine adds the path. The
 * observer holds at most one finished line: a copy's arrival stores it, and the next copy, the
 * next settled sequence or a call of Flush prints it. The destructor prints nothing, so the owner
 * has to call Flush after the run or a waiting line is lost.
 */
#include "PlayableLines.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace seqwright::report {

namespace {

// Only a count of 1 takes the singular; 0 reads "0 tracks". Both forms are passed in whole, as
// some change more than their last letter.
std::string Counted(std::int32_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// A track with more places of damage than this is told in sums: a line a
// person reads, not one of megabytes.
constexpr std::size_t kGapsListed = 8;

// e.g. 300 places of damage left out, 2400 bytes in all from offset 120 to
// 76900, 5000 events resumed (after 12 of them as notes on a restored
// status), time not restored
std::string ManyGaps(const TrackSalvage& track) {
    // The sums are 64 bits wide because they add up the 32-bit counts of any number of gaps.
    std::int64_t bytes = 0;
    std::int64_t resumed = 0;
    std::int32_t restored = 0;
    for (const DamageGap& gap : track.gaps) {
        bytes += gap.length;
        resumed += gap.eventsResumed;
        // Counts places of damage, not events: a gap with a restored status adds one, however many
        // events resumed after it.
        if (gap.statusRestored != 0) ++restored;
    }
    // The list must not be empty, since front() and back() would be undefined. PlayableSummary
    // calls this only above kGapsListed. The range printed also relies on the gaps being in file
    // order.
    const DamageGap& last = track.gaps.back();
    // The end offset is the last byte left out, hence the - 1: a last gap at 76890 of 11 bytes
    // ends at 76900. The cast widens the offset before the addition, so a gap near the 32-bit
    // limit does not overflow.
    std::string said = std::to_string(track.gaps.size()) + " places of damage left out, " +
                       std::to_string(bytes) + " bytes in all from offset " +
                       std::to_string(track.gaps.front().at) + " to " +
                       std::to_string(static_cast<std::int64_t>(last.at) + last.length - 1) + ", " +
                       std::to_string(resumed) + (resumed == 1 ? " event" : " events") + " resumed";
    if (restored > 0) {
        said += " (after " + std::to_string(restored) + " of them as notes on a restored status)";
    }
    return said + (track.timeRestored ? ", time restored" : ", time not restored");
}

}  // namespace

// The first part is written for every copy; each later one only if it applies. A clean copy of 16
// tracks gives just "16 tracks".
std::string PlayableSummary(const SalvageAccount& account) {
    std::vector<std::string> parts;
    const auto tracks = static_cast<std::int32_t>(account.tracks.size());
    parts.push_back(account.HeaderOnly() ? "the header alone, no track"
                                         : Counted(tracks, "track", "tracks"));
    if (account.headerIdRecovered) {
        parts.push_back("header chunk recovered from a damaged id at offset " +
                        std::to_string(account.headerOffset));
    }
    // With a missing or cut header the sentence already names format and ticks, so the two
    // replacements are told only for a whole header. The 96, and the format 1 of a missing header,
    // are fixed words here and not read from the account: if the salvage writes other values, this
    // text has to change too.
    if (account.headerMissing) {
        parts.push_back("no header chunk of its own, so format 1 at 96 ticks per quarter note");
    } else if (account.headerCut) {
        parts.push_back("header chunk cut short, so format " + std::to_string(account.format) +
                        " at 96 ticks per quarter note");
    } else {
        if (account.divisionReplaced) parts.push_back("division 0 replaced by 96 ticks per quarter note");
        if (account.formatReplaced) {
            parts.push_back("format " + std::to_string(account.originalFormat) +
                            " replaced by " + std::to_string(account.format));
        }
    }
    for (std::size_t i = 0; i < account.tracks.size(); ++i) {
        const TrackSalvage& track = account.tracks[i];
        // Each part repeats the track's name, because the parts are joined in one flat line and
        // must make sense alone.
        const std::string name = "track " + std::to_string(i + 1);
        if (track.idRecovered) {
            parts.push_back(name + " recovered from a damaged id at offset " +
                            std::to_string(track.offset));
        }
        // Eight gaps are still listed one by one; the ninth switches the track to sums.
        if (track.gaps.size() > kGapsListed) {
            parts.push_back(name + (track.headerWiped ? ", found without its header: " : ": ") +
                            ManyGaps(track));
        } else if (!track.gaps.empty()) {
            // e.g. track 9: 512 bytes of damage at offset 51200 left out, 212
            // events resumed, time restored
            std::string said = name + (track.headerWiped ? ", found without its header:" : ":");
            // Gaps are set off by commas within the track's one part. Whether time was restored is
            // a fact of the whole track, so it is added once, after the loop.
            for (std::size_t g = 0; g < track.gaps.size(); ++g) {
                const DamageGap& gap = track.gaps[g];
                said += (g == 0 ? " " : ", ") + Counted(gap.length, "byte", "bytes") +
                        " of damage at offset " + std::to_string(gap.at) + " left out, " +
                        Counted(gap.eventsResumed, "event", "events") + " resumed";
                // Their status byte lay in the damage: say what was given them.
                if (gap.statusRestored != 0) {
                    // The low four bits of a status byte hold the channel, 0 to 15, which people
                    // count from 1: 0x93 gives 3 + 1, channel 4. Zero can mark "none restored"
                    // because a MIDI status byte has its top bit set.
                    said += " as notes on channel " + std::to_string((gap.statusRestored & 0x0F) + 1);
                }
            }
            said += track.timeRestored ? ", time restored" : ", time not restored";
            parts.push_back(said);
        }
        if (track.cut) parts.push_back(name + " cut short at offset " + std::to_string(track.cutAt));
        if (track.strayBytes > 0) {
            parts.push_back(name + ": " + Counted(track.strayBytes, "stray system byte", "stray system bytes") +
                            " left out");
        }
        if (track.statusesWritten > 0) {
            parts.push_back(name + ": " +
                            Counted(track.statusesWritten, "event", "events") +
                            " after a meta or sysex event given " +
                            (track.statusesWritten == 1 ? "its" : "their") + " status byte");
        }
    }
    if (account.foreignBytes > 0) {
        parts.push_back(Counted(account.foreignBytes, "foreign byte", "foreign bytes") + " left out");
    }
    // Each sequence found inside a track gets a part of its own, so several are told one after
    // another with their offsets.
    for (const std::int32_t at : account.sequencesApart) {
        parts.push_back("a whole sequence inside a track's length at offset " + std::to_string(at) +
                        ", in a copy of its own");
    }
    if (account.tracksLeftOut > 0) {
        parts.push_back(Counted(account.tracksLeftOut, "further track", "further tracks") +
                        " left out: a playable copy holds at most 32767");
    }
    std::string summary;
    for (std::size_t i = 0; i < parts.size(); ++i) summary += (i == 0 ? "" : "; ") + parts[i];
    return summary;
}

std::string PlayableLine(const std::string& path, const SalvageAccount& account) {
    return "Saved \"" + path + "\": " + PlayableSummary(account) + '.';
}

// Whatever still waits is printed first, since pending_ has room for one line and a second copy
// would overwrite it. The text is built at once, so the account need not outlive this call.
void PlayableLines::OnPlayableCopy(std::int32_t, const std::string& path,
                                   const SalvageAccount& account) {
    Flush();
    pending_ = PlayableLine(path, account);
}

// The notice's content is not looked at: the waiting line is taken to belong to the sequence that
// settles next.
void PlayableLines::OnSequence(const SequenceSettled&) { Flush(); }

// Emptying pending_ after printing makes repeated calls harmless: a second one finds nothing and
// writes nothing. The stream is flushed so that the line shows while the run goes on.
void PlayableLines::Flush() {
    if (!pending_) return;
    out_ << *pending_ << '\n' << std::flush;
    pending_.reset();
}

}  // namespace seqwright::report

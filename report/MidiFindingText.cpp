/*
 * Words a MidiFinding as a sentence for people, and its kind as two fixed keys: what was found and
 * what was done about it. FindingText picks the sentence by kind and fills in the finding's
 * numbers. The fields at, length, value and count change their meaning with the kind, so a case
 * must read them the way its finding was filled. The three switches list the same kinds, and a new
 * kind needs a case in each, or it comes out as an empty string.
 */
#include "MidiFindingText.h"

namespace seqwright::report {

namespace {

using midifile::MidiDamage;
using midifile::MidiFinding;

// Only 1 takes the singular: 1 gives "1 byte", 0 gives "0 bytes".
std::string Count(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

// Output numbers start at 1, so output 2 is files[1]. A number outside the list gives "file 2" in
// place of a path. The lower bound is tested before the cast, which would turn a negative number
// into a huge one.
std::string FileName(std::int32_t output, const std::vector<std::string>& files) {
    return output >= 1 && static_cast<std::size_t>(output) <= files.size()
               ? Quoted(files[static_cast<std::size_t>(output - 1)])
               : "file " + std::to_string(output);
}

// "track 2", and of which file when there are several.
std::string TrackName(const MidiFinding& f, const std::vector<std::string>& files) {
    // With a.mid and b.mid as the files, track 2 of output 2 becomes: track 2 of "b.mid". With one
    // file or none it stays "track 2".
    std::string name = "track " + std::to_string(f.track);
    if (files.size() > 1) name += " of " + FileName(f.output, files);
    return name;
}

}  // namespace

std::string FindingText(const MidiFinding& f, const std::vector<std::string>& files) {
    // These three are made for every kind, also where the sentence has no use for them, so
    // TrackName has to cope with a finding that belongs to no track or file. The range check in
    // FileName sees to that.
    const std::string at = std::to_string(f.at);
    const std::string bytes = Count(f.length, "byte", "bytes");
    const std::string track = TrackName(f, files);
    switch (f.kind) {
        // Here at and length describe the MIDI file within the wrapper, not the wrapper itself.
        case MidiDamage::RiffWrapper:
            return "a RIFF RMID wrapper: the MIDI file inside it (" + bytes + " at " + at +
                   ") read, and written as a plain MIDI file";
        // The closing remark matters to whoever looks up an offset: once CRs are taken out, a byte
        // that had 3 of them before it is found 3 places further on in the damaged file.
        case MidiDamage::CrBeforeLf:
            return "a CR put before every LF, as a text-mode transfer does: " +
                   Count(f.count, "CR", "CRs") +
                   " taken out, which makes the chunk lengths come right (offsets are of the "
                   "bytes without them)";
        case MidiDamage::BytesBefore:
            return bytes + " before the first chunk, kept out";
        case MidiDamage::BytesBetween:
            return bytes + " between chunks at " + at + ", kept out";
        case MidiDamage::BytesAfter:
            return bytes + " after the last chunk at " + at + ", kept out";
        // The 6 bytes are the format, the track count and the division, two bytes each; value is
        // the length claimed instead.
        case MidiDamage::HeaderLength:
            return "the header chunk at " + at + " claims " + Count(f.value, "byte", "bytes") +
                   ", not 6: a header of 6 written";
        // Format 1 and the 96 ticks are fixed text, not fields of the finding, so they have to
        // change together with what the repair writes. The same goes for the sentences on the
        // division and the format.
        case MidiDamage::HeaderMissing:
            return "no header chunk before the track chunk at " + at +
                   ": one written, format 1, 96 ticks per quarter note";
        case MidiDamage::TrackCount:
            // Here at is the place of the track count field, which comes after the id (4 bytes),
            // the length (4) and the format (2). Taking off 10 gives the start of the chunk: a
            // count at 10 belongs to a header at 0.
            return "the header at " + std::to_string(f.at - 10) + " counts " +
                   Count(f.value, "track", "tracks") + ", the file holds " + std::to_string(f.count) +
                   ": the count corrected";
        case MidiDamage::DivisionZero:
            return "the header's division at " + at + " is 0: 96 ticks per quarter note written";
        case MidiDamage::FormatReplaced:
            return "the header's format " + std::to_string(f.value) + " at " + at +
                   " does not fit its tracks: format 1 written";
        // value is the claimed length and count the one the events give: 500 and 480 read as
        // "claims 500 bytes, its events end after 480".
        case MidiDamage::TrackLength:
            return track + ": its chunk at " + at + " claims " + Count(f.value, "byte", "bytes") +
                   ", its events end after " + std::to_string(f.count) + ": the length corrected";
        case MidiDamage::NoEndOfTrack:
            return track + " has no End of Track: one added where its events end, at " + at;
        case MidiDamage::CutShort:
            return "the file is cut short at " + at + ", inside " + track +
                   ": the track closed with an End of Track";
        case MidiDamage::TrackHeaderLost:
            return track + ", found by its events at " + at + " without its chunk header: " +
                   Count(f.count, "event", "events") + " kept in a track of its own";
        case MidiDamage::TrackIdSpoilt:
            return track + ": its chunk id at " + at + " is spoilt; read as a track chunk";
        case MidiDamage::StrayBytes:
            return track + ": " + Count(f.count, "system common or real-time byte", "system common or real-time bytes") +
                   ", the first at " + at + ", left out";
        // In a MIDI file a meta or sysex event cancels running status, so an event after one needs
        // its own status byte.
        case MidiDamage::StatusAfterMeta:
            return track + ": " + Count(f.count, "event", "events") +
                   " in running status right after a meta or sysex event, the first at " + at +
                   ": the status byte written";
        // A data byte has its top bit clear, so 127 is its highest value. The count is of whole
        // messages left out, not of bytes.
        case MidiDamage::DataAbove127:
            return track + ": " + Count(f.count, "channel message", "channel messages") +
                   " with a data byte above 127, the first at " + at + ", left out";
        // length counts the bytes left out and count the events kept after them, so both can be
        // large when a track recovers.
        case MidiDamage::BytesLeftOut:
            return track + ": " + bytes + " at " + at + " that read as no event: left out, " +
                   Count(f.count, "event", "events") + " kept after them";
        case MidiDamage::OtherChunk:
            return "a chunk of another kind, \"" + f.id + "\", " + bytes + " at " + at +
                   ": kept as it stands, after the tracks";
        // output is the file the further sequence went to, which is why it is named even when
        // there is a single file, unlike in TrackName.
        case MidiDamage::FurtherHeader:
            return "a further header chunk at " + at + ": its sequence written as " +
                   FileName(f.output, files);
        case MidiDamage::SequenceInTrack:
            return "a whole sequence inside a track's length at " + at + ": written as " +
                   FileName(f.output, files);
    }
    return "";
}

// Each kind has a key of its own, not always spelled like the enumerator: StatusAfterMeta gives
// "running_status_after_meta".
const char* FindingKey(MidiDamage kind) {
    switch (kind) {
        case MidiDamage::RiffWrapper: return "riff_wrapper";
        case MidiDamage::CrBeforeLf: return "cr_before_lf";
        case MidiDamage::BytesBefore: return "bytes_before";
        case MidiDamage::BytesBetween: return "bytes_between";
        case MidiDamage::BytesAfter: return "bytes_after";
        case MidiDamage::HeaderLength: return "header_length";
        case MidiDamage::HeaderMissing: return "header_missing";
        case MidiDamage::TrackCount: return "track_count";
        case MidiDamage::DivisionZero: return "division_zero";
        case MidiDamage::FormatReplaced: return "format_replaced";
        case MidiDamage::TrackLength: return "track_length";
        case MidiDamage::NoEndOfTrack: return "no_end_of_track";
        case MidiDamage::CutShort: return "cut_short";
        case MidiDamage::TrackHeaderLost: return "track_header_lost";
        case MidiDamage::TrackIdSpoilt: return "track_id_spoilt";
        case MidiDamage::StrayBytes: return "stray_bytes";
        case MidiDamage::StatusAfterMeta: return "running_status_after_meta";
        case MidiDamage::DataAbove127: return "data_byte_above_127";
        case MidiDamage::BytesLeftOut: return "bytes_left_out";
        case MidiDamage::OtherChunk: return "other_chunk";
        case MidiDamage::FurtherHeader: return "further_header";
        case MidiDamage::SequenceInTrack: return "sequence_in_track";
    }
    return "";
}

// Kinds that were dealt with in the same way share a key, so this one cannot be turned back into a
// kind; FindingKey can.
const char* DoneKey(MidiDamage kind) {
    switch (kind) {
        case MidiDamage::RiffWrapper: return "unwrapped";
        case MidiDamage::CrBeforeLf: return "undone";
        case MidiDamage::BytesBefore:
        case MidiDamage::BytesBetween:
        case MidiDamage::BytesAfter: return "kept_out";
        case MidiDamage::HeaderLength:
        case MidiDamage::HeaderMissing:
        case MidiDamage::DivisionZero:
        case MidiDamage::FormatReplaced: return "header_written";
        // A wrong track count counts as a corrected figure, like a track's length, and not as
        // "header_written" like the other header kinds.
        case MidiDamage::TrackCount:
        case MidiDamage::TrackLength: return "corrected";
        case MidiDamage::NoEndOfTrack:
        case MidiDamage::CutShort: return "end_of_track_added";
        case MidiDamage::TrackHeaderLost:
        case MidiDamage::TrackIdSpoilt: return "recovered";
        case MidiDamage::StrayBytes:
        case MidiDamage::DataAbove127:
        case MidiDamage::BytesLeftOut: return "left_out";
        case MidiDamage::StatusAfterMeta: return "status_written";
        case MidiDamage::OtherChunk: return "kept";
        case MidiDamage::FurtherHeader:
        case MidiDamage::SequenceInTrack: return "written_apart";
    }
    return "";
}

}  // namespace seqwright::report

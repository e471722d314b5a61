/*
 * Builds one JSON object from a repair's result and findings: small helpers each return the value
 * of one part, and JsonLine sets it under its key. Null stands for a fact that is not known or
 * does not apply, an empty array for a list with nothing in it. The derived figures come from
 * DamageReport's functions instead of being worked out again here. Keys come out in the order they
 * are first assigned, so moving an assignment changes the output.
 */
#include "JsonReport.h"

#include <nlohmann/json.hpp>

#include "VisibleUtf8.h"

namespace seqwright::report {

namespace {

// Keys stay in the order they are documented in.
using Json = nlohmann::ordered_json;

// The library's dump() throws by default on a string that is not valid UTF-8, so a path or message
// has to pass through here before it goes into the object.
Json Text(const std::string& text) { return VisibleUtf8(text); }

template <typename Number>
Json OrNull(const std::optional<Number>& value) {
    // A present 0 stays 0 and only an empty optional becomes null, so a reader of the line can
    // tell the two apart.
    return value ? Json(*value) : Json(nullptr);
}

Json Texts(const std::vector<std::string>& texts) {
    // Made an array from the start: a default Json is null, and an empty list would come out as
    // null instead of [].
    Json list = Json::array();
    for (const auto& text : texts) list.push_back(Text(text));
    return list;
}

// The words are spelled out instead of being derived from the enumerators, so renaming an
// enumerator leaves the output alone. With no default case a compiler can warn about a new meaning
// that has no word yet.
const char* MeaningKey(DamageMeaning meaning) {
    switch (meaning) {
        case DamageMeaning::ForeignBytesAtStart:
            return "foreign_bytes_at_start";
        case DamageMeaning::LengthTooLong:
            return "length_too_long";
        case DamageMeaning::LengthPastEnd:
            return "length_past_end";
        case DamageMeaning::LengthTooShortOrForeignBytes:
            return "length_too_short_or_foreign_bytes";
        case DamageMeaning::NoFurtherId:
            return "no_further_id";
    }
    return "";
}

// atTheEnd matters just for PastImage, where it tells a walk that stopped exactly at the end of
// the file from one that did not. In a file of 5000 bytes, position 5000 gives "end_of_file" and
// 5200 gives "past_end".
const char* WalkEndKey(WalkEnd how, bool atTheEnd) {
    switch (how) {
        case WalkEnd::Trailer:
            return "trailer";
        case WalkEnd::PastImage:
            return atTheEnd ? "end_of_file" : "past_end";
        case WalkEnd::HeaderCut:
            return "header_cut";
        case WalkEnd::NoIdFound:
            return "no_further_id";
        case WalkEnd::OutputFailed:
            return "output_failed";
    }
    return "";
}

Json DamageJson(const DamageFound& damage, std::int32_t imageLength) {
    Json entry;
    entry["at"] = damage.at;
    // The three keys about the chunk before are null together when there was none; claimed_length
    // is also null when that chunk has no claimed length.
    entry["after_chunk"] = damage.afterChunk ? Json(damage.afterChunk->offset) : Json(nullptr);
    entry["after_chunk_id"] =
        damage.afterChunk ? Json(IdText(damage.afterChunk->id)) : Json(nullptr);
    entry["claimed_length"] =
        damage.afterChunk ? OrNull(damage.afterChunk->claimedLength) : Json(nullptr);
    entry["scan_from"] = damage.scanFrom;
    entry["found"] = OrNull(damage.found);
    entry["meaning"] = MeaningKey(MeaningOf(damage));
    entry["bytes_stepped_over"] = BytesSteppedOver(damage, imageLength);
    // At most one of the two byte counts is above 0, since the id found cannot lie both after the
    // place and before it.
    entry["bytes_too_long"] = BytesTooLong(damage);
    return entry;
}

Json SkippedJson(const std::vector<SkippedOutput>& skipped) {
    Json list = Json::array();
    for (const auto& output : skipped) {
        Json entry;
        entry["path"] = Text(output.path);
        entry["reason"] = Text(output.why);
        list.push_back(entry);
    }
    return list;
}

Json PlayableJson(const PlayableCopy& copy) {
    Json entry;
    const SalvageAccount& account = copy.account;
    entry["path"] = Text(copy.path);
    entry["format"] = account.format;
    entry["division"] = account.division;
    entry["original_format"] = account.originalFormat;
    entry["format_replaced"] = account.formatReplaced;
    entry["division_replaced"] = account.divisionReplaced;
    entry["header_missing"] = account.headerMissing;
    entry["header_cut"] = account.headerCut;
    entry["header_id_recovered"] = account.headerIdRecovered;
    // Null keeps a missing header apart from one that stands at offset 0.
    entry["header_offset"] = account.headerMissing ? Json(nullptr) : Json(account.headerOffset);
    entry["foreign_bytes"] = account.foreignBytes;
    entry["cut_bytes"] = account.cutBytes;
    entry["tracks_left_out"] = account.tracksLeftOut;
    entry["sequences_apart"] = account.sequencesApart;
    entry["tracks"] = Json::array();
    for (const TrackSalvage& track : account.tracks) {
        Json gaps = Json::array();
        for (const DamageGap& gap : track.gaps) {
            // A statusRestored of 0 means that none was restored. A MIDI status byte is 128 or
            // more, so 0 cannot be mistaken for one.
            gaps.push_back({{"at", gap.at},
                            {"length", gap.length},
                            {"events_resumed", gap.eventsResumed},
                            {"status_restored", gap.statusRestored != 0 ? Json(gap.statusRestored)
                                                                        : Json(nullptr)}});
        }
        // The library makes an object of a braced list only when every item is a pair that starts
        // with a string. An item of another shape would turn the whole track into an array.
        entry["tracks"].push_back({{"offset", track.offset},
                                   {"events", track.events},
                                   {"id_recovered", track.idRecovered},
                                   {"length_corrected", track.lengthCorrected},
                                   {"cut_at", track.cut ? Json(track.cutAt) : Json(nullptr)},
                                   {"gaps", gaps},
                                   {"header_wiped", track.headerWiped},
                                   {"time_restored", track.timeRestored},
                                   {"stray_bytes", track.strayBytes},
                                   {"statuses_written", track.statusesWritten}});
    }
    return entry;
}

Json SequenceJson(const SequenceFindings& sequence) {
    Json entry;
    const auto& settled = sequence.settled;
    entry["number"] = sequence.number;
    // An unsettled sequence keeps all its keys, with null for what only the settling tells. The
    // files, playable copies and skipped outputs recorded for it are still listed.
    entry["offset"] = settled ? Json(settled->offset) : Json(nullptr);
    entry["length"] = settled ? Json(settled->length) : Json(nullptr);
    entry["tracks"] = settled ? Json(settled->tracks) : Json(nullptr);
    entry["header_tracks"] = settled ? OrNull(settled->headerTracks) : Json(nullptr);
    entry["header_missing"] = settled ? Json(!settled->hasHeader) : Json(nullptr);
    entry["kept"] = settled ? Json(settled->kept) : Json(nullptr);
    entry["ended_by_trailer"] = settled ? Json(settled->endedByTrailer) : Json(nullptr);
    entry["files"] = Texts(sequence.files);
    entry["playable"] = Json::array();
    for (const auto& copy : sequence.playable) entry["playable"].push_back(PlayableJson(copy));
    entry["skipped"] = SkippedJson(sequence.skipped);
    return entry;
}

Json WalkEndJson(const RunFindings& findings) {
    if (!findings.end) return nullptr;
    Json entry;
    // The image length is an optional: when it is empty the comparison is false, so a PastImage
    // end would read "past_end".
    entry["how"] = WalkEndKey(*findings.end, findings.endPosition == findings.imageLength);
    entry["at"] = findings.endPosition;
    entry["chunk"] = findings.endChunk ? Json(findings.endChunk->offset) : Json(nullptr);
    return entry;
}

Json TrailerJson(const std::optional<TrailerCopied>& trailer) {
    if (!trailer) return nullptr;
    Json entry;
    entry["offset"] = trailer->offset;
    entry["claimed_length"] = OrNull(trailer->claimedLength);
    entry["written_length"] = trailer->writtenLength;
    return entry;
}

}  // namespace

std::string JsonLine(const FileOutcome& outcome) {
    const RepairResult& result = outcome.result;
    const RunFindings& findings = outcome.findings;
    // With no walk the length counts as 0 for the byte figures, while file_length still comes out
    // as null.
    const std::int32_t imageLength = findings.imageLength.value_or(0);

    Json line;
    line["input"] = Text(outcome.input);
    line["kind"] = "all_sequence";
    // A failed run leaves no FIXED file (it is removed), so none is named.
    line["fixed"] = result.ok ? Text(result.fixedPath) : Json(nullptr);
    line["ok"] = result.ok;
    line["failure"] = result.ok ? Json(nullptr) : Text(result.error.text);
    line["failure_code"] =
        result.ok ? Json(nullptr) : Json(std::string(ErrorCodeWord(result.error.code)));
    line["exit_status"] = outcome.exitStatus;
    line["track_count"] = result.trackCount;
    line["header_count"] = result.headerCount;
    // The sequences settled as dropped, the same count as the totals'.
    const Totals totals = TotalsOf(findings);
    line["dropped_count"] = totals.dropped;
    line["trailer_found"] = result.trailerFound;
    line["file_length"] = OrNull(findings.imageLength);
    line["notices"] = Texts(outcome.notices);
    line["damage"] = Json::array();
    for (const auto& damage : findings.damage)
        line["damage"].push_back(DamageJson(damage, imageLength));
    line["walk_end"] = WalkEndJson(findings);
    line["sequences"] = Json::array();
    for (const auto& sequence : findings.sequences)
        line["sequences"].push_back(SequenceJson(sequence));
    line["skipped"] = SkippedJson(findings.otherSkipped);
    line["trailer"] = TrailerJson(findings.trailer);
    // Null covers a walk that did not end at a trailer as well as a trailer with nothing after it;
    // walk_end tells which it was.
    const auto unexamined = NotExamined(findings);
    line["not_examined"] =
        unexamined ? Json{{"offset", unexamined->offset}, {"length", unexamined->length}}
                   : Json(nullptr);
    line["totals"] = {{"kept", totals.kept},
                      {"dropped", totals.dropped},
                      {"damage", totals.damagePlaces},
                      {"bytes_stepped_over", totals.bytesSteppedOver}};
    // Without an indent dump() puts in no line breaks, and one inside a text is escaped, so the
    // object stays on one line.
    return line.dump();
}

}  // namespace seqwright::report

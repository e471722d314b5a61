/*
 * Puts the outcome of one MIDI repair run into words for a person and into JSON for a program. The
 * entry points read the same MidiRunResult and change nothing in it, so they can be called in any
 * order. Each looks at ok first and at the verdict next: a failed run gives no summary and no
 * report, and a well formed file gives one summary line and no report, but the JSON line is built
 * for every outcome. The words of a finding come from FindingText in all three, so summary, report
 * and JSON agree.
 */
#include "MidiLines.h"

#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "ExitStatus.h"
#include "MidiFindingText.h"
#include "VisibleUtf8.h"

namespace seqwright::report {

namespace {

using Json = nlohmann::ordered_json;
using midifile::MidiFinding;
using midifile::MidiRunResult;
using midifile::MidiVerdict;
using midifile::RepairedMidi;

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

// The cast makes the argument match %llX. Sixteen hex digits and the closing zero fit in the 24
// characters, so no 64-bit offset is cut off. 4000 becomes "4000 (0xFA0)".
std::string At(std::int64_t offset) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(offset));
    return std::to_string(offset) + " (0x" + hex + ')';
}

// Joins the quoted paths as a sentence would: one gives "a", two give "a" and "b", three give "a",
// "b" and "c". An empty list gives an empty string.
std::string FilesText(const std::vector<std::string>& files) {
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The last path is tested by i + 1 == size; with two files the only separator is therefore
        // " and ", never a comma.
        if (i > 0) text += i + 1 == files.size() ? " and " : ", ";
        text += Quoted(files[i]);
    }
    return text;
}

// Sums the gaps alone. Stray bytes are counted apart in strayBytes and told apart, so they must
// not be added here. The report and the JSON both take their figure from this sum.
std::int64_t BytesLeftOut(const TrackSalvage& track) {
    std::int64_t bytes = 0;
    for (const DamageGap& gap : track.gaps) bytes += gap.length;
    return bytes;
}

// number is what the reader sees and counts from 1; the caller adds the one. Parts that do not
// apply are left out, so an undamaged track reads only "Track 1 at 14 (0xE): 200 events kept."
void TrackLine(std::ostream& out, std::size_t number, const TrackSalvage& track) {
    out << "    Track " << number << " at " << At(track.offset) << ": " << track.events
        << (track.events == 1 ? " event" : " events") << " kept";
    if (!track.gaps.empty()) {
        out << "; " << BytesLeftOut(track) << " bytes left out in " << track.gaps.size()
            << (track.gaps.size() == 1 ? " place" : " places");
    }
    if (track.strayBytes > 0) out << "; " << track.strayBytes << " stray bytes left out";
    if (track.cut) out << "; closed at " << At(track.cutAt);
    out << ".\n";
}

}  // namespace

// ok has to be tested before the verdict: a failed run must give kFailed whatever its repair
// holds. A repaired file shares the status kSequencesLost, even if little was lost.
int MidiExitStatus(const MidiRunResult& result) {
    if (!result.ok) return kFailed;
    return result.repair.verdict == MidiVerdict::WellFormed ? kAllKept : kSequencesLost;
}

void WriteMidiSummary(std::ostream& out, const std::string& input, const MidiRunResult& result) {
    // A failure is not told here; its text is in result.error, which only the JSON line below
    // passes on.
    if (!result.ok) return;
    if (result.repair.verdict == MidiVerdict::WellFormed) {
        out << input << " is well formed: nothing to repair.\n";
        return;
    }
    out << input << " has been repaired as " << FilesText(result.files);
    // The first finding follows a colon and the later ones a semicolon: "... as "a.mid": first;
    // second." Without findings neither is written and the sentence just ends.
    const char* separator = ": ";
    for (const MidiFinding& finding : result.repair.findings) {
        out << separator << FindingText(finding, result.files);
        separator = "; ";
    }
    out << ".\n";
}

void WriteMidiReport(std::ostream& out, const std::string& input, const MidiRunResult& result) {
    if (!result.ok || result.repair.verdict == MidiVerdict::WellFormed) return;
    out << "Repair report of " << input << " (" << result.fileLength << " bytes):\n";
    for (const MidiFinding& finding : result.repair.findings) {
        out << "  At " << At(finding.at) << ": " << FindingText(finding, result.files) << ".\n";
    }
    // outputs[i] and files[i] belong together by position. The loop ends with the shorter list, so
    // an output without a path is not described and files is never read past its end.
    for (std::size_t i = 0; i < result.repair.outputs.size() && i < result.files.size(); ++i) {
        const RepairedMidi& written = result.repair.outputs[i];
        const SalvageAccount& account = written.account;
        out << "  " << Quoted(result.files[i]) << ": format " << account.format << ", division "
            << account.division << ", " << account.tracks.size()
            << (account.tracks.size() == 1 ? " track" : " tracks");
        // headerTracks is optional and read only when set. The claim is printed even where it
        // equals the number of tracks found.
        if (written.headerTracks) out << " (its header claims " << *written.headerTracks << ")";
        if (!written.otherChunks.empty()) {
            out << ", " << written.otherChunks.size() << " other "
                << (written.otherChunks.size() == 1 ? "chunk" : "chunks") << " after them";
        }
        out << ".\n";
        for (std::size_t t = 0; t < account.tracks.size(); ++t) TrackLine(out, t + 1, account.tracks[t]);
    }
    // The totals count the findings and the paths themselves, not the blocks printed above.
    const std::size_t places = result.repair.findings.size();
    out << "  Totals: " << places << (places == 1 ? " place" : " places") << " of damage; "
        << result.files.size() << (result.files.size() == 1 ? " file" : " files") << " written.\n";
}

// Every top-level key is written for every outcome, with null or an empty array where there is
// nothing to tell, so a reader need not test for missing keys. ordered_json keeps the keys in the
// order they are set here.
std::string MidiJsonLine(const std::string& input, const MidiRunResult& result) {
    const midifile::MidiRepair& repair = result.repair;
    Json line;
    // dump() throws on a string that is not valid UTF-8, and a path can hold other bytes, so paths
    // pass through VisibleUtf8 before they enter the object.
    line["input"] = VisibleUtf8(input);
    line["kind"] = "midi";
    line["ok"] = result.ok;
    // Both arms are wrapped in Json because a conditional expression needs one common type; null
    // and text would not have one.
    line["failure"] = result.ok ? Json(nullptr) : Json(VisibleUtf8(result.error.text));
    line["failure_code"] =
        result.ok ? Json(nullptr) : Json(std::string(ErrorCodeWord(result.error.code)));
    line["exit_status"] = MidiExitStatus(result);
    line["file_length"] = result.fileLength;
    line["well_formed"] = repair.verdict == MidiVerdict::WellFormed;
    line["looks_like"] = repair.looksLike.empty() ? Json(nullptr) : Json(repair.looksLike);
    // Set before the loop so that a run without files still writes []. The loop alone would leave
    // the key out.
    line["files"] = Json::array();
    for (const std::string& file : result.files) line["files"].push_back(VisibleUtf8(file));
    line["damage"] = Json::array();
    for (const MidiFinding& f : repair.findings) {
        Json entry;
        entry["at"] = f.at;
        entry["length"] = f.length;
        entry["kind"] = FindingKey(f.kind);
        entry["done"] = DoneKey(f.kind);
        entry["file"] = f.output;
        // Track 0 stands for a finding that belongs to no track and becomes null; real tracks are
        // numbered from 1, as in the report.
        entry["track"] = f.track == 0 ? Json(nullptr) : Json(f.track);
        entry["count"] = f.count;
        entry["value"] = f.value;
        entry["id"] = f.id.empty() ? Json(nullptr) : Json(VisibleUtf8(f.id));
        entry["text"] = VisibleUtf8(FindingText(f, result.files));
        line["damage"].push_back(entry);
    }
    line["outputs"] = Json::array();
    // Pairs outputs and paths by position, with the same double bound as the report, so both
    // describe the same files.
    for (std::size_t i = 0; i < repair.outputs.size() && i < result.files.size(); ++i) {
        const RepairedMidi& written = repair.outputs[i];
        const SalvageAccount& account = written.account;
        Json entry;
        entry["path"] = VisibleUtf8(result.files[i]);
        entry["format"] = account.format;
        entry["division"] = account.division;
        entry["header_tracks"] = written.headerTracks ? Json(*written.headerTracks) : Json(nullptr);
        // Without a header chunk there is no offset to give, so the key is null rather than a
        // number that looks real.
        entry["header_offset"] = account.headerMissing ? Json(nullptr) : Json(account.headerOffset);
        entry["other_chunks"] = written.otherChunks;
        entry["tracks"] = Json::array();
        for (const TrackSalvage& track : account.tracks) {
            Json gaps = Json::array();
            for (const DamageGap& gap : track.gaps) {
                // nlohmann::json turns a braced list of pairs that each begin with a string into
                // an object. An element without a string in first place would turn the whole list
                // into an array.
                gaps.push_back({{"at", gap.at}, {"length", gap.length}, {"events_resumed", gap.eventsResumed}});
            }
            // cut_at is null unless the track was cut, so cutAt is never passed on where it has no
            // meaning. bytes_left_out is the sum of the lengths listed under gaps.
            entry["tracks"].push_back({{"offset", track.offset},
                                       {"events", track.events},
                                       {"bytes_left_out", BytesLeftOut(track)},
                                       {"gaps", gaps},
                                       {"header_wiped", track.headerWiped},
                                       {"id_recovered", track.idRecovered},
                                       {"length_corrected", track.lengthCorrected},
                                       {"cut_at", track.cut ? Json(track.cutAt) : Json(nullptr)},
                                       {"stray_bytes", track.strayBytes},
                                       {"statuses_written", track.statusesWritten}});
        }
        line["outputs"].push_back(entry);
    }
    line["totals"] = {{"damage", repair.findings.size()}, {"files", result.files.size()}};
    // Without an indent argument dump() writes no line breaks, and it escapes those inside
    // strings, so the result stays on one line.
    return line.dump();
}

}  // namespace seqwright::report

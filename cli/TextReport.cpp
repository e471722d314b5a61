/*
 * Writes the findings of one run as indented English sentences. WriteTextReport first asks whether
 * there is anything to report; if not, one line is the whole output. Otherwise it goes from the
 * places of damage to the end of the walk, the sequences, the trailer and the totals, each written
 * by a helper straight to the stream. The helpers take their verdicts and sums from the functions
 * over RunFindings and DamageFound, such as MeaningOf and TotalsOf, and only choose the words.
 * WriteSummary stands apart and needs nothing but the repair's result.
 */
#include "TextReport.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "PlayableLines.h"

namespace seqwright::cli {

namespace {

// An offset in decimal and hexadecimal: "1234 (0x4D2)".
std::string At(std::int64_t offset) {
    // A 64-bit value has at most 16 hexadecimal digits, so with the closing null 17 characters are
    // enough.
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(offset));
    return std::to_string(offset) + " (0x" + hex + ')';
}

std::string Bytes(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

// Gives a clause without a full stop, for the callers to build into their sentences. A chunk with
// no claimed length is named by its id and offset alone.
std::string ChunkText(const ChunkMet& chunk) {
    std::string text = "the " + std::string(IdText(chunk.id)) + " chunk at " + At(chunk.offset);
    if (chunk.claimedLength) text += " claims " + Bytes(*chunk.claimedLength);
    return text;
}

void DamageLine(std::ostream& out, const DamageFound& damage, std::int32_t imageLength) {
    // This case needs a sentence of its own, because the place lies outside the file: with a file
    // of 1000 bytes and damage at 1200, the chunk claims 200 bytes more than the file holds.
    // afterChunk and found are read without a test here, so MeaningOf must give LengthPastEnd only
    // when both are set.
    if (MeaningOf(damage) == DamageMeaning::LengthPastEnd) {
        out << "  Past the end of the file, at " << At(damage.at) << ": "
            << ChunkText(*damage.afterChunk) << ", " << Bytes(damage.at - imageLength)
            << " more than the file holds. A scan from " << At(damage.scanFrom)
            << " found the next id at " << At(*damage.found) << ": the length is damaged, "
            << Bytes(BytesTooLong(damage)) << " too long.\n";
        return;
    }
    // Starts a sentence that the switch below completes, so each case has to supply its own ending
    // and line break.
    out << "  At " << At(damage.at) << " no known id: "
        << (damage.afterChunk ? ChunkText(*damage.afterChunk) : "foreign bytes begin the file")
        << ". A scan from " << At(damage.scanFrom);
    const std::int64_t over = BytesSteppedOver(damage, imageLength);
    switch (MeaningOf(damage)) {
        case DamageMeaning::NoFurtherId:
            out << " found no further id: the walk ended there, " << Bytes(over)
                << " to the end of the file stepped over.\n";
            return;
        case DamageMeaning::ForeignBytesAtStart:
            // The number is written without Bytes so that "foreign" can stand between it and its
            // noun.
            out << " found the first id at " << At(*damage.found) << ": " << over << " foreign "
                << (over == 1 ? "byte" : "bytes") << " stepped over.\n";
            return;
        case DamageMeaning::LengthPastEnd:  // told above
            return;
        case DamageMeaning::LengthTooLong:
            out << " found the next id at " << At(*damage.found)
                << ", before that place: the length is " << Bytes(BytesTooLong(damage))
                << " too long.\n";
            return;
        case DamageMeaning::LengthTooShortOrForeignBytes:
            out << " found the next id at " << At(*damage.found)
                << ", after that place: the length is too short or foreign bytes follow the "
                   "chunk; "
                << Bytes(over) << " stepped over.\n";
            return;
    }
}

// How the walk ended, when the end of the file cut it short.
void WalkEndLine(std::ostream& out, const RunFindings& findings) {
    if (!findings.end || !findings.endChunk) return;
    // How far the walk's last position lies past the end of the file: position 1250 in a file of
    // 1200 bytes gives 50. Zero means that the last chunk ended exactly with the file, which is
    // told without blaming a length.
    const std::int64_t beyond = findings.endPosition - findings.imageLength.value_or(0);
    if (*findings.end == WalkEnd::PastImage && beyond == 0) {
        out << "  The walk ended at the end of the file, after the "
            << IdText(findings.endChunk->id) << " chunk at " << At(findings.endChunk->offset)
            << ".\n";
    } else if (*findings.end == WalkEnd::PastImage) {
        out << "  The walk ended: " << ChunkText(*findings.endChunk) << ", " << Bytes(beyond)
            << " more than the file holds: the file is cut short or the length is damaged.\n";
    } else if (*findings.end == WalkEnd::HeaderCut) {
        out << "  The walk ended: the " << IdText(findings.endChunk->id) << " chunk at "
            << At(findings.endChunk->offset) << " is cut short by the end of the file.\n";
    }
}

// Joins what became of a sequence with commas, for example: dropped, saved as "a.mid". A sequence
// that never settled gets neither "kept" nor "dropped", only its files.
std::string Fate(const SequenceFindings& sequence) {
    const bool kept = sequence.settled && sequence.settled->kept;
    std::vector<std::string> parts;
    if (sequence.settled) parts.push_back(kept ? "kept in the FIXED file" : "dropped");
    // The first file written is the sequence file; playable copies follow under it.
    if (!sequence.files.empty()) {
        parts.push_back((kept ? "saved as well as " : "saved as ") +
                        Quoted(sequence.files.front()));
    }
    for (const auto& skipped : sequence.skipped) {
        parts.push_back("not saved as " + Quoted(skipped.path) + ": " + skipped.why);
    }
    // For a settled sequence the first part is its verdict, so a single part means that no file
    // was written or skipped. The test of settled matters: an unsettled sequence with one saved
    // file also has one part, and would otherwise read as saved and not saved at once.
    if (parts.size() == 1 && !kept && sequence.settled) parts.push_back("not saved");
    std::string fate;
    for (const auto& part : parts) fate += (fate.empty() ? "" : ", ") + part;
    return fate;
}

void SequenceLines(std::ostream& out, const SequenceFindings& sequence) {
    out << "  Sequence " << sequence.number;
    if (const auto& settled = sequence.settled) {
        out << " at " << At(settled->offset) << ", " << Bytes(settled->length) << ", "
            << settled->tracks << (settled->tracks == 1 ? " track" : " tracks");
        // Three cases are kept apart: a header with a track count, a header whose count is not
        // known, and no header at all. The claimed count stands beside the counted tracks so that
        // a reader can compare them.
        if (settled->headerTracks) {
            out << " (its header claims " << *settled->headerTracks << ')';
        } else if (settled->hasHeader) {
            out << " (its header claims no track count)";
        } else {
            out << " (no header chunk)";
        }
        if (!settled->endedByTrailer) out << ", no trailer chunk follows";
    } else {
        out << ", the run stopped before it was settled";
    }
    out << ": " << Fate(sequence) << ".\n";
    for (const auto& copy : sequence.playable) {
        out << "    Playable copy " << Quoted(copy.path) << ": " << PlayableSummary(copy.account)
            << ".\n";
    }
}

void TrailerLine(std::ostream& out, const RunFindings& findings) {
    const auto& trailer = findings.trailer;
    if (!trailer) {
        out << "  No trailer chunk.\n";
        return;
    }
    // The claimed length and the copied length are both told, since they differ when the end of
    // the file cuts the chunk short.
    out << "  Trailer chunk at " << At(trailer->offset) << ": ";
    if (trailer->claimedLength) {
        out << "claims " << Bytes(*trailer->claimedLength) << ", ";
    } else {
        out << "its length is cut off, ";
    }
    out << Bytes(trailer->writtenLength) << " copied";
    if (TrailerCutShort(*trailer)) out << " (cut short by the end of the file)";
    out << ".\n";
}

}  // namespace

void WriteTextReport(std::ostream& out, const std::string& input, const RunFindings& findings) {
    // The short line says that every sequence was kept without looking at any of them, so it
    // relies on NothingToReport being false as soon as one was dropped.
    if (NothingToReport(findings)) {
        const std::size_t sequences = findings.sequences.size();
        out << "No damage found in " << input << ": "
            << (sequences == 0 ? std::string("it holds no sequence")
                : sequences == 1
                    ? std::string("its one sequence is kept in the FIXED file")
                    : "all " + std::to_string(sequences) + " sequences are kept in the FIXED file")
            << ".\n"
            << std::flush;
        return;
    }
    // A run that gave no image length is reported with 0 bytes, and the helpers below measure
    // against that same 0.
    const std::int32_t imageLength = findings.imageLength.value_or(0);
    out << "Damage report of " << input << " (" << Bytes(imageLength) << "):\n";
    // A report can be due for other reasons than damage, so the absence of damage is said
    // outright.
    if (findings.damage.empty()) out << "  No place where the walk found no known id.\n";
    for (const auto& damage : findings.damage) DamageLine(out, damage, imageLength);
    WalkEndLine(out, findings);
    for (const auto& sequence : findings.sequences) SequenceLines(out, sequence);
    for (const auto& skipped : findings.otherSkipped) {
        out << "  Not saved as " << Quoted(skipped.path) << ": " << skipped.why << ".\n";
    }
    TrailerLine(out, findings);
    // Has a value only when bytes after the trailer chunk were left unread; otherwise the report
    // goes straight on to the totals.
    if (const auto unexamined = NotExamined(findings)) {
        out << "  Not examined: " << Bytes(unexamined->length) << " after the trailer chunk, from "
            << At(unexamined->offset) << " to the end of the file.\n";
    }
    const Totals totals = TotalsOf(findings);
    out << "  Totals: " << totals.kept << (totals.kept == 1 ? " sequence" : " sequences")
        << " kept, " << totals.dropped << " dropped; " << totals.damagePlaces
        << (totals.damagePlaces == 1 ? " place" : " places") << " of damage; "
        << Bytes(totals.bytesSteppedOver) << " stepped over.\n"
        << std::flush;
}

// Unlike WriteTextReport, this leaves flushing the stream to the caller.
void WriteSummary(std::ostream& out, const std::string& input, const RepairResult& result) {
    out << input << " has been converted to " << result.fixedPath << ".\n"
        << "Track Count: " << result.trackCount << '\n'
        << "Header Count: " << result.headerCount << '\n';
}

}  // namespace seqwright::cli

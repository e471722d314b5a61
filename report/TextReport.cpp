/*
 * Turns the findings of a run into English sentences and prints them as an indented report.
 * TextsOf makes the sentences without indent or line break, and WriteTextReport only lays them
 * out, so any other display that calls TextsOf shows the same words. What a place of damage means
 * and the totals are worked out by the functions of the findings, such as MeaningOf and TotalsOf;
 * the code here chooses the wording. A run with nothing to report gets a single line instead.
 */
#include "TextReport.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <vector>

#include "PlayableLines.h"

namespace seqwright::report {

namespace {

// An offset in decimal and hexadecimal: "1234 (0x4D2)".
std::string At(std::int64_t offset) {
    // Room for the sixteen hex digits of a 64-bit value and the closing zero.
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(offset));
    return std::to_string(offset) + " (0x" + hex + ')';
}

std::string Bytes(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

// Yields a clause, not a sentence, so callers can go on after it: "the ... chunk at 1234 (0x4D2)
// claims 100 bytes". The claim is left off when no length is known.
std::string ChunkText(const ChunkMet& chunk) {
    std::string text = "the " + std::string(IdText(chunk.id)) + " chunk at " + At(chunk.offset);
    if (chunk.claimedLength) text += " claims " + Bytes(*chunk.claimedLength);
    return text;
}

// Builds one sentence from what the walk expected and what the scan then found. Damage past the
// end of the file has a wording of its own; the other meanings share their first half and differ
// in the ending that the switch adds.
std::string DamageText(const DamageFound& damage, std::int32_t imageLength) {
    std::ostringstream out;
    // This branch reads afterChunk and found without a test, so MeaningOf may answer LengthPastEnd
    // only when both are set. damage.at lies beyond the file here: at 1200 in a file of 1000
    // bytes, the chunk claims 200 bytes more than the file holds.
    if (MeaningOf(damage) == DamageMeaning::LengthPastEnd) {
        out << "Past the end of the file, at " << At(damage.at) << ": "
            << ChunkText(*damage.afterChunk) << ", " << Bytes(damage.at - imageLength)
            << " more than the file holds. A scan from " << At(damage.scanFrom)
            << " found the next id at " << At(*damage.found) << ": the length is damaged, "
            << Bytes(BytesTooLong(damage)) << " too long.";
        return out.str();
    }
    // Without a chunk before the damage, the file itself begins with unknown bytes, so there is no
    // claim to quote.
    out << "At " << At(damage.at) << " no known id: "
        << (damage.afterChunk ? ChunkText(*damage.afterChunk) : "foreign bytes begin the file")
        << ". A scan from " << At(damage.scanFrom);
    const std::int64_t over = BytesSteppedOver(damage, imageLength);
    // There is no default: a new meaning needs its own case, or its sentence would stop after the
    // scan offset without a full stop.
    switch (MeaningOf(damage)) {
        // The one ending that must not read found, since the scan met no id.
        case DamageMeaning::NoFurtherId:
            out << " found no further id: the walk ended there, " << Bytes(over)
                << " to the end of the file stepped over.";
            break;
        case DamageMeaning::ForeignBytesAtStart:
            out << " found the first id at " << At(*damage.found) << ": " << over << " foreign "
                << (over == 1 ? "byte" : "bytes") << " stepped over.";
            break;
        case DamageMeaning::LengthPastEnd:  // told above
            break;
        // The next id lies before the place the claimed length led to, so the length alone is to
        // blame and the excess can be given.
        case DamageMeaning::LengthTooLong:
            out << " found the next id at " << At(*damage.found)
                << ", before that place: the length is " << Bytes(BytesTooLong(damage))
                << " too long.";
            break;
        // An id found further on fits two causes that the bytes cannot tell apart, so the sentence
        // names both.
        case DamageMeaning::LengthTooShortOrForeignBytes:
            out << " found the next id at " << At(*damage.found)
                << ", after that place: the length is too short or foreign bytes follow the "
                   "chunk; "
                << Bytes(over) << " stepped over.";
            break;
    }
    return out.str();
}

// How the walk ended, when the end of the file cut it short.
std::optional<std::string> WalkEndText(const RunFindings& findings) {
    // Needs both how the walk ended and the chunk it ended on; lacking either, the report has no
    // such line.
    if (!findings.end || !findings.endChunk) return std::nullopt;
    // How far the last chunk's claim reaches past the file. With 1000 bytes, an end position of
    // 1000 gives 0, a normal end, and 1200 gives 200 bytes missing.
    const std::int64_t beyond = findings.endPosition - findings.imageLength.value_or(0);
    const std::string id(IdText(findings.endChunk->id));
    if (*findings.end == WalkEnd::PastImage && beyond == 0) {
        return "The walk ended at the end of the file, after the " + id + " chunk at " +
               At(findings.endChunk->offset) + '.';
    }
    // Reached only when beyond is not 0, as the exact fit has returned above; the order of these
    // two tests matters.
    if (*findings.end == WalkEnd::PastImage) {
        return "The walk ended: " + ChunkText(*findings.endChunk) + ", " + Bytes(beyond) +
               " more than the file holds: the file is cut short or the length is damaged.";
    }
    if (*findings.end == WalkEnd::HeaderCut) {
        return "The walk ended: the " + id + " chunk at " + At(findings.endChunk->offset) +
               " is cut short by the end of the file.";
    }
    // Other ways to end are not caused by the end of the file and get no sentence.
    return std::nullopt;
}

// Tells in one comma-separated phrase what became of a sequence: "kept in the FIXED file",
// "dropped, saved as "x"" or "dropped, not saved".
std::string Fate(const SequenceFindings& sequence) {
    // False for a dropped sequence and also for one that never settled, so "dropped" needs the
    // separate test of settled below.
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
    // A single part on a dropped sequence can only be "dropped" itself: no file was written and
    // none was skipped. The test of settled keeps "not saved" away from an unsettled sequence
    // whose single part says it was saved.
    if (parts.size() == 1 && !kept && sequence.settled) parts.push_back("not saved");
    std::string fate;
    for (const auto& part : parts) fate += (fate.empty() ? "" : ", ") + part;
    return fate;
}

SequenceTexts SequenceTextsOf(const SequenceFindings& sequence) {
    std::ostringstream out;
    out << "Sequence " << sequence.number;
    // Offset, length and tracks exist only once the sequence has settled. If the run stopped
    // earlier, the text says so and still goes on to its fate, as a file may have been written by
    // then.
    if (const auto& settled = sequence.settled) {
        out << " at " << At(settled->offset) << ", " << Bytes(settled->length) << ", "
            << settled->tracks << (settled->tracks == 1 ? " track" : " tracks");
        // Three cases are kept apart: a header with a track count, a header without one, and no
        // header at all. hasHeader matters only when the count is missing.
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
    out << ": " << Fate(sequence) << '.';
    SequenceTexts texts{out.str(), {}};
    // Copies stay apart from the sequence's text so that the caller can set them on lines of their
    // own. Their description is the one PlayableLine prints during the run.
    for (const auto& copy : sequence.playable) {
        texts.copies.push_back("Playable copy " + Quoted(copy.path) + ": " +
                               PlayableSummary(copy.account) + '.');
    }
    return texts;
}

// Always returns a sentence, so the report has a trailer line even if no trailer chunk was found.
std::string TrailerText(const RunFindings& findings) {
    const auto& trailer = findings.trailer;
    if (!trailer) return "No trailer chunk.";
    std::string text = "Trailer chunk at " + At(trailer->offset) + ": ";
    // Without a claimed length the trailer's length field was itself cut off. The bytes copied are
    // given either way, next to the claim, so the two can be compared.
    text += trailer->claimedLength ? "claims " + Bytes(*trailer->claimedLength) + ", "
                                   : std::string("its length is cut off, ");
    text += Bytes(trailer->writtenLength) + " copied";
    if (TrailerCutShort(*trailer)) text += " (cut short by the end of the file)";
    return text + '.';
}

std::string TotalsText(const RunFindings& findings) {
    const Totals totals = TotalsOf(findings);
    return "Totals: " + std::to_string(totals.kept) + (totals.kept == 1 ? " sequence" : " sequences") +
           " kept, " + std::to_string(totals.dropped) + " dropped; " +
           std::to_string(totals.damagePlaces) + (totals.damagePlaces == 1 ? " place" : " places") +
           " of damage; " + Bytes(totals.bytesSteppedOver) + " stepped over.";
}

}  // namespace

// Keeps the order of the findings in each list. An unknown image length counts as 0 throughout;
// the sentences that compare with the file's length need the real one to make sense.
FindingTexts TextsOf(const RunFindings& findings) {
    const std::int32_t imageLength = findings.imageLength.value_or(0);
    FindingTexts texts;
    for (const auto& damage : findings.damage) texts.damage.push_back(DamageText(damage, imageLength));
    texts.walkEnd = WalkEndText(findings);
    for (const auto& sequence : findings.sequences) texts.sequences.push_back(SequenceTextsOf(sequence));
    for (const auto& skipped : findings.otherSkipped) {
        texts.otherSkipped.push_back("Not saved as " + Quoted(skipped.path) + ": " + skipped.why + '.');
    }
    texts.trailer = TrailerText(findings);
    // The unexamined stretch follows the trailer chunk, where the walk did not look; the sentence
    // exists only if NotExamined returns such a stretch.
    if (const auto unexamined = NotExamined(findings)) {
        texts.notExamined = "Not examined: " + Bytes(unexamined->length) +
                            " after the trailer chunk, from " + At(unexamined->offset) +
                            " to the end of the file.";
    }
    texts.totals = TotalsText(findings);
    return texts;
}

void WriteTextReport(std::ostream& out, const std::string& input, const RunFindings& findings) {
    // This line claims that the sequences are kept without testing them, so it relies on
    // NothingToReport being false as soon as one is dropped. None, one and several sequences each
    // get their own wording.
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
    const FindingTexts texts = TextsOf(findings);
    out << "Damage report of " << input << " (" << Bytes(findings.imageLength.value_or(0)) << "):\n";
    // The full report is also printed when the walk met no damage but something else needs
    // telling, so the missing damage lines are explained.
    if (texts.damage.empty()) out << "  No place where the walk found no known id.\n";
    for (const auto& text : texts.damage) out << "  " << text << '\n';
    if (texts.walkEnd) out << "  " << *texts.walkEnd << '\n';
    for (const auto& sequence : texts.sequences) {
        out << "  " << sequence.text << '\n';
        // Copies are indented two spaces deeper than their sequence, to show which one they belong
        // to.
        for (const auto& copy : sequence.copies) out << "    " << copy << '\n';
    }
    for (const auto& text : texts.otherSkipped) out << "  " << text << '\n';
    out << "  " << texts.trailer << '\n';
    if (texts.notExamined) out << "  " << *texts.notExamined << '\n';
    // The totals come last and the stream is flushed with them, so the whole report is out before
    // the run goes on.
    out << "  " << texts.totals << '\n' << std::flush;
}

// States success without a test, so it is meant for a result whose fixedPath was written.
void WriteSummary(std::ostream& out, const std::string& input, const RepairResult& result) {
    out << input << " has been converted to " << result.fixedPath << ".\n"
        << "Track Count: " << result.trackCount << '\n'
        << "Header Count: " << result.headerCount << '\n';
}

}  // namespace seqwright::report

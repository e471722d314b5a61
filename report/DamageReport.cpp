/*
 * Turns the engine's callbacks into one RunFindings record, from which the free functions further
 * down work out meanings, byte counts and totals. The callbacks only store and nothing derived is
 * kept, so a figure asked for in the middle of a run covers just what has arrived. What concerns
 * one sequence goes through Sequence(), which finds or makes its entry; the rest goes straight
 * into the record.
 */
#include "DamageReport.h"

#include <algorithm>

namespace seqwright::report {

void DamageReport::OnWalkStart(std::int32_t imageLength) { findings_.imageLength = imageLength; }

void DamageReport::OnDamage(const DamageFound& damage) { findings_.damage.push_back(damage); }

void DamageReport::OnWalkEnd(WalkEnd how, std::int64_t position) {
    findings_.end = how;
    findings_.endPosition = position;
    // The chunk is copied only here, so endChunk stays empty until the walk ends, and after it too
    // when no chunk was met.
    findings_.endChunk = lastChunk_;
}

// The reference points into the vector: use it at once, since a later call may add an entry and
// move the others.
SequenceFindings& DamageReport::Sequence(std::int32_t number) {
    // Calls come in the order of the sequences: the one asked for is almost
    // always the last, so the search starts there.
    auto& sequences = findings_.sequences;
    const auto found = std::find_if(sequences.rbegin(), sequences.rend(),
                                    [&](const SequenceFindings& s) { return s.number == number; });
    if (found != sequences.rend()) return *found;
    sequences.push_back({});
    sequences.back().number = number;
    return sequences.back();
}

void DamageReport::OnFileWritten(OutputKind kind, std::int32_t number, const std::string& path) {
    // The FIXED path is in the repair's result.
    if (kind != OutputKind::Fixed) Sequence(number).files.push_back(path);
}

void DamageReport::OnFileSkipped(OutputKind kind, std::int32_t number, const std::string& path,
                                 const std::string& why) {
    if (kind == OutputKind::Fixed) {
        findings_.otherSkipped.push_back({path, why});
        return;
    }
    Sequence(number).skipped.push_back({path, why});
}

void DamageReport::OnPlayableCopy(std::int32_t number, const std::string& path,
                                  const SalvageAccount& account) {
    Sequence(number).playable.push_back({path, account});
}

void DamageReport::OnSequence(const SequenceSettled& settled) {
    Sequence(settled.number).settled = settled;
}

DamageMeaning MeaningOf(const DamageFound& damage) {
    if (!damage.found) return DamageMeaning::NoFurtherId;
    if (!damage.afterChunk) return DamageMeaning::ForeignBytesAtStart;
    // Tested before the id's position, so a length past the end is named as such wherever the id
    // was found. Otherwise, for a place at 1000, an id at 900 means a length too long, and one at
    // 1040 the other case.
    if (damage.pastEnd) return DamageMeaning::LengthPastEnd;
    return *damage.found < damage.at ? DamageMeaning::LengthTooLong
                                     : DamageMeaning::LengthTooShortOrForeignBytes;
}

std::int64_t BytesSteppedOver(const DamageFound& damage, std::int32_t imageLength) {
    if (!damage.found) return std::max<std::int64_t>(0, std::int64_t{imageLength} - damage.at);
    // An id before the place counts as 0: place 1000 and id 900 give 0 here and 100 in
    // BytesTooLong, while id 1040 gives 40 here and 0 there.
    return std::max<std::int64_t>(0, std::int64_t{*damage.found} - damage.at);
}

std::int64_t BytesTooLong(const DamageFound& damage) {
    if (!damage.found) return 0;
    return std::max<std::int64_t>(0, std::int64_t{damage.at} - *damage.found);
}

bool TrailerCutShort(const TrailerCopied& trailer) {
    // The 8 bytes are the chunk's id and length field, which the claimed length leaves out: a
    // claim of 10 needs 18 bytes written.
    return !trailer.claimedLength ||
           trailer.writtenLength < 8 + std::int64_t{*trailer.claimedLength};
}

std::optional<ByteRange> NotExamined(const RunFindings& findings) {
    if (findings.end != WalkEnd::Trailer || !findings.trailer || !findings.imageLength) {
        return std::nullopt;
    }
    const std::int64_t after =
        std::int64_t{findings.trailer->offset} + findings.trailer->writtenLength;
    // A trailer at 5000 with 20 bytes written ends at 5020; an image of 5100 then leaves 80 bytes
    // from 5020 on.
    if (after >= *findings.imageLength) return std::nullopt;
    return ByteRange{after, *findings.imageLength - after};
}

Totals TotalsOf(const RunFindings& findings) {
    Totals totals;
    for (const auto& sequence : findings.sequences) {
        if (!sequence.settled) continue;
        // An unsettled sequence counts as neither, so the two need not add up to the number of
        // sequences.
        ++(sequence.settled->kept ? totals.kept : totals.dropped);
    }
    totals.damagePlaces = static_cast<std::int32_t>(findings.damage.size());
    for (const auto& damage : findings.damage)
        totals.bytesSteppedOver += BytesSteppedOver(damage, findings.imageLength.value_or(0));
    return totals;
}

bool NothingToReport(const RunFindings& findings) {
    if (!findings.damage.empty() || findings.end != WalkEnd::Trailer) return false;
    if (!findings.trailer || TrailerCutShort(*findings.trailer)) return false;
    if (!findings.otherSkipped.empty() || NotExamined(findings)) return false;
    return std::all_of(findings.sequences.begin(), findings.sequences.end(),
                       [](const SequenceFindings& s) {
                           // headerTracks is tested for being there, not for its value: a header
                           // that claims 0 tracks passes.
                           return s.settled && s.settled->kept && s.settled->headerTracks &&
                                  s.files.empty() && s.skipped.empty();
                       });
}

}  // namespace seqwright::report

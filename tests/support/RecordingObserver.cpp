/*
 * Turns the callbacks of a run into lines of text, appended to one list in call order, so that a
 * test can compare a run with plain strings. Small helpers render optional numbers, chunks and
 * output kinds, which keeps their wording the same from one callback to the next. Outcomes() later
 * sorts the lines by their first word, so the prefixes written by the callbacks and the ones it
 * looks for must change together.
 */
#include "RecordingObserver.h"

namespace seqwright::test {

namespace {

template <typename Number>
std::string Or(const std::optional<Number>& value, const char* none = "none") {
    // An absent value reads "none", which keeps it apart from a real 0.
    return value ? std::to_string(*value) : none;
}

std::string MetText(const ChunkMet& met) {
    return std::string(IdText(met.id)) + '@' + std::to_string(met.offset) + " claims " + Or(met.claimedLength);
}

std::string KindText(OutputKind kind) {
    switch (kind) {
        case OutputKind::Fixed:
            return "fixed";
        case OutputKind::Sequence:
            return "sequence";
        case OutputKind::Playable:
            return "playable";
    }
    // Without a default label the compiler can warn when a kind is added and not listed; until
    // then such a value prints "?".
    return "?";
}

}  // namespace

void RecordingObserver::OnWalkStart(std::int32_t imageLength) {
    events.push_back("start " + std::to_string(imageLength));
}

void RecordingObserver::OnChunk(const ChunkMet& met) { events.push_back("chunk " + MetText(met)); }

void RecordingObserver::OnDamage(const DamageFound& damage) {
    events.push_back("damage at " + std::to_string(damage.at) + " after " +
                     (damage.afterChunk ? MetText(*damage.afterChunk) : "none") + " scan " +
                     std::to_string(damage.scanFrom) + " found " + Or(damage.found) +
                     (damage.pastEnd ? " past-end" : ""));
}

void RecordingObserver::OnWalkEnd(WalkEnd how, std::int64_t position) {
    // The last branch takes whatever the four tests leave, so a new WalkEnd value would read
    // "output-failed" until it gets a test of its own.
    const char* text = how == WalkEnd::Trailer     ? "trailer"
                       : how == WalkEnd::PastImage ? "past-image"
                       : how == WalkEnd::HeaderCut ? "header-cut"
                       : how == WalkEnd::NoIdFound ? "no-id"
                                                   : "output-failed";
    events.push_back(std::string("end ") + text + ' ' + std::to_string(position));
}

void RecordingObserver::OnFileWritten(OutputKind kind, std::int32_t number,
                                      const std::string& path) {
    events.push_back("written " + KindText(kind) + ' ' + std::to_string(number) + ' ' + path);
}

void RecordingObserver::OnFileSkipped(OutputKind kind, std::int32_t number, const std::string& path,
                                      const std::string& why) {
    events.push_back("skipped " + KindText(kind) + ' ' + std::to_string(number) + ' ' + path +
                     ": " + why);
}

void RecordingObserver::OnSequence(const SequenceSettled& s) {
    // A kept sequence that no trailer ended may read "sequence 1 @0 len 60 tracks 2 header none
    // kept no-trailer".
    events.push_back("sequence " + std::to_string(s.number) + " @" + std::to_string(s.offset) +
                     " len " + std::to_string(s.length) + " tracks " + std::to_string(s.tracks) +
                     " header " + Or(s.headerTracks) + (s.kept ? " kept" : " dropped") +
                     (s.endedByTrailer ? "" : " no-trailer"));
}

void RecordingObserver::OnTrailer(const TrailerCopied& copied) {
    events.push_back("trailer @" + std::to_string(copied.offset) + " claims " +
                     Or(copied.claimedLength) + " wrote " + std::to_string(copied.writtenLength));
}

std::vector<std::string> RecordingObserver::Outcomes() const {
    std::vector<std::string> outcomes;
    for (const auto& event : events) {
        // rfind with position 0 matches only at the very beginning, so a damage line that names a
        // chunk further on stays in.
        if (event.rfind("start ", 0) != 0 && event.rfind("chunk ", 0) != 0)
            outcomes.push_back(event);
    }
    return outcomes;
}

}  // namespace seqwright::test

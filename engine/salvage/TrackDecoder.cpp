#include "TrackDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "DecoderCosts.h"

namespace seqwright::salvage {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr double kDead = std::numeric_limits<double>::infinity();
// Positions ahead of the one being expanded kept in the ring; events that
// reach further (long meta or sysex events) wait in a map.
constexpr std::size_t kRing = 1024;
// Readings made room for at the start, at most: the window between
// decisions; a short track needs room for a few a byte.
constexpr std::size_t kReserved = 1 << 16;
// Readings made before the pool is first cleared of those no longer read.
constexpr std::size_t kCollectFrom = 1 << 16;
// Bytes the cheapest reading reads in step before it reads on alone, and how
// far back of where it stops the search takes over again: damage read as
// events for a while before they stop reading is found.
constexpr std::size_t kInStepAfter = 1024;
constexpr std::size_t kRewind = 1024;
// Events over which the cost a byte of the music read in step is averaged.
constexpr double kInStepMean = 64;
// How often the readings are looked at for a decision made.
constexpr std::size_t kDecideEvery = 2048;

// One reading of the bytes up to `at`: its cost, its last step, and the
// reading it continues.
struct Node {
    double cost;
    std::uint32_t back;
    // In the pool: the last walk through it. Of a reading still open, held
    // in its row: its place in the pool once it is made there (when
    // expanded, or named by a decision), else kNone.
    std::uint32_t mark;
    std::size_t at;
    // Its state: the running status, whether the last step was damage,
    // whether a meta or sysex event came since the status, whether it is in
    // the next track, whose header lay in the damage.
    std::uint8_t status;
    bool gap;
    bool afterOther;
    bool next;
    StepKind kind;
    std::uint8_t restored;
};

// A candidate's state, built from its fields one by one: they were just
// written so, and one wide read of them would wait for every write.
std::uint32_t StateOf(const Node& node) {
    // memcpy, not std::bit_cast: the page's compiler has no bit_cast yet.
    const std::array<std::uint8_t, 4> bytes{node.status, node.gap, node.afterOther, node.next};
    std::uint32_t state;
    std::memcpy(&state, bytes.data(), sizeof state);
    return state;
}

// The same of a reading held in a row, written long before: in one read.
std::uint32_t StoredStateOf(const Node& node) {
    static_assert(offsetof(Node, gap) == offsetof(Node, status) + 1 &&
                  offsetof(Node, afterOther) == offsetof(Node, status) + 2 &&
                  offsetof(Node, next) == offsetof(Node, status) + 3);
    std::uint32_t state = 0;
    std::memcpy(&state, &node.status, sizeof state);
    return state;
}

// The music events are costed under, and the statuses that may be restored.
struct Music {
    const EventModel* model;
    std::span<const std::uint8_t> restorable;
};

// The open readings at one byte, held by value: most readings tried are
// replaced by a cheaper one before their byte is reached, and are never made
// in the pool.
struct Row {
    std::size_t at = static_cast<std::size_t>(-1);
    std::uint32_t count = 0;
    std::array<Node, costs::kReadingsPerByte> nodes{};
};

class Decoder {
  public:
    Decoder(std::span<const std::uint8_t> bytes, std::size_t bound, const Music& own,
            const Music& next, std::size_t nextFrom, StepSink& sink)
        : bytes_(bytes), bound_(bound), own_(own), next_(next), nextFrom_(nextFrom), sink_(sink) {}

    Decoded Run(const DecodeStart& start) {
        // A short track needs no more rows than it has bytes: a ring made
        // for every track decoded is cleared for every one.
        ring_.resize(std::min(kRing, std::bit_ceil(bound_ - start.at + 1)));
        ringMask_ = ring_.size() - 1;
        root_ = NewNode({0, kNone, 0, start.at, start.status, start.inDamage, start.afterOther,
                         false, StepKind::Event, 0});
        rootAt_ = start.at;
        nodes_.reserve(std::min(kReserved, 8 * (bound_ - start.at) + 16));
        for (std::size_t from = start.at;;) {
            const std::uint32_t settled = Search(from);
            if (settled == kNone) break;
            const auto again = InStep(settled);
            if (!again) break;
            from = *again;
        }
        Decoded result;
        if (final_ == kNone) final_ = root_;
        Emit(final_);
        const Node& last = At(final_);
        result.ended = ended_ == final_ && final_ != root_;
        result.end = last.at;
        result.cost = last.cost;
        return result;
    }

  private:
    Node& At(std::uint32_t index) { return nodes_[index]; }

    std::uint32_t NewNode(const Node& node) {
        nodes_.push_back(node);
        return static_cast<std::uint32_t>(nodes_.size() - 1);
    }

    // Every reading of the bytes from the root at `from`, to the bound or
    // an End of Track; or, as soon as the cheapest has read in step for
    // long, that reading.
    std::uint32_t Search(std::size_t from) {
        Node root = At(root_);
        root.mark = root_;
        Place(root);
        std::size_t lastDecision = from;
        for (std::size_t p = from; p <= bound_ && pending_ > 0; ++p) {
            Row& row = TakeRow(p);
            if (row.count == 0) continue;
            pending_ -= row.count;
            Prune(row);
            if (p == bound_) {
                for (std::uint32_t i = 0; i < row.count; ++i) Finish(Made(row.nodes[i]));
                row.count = 0;
                break;
            }
            // Runs of zero bytes, what a wiped sector leaves, are never events.
            const bool zeros = ZeroRunAt(p);
            for (std::uint32_t i = 0; i < row.count; ++i) Expand(row.nodes[i], p, zeros);
            if (!zeros) Resume(row, p);
            row.count = 0;
            if (p - lastDecision >= kDecideEvery) {
                lastDecision = p;
                Decide(p);
                if (settled_ != kNone) return std::exchange(settled_, kNone);
            }
        }
        return kNone;
    }

    // Whether the cheapest open reading has read events alone over the last
    // kInStepAfter bytes while no reading has ended: music read in step,
    // which goes on so until its events stop reading or grow dearer than
    // they were. Asked before a decision forgets the steps; sets what its
    // events cost a byte there.
    bool InStepAt(std::uint32_t cheapest) {
        if (ended_ != kNone || At(cheapest).gap) return false;
        const std::size_t at = At(cheapest).at;
        for (std::uint32_t n = cheapest; At(n).kind == StepKind::Event && At(n).back != kNone;) {
            n = At(n).back;
            if (at - At(n).at >= kInStepAfter) {
                inStepBitsPerByte_ =
                    (At(cheapest).cost - At(n).cost) / static_cast<double>(at - At(n).at);
                return true;
            }
        }
        return false;
    }

    // A step read in step: where it begins and ends, and the reading's
    // state and cost after it.
    struct InStepStep {
        std::size_t at;
        std::size_t end;
        std::uint8_t status;
        bool afterOther;
        double cost;
    };

    // Reads on from the reading in step one event at a time, its steps
    // handed on kRewind bytes behind. Where an event does not read, or the
    // events since the last that cost what the music did cost much more,
    // the search takes over again from a step kRewind before them, to find
    // where the damage began: its place is returned. Nothing, where the
    // reading ended.
    std::optional<std::size_t> InStep(std::uint32_t from) {
        Commit(from);
        for (Row& row : ring_) row.count = 0;
        far_.clear();
        pending_ = 0;
        const Node start = At(root_);
        const Music& music = start.next ? next_ : own_;
        inStep_.clear();
        InStepStep frontier{start.at, start.at, start.status, start.afterOther, start.cost};
        auto handOn = [&](std::size_t upTo) {
            while (!inStep_.empty() && inStep_.front().end <= upTo) {
                const InStepStep& step = inStep_.front();
                sink_.Take({StepKind::Event, step.at, step.end, 0});
                frontier = step;
                inStep_.pop_front();
            }
        };
        auto newRoot = [&](const InStepStep& after) {
            root_ = NewNode({after.cost, kNone, 0, after.end, after.status, false, after.afterOther,
                             start.next, StepKind::Event, 0});
            rootAt_ = after.end;
        };
        midi::ReadState state{start.status, start.afterOther, 0};
        double cost = start.cost;
        // What the events cost a byte, and how much more than that those
        // since the last that cost no more did: out of step, music reads
        // dearer than it did.
        double perByte = inStepBitsPerByte_;
        double excess = 0;
        std::size_t riseFrom = start.at;
        std::size_t q = start.at;
        while (q < bound_) {
            const std::uint8_t running = state.runningStatus;
            const bool afterOther = state.afterOther;
            std::optional<midi::Event> event;
            if (!ZeroRunAt(q)) event = midi::ReadEvent(bytes_, q, bound_, state);
            if (!event || event->kind == midi::EventKind::Stray) break;
            const EventFeatures features = Describe(bytes_, *event, running);
            const double eventCost = music.model->CostAsRead(features, afterOther);
            if (event->kind == midi::EventKind::EndOfTrack) {
                handOn(q);
                newRoot({q, q, running, afterOther, cost});
                ended_ = NewNode({cost + eventCost, root_, 0, event->end, running, false, true,
                                  start.next, StepKind::Event, 0});
                endedCost_ = cost + eventCost;
                final_ = ended_;
                return std::nullopt;
            }
            const auto length = static_cast<double>(event->end - q);
            excess = std::max(0.0, excess + eventCost - length * perByte - costs::kSurpriseSlack);
            if (excess == 0) riseFrom = event->end;
            if (excess > costs::kSurpriseAlarm) break;
            perByte += (eventCost / length - perByte) / kInStepMean;
            cost += eventCost;
            inStep_.push_back({q, event->end, state.runningStatus,
                               event->kind != midi::EventKind::Channel, cost});
            q = event->end;
            if (q >= kRewind) handOn(q - kRewind);
        }
        if (q >= bound_) {
            handOn(q);
            newRoot(frontier);
            final_ = root_;
            return std::nullopt;
        }
        // Back far enough that the damage, and a reading of it out of step
        // before it, lie ahead.
        const std::size_t rise = std::min(q, riseFrom);
        const std::size_t back = rise >= kRewind ? rise - kRewind : 0;
        handOn(back);
        newRoot(frontier);
        return rootAt_;
    }

    Row& TakeRow(std::size_t p) {
        Row& row = ring_[p & ringMask_];
        if (row.at != p) {
            row.at = p;
            row.count = 0;
        }
        // Readings that reached here from far back.
        while (!far_.empty() && far_.begin()->first == p) {
            const Node node = far_.begin()->second;
            far_.erase(far_.begin());
            --pending_;
            Insert(row, node);
        }
        return row;
    }

    // The place at one byte a reading takes, or none: the same state twice,
    // the cheaper reading stays; a full byte keeps its cheapest.
    Node* Slot(Row& row, const Node& node) {
        const std::uint32_t state = StateOf(node);
        for (std::uint32_t i = 0; i < row.count; ++i) {
            const Node& other = row.nodes[i];
            if (StoredStateOf(other) == state) {
                return node.cost < other.cost ? &row.nodes[i] : nullptr;
            }
        }
        if (row.count < row.nodes.size()) {
            ++pending_;
            return &row.nodes[row.count++];
        }
        std::uint32_t worst = 0;
        for (std::uint32_t i = 1; i < row.count; ++i) {
            if (row.nodes[i].cost > row.nodes[worst].cost) worst = i;
        }
        return node.cost < row.nodes[worst].cost ? &row.nodes[worst] : nullptr;
    }

    void Insert(Row& row, const Node& node) {
        if (Node* slot = Slot(row, node)) *slot = node;
    }

    // The open reading's place in the pool, made there when first asked.
    std::uint32_t Made(Node& open) {
        if (open.mark == kNone) {
            open.mark = NewNode(open);
            At(open.mark).mark = 0;
        }
        return open.mark;
    }

    Row& RowAt(std::size_t at) {
        Row& row = ring_[at & ringMask_];
        if (row.at != at) {
            row.at = at;
            row.count = 0;
        }
        return row;
    }

    void Place(const Node& node) {
        if (node.at >= processed_ + ring_.size()) {
            far_.emplace(node.at, node);
            ++pending_;
            return;
        }
        Insert(RowAt(node.at), node);
    }

    // A reading takes a place in its row only where it is the cheaper;
    // it is made in the pool only once its byte is reached.
    void Relax(std::uint32_t from, const Node& node) {
        if (node.cost >= FinishedCost()) return;
        if (node.at >= processed_ + ring_.size()) {
            Node placed = node;
            placed.back = from;
            placed.mark = kNone;
            Place(placed);
            return;
        }
        if (Node* slot = Slot(RowAt(node.at), node)) {
            *slot = node;
            slot->back = from;
            slot->mark = kNone;
        }
    }

    double FinishedCost() const { return ended_ == kNone ? kDead : endedCost_; }

    // Drops the readings too dear to matter.
    void Prune(Row& row) {
        double best = kDead;
        for (std::uint32_t i = 0; i < row.count; ++i) best = std::min(best, row.nodes[i].cost);
        const double limit = std::min(best + costs::kBeam, FinishedCost());
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < row.count; ++i) {
            if (row.nodes[i].cost <= limit) {
                if (kept != i) row.nodes[kept] = row.nodes[i];
                ++kept;
            }
        }
        row.count = kept;
    }

    void Finish(std::uint32_t index) {
        if (final_ == kNone || At(index).cost < At(final_).cost) final_ = index;
    }

    bool ZeroRunAt(std::size_t p) const {
        if (bound_ - p < costs::kZeroRun) return false;
        for (std::size_t i = 0; i < costs::kZeroRun; ++i) {
            if (bytes_[p + i] != 0) return false;
        }
        return true;
    }

    // Where the delta time at p ends and its event's first byte is a data
    // byte: an event that may run under a status whose byte was lost.
    bool DataFirst(std::size_t p) const {
        for (int i = 0; i < 4 && p < bound_; ++i) {
            if (bytes_[p++] < 0x80) return p < bound_ && bytes_[p] < 0x80;
        }
        return false;
    }

    // The event at one byte read under one state, and what it costs.
    struct ReadAs {
        std::uint32_t key;
        bool read;
        midi::EventKind kind;
        bool ownStatus;  // a channel message with its status byte
        std::size_t end;
        double cost;
    };

    // The running status after the event read under `status`.
    std::uint8_t RunningAfter(const ReadAs& event, std::uint8_t status) const {
        return event.ownStatus ? bytes_[body_] : status;
    }

    // The event at p under `status`, read once for every reading there that
    // reads it alike: an event with a status byte of its own reads the same
    // under any status but for a change of channel, and costs the same
    // after any event; one in running status, under its status alone.
    // Restored: its status taken for one lost.
    const ReadAs& ReadAt(std::size_t p, std::uint8_t status, bool afterOther, bool next,
                         bool restored) {
        if (readsAt_ != p) StartReadsAt(p);
        if (!deltaRead_) return unread_;
        const std::uint8_t first = bytes_[body_];
        constexpr std::uint32_t kOwnByte = 1u << 12;
        std::uint32_t key = std::uint32_t{next} << 9;
        if (first < 0x80) {
            key |= status | std::uint32_t{afterOther} << 8 | std::uint32_t{restored} << 10;
        } else {
            const bool change = first < 0xF0 && status != 0 && (first & 0x0F) != (status & 0x0F);
            key |= kOwnByte | std::uint32_t{change} << 11;
        }
        for (std::uint32_t i = 0; i < readCount_; ++i) {
            if (reads_[i].key == key) return reads_[i];
        }
        ReadAs& read = readCount_ < reads_.size() ? reads_[readCount_++] : spare_;
        read.key = key;
        read.read = false;
        // A channel message as the event reader reads one; anything else by
        // the reader itself.
        std::size_t end = body_;
        if (first < 0xF0) {
            const bool own = first >= 0x80;
            if (!own && status == 0) return read;
            std::size_t at = body_ + (own ? 1 : 0);
            // The reader's rule, inline: program change and channel pressure
            // have one data byte.
            const std::uint8_t kind = (own ? first : status) & 0xF0;
            const int count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            for (int i = 0; i < count; ++i, ++at) {
                if (at >= bound_ || bytes_[at] >= 0x80) return read;
            }
            end = at;
            read.kind = midi::EventKind::Channel;
            read.ownStatus = own;
        } else {
            midi::ReadState state{status, afterOther, 0};
            const auto event = midi::ReadEvent(bytes_, p, bound_, state);
            if (!event) return read;
            end = event->end;
            read.kind = event->kind;
            read.ownStatus = false;
        }
        read.read = true;
        read.end = end;
        const EventModel& model = *(next ? next_ : own_).model;
        const EventFeatures features =
            read.kind == midi::EventKind::Channel
                ? DescribeChannel(bytes_, body_, end, delta_, status)
                : Describe(bytes_, midi::Event{end, body_, delta_, read.kind}, status);
        if (!deltaCosted_[next]) {
            deltaCost_[next] = model.DeltaCostOf(delta_);
            deltaCosted_[next] = true;
        }
        const bool running = read.kind == midi::EventKind::Channel && !features.ownStatus;
        read.cost = model.CostWithDelta(deltaCost_[next], features, restored,
                                        !restored && running && afterOther);
        return read;
    }

    // Reads the delta time at p, which every state reads alike.
    void StartReadsAt(std::size_t p) {
        readsAt_ = p;
        readCount_ = 0;
        deltaCosted_ = {false, false};
        deltaRead_ = false;
        std::uint32_t value = 0;
        std::size_t at = p;
        for (int i = 0; i < 4 && at < bound_; ++i) {
            const std::uint8_t byte = bytes_[at++];
            value = (value << 7) | (byte & 0x7F);
            if (byte < 0x80) {
                deltaRead_ = at < bound_;
                break;
            }
        }
        delta_ = value;
        body_ = at;
    }

    // Tries the event at p under the status of the reading; into the next
    // track too, where it may begin.
    void TryEvent(std::uint32_t index, const Node& node, std::size_t p, bool next, double extra) {
        const bool resumes = node.gap || next != node.next;
        const std::uint8_t status = next != node.next ? std::uint8_t{0} : node.status;
        const ReadAs& event = ReadAt(p, status, node.afterOther, next, false);
        if (!event.read) return;
        // An End of Track is no music that could be invented.
        const double cost =
            node.cost + extra +
            (resumes && event.kind != midi::EventKind::EndOfTrack ? costs::kResume : 0.0) +
            event.cost;
        const StepKind kind = next != node.next ? StepKind::NextTrack : StepKind::Event;
        switch (event.kind) {
            case midi::EventKind::EndOfTrack:
                if (cost < FinishedCost()) {
                    ended_ =
                        NewNode({cost, index, 0, event.end, status, false, true, next, kind, 0});
                    endedCost_ = cost;
                    Finish(ended_);
                }
                break;
            case midi::EventKind::Stray:
                // Within damage, a system byte is damage like any other.
                if (!resumes) {
                    Relax(index, {cost, 0, 0, event.end, status, false, node.afterOther, next,
                                  StepKind::Stray, 0});
                }
                break;
            default:
                Relax(index, {cost, 0, 0, event.end, RunningAfter(event, status), false,
                              event.kind != midi::EventKind::Channel, next, kind, 0});
        }
    }

    // Tries the event at p, after damage, under a status that may have been
    // lost.
    void TryRestored(std::uint32_t index, const Node& node, std::size_t p, bool next, double extra,
                     std::uint8_t restore) {
        const ReadAs& event = ReadAt(p, restore, false, next, true);
        if (!event.read) return;
        Relax(index, {node.cost + extra + costs::kResume + event.cost,
                      0, 0, event.end, restore, false, false, next,
                      next != node.next ? StepKind::NextTrack : StepKind::Restored, restore});
    }

    void Expand(Node& open, std::size_t p, bool zeros) {
        processed_ = p;
        const std::uint32_t index = Made(open);
        // Only rows ahead of this one are written while it is expanded.
        const Node& node = open;
        if (!zeros) TryEvent(index, node, p, node.next, 0.0);
        const bool repeated = p > 0 && bytes_[p] == bytes_[p - 1];
        const double damage = (node.gap ? 0.0 : costs::kGapOpen) +
                              (repeated ? costs::kRepeatedByte : costs::kDamagedByte);
        Relax(index, {node.cost + damage, 0, 0, p + 1, node.status, true, node.afterOther,
                      node.next, StepKind::Damage, 0});
    }

    // The resumes at p after damage: under a restored status, and into the
    // next track. Where they lead does not depend on the reading they
    // continue, only what they cost: each is tried from the cheapest
    // reading that may take it.
    void Resume(const Row& row, std::size_t p) {
        const bool dataFirst = DataFirst(p);
        if (dataFirst) {
            for (const bool next : {false, true}) {
                // The cheapest reading in damage, and the cheapest of another
                // status: a status is not restored where it still runs.
                std::uint32_t best = kNone;
                std::uint32_t other = kNone;
                for (std::uint32_t i = 0; i < row.count; ++i) {
                    const std::uint32_t index = row.nodes[i].mark;
                    const Node& node = At(index);
                    if (!node.gap || node.next != next) continue;
                    if (best == kNone || node.cost < At(best).cost) {
                        if (best != kNone && At(best).status != node.status) other = best;
                        best = index;
                    } else if (node.status != At(best).status &&
                               (other == kNone || node.cost < At(other).cost)) {
                        other = index;
                    }
                }
                if (best == kNone) continue;
                if (other != kNone && At(other).status == At(best).status) other = kNone;
                for (const std::uint8_t restore : (next ? next_ : own_).restorable) {
                    const std::uint32_t from = At(best).status != restore ? best : other;
                    if (from != kNone) TryRestored(from, At(from), p, next, 0.0, restore);
                }
            }
        }
        if (p < nextFrom_) return;
        std::uint32_t best = kNone;
        for (std::uint32_t i = 0; i < row.count; ++i) {
            const Node& node = At(row.nodes[i].mark);
            if (node.gap && !node.next && (best == kNone || node.cost < At(best).cost)) {
                best = row.nodes[i].mark;
            }
        }
        if (best == kNone) return;
        const Node node = At(best);
        TryEvent(best, node, p, true, costs::kNextTrack);
        if (!dataFirst) return;
        for (const std::uint8_t restore : next_.restorable) {
            TryRestored(best, node, p, true, costs::kNextTrack, restore);
        }
    }

    // Every reading still open, the finished one too, with its place in the
    // pool (kNone while it is not made there) and where a walk back from it
    // starts: the reading itself once made, else the reading it continues.
    template <typename Visit>
    void ForEachOpen(std::size_t p, Visit visit) {
        auto open = [&](Node& node) {
            if (node.cost != kDead) visit(node, node.mark, node.mark != kNone ? node.mark : node.back);
        };
        for (std::size_t q = p + 1; q < p + ring_.size(); ++q) {
            Row& row = ring_[q & ringMask_];
            if (row.at != q) continue;
            for (std::uint32_t i = 0; i < row.count; ++i) open(row.nodes[i]);
        }
        for (auto& [at, node] : far_) open(node);
        if (ended_ != kNone) visit(At(ended_), ended_, ended_);
    }

    // Hands on the steps every open reading shares; when none can be told
    // apart for too long, keeps only those that go back to the cheapest.
    // Every walk back stops at a reading an earlier walk went through, so a
    // decision costs the readings made since the last one, not their paths'
    // lengths once for every open reading.
    void Decide(std::size_t p) {
        Node* cheapest = nullptr;
        std::uint32_t made = kNone;
        ForEachOpen(p, [&](Node& open, std::uint32_t index, std::uint32_t) {
            if (cheapest == nullptr || open.cost < cheapest->cost) {
                cheapest = &open;
                made = index;
            }
        });
        if (cheapest == nullptr) return;
        const std::uint32_t reference = made != kNone ? made : Made(*cheapest);
        if (InStepAt(reference)) settled_ = reference;
        const std::uint32_t chain = Mark(reference);
        const std::uint32_t seen = NewEpoch();
        std::uint32_t shared = reference;
        ForEachOpen(p, [&](Node&, std::uint32_t, std::uint32_t from) {
            std::uint32_t n = from;
            while (At(n).mark != chain && At(n).mark != seen) {
                At(n).mark = seen;
                n = At(n).back;
            }
            if (At(n).mark == seen) return;  // its meeting place is counted already
            if (At(n).at < At(shared).at || (At(n).at == At(shared).at && n < shared)) shared = n;
        });
        if (shared == root_ && p - rootAt_ > costs::kDecideWithin) {
            // Too long undecided: the cheapest reading's step half the span
            // back is taken, and every reading not through it is dropped.
            shared = reference;
            while (At(shared).back != kNone && At(shared).at > p - costs::kDecideWithin / 2) {
                shared = At(shared).back;
            }
            DropAllBut(shared, p);
        }
        Commit(shared);
        Collect(p);
    }

    // Drops every open reading that does not go through `keep`.
    void DropAllBut(std::uint32_t keep, std::size_t p) {
        const std::uint32_t chain = Mark(keep);
        const std::uint32_t through = NewEpoch();
        const std::uint32_t apart = NewEpoch();
        const std::size_t keepAt = At(keep).at;
        ForEachOpen(p, [&](Node& open, std::uint32_t index, std::uint32_t from) {
            walk_.clear();
            std::uint32_t n = from;
            while (At(n).mark != chain && At(n).mark != through && At(n).mark != apart &&
                   At(n).at > keepAt) {
                walk_.push_back(n);
                n = At(n).back;
            }
            const bool kept = At(n).mark == through || n == keep;
            for (const std::uint32_t m : walk_) At(m).mark = kept ? through : apart;
            if (!kept) {
                open.cost = kDead;
                if (index != kNone) At(index).cost = kDead;
            }
        });
        if (ended_ != kNone && At(ended_).cost == kDead) ended_ = final_ = kNone;
    }

    std::uint32_t NewEpoch() { return ++epoch_; }

    // Marks the reading and every reading it continues.
    std::uint32_t Mark(std::uint32_t index) {
        const std::uint32_t epoch = NewEpoch();
        for (std::uint32_t n = index; n != kNone; n = At(n).back) At(n).mark = epoch;
        return epoch;
    }

    // Hands on the steps from the last decision up to `to`, and forgets what
    // came before it.
    void Commit(std::uint32_t to) {
        if (to == root_) return;
        Emit(to);
        root_ = to;
        rootAt_ = At(to).at;
        At(root_).back = kNone;
    }

    void Emit(std::uint32_t to) {
        path_.clear();
        for (std::uint32_t n = to; n != root_ && n != kNone; n = At(n).back) path_.push_back(n);
        std::size_t from = At(root_).at;
        for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
            const Node& node = At(*it);
            sink_.Take({node.kind, from, node.at, node.restored});
            from = node.at;
        }
    }

    // Readings are made after those they continue: those no open reading
    // goes back to are dropped, and the rest renumbered in their order. Done
    // once the pool has doubled since the last time, it costs a constant a
    // reading made, and the pool stays within twice what is still open.
    void Collect(std::size_t p) {
        if (nodes_.size() < collectAt_) return;
        const std::uint32_t live = NewEpoch();
        auto keep = [&](std::uint32_t index) {
            for (std::uint32_t n = index; n != kNone && At(n).mark != live; n = At(n).back) {
                At(n).mark = live;
            }
        };
        keep(root_);
        ForEachOpen(p, [&](Node&, std::uint32_t, std::uint32_t from) { keep(from); });
        if (final_ != kNone) keep(final_);
        remap_.assign(nodes_.size(), kNone);
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].mark != live) continue;
            remap_[i] = kept;
            nodes_[kept] = nodes_[i];
            if (nodes_[kept].back != kNone) nodes_[kept].back = remap_[nodes_[kept].back];
            ++kept;
        }
        nodes_.resize(kept);
        auto renumber = [this](std::uint32_t& index) {
            if (index != kNone) index = remap_[index];
        };
        // Open readings given up are dropped with what only they went back to.
        for (Row& row : ring_) {
            std::uint32_t open = 0;
            for (std::uint32_t i = 0; i < row.count; ++i) {
                Node& node = row.nodes[i];
                if (node.cost == kDead) continue;
                renumber(node.back);
                renumber(node.mark);
                if (open != i) row.nodes[open] = node;
                ++open;
            }
            pending_ -= row.count - open;
            row.count = open;
        }
        for (auto it = far_.begin(); it != far_.end();) {
            if (it->second.cost == kDead) {
                it = far_.erase(it);
                --pending_;
            } else {
                renumber(it->second.back);
                renumber(it->second.mark);
                ++it;
            }
        }
        renumber(root_);
        renumber(ended_);
        renumber(final_);
        renumber(settled_);
        collectAt_ = std::max(kCollectFrom, 2 * nodes_.size());
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t bound_;
    Music own_;
    Music next_;
    std::size_t nextFrom_;
    StepSink& sink_;
    std::vector<Row> ring_;
    std::size_t ringMask_ = 0;
    std::multimap<std::size_t, Node> far_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> path_;
    std::vector<std::uint32_t> walk_;
    std::deque<InStepStep> inStep_;
    std::uint32_t settled_ = kNone;  // the reading in step the last decision found
    double inStepBitsPerByte_ = 0;
    std::vector<std::uint32_t> remap_;
    // What was read at readsAt_, under each state tried there.
    std::array<ReadAs, 16> reads_{};
    ReadAs spare_{};
    ReadAs unread_{};
    bool deltaRead_ = false;
    std::uint32_t delta_ = 0;
    std::size_t body_ = 0;
    std::array<double, 2> deltaCost_{};  // under the own music, the next track's
    std::array<bool, 2> deltaCosted_{};
    std::uint32_t readCount_ = 0;
    std::size_t readsAt_ = static_cast<std::size_t>(-1);
    std::size_t collectAt_ = kCollectFrom;
    std::uint32_t root_ = kNone;
    std::size_t rootAt_ = 0;
    std::size_t processed_ = 0;
    std::size_t pending_ = 0;
    std::uint32_t ended_ = kNone;
    double endedCost_ = kDead;
    std::uint32_t final_ = kNone;
    std::uint32_t epoch_ = 0;
};

}  // namespace

Decoded DecodeTrack(std::span<const std::uint8_t> bytes, const DecodeStart& start,
                    std::size_t bound, const EventModel& model,
                    std::span<const std::uint8_t> restorable, StepSink& sink,
                    const NextTrack* next) {
    const Music own{&model, restorable};
    const Music after = next ? Music{next->model, next->restorable} : own;
    const std::size_t from = next ? next->from : static_cast<std::size_t>(-1);
    return Decoder(bytes, bound, own, after, from, sink).Run(start);
}

}  // namespace seqwright::salvage

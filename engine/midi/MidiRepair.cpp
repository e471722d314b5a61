#include "MidiRepair.h"

#include <algorithm>
#include <map>
#include <optional>

#include "ChunkMap.h"
#include "OwnEdits.h"
#include "CrBeforeLf.h"
#include "Diagnosis.h"
#include "EditedBytes.h"
#include "MidiLooks.h"

namespace seqwright::midifile {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of one sequence as the salvage reads them.
struct SequencePlan {
    std::size_t from = 0;  // where the bytes handed to the salvage start
    std::size_t end = 0;
    bool hasHeader = true;
    std::size_t header = 0;  // when hasHeader
    std::vector<std::size_t> tracks;
    std::vector<const OtherChunk*> others;  // kept after its tracks
};

std::vector<SequencePlan> PlanSequences(const ChunkMap& map, std::size_t size) {
    std::vector<SequencePlan> plans;
    const std::size_t firstHeader = map.headers.empty() ? size : map.headers.front();
    if (!map.tracks.empty() && map.tracks.front() < firstHeader) {
        // Track chunks with no header chunk before them; the bytes before
        // the first may end with the rest of a track whose header was lost.
        SequencePlan lost;
        lost.hasHeader = false;
        lost.from = 0;
        lost.end = firstHeader;
        plans.push_back(lost);
    }
    for (std::size_t h = 0; h < map.headers.size(); ++h) {
        SequencePlan plan;
        plan.from = plan.header = map.headers[h];
        plan.end = h + 1 < map.headers.size() ? map.headers[h + 1] : size;
        plans.push_back(plan);
    }
    for (SequencePlan& plan : plans) {
        for (const std::size_t track : map.tracks) {
            if (track >= plan.from && track < plan.end) plan.tracks.push_back(track);
        }
    }
    // A chunk of another kind goes with the sequence it lies in (the first,
    // before any); those after a sequence's last track end its bytes.
    for (const OtherChunk& other : map.others) {
        auto owner = std::find_if(plans.begin(), plans.end(), [&other](const SequencePlan& plan) {
            return other.at >= plan.from && other.at < plan.end;
        });
        if (owner == plans.end()) owner = plans.begin();
        if (owner == plans.end()) break;
        owner->others.push_back(&other);
        const std::size_t last = owner->tracks.empty() ? owner->header : owner->tracks.back();
        if (other.at > last && other.at < owner->end) owner->end = other.at;
    }
    return plans;
}

// The bytes of a sequence as the salvage reads them: without the chunks of
// other kinds inside them, and the events the repair leaves out itself left
// out; and the way back from offsets in them to offsets in the input.
class Compacted {
  public:
    Compacted(std::span<const std::uint8_t> image, const SequencePlan& plan, const std::vector<ByteEdit>& own)
        : from_(plan.from), edited_(image.subspan(plan.from, plan.end - plan.from), Edits(plan, own)) {}

    std::span<const std::uint8_t> Bytes() const { return edited_.Bytes(); }

    // offset: of the image, outside every chunk taken out.
    std::size_t ToCompact(std::size_t offset) const { return edited_.Forward(offset - from_); }

    std::int32_t Back(std::int32_t compact, std::int64_t base) const {
        const std::size_t offset = edited_.Back(static_cast<std::size_t>(compact));
        return static_cast<std::int32_t>(static_cast<std::int64_t>(offset + from_) + base);
    }

    void MapBack(SalvagedSequence& salvaged, std::int64_t base) const {
        SalvageAccount& account = salvaged.account;
        account.headerOffset = Back(account.headerOffset, base);
        for (std::int32_t& apart : account.sequencesApart) apart = Back(apart, base);
        for (TrackSalvage& track : account.tracks) {
            track.offset = Back(track.offset, base);
            track.cutAt = Back(track.cutAt, base);
            for (DamageGap& gap : track.gaps) gap.at = Back(gap.at, base);
        }
        for (SalvagedSequence& apart : salvaged.apart) MapBack(apart, base);
    }

  private:
    // own: of the image, in order; those in the plan's bytes are made theirs.
    static std::vector<ByteEdit> Edits(const SequencePlan& plan, const std::vector<ByteEdit>& own) {
        std::vector<ByteEdit> edits;
        for (const OtherChunk* other : plan.others) {
            if (other->at >= plan.from && other->end <= plan.end) {
                edits.push_back({other->at - plan.from, other->end - other->at, {}});
            }
        }
        for (const ByteEdit& edit : own) {
            if (edit.at >= plan.from && edit.at + edit.length <= plan.end) {
                edits.push_back({edit.at - plan.from, edit.length, edit.replacement});
            }
        }
        std::sort(edits.begin(), edits.end(), [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
        // Bytes are edited once: an edit that overlaps the one before it
        // (damage read two ways) is dropped.
        std::vector<ByteEdit> apart;
        for (ByteEdit& edit : edits) {
            if (apart.empty() || edit.at >= apart.back().at + apart.back().length) apart.push_back(std::move(edit));
        }
        return apart;
    }

    std::size_t from_;
    EditedBytes edited_;
};

std::int64_t At(std::size_t offset, std::int64_t base) {
    return base + static_cast<std::int64_t>(offset);
}

// Whether the finding's bytes hold the place.
bool Holds(const MidiFinding& finding, std::int64_t place) {
    return place >= finding.at && place < finding.at + finding.length;
}

class Repairer {
  public:
    Repairer(std::span<const std::uint8_t> image, std::int64_t base, MidiRepair& repair)
        : image_(image), base_(base), repair_(repair), map_(MapChunks(image)) {}

    // Whether a strict reader reads the bytes as they stand.
    bool Diagnose() {
        const std::size_t size = image_.size();
        plans_ = PlanSequences(map_, size);
        const std::size_t first = FirstChunk();
        const bool chunkAtStart = !map_.headers.empty() && map_.headers.front() == 0;
        if (first > 0) {
            placed_.push_back({Found(MidiDamage::BytesBefore, base_, static_cast<std::int64_t>(first)), 0});
        }
        bool readable = true;
        for (const SequencePlan& plan : plans_) {
            if (plan.hasHeader) {
                DiagnoseHeader(image_, plan.header, map_.NextChunkAfter(plan.header, size),
                               plan.tracks.size(), placed_);
            }
            for (const std::size_t track : plan.tracks) {
                readable = DiagnoseTrack(image_, track, map_.NextChunkAfter(track, size), placed_, mends_) &&
                           readable;
            }
        }
        for (PlacedFinding& placed : placed_) {
            if (placed.finding.kind != MidiDamage::BytesBefore) placed.finding.at += base_;
        }
        leftOut_ = OwnEdits(image_, mends_);
        if (!readable || plans_.size() != 1 || !plans_.front().hasHeader || !chunkAtStart) return false;
        const std::size_t lastTrack = plans_.front().tracks.empty() ? 0 : plans_.front().tracks.back();
        if (plans_.front().tracks.empty()) return false;
        // Chunks of other kinds after the tracks are what readers skip.
        for (const OtherChunk& other : map_.others) {
            if (other.at < lastTrack) return false;
        }
        return placed_.empty();
    }

    void Salvage() {
        std::vector<MidiFinding> findings;
        for (std::size_t p = 0; p < plans_.size(); ++p) SalvagePlan(plans_[p], p == 0, findings);
        for (const OtherChunk& other : map_.others) {
            MidiFinding kept = Found(MidiDamage::OtherChunk, At(other.at, base_),
                                     static_cast<std::int64_t>(other.end - other.at));
            kept.output = otherOutput_[&other];
            kept.id = other.id;
            findings.push_back(kept);
        }
        // What the diagnosis took for bytes of no chunk may be a track the
        // salvage found without its header, or with its id spoilt, or a
        // sequence apart: those bytes are not lost.
        std::erase_if(placed_, [this](const PlacedFinding& placed) {
            return placed.finding.kind == MidiDamage::DataAbove127 &&
                   std::find(mended_.begin(), mended_.end(), placed.chunk) == mended_.end();
        });
        std::erase_if(placed_, [this](const PlacedFinding& placed) {
            const MidiFinding& f = placed.finding;
            if (f.kind != MidiDamage::BytesBetween && f.kind != MidiDamage::BytesAfter &&
                f.kind != MidiDamage::BytesBefore) {
                return false;
            }
            return std::any_of(recovered_.begin(), recovered_.end(),
                               [&f](std::int64_t place) { return Holds(f, place); });
        });
        for (PlacedFinding& placed : placed_) {
            const auto found = trackNumbers_.find(At(placed.chunk, base_));
            if (found != trackNumbers_.end()) {
                placed.finding.output = found->second.first;
                placed.finding.track = found->second.second;
            } else if (const auto header = headerOutputs_.find(At(placed.chunk, base_));
                       header != headerOutputs_.end()) {
                placed.finding.output = header->second;
            } else if (placed.finding.kind != MidiDamage::BytesBefore) {
                // A chunk of a sequence that gave no file.
                placed.finding.output = 0;
            }
            if (placed.finding.kind == MidiDamage::TrackCount && placed.finding.output > 0) {
                // Tracks found without their chunk header count too.
                const auto written = static_cast<std::int64_t>(
                    repair_.outputs[static_cast<std::size_t>(placed.finding.output - 1)].account.tracks.size());
                if (written == placed.finding.value) continue;
                placed.finding.count = written;
            }
            findings.push_back(placed.finding);
        }
        // A track cut where its events stop, with no word of it yet.
        for (const Cut& cut : cuts_) {
            const bool told = std::any_of(findings.begin(), findings.end(), [&cut](const MidiFinding& f) {
                return f.output == cut.output && f.track == cut.track &&
                       (f.kind == MidiDamage::CutShort || f.kind == MidiDamage::NoEndOfTrack);
            });
            if (!told) findings.push_back(Found(MidiDamage::NoEndOfTrack, cut.at, 0, cut.output, cut.track));
        }
        std::stable_sort(findings.begin(), findings.end(),
                         [](const MidiFinding& a, const MidiFinding& b) { return a.at < b.at; });
        repair_.findings.insert(repair_.findings.end(), findings.begin(), findings.end());
    }

  private:
    std::size_t FirstChunk() const {
        std::size_t first = image_.size();
        if (!map_.headers.empty()) first = std::min(first, map_.headers.front());
        if (!map_.tracks.empty()) first = std::min(first, map_.tracks.front());
        if (!map_.others.empty()) first = std::min(first, map_.others.front().at);
        return first;
    }

    // Bytes of no chunk after a track, read as a track whose chunk header
    // was lost: the salvage looks for one only where the track before
    // lacks its End of Track, so each such stretch is salvaged as the start
    // of a sequence without its header (the tracks after it teach the
    // salvage what the sequence's music is like), and the track found there,
    // when it ends by its own End of Track, goes into the copy in its place.
    void RecoverLostHeaders(const SequencePlan& plan, SalvagedSequence& salvaged) {
        for (const PlacedFinding& placed : placed_) {
            const MidiFinding& f = placed.finding;
            const bool between = f.kind == MidiDamage::BytesBetween || f.kind == MidiDamage::BytesAfter;
            if (!between || f.length < 12 || !std::binary_search(plan.tracks.begin(), plan.tracks.end(), placed.chunk)) continue;
            const auto from = static_cast<std::size_t>(f.at - base_);
            SequenceLayout layout;
            layout.startsWithHeader = false;
            for (const std::size_t track : plan.tracks) {
                if (track >= from + static_cast<std::size_t>(f.length)) layout.tracks.push_back(static_cast<std::int32_t>(track - from));
            }
            layout.lead = layout.tracks.empty() ? static_cast<std::int32_t>(f.length) : layout.tracks.front();
            const auto bytes = image_.subspan(from, plan.end - from);
            const SalvagedSequence found = SalvageSequence(bytes, layout, static_cast<std::int32_t>(f.at));
            if (found.account.tracks.empty()) continue;
            const TrackSalvage& lost = found.account.tracks.front();
            const bool whole = lost.headerWiped && !lost.cut &&
                               (f.kind == MidiDamage::BytesBetween || found.account.foreignBytes == 0);
            if (!whole) continue;
            Splice(salvaged, found, lost);
        }
    }

    // Puts the first track of `found` into the copy after the tracks that
    // lie before it in the input.
    static void Splice(SalvagedSequence& salvaged, const SalvagedSequence& found, const TrackSalvage& lost) {
        SalvageAccount& account = salvaged.account;
        std::size_t index = 0;
        while (index < account.tracks.size() && account.tracks[index].offset < lost.offset) ++index;
        const auto chunkLength = [](const Bytes& bytes, std::size_t at) {
            return 8 + (std::size_t{bytes[at + 4]} << 24 | std::size_t{bytes[at + 5]} << 16 |
                        std::size_t{bytes[at + 6]} << 8 | bytes[at + 7]);
        };
        std::size_t insertAt = 14;
        for (std::size_t t = 0; t < index; ++t) insertAt += chunkLength(salvaged.bytes, insertAt);
        const std::size_t length = chunkLength(found.bytes, 14);
        salvaged.bytes.insert(salvaged.bytes.begin() + static_cast<std::ptrdiff_t>(insertAt),
                              found.bytes.begin() + 14, found.bytes.begin() + 14 + static_cast<std::ptrdiff_t>(length));
        account.tracks.insert(account.tracks.begin() + static_cast<std::ptrdiff_t>(index), lost);
        const std::size_t count = account.tracks.size();
        if (account.format == 0) {
            account.format = 1;
            account.formatReplaced = true;
        }
        salvaged.bytes[8] = 0;
        salvaged.bytes[9] = static_cast<std::uint8_t>(account.format);
        salvaged.bytes[10] = static_cast<std::uint8_t>(count >> 8);
        salvaged.bytes[11] = static_cast<std::uint8_t>(count);
    }

    // The salvage of the plan's bytes with the events the repair leaves out
    // itself left out: those of the tracks in `trusted`.
    SalvagedSequence SalvageWith(const SequencePlan& plan, const std::map<std::size_t, std::vector<ByteEdit>>& trusted) {
        std::vector<ByteEdit> edits;
        for (const auto& [chunk, own] : trusted) edits.insert(edits.end(), own.begin(), own.end());
        // Chunks of other kinds inside the sequence's bytes are taken out
        // before the salvage, which would read them as tracks whose ids
        // were spoilt; the offsets it gives are mapped back after.
        Compacted compact(image_, plan, edits);
        SequenceLayout layout;
        layout.startsWithHeader = plan.hasHeader;
        layout.lead = plan.hasHeader || plan.tracks.empty()
                          ? 0
                          : static_cast<std::int32_t>(compact.ToCompact(plan.tracks.front()));
        for (const std::size_t track : plan.tracks) {
            layout.tracks.push_back(static_cast<std::int32_t>(compact.ToCompact(track)));
        }
        for (const std::size_t place : map_.unknownIds) {
            const bool other = std::any_of(map_.others.begin(), map_.others.end(),
                                           [place](const OtherChunk& chunk) {
                                               return place >= chunk.at && place < chunk.end;
                                           });
            if (!other && place >= plan.from && place < plan.end) {
                layout.unknownIds.push_back(static_cast<std::int32_t>(compact.ToCompact(place)));
            }
        }
        SalvagedSequence salvaged = SalvageSequence(compact.Bytes(), layout, 0);
        compact.MapBack(salvaged, base_);
        return salvaged;
    }

    void SalvagePlan(const SequencePlan& plan, bool first, std::vector<MidiFinding>& findings) {
        std::map<std::size_t, std::vector<ByteEdit>> trusted;
        for (const auto& [chunk, edits] : leftOut_) {
            if (chunk >= plan.from && chunk < plan.end) trusted.emplace(chunk, edits);
        }
        SalvagedSequence salvaged = SalvageWith(plan, trusted);
        // A track that still reads as damage with its clipped events left
        // out was read out of step there (after a spoilt status byte, say):
        // the salvage reads it as it stands.
        bool distrusted = false;
        for (const TrackSalvage& track : salvaged.account.tracks) {
            const auto chunk = static_cast<std::size_t>(track.offset - base_);
            if (!track.gaps.empty() && trusted.erase(chunk) > 0) distrusted = true;
        }
        if (distrusted) salvaged = SalvageWith(plan, trusted);
        for (const auto& [chunk, edits] : trusted) mended_.push_back(chunk);
        // A track closed where the end cut it is still one cut there.
        for (TrackSalvage& track : salvaged.account.tracks) {
            const auto chunk = static_cast<std::size_t>(track.offset - base_);
            const auto close = std::find_if(mends_.closes.begin(), mends_.closes.end(),
                                            [chunk](const CutClose& c) { return c.chunk == chunk; });
            if (close != mends_.closes.end() && trusted.contains(chunk) && !track.cut) {
                track.cut = true;
                track.cutAt = static_cast<std::int32_t>(At(close->at, base_));
            }
        }
        RecoverLostHeaders(plan, salvaged);
        if (salvaged.account.HeaderOnly()) return;
        const auto output = static_cast<std::int32_t>(repair_.outputs.size() + 1);
        if (plan.hasHeader) {
            headerOutputs_[At(plan.header, base_)] = output;
            if (!first) findings.push_back(Found(MidiDamage::FurtherHeader, At(plan.header, base_), 0, output, 0, output));
        } else {
            findings.push_back(Found(MidiDamage::HeaderMissing, At(plan.tracks.empty() ? 0 : plan.tracks.front(), base_),
                                0, output, 0, static_cast<std::int64_t>(salvaged.account.tracks.size())));
        }
        Account(salvaged.account, output, findings);

        RepairedMidi written;
        if (plan.hasHeader) {
            const HeaderFields fields = ReadHeaderFields(image_, plan.header);
            if (fields.whole) written.headerTracks = fields.tracks;
        }
        written.bytes = std::move(salvaged.bytes);
        for (const OtherChunk* other : plan.others) {
            written.bytes.insert(written.bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(other->at),
                                 image_.begin() + static_cast<std::ptrdiff_t>(other->end));
            written.otherChunks.push_back(At(other->at, base_));
            otherOutput_[other] = output;
        }
        written.account = std::move(salvaged.account);
        repair_.outputs.push_back(std::move(written));
        for (std::size_t a = 0; a < salvaged.apart.size(); ++a) {
            if (salvaged.apart[a].account.HeaderOnly()) continue;
            const auto apartOutput = static_cast<std::int32_t>(repair_.outputs.size() + 1);
            const std::int64_t at = salvaged.apart[a].account.headerOffset;
            findings.push_back(Found(MidiDamage::SequenceInTrack, at, 0, apartOutput, 0, apartOutput));
            recovered_.push_back(at);
            Account(salvaged.apart[a].account, apartOutput, findings);
            RepairedMidi apart;
            apart.bytes = std::move(salvaged.apart[a].bytes);
            apart.account = std::move(salvaged.apart[a].account);
            repair_.outputs.push_back(std::move(apart));
        }
    }

    // What the salvage did in each track, and the numbers of the tracks.
    void Account(const SalvageAccount& account, std::int32_t output, std::vector<MidiFinding>& findings) {
        for (std::size_t t = 0; t < account.tracks.size(); ++t) {
            const TrackSalvage& track = account.tracks[t];
            const auto number = static_cast<std::int32_t>(t + 1);
            if (!track.headerWiped) trackNumbers_[track.offset] = {output, number};
            if (track.cut) cuts_.push_back(Cut{output, number, track.cutAt});
            if (track.idRecovered) {
                findings.push_back(Found(MidiDamage::TrackIdSpoilt, track.offset, 0, output, number));
                recovered_.push_back(track.offset);
            }
            std::size_t g = 0;
            if (track.headerWiped) {
                findings.push_back(Found(MidiDamage::TrackHeaderLost, track.offset, 0, output, number, track.events));
                recovered_.push_back(track.offset);
                if (!track.gaps.empty()) recovered_.push_back(track.gaps.front().at + track.gaps.front().length);
                g = 1;
            }
            for (; g < track.gaps.size(); ++g) {
                const DamageGap& gap = track.gaps[g];
                findings.push_back(Found(MidiDamage::BytesLeftOut, gap.at, gap.length, output, number, gap.eventsResumed));
            }
        }
    }

    std::span<const std::uint8_t> image_;
    std::int64_t base_;
    MidiRepair& repair_;
    ChunkMap map_;
    std::vector<SequencePlan> plans_;
    std::vector<PlacedFinding> placed_;
    OwnMends mends_;
    // What the repair mends itself, by track chunk.
    std::map<std::size_t, std::vector<ByteEdit>> leftOut_;
    // Track chunks whose mends the salvage read; elsewhere what it left out
    // is said instead of the clipped events.
    std::vector<std::size_t> mended_;
    std::map<std::int64_t, std::pair<std::int32_t, std::int32_t>> trackNumbers_;  // by chunk offset
    std::map<std::int64_t, std::int32_t> headerOutputs_;
    std::map<const OtherChunk*, std::int32_t> otherOutput_;
    struct Cut {
        std::int32_t output;
        std::int32_t track;
        std::int64_t at;
    };
    std::vector<Cut> cuts_;
    std::vector<std::int64_t> recovered_;  // offsets of bytes the salvage put to use
};

// Offsets in the bytes without the CRs before LFs said in the input's own:
// those of the findings after the first `from`, and of the files' accounts.
void InputOffsets(const EditedBytes& undone, std::int64_t base, std::size_t from, MidiRepair& repair) {
    const auto back = [&undone, base](auto offset) {
        if (offset < base) return offset;
        const auto edited = static_cast<std::size_t>(static_cast<std::int64_t>(offset) - base);
        return static_cast<decltype(offset)>(base + static_cast<std::int64_t>(undone.Back(edited)));
    };
    const auto span = [&back](auto& at, auto& length) {
        const auto end = back(at + length);
        at = back(at);
        length = end - at;
    };
    for (std::size_t f = from; f < repair.findings.size(); ++f) span(repair.findings[f].at, repair.findings[f].length);
    for (RepairedMidi& output : repair.outputs) {
        for (std::int64_t& other : output.otherChunks) other = back(other);
        SalvageAccount& account = output.account;
        if (!account.headerMissing) account.headerOffset = back(account.headerOffset);
        for (std::int32_t& apart : account.sequencesApart) apart = back(apart);
        for (TrackSalvage& track : account.tracks) {
            track.offset = back(track.offset);
            if (track.cut) track.cutAt = back(track.cutAt);
            for (DamageGap& gap : track.gaps) span(gap.at, gap.length);
        }
    }
}

}  // namespace

MidiRepair RepairMidi(std::span<const std::uint8_t> input) {
    MidiRepair repair;
    std::span<const std::uint8_t> image = input;
    std::int64_t base = 0;
    std::vector<MidiFinding> before;
    if (const auto riff = RiffMidiData(input)) {
        image = input.subspan(riff->at, riff->length);
        base = static_cast<std::int64_t>(riff->at);
        before.push_back(Found(MidiDamage::RiffWrapper, base, static_cast<std::int64_t>(riff->length)));
    }
    if (image.empty() || !HoldsMidiChunk(image)) {
        repair.verdict = MidiVerdict::NotMidi;
        Looks looks = LooksLike(input);
        repair.looksLike = std::move(looks.word);
        repair.why = std::move(looks.clause);
        return repair;
    }
    const std::optional<CrsTakenOut> undone = UndoCrBeforeLf(image);
    if (undone) {
        image = undone->bytes.Bytes();
        before.push_back(Found(MidiDamage::CrBeforeLf, base, 0, 1, 0, undone->count));
    }
    Repairer repairer(image, base, repair);
    if (repairer.Diagnose() && before.empty()) {
        repair.verdict = MidiVerdict::WellFormed;
        return repair;
    }
    repair.findings = before;
    repairer.Salvage();
    if (undone) InputOffsets(undone->bytes, base, before.size(), repair);
    if (repair.outputs.empty()) {
        repair.verdict = MidiVerdict::NotRepairable;
        repair.why = "it holds no track that could be read";
        repair.findings.clear();
        return repair;
    }
    repair.verdict = MidiVerdict::Repaired;
    return repair;
}

}  // namespace seqwright::midifile

#include "MemoryOutputs.h"

#include <algorithm>
#include <utility>

namespace seqwright {

std::optional<OutputId> MemoryOutputs::Begin(OutputKind, const std::string& name, OutputFault&) {
    // A slot that a committed or discarded output left is taken again: at
    // most two are open at once.
    auto slot = std::find_if(open_.begin(), open_.end(), [](const Open& o) { return !o.open; });
    if (slot == open_.end()) slot = open_.insert(open_.end(), Open{});
    slot->output = MemoryOutput{name, {}};
    slot->open = true;
    return static_cast<OutputId>(slot - open_.begin());
}

bool MemoryOutputs::Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault&) {
    auto& bytesSoFar = open_.at(id).output.bytes;
    bytesSoFar.insert(bytesSoFar.end(), bytes.begin(), bytes.end());
    return true;
}

bool MemoryOutputs::Commit(OutputId id, OutputFault&) {
    Open& slot = open_.at(id);
    slot.open = false;
    const auto [at, isNew] = byName_.try_emplace(slot.output.name, committed_.size());
    if (!isNew) {
        // Replaced: the output moves to the end, where the order of commits puts it.
        committed_.erase(committed_.begin() + static_cast<std::ptrdiff_t>(at->second));
        for (auto& [name, index] : byName_) {
            if (index > at->second) --index;
        }
        at->second = committed_.size();
    }
    committed_.push_back(std::move(slot.output));
    slot.output = {};
    return true;
}

std::string MemoryOutputs::Discard(OutputId id) {
    Open& slot = open_.at(id);
    slot.open = false;
    slot.output = {};
    return {};
}

}  // namespace seqwright

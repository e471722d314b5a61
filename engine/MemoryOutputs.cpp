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
    std::erase_if(committed_, [&](const MemoryOutput& o) { return o.name == slot.output.name; });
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

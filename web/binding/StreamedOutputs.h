#pragma once
// The page's outputs handed to JavaScript as they are written, a few MiB at
// a time, so that the engine's memory never holds them whole: the worker
// turns each piece into a Blob at once. The receiver is an object with
// begin(id, name), write(id, bytes), commit(id) and discard(id); the bytes
// are a view of the engine's memory, valid only during the call.

#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OutputSink.h"

namespace seqwright::web {

class StreamedOutputs final : public OutputSink {
  public:
    explicit StreamedOutputs(emscripten::val receiver) : receiver_(std::move(receiver)) {}

    std::optional<OutputId> Begin(OutputKind, const std::string& name, OutputFault&) override {
        const OutputId id = next_++;
        pending_[id].reserve(kPiece);
        receiver_.call<void>("begin", id, name);
        return id;
    }
    bool Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault&) override {
        auto& pending = pending_.at(id);
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        if (pending.size() >= kPiece) Hand(id, pending);
        return true;
    }
    bool Commit(OutputId id, OutputFault&) override {
        Hand(id, pending_.at(id));
        pending_.erase(id);
        receiver_.call<void>("commit", id);
        return true;
    }
    std::string Discard(OutputId id) override {
        pending_.erase(id);
        receiver_.call<void>("discard", id);
        return {};
    }

  private:
    static constexpr std::size_t kPiece = 4 * 1024 * 1024;

    void Hand(OutputId id, std::vector<std::uint8_t>& pending) {
        if (pending.empty()) return;
        receiver_.call<void>("write", id,
                             emscripten::val(emscripten::typed_memory_view(pending.size(), pending.data())));
        pending.clear();
    }

    emscripten::val receiver_;
    OutputId next_ = 0;
    std::unordered_map<OutputId, std::vector<std::uint8_t>> pending_;
};

}  // namespace seqwright::web

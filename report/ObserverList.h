#pragma once
// Several observers of one run, heard as one: each call goes to every
// observer in the order they were given. The command line's report and its
// playable-copy lines listen to one run this way.

#include <vector>

#include "RunObserver.h"

namespace seqwright {

class ObserverList final : public RunObserver {
  public:
    explicit ObserverList(std::vector<RunObserver*> observers) : observers_(std::move(observers)) {}

    // The one observer to hand to the run: none when the list is empty, so
    // that a plain run makes no calls at all.
    RunObserver* OrNull() { return observers_.empty() ? nullptr : this; }

    void OnWalkStart(std::int32_t imageLength) override {
        Each(&RunObserver::OnWalkStart, imageLength);
    }
    void OnChunk(const ChunkMet& met) override { Each(&RunObserver::OnChunk, met); }
    void OnDamage(const DamageFound& damage) override { Each(&RunObserver::OnDamage, damage); }
    void OnWalkEnd(WalkEnd how, std::int64_t position) override {
        Each(&RunObserver::OnWalkEnd, how, position);
    }
    void OnFileWritten(OutputKind kind, std::int32_t number, const std::string& path) override {
        Each(&RunObserver::OnFileWritten, kind, number, path);
    }
    void OnFileSkipped(OutputKind kind, std::int32_t number, const std::string& path,
                       const std::string& why) override {
        Each(&RunObserver::OnFileSkipped, kind, number, path, why);
    }
    void OnPlayableCopy(std::int32_t number, const std::string& path,
                        const SalvageAccount& account) override {
        Each(&RunObserver::OnPlayableCopy, number, path, account);
    }
    void OnSequence(const SequenceSettled& settled) override {
        Each(&RunObserver::OnSequence, settled);
    }
    void OnTrailer(const TrailerCopied& copied) override { Each(&RunObserver::OnTrailer, copied); }

  private:
    template <typename Call, typename... Args>
    void Each(Call call, const Args&... args) {
        for (RunObserver* observer : observers_) (observer->*call)(args...);
    }

    std::vector<RunObserver*> observers_;
};

}  // namespace seqwright

#include "MemoryRepair.h"

#include <utility>

#include "MemoryFileSystem.h"
#include "RunObserver.h"

namespace seqwright::web {

namespace {

// The paths of the outputs in the order they reached their final names.
class CommitOrder final : public RunObserver {
  public:
    void OnFileWritten(OutputKind, std::int32_t, const std::string& path) override {
        paths.push_back(path);
    }
    std::vector<std::string> paths;
};

// The in-memory file layer holds one volume for the whole module: it is
// emptied before and after each run, so that one run never sees another's
// files and a large input's bytes do not outlive its repair.
class ScratchVolume {
  public:
    ScratchVolume() { memfs::Reset(); }
    ~ScratchVolume() { memfs::Reset(); }
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;
};

}  // namespace

MemoryRun RepairInMemory(const std::string& name, std::vector<std::uint8_t> bytes,
                         RunDisplay& display, RepairOptions options) {
    const ScratchVolume volume;
    memfs::Put(name, std::move(bytes));
    CommitOrder order;
    options.observers.push_back(&order);

    MemoryRun run;
    run.result = RepairFile(name, display, options);
    for (const auto& path : order.paths) {
        auto found = memfs::TheVolume().files.find(path);
        if (found == memfs::TheVolume().files.end()) continue;
        run.outputs.push_back({path, std::move(found->second.bytes)});
    }
    return run;
}

}  // namespace seqwright::web

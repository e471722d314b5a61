// The chunk walk alone, and whole repairs through RepairFile, on images of a
// few MiB; beside them the floor a repair cannot go below: loading the input
// and writing it once through the same file layer.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <system_error>

#include "ChunkWalk.h"
#include "FailureReason.h"
#include "Fixture.h"
#include "FileSystem.h"
#include "OutputFile.h"
#include "RepairRun.h"
#include "SilentDisplay.h"

namespace {

using seqwright::bench::FixtureKind;

// Four MiB. MakeFixture returns exactly this many bytes, so the repair benchmarks can count
// throughput from the constant without asking for the file's size.
constexpr std::uint64_t kImageBytes = 4 << 20;

// Ignores its arguments and only counts, so that a report costs the timed walk little more than
// the call.
class CountingHandler final : public seqwright::ChunkHandler {
  public:
    void TrackFound(std::int32_t) override { ++tracks; }
    void HeaderFound(std::int32_t) override { ++headers; }
    void TrailerFound(std::int32_t) override { ++trailers; }
    std::int64_t tracks = 0;
    std::int64_t headers = 0;
    std::int64_t trailers = 0;
};

// Built on first use for each kind; an empty vector means not yet built. A std::map never moves
// its elements, so a returned reference stays valid when other kinds are added.
const std::vector<std::uint8_t>& Image(FixtureKind kind) {
    static std::map<FixtureKind, std::vector<std::uint8_t>> images;
    auto& image = images[kind];
    if (image.empty()) image = seqwright::bench::MakeFixture(kind, kImageBytes);
    return image;
}

// A folder of its own for the benchmark's files, removed at exit.
class ScratchFolder {
  public:
    ScratchFolder() {
        // The random number in the name makes it unlikely that two runs at once share a folder.
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("seqwright-bench-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // Given an error_code, remove_all does not throw on a file it cannot remove; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Made at the first call, so a run of the walk benchmarks alone creates no folder.
ScratchFolder& Scratch() {
    static ScratchFolder folder;
    return folder;
}

// The image as an input file, each kind in a subfolder of its own so that
// the sequence files of one repair never mix with another's.
std::string InputFile(FixtureKind kind) {
    const auto folder = Scratch().Path() / std::string(seqwright::bench::FixtureKindName(kind));
    const auto path = folder / "input.mfb";
    // The library may call a benchmark function several times while it settles the iteration
    // count; only the first call writes the file.
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(folder);
        seqwright::fs::WritableFile file;
        seqwright::fs::Failure ignored;
        const auto& image = Image(kind);
        file.CreateNew(path.string());
        file.WriteAt(0, image.data(), image.size(), ignored);
        file.Close(ignored);
    }
    return path.string();
}

void BM_Walk(benchmark::State& state, FixtureKind kind) {
    const auto& image = Image(kind);
    seqwright::SilentDisplay display;
    CountingHandler handler;
    for (auto _ : state) {
        // Cleared for each pass, so that the counts checked and reported after the loop are those
        // of one walk, not a sum over all iterations.
        handler = CountingHandler();
        seqwright::WalkChunks(image, handler, display);
        benchmark::DoNotOptimize(handler.tracks);
    }
    // Only the sound image has a known make-up: 3 headers, for example, must come with 51 tracks
    // and one trailer. The other kinds have no such fixed ratio.
    if (kind == FixtureKind::Sound &&
        (handler.trailers != 1 || handler.tracks != 17 * handler.headers)) {
        state.SkipWithError("the sound image did not walk as 17-track sequences and a trailer");
    }
    state.counters["chunks"] =
        static_cast<double>(handler.tracks + handler.headers + handler.trailers);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void BM_Repair(benchmark::State& state, FixtureKind kind) {
    // Prepared before the loop, so building and writing the input is not timed.
    const std::string input = InputFile(kind);
    seqwright::SilentDisplay display;
    seqwright::RepairResult result;
    for (auto _ : state) {
        result = seqwright::RepairFile(input, display);
        benchmark::DoNotOptimize(result.headerCount);
    }
    // These checks see the last repair only, since each iteration overwrites the result.
    if (!result.ok) state.SkipWithError(result.error.text.c_str());
    if (kind == FixtureKind::Sound && (result.droppedCount != 0 || !result.trailerFound)) {
        state.SkipWithError("the sound image lost a sequence");
    }
    // About one sequence in 16 of this image is spoilt; a repair that drops none has not done the
    // work to be timed.
    if (kind == FixtureKind::Damaged && result.droppedCount == 0) {
        state.SkipWithError("the damaged image dropped no sequence");
    }
    state.counters["dropped"] = result.droppedCount;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

// Load the sound input and write it whole to another file, as safely as
// the repair writes its outputs.
void BM_LoadAndWriteFloor(benchmark::State& state) {
    const std::string input = InputFile(FixtureKind::Sound);
    const std::string output = (Scratch().Path() / "copy.mfb").string();
    for (auto _ : state) {
        // Fresh objects in each iteration, so their setup and release are part of the floor.
        seqwright::fs::InputImage image;
        seqwright::fs::FileIdentity identity;
        seqwright::OutputFile file;
        const seqwright::fs::Failure load =
            seqwright::fs::LoadWholeFile(input, UINT32_MAX, image, identity);
        std::string reason = load.Failed() ? seqwright::ReasonOf(load) : std::string();
        // The chain stops at the first step that fails, so nothing is opened or written after a
        // failed load, and the reason then comes from that step.
        const bool ok = !load.Failed() &&
                        file.Open(output, seqwright::ProtectedFiles(identity, {})) &&
                        file.WriteInputRunAt(0, image.Bytes(), 0) && file.Commit();
        if (!ok && reason.empty()) reason = file.Fault().reason;
        if (!ok) {
            state.SkipWithError(reason.c_str());
            // SkipWithError does not leave a range-for loop by itself.
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

BENCHMARK_CAPTURE(BM_Walk, sound, FixtureKind::Sound)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Walk, damaged, FixtureKind::Damaged)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Walk, random, FixtureKind::Random)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Repair, sound, FixtureKind::Sound)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repair, damaged, FixtureKind::Damaged)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repair, random, FixtureKind::Random)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndWriteFloor)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();

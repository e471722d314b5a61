// Times the page's repair of one file in memory (RepairImage with its
// outputs in memory, and the command line's texts), natively, as the page's
// engine runs it in WebAssembly (web/tools/bench-engine.mjs times that one):
//   seqwright-page-bench REPETITIONS FILE
// prints the milliseconds of the first repair, then of each repetition
// after the same warm-up as the WebAssembly one's (up to 2 s, up to 50
// repairs), one a line.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PageRepair.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds of one repair, or a negative number when it wrote nothing.
double TimedRepair(const std::vector<std::uint8_t>& bytes) {
    const auto start = Clock::now();
    const auto result = seqwright::web::RepairForPage("input.mfb", bytes, {}, nullptr);
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    return result.outputs.empty() ? -1 : took.count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: seqwright-page-bench REPETITIONS FILE\n");
        return 2;
    }
    const int repetitions = std::stoi(argv[1]);
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "seqwright-page-bench: cannot open %s\n", argv[2]);
        return 2;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};

    const auto warmUpEnd = Clock::now() + std::chrono::seconds(2);
    for (int i = 0; i < 1 + 50 + repetitions; ++i) {
        const bool warmUp = i > 0 && i <= 50;
        if (warmUp && Clock::now() >= warmUpEnd) {
            i = 50;
            continue;
        }
        const double took = TimedRepair(bytes);
        if (took < 0) {
            std::fprintf(stderr, "seqwright-page-bench: the repair wrote nothing\n");
            return 2;
        }
        if (!warmUp) std::printf("%.3f\n", took);
    }
    return 0;
}

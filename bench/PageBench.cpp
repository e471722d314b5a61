// Times the page's repair of one file in memory, natively, as the page's
// engine runs it in WebAssembly (web/tools/bench-engine.mjs times that one):
//   seqwright-page-bench REPETITIONS FILE
// prints the milliseconds of each repetition, one a line.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PageRepair.h"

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
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // The copy of the input is the page's too: it hands the engine its bytes.
        const auto result = seqwright::web::RepairForPage("input.mfb", bytes, {}, nullptr);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (result.outputs.empty()) {
            std::fprintf(stderr, "seqwright-page-bench: the repair wrote nothing\n");
            return 2;
        }
        std::printf("%.3f\n", took.count());
    }
    return 0;
}

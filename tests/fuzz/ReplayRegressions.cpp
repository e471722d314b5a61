// Runs the fuzz target on every input kept in the folders given, without
// libFuzzer, so that every build (sanitizers, Windows under Wine) checks
// the seeds and what fuzzing has found. A broken invariant aborts. With
// --shard K/N, only every N-th input from the K-th (0 to N-1) of them all in
// name order: the shards run side by side.
// usage: fuzz_regressions [--shard K/N] FOLDER...

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::size_t shard = 0;
    std::size_t shards = 1;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--shard") {
        const std::string_view which = argv[2];  // K/N
        const auto slash = which.find('/');
        const bool read =
            slash != std::string_view::npos &&
            std::from_chars(which.data(), which.data() + slash, shard).ptr ==
                which.data() + slash &&
            std::from_chars(which.data() + slash + 1, which.data() + which.size(), shards).ptr ==
                which.data() + which.size();
        if (!read || shards == 0 || shard >= shards) {
            std::cerr << "fuzz_regressions: --shard K/N with K below N\n";
            return 2;
        }
        first = 3;
    }
    if (argc <= first) {
        std::cerr << "usage: fuzz_regressions [--shard K/N] FOLDER...\n";
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = first; i < argc; ++i) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (entry.is_regular_file()) found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    std::size_t replayed = 0;
    for (std::size_t n = shard; n < inputs.size(); n += shards) {
        const auto& input = inputs[n];
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) {
            std::cerr << "cannot read " << input.string() << '\n';
            return 1;
        }
        // Named first: an invariant that breaks aborts the program.
        std::cerr << input.filename().string() << '\n';
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++replayed;
    }
    if (replayed == 0) {
        std::cerr << "no input found\n";
        return 1;
    }
    std::cout << replayed << " inputs replayed\n";
    return 0;
}

#include "PartialFiles.h"

#include <chrono>
#include <exception>
#include <random>
#include <vector>

#include "FileSystem.h"
#include "OutputNames.h"

namespace seqwright {

namespace {

std::string RandomToken() {
    std::string token(kPartialTokenLength, '0');
    std::uint64_t seed = 0;
    try {
        std::random_device device;
        seed = (std::uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
        // No source of randomness: the clock still spreads the names, and
        // the exclusive creation settles any clash.
        seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    std::mt19937_64 bits(seed);
    for (char& letter : token) {
        letter = kPartialTokenLetters[bits() % kPartialTokenLetters.size()];
    }
    return token;
}

// PathForNotice folds case where the system does: an input named in other
// letters names the same FIXED file there.
bool IsOutputName(std::string_view name, std::string_view fixedName) {
    return fs::PathForNotice(std::string(name)) == fs::PathForNotice(std::string(fixedName)) ||
           IsSequenceOutputName(name);
}

}  // namespace

std::string PartialPathFor(const std::string& finalPath) {
    return PartialName(finalPath, RandomToken());
}

bool IsPartialOutputName(std::string_view name, std::string_view fixedName) {
    const std::string_view finalName = FinalNameOfPartial(name);
    return !finalName.empty() && IsOutputName(finalName, fixedName);
}

void RemovePartialOutputs(const std::string& folder, std::string_view fixedName) {
    std::vector<std::string> names;
    if (!fs::ListFolder(folder, names)) return;
    for (const std::string& name : names) {
        if (IsPartialOutputName(name, fixedName)) fs::RemoveUnheldFile(folder + name);
    }
}

}  // namespace seqwright

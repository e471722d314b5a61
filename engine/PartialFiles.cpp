#include "PartialFiles.h"

#include <chrono>
#include <exception>
#include <random>
#include <vector>

#include "FileSystem.h"

namespace seqwright {

namespace {

constexpr std::string_view kPartialMark = ".partial-";
constexpr std::string_view kTokenLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTokenLength = 8;

std::string RandomToken() {
    std::string token(kTokenLength, '0');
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
    for (char& letter : token) letter = kTokenLetters[bits() % kTokenLetters.size()];
    return token;
}

bool IsToken(std::string_view text) {
    return text.size() == kTokenLength &&
           text.find_first_not_of(kTokenLetters) == std::string_view::npos;
}

// PathForNotice folds case where the system does: an input named in other
// letters names the same FIXED file there.
bool IsOutputName(std::string_view name, std::string_view fixedName) {
    return fs::PathForNotice(std::string(name)) == fs::PathForNotice(std::string(fixedName)) ||
           (name.starts_with("smf_") && name.ends_with(".mid"));
}

}  // namespace

std::string PartialPathFor(const std::string& finalPath) {
    return finalPath + std::string(kPartialMark) + RandomToken();
}

bool IsPartialOutputName(std::string_view name, std::string_view fixedName) {
    const auto mark = name.rfind(kPartialMark);
    return mark != std::string_view::npos && IsToken(name.substr(mark + kPartialMark.size())) &&
           IsOutputName(name.substr(0, mark), fixedName);
}

void RemovePartialOutputs(const std::string& folder, std::string_view fixedName) {
    std::vector<std::string> names;
    if (!fs::ListFolder(folder, names)) return;
    for (const std::string& name : names) {
        if (IsPartialOutputName(name, fixedName)) fs::RemoveUnheldFile(folder + name);
    }
}

}  // namespace seqwright

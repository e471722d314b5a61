#include "PartialFiles.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <random>
#include <vector>

#include "FileSystem.h"
#include "OutputNames.h"
#include "PartialNames.h"
#include "PathParts.h"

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
bool SameName(std::string_view a, std::string_view b) {
    return fs::PathForNotice(std::string(a)) == fs::PathForNotice(std::string(b));
}

// stem is what PartialName keeps of the name of one of this input's outputs.
bool IsOutputStem(std::string_view stem, std::string_view fixedName, std::size_t nameLimit) {
    if (SameName(stem, PartialStem(fixedName, nameLimit))) return true;
    if (IsSequenceFileName(stem, true)) return PartialStem(stem, nameLimit) == stem;
    // A sequence file's name cut short: exactly as long as the limit lets it
    // be (its letters are ASCII).
    return stem.size() + kPartialMark.size() + kPartialTokenLength == nameLimit &&
           IsSequenceFileName(stem, false);
}

// Removes the partial files in the folder whose names `ours` says are of
// this input's outputs.
template <typename Ours>
void RemovePartials(const std::string& folder, const ProtectedFiles& protect, Ours ours) {
    std::vector<std::string> names;
    if (!fs::ListFolder(folder, names)) return;
    const std::size_t nameLimit = fs::NameLimit(folder);
    for (const std::string& name : names) {
        if (!ours(name, nameLimit)) continue;
        const std::string path = folder + name;
        if (protect.OfEntry(path).Any()) continue;
        fs::RemoveUnheldFile(path);
    }
}

}  // namespace

std::string PartialNameFor(std::string_view finalName, std::size_t nameLimit) {
    return PartialName(finalName, RandomToken(), nameLimit);
}

std::string PartialPathFor(const std::string& finalPath) {
    const std::string folder = MFB::FolderPart(finalPath);
    return folder + PartialNameFor(MFB::FileNamePart(finalPath), fs::NameLimit(folder));
}

bool IsPartialOutputName(std::string_view name, std::string_view fixedName, std::size_t nameLimit) {
    const std::string_view stem = StemOfPartial(name);
    return !stem.empty() && IsOutputStem(stem, fixedName, nameLimit);
}

bool IsPartialRepairedName(std::string_view name, std::string_view firstRepaired,
                           std::size_t nameLimit) {
    const std::string_view stem = StemOfPartial(name);
    if (stem.empty()) return false;
    // "<name> repaired.mid" (.kar), cut short to fit as PartialName cuts it.
    if (SameName(stem, PartialStem(firstRepaired, nameLimit))) return true;
    // "<name> repaired <number>.mid" (or .kar, as the first), a number of 2
    // or more, whole.
    constexpr std::size_t kExtension = 4;
    if (firstRepaired.size() < kExtension) return false;
    const std::string_view extension = firstRepaired.substr(firstRepaired.size() - kExtension);
    const std::string_view base = firstRepaired.substr(0, firstRepaired.size() - kExtension);
    if (stem.size() <= base.size() + 1 + kExtension ||
        !SameName(stem.substr(0, base.size()), base) || stem[base.size()] != ' ' ||
        !stem.ends_with(extension)) {
        return false;
    }
    const std::string_view number =
        stem.substr(base.size() + 1, stem.size() - base.size() - 1 - kExtension);
    const bool digits =
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits && number.front() != '0' && number != "1" && PartialStem(stem, nameLimit) == stem;
}

void RemovePartialOutputs(const std::string& folder, std::string_view fixedName,
                          const ProtectedFiles& protect) {
    RemovePartials(folder, protect, [&](const std::string& name, std::size_t nameLimit) {
        return IsPartialOutputName(name, fixedName, nameLimit);
    });
}

void RemovePartialRepairedOutputs(const std::string& folder, std::string_view firstRepaired,
                                  const ProtectedFiles& protect) {
    RemovePartials(folder, protect, [&](const std::string& name, std::size_t nameLimit) {
        return IsPartialRepairedName(name, firstRepaired, nameLimit);
    });
}

}  // namespace seqwright

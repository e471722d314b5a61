#include "PartialFiles.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <random>
#include <vector>

#include "FileSystem.h"
#include "PathParts.h"

namespace seqwright {

namespace {

constexpr std::string_view kPartialMark = ".partial-";
constexpr std::string_view kTokenLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTokenLength = 8;
constexpr std::size_t kAddedLength = kPartialMark.size() + kTokenLength;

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

// The part of the final name that the temporary name keeps: all of it when
// it fits, else as many bytes as fit, cut before a letter (UTF-8) begins.
std::string_view Stem(std::string_view finalName, std::size_t nameLimit) {
    if (finalName.size() + kAddedLength <= nameLimit) return finalName;
    std::size_t keep =
        std::min(nameLimit > kAddedLength ? nameLimit - kAddedLength : 1, finalName.size());
    while (keep > 1 && (static_cast<unsigned char>(finalName[keep]) & 0xC0) == 0x80) --keep;
    return finalName.substr(0, keep);
}

constexpr std::string_view kSequenceStart = "smf_";
constexpr std::string_view kSequenceEnds[] = {".mid", " playable.mid"};
// The largest sequence number, 2^31 - 1, has 10 digits.
constexpr std::size_t kMostDigits = 10;

// A sequence file's or playable copy's name as the triage makes it, or (with
// whole false) the start of one.
bool IsSequenceFileName(std::string_view name, bool whole) {
    if (!whole && name.size() <= kSequenceStart.size()) return kSequenceStart.starts_with(name);
    if (!name.starts_with(kSequenceStart)) return false;
    name.remove_prefix(kSequenceStart.size());
    const std::size_t digits = std::min(name.find_first_not_of("0123456789"), name.size());
    if (digits == 0 || digits > kMostDigits || (digits > 1 && name.front() == '0')) return false;
    const std::string_view rest = name.substr(digits);
    for (const std::string_view end : kSequenceEnds) {
        if (whole ? rest == end : end.starts_with(rest)) return true;
    }
    return false;
}

// PathForNotice folds case where the system does: an input named in other
// letters names the same FIXED file there.
bool SameName(std::string_view a, std::string_view b) {
    return fs::PathForNotice(std::string(a)) == fs::PathForNotice(std::string(b));
}

// stem is what PartialNameFor keeps of the name of one of this input's outputs.
bool IsOutputStem(std::string_view stem, std::string_view fixedName, std::size_t nameLimit) {
    if (SameName(stem, Stem(fixedName, nameLimit))) return true;
    if (IsSequenceFileName(stem, true)) return Stem(stem, nameLimit) == stem;
    // A sequence file's name cut short: exactly as long as the limit lets it
    // be (its letters are ASCII).
    return stem.size() + kAddedLength == nameLimit && IsSequenceFileName(stem, false);
}

}  // namespace

std::string PartialNameFor(std::string_view finalName, std::size_t nameLimit) {
    return std::string(Stem(finalName, nameLimit)) + std::string(kPartialMark) + RandomToken();
}

std::string PartialPathFor(const std::string& finalPath) {
    const std::string folder = MFB::FolderPart(finalPath);
    return folder + PartialNameFor(MFB::FileNamePart(finalPath), fs::NameLimit(folder));
}

bool IsPartialOutputName(std::string_view name, std::string_view fixedName, std::size_t nameLimit) {
    if (name.size() <= kAddedLength) return false;
    const std::string_view stem = name.substr(0, name.size() - kAddedLength);
    const std::string_view added = name.substr(stem.size());
    return added.starts_with(kPartialMark) && IsToken(added.substr(kPartialMark.size())) &&
           IsOutputStem(stem, fixedName, nameLimit);
}

void RemovePartialOutputs(const std::string& folder, std::string_view fixedName,
                          const ProtectedFiles& protect) {
    std::vector<std::string> names;
    if (!fs::ListFolder(folder, names)) return;
    const std::size_t nameLimit = fs::NameLimit(folder);
    for (const std::string& name : names) {
        if (!IsPartialOutputName(name, fixedName, nameLimit)) continue;
        const std::string path = folder + name;
        if (protect.OfEntry(path).Any()) continue;
        fs::RemoveUnheldFile(path);
    }
}

}  // namespace seqwright

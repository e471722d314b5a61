#include "PartialNames.h"

#include <algorithm>

#include "Utf8.h"

namespace seqwright {

namespace {

constexpr std::size_t kPartialAddedLength = kPartialMark.size() + kPartialTokenLength;

}  // namespace

// All of the final name when it fits, else as many bytes as fit, cut before
// a letter (UTF-8) begins.
std::string_view PartialStem(std::string_view finalName, std::size_t nameLimit) {
    if (finalName.size() + kPartialAddedLength <= nameLimit) return finalName;
    const std::size_t room = std::min(
        nameLimit > kPartialAddedLength ? nameLimit - kPartialAddedLength : 1, finalName.size());
    // Back to where the letter that the cut would split begins.
    const std::size_t keep = std::max<std::size_t>(
        1, room < finalName.size() ? utf8::StartOfCharacterBefore(finalName, room + 1) : room);
    return finalName.substr(0, keep);
}

std::string PartialName(std::string_view finalName, std::string_view token, std::size_t nameLimit) {
    std::string name(PartialStem(finalName, nameLimit));
    name.append(kPartialMark).append(token);
    return name;
}

std::string_view StemOfPartial(std::string_view name) {
    if (name.size() <= kPartialAddedLength) return {};
    const std::string_view stem = name.substr(0, name.size() - kPartialAddedLength);
    const std::string_view added = name.substr(stem.size());
    const std::string_view token = added.substr(kPartialMark.size());
    const bool isToken = added.starts_with(kPartialMark) &&
                         token.find_first_not_of(kPartialTokenLetters) == std::string_view::npos;
    return isToken ? stem : std::string_view();
}

}  // namespace seqwright

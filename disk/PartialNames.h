#pragma once
// The temporary names outputs are written under beside their final ones.

#include <cstddef>
#include <string>
#include <string_view>

namespace seqwright {

// An output's temporary name: its final name, ".partial-" and a token of
// kPartialTokenLength letters or digits. Where the whole would be longer
// than the folder's names may be (nameLimit bytes), the final name is cut
// short (PartialStem), never inside a letter: the temporary file must fit
// wherever its output fits.
inline constexpr std::string_view kPartialMark = ".partial-";
inline constexpr std::string_view kPartialTokenLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
inline constexpr std::size_t kPartialTokenLength = 8;
std::string PartialName(std::string_view finalName, std::string_view token, std::size_t nameLimit);
// What of the final name a temporary name keeps.
std::string_view PartialStem(std::string_view finalName, std::size_t nameLimit);
// The stem of a temporary name in the form PartialName gives it; empty for
// any other name.
std::string_view StemOfPartial(std::string_view name);

}  // namespace seqwright

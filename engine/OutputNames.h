#pragma once
// Every name a repair gives its outputs, in one place: the FIXED file, the
// sequence files and their playable copies, and the temporary names they
// are written under first.

#include <cstdint>
#include <string>
#include <string_view>

#include "PathParts.h"

namespace seqwright {

// The FIXED file beside the input: the name loses its last four characters
// (the extension is assumed, not tested) and gains " FIXED.mfb". A name of
// four characters or fewer is kept whole.
std::string FixedPathFor(std::string_view inputPath, char separator = MFB::kPathSeparator);

// folder ends in a separator or is empty: "smf_<number>.mid", "smf_<number>
// playable.mid".
std::string SequenceFileName(std::string_view folder, std::int32_t number);
std::string PlayableCopyName(std::string_view folder, std::int32_t number);
// A name as SequenceFileName or PlayableCopyName make them, folder aside.
bool IsSequenceOutputName(std::string_view name);

// An output's temporary name: the final name, ".partial-" and a token of
// kPartialTokenLength letters or digits.
inline constexpr std::string_view kPartialMark = ".partial-";
inline constexpr std::string_view kPartialTokenLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
inline constexpr std::size_t kPartialTokenLength = 8;
std::string PartialName(std::string_view finalName, std::string_view token);
// The final name of a temporary name as PartialName makes them; empty for
// any other name.
std::string_view FinalNameOfPartial(std::string_view name);

// The names a repair of one input gives and shows.
struct InputNames {
    std::string input;   // the input, as the texts show it
    std::string folder;  // the outputs' folder, ending in a separator; may be empty
    std::string fixed;   // the FIXED file's name, the folder included
};

// The names of an input at that path: its outputs beside it.
InputNames NamesBeside(std::string_view inputPath, char separator = MFB::kPathSeparator);

}  // namespace seqwright

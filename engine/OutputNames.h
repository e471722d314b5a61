#pragma once
// Every name a repair gives its outputs, in one place: the FIXED file, the
// sequence files and their playable copies. The temporary names they are
// written under on disk are disk/'s (PartialNames.h).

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
// The copy of the part-th whole sequence found inside sequence number's
// bytes (from 1): "smf_<number>.<part> playable.mid".
std::string PlayableCopyName(std::string_view folder, std::int32_t number, std::size_t part);
// A name, folder aside, as SequenceFileName or PlayableCopyName make them;
// with whole false, the start of one.
bool IsSequenceFileName(std::string_view name, bool whole = true);
// Whether a file of that name, folder aside, is one a repair writes: a FIXED
// file, a sequence file or playable copy, a repaired MIDI file ("<name>
// repaired.mid", "<name> repaired <n>.mid", or ".kar" for a karaoke file). A walk over a folder leaves
// them out: repairing them again would write copies of copies.
bool IsOwnOutputName(std::string_view name);
// Whether name ends in end, ASCII letters compared in either case.
bool EndsWithNoCase(std::string_view name, std::string_view end);

// The names a repair of one input gives and shows.
struct InputNames {
    std::string input;   // the input, as the texts show it
    std::string folder;  // the outputs' folder, ending in a separator; may be empty
    std::string fixed;   // the FIXED file's name, the folder included
};

// The names of an input at that path: its outputs beside it.
InputNames NamesBeside(std::string_view inputPath, char separator = MFB::kPathSeparator);

}  // namespace seqwright

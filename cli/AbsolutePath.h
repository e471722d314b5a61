#pragma once
// Input paths made absolute before a repair, because the repair puts the
// sequence files into the path's folder part: for "song.mfb" that part is
// empty and for a drive-relative "Z:song.mfb" (Windows) it is missing, so
// without this they would land in whatever folder is current.

#include <optional>
#include <string>

namespace seqwright::cli {

// The path from the root (on Windows with its drive); unchanged when that
// cannot be found (no current folder) or the path is empty.
std::string AbsolutePath(const std::string& path);

// The folder part of typed as the user wrote it ("" for "song.mfb", "../" for
// "../song.mfb"), given absolute, the path it was made into: the form in which
// to show every path in that folder. None when the two do not end in the
// same name, so that the folder part cannot be told.
std::optional<std::string> TypedFolder(const std::string& typed, const std::string& absolute);

}  // namespace seqwright::cli

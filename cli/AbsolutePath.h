#pragma once
// Input paths made absolute before a repair, because the repair puts the
// sequence files into the path's folder part: for "song.mfb" that part is
// empty and for a drive-relative "Z:song.mfb" (Windows) it is missing, so
// without this they would land in whatever folder is current.

#include <string>

namespace seqwright::cli {

// The path from the root (on Windows with its drive); unchanged when that
// cannot be found (no current folder) or the path is empty.
std::string AbsolutePath(const std::string& path);

}  // namespace seqwright::cli

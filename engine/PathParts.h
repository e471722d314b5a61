#pragma once
// Path helpers of the repair run. They split at the last separator only: no
// drives, roots, "." or ".." handling and no normalisation, so a path always
// comes back whole as FolderPart + FileNamePart.

#include <string>
#include <string_view>

namespace seqwright::MFB {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The characters after the last separator; the whole path when it has none.
std::string FileNamePart(std::string_view path, char separator = kPathSeparator);

// The path up to and including the last separator; empty when it has none.
std::string FolderPart(std::string_view path, char separator = kPathSeparator);

// The FIXED file beside the input: the name loses its last four characters
// (the extension is assumed, not tested) and gains " FIXED.mfb". A name of
// four characters or fewer is kept whole.
std::string FixedPathFor(std::string_view inputPath, char separator = kPathSeparator);

// Deletes an ordinary file (not a folder, not hidden, not system; read-only
// counts), clearing its attributes first where the system needs that
// (fs::RemoveClearingReadOnly). Every failure is passed over.
void DeleteFileIfExists(const std::string& path);

}  // namespace seqwright::MFB

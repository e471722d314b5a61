#pragma once
// The module MFB, split over three folders by the build: the path helpers
// here (pure text, for the repair on bytes), DeleteFileIfExists with the
// outputs on disk (disk/DeleteFileIfExists.h) and ChooseFile with the file
// dialog (filedlg/ChooseFile.h).
//
// The helpers split at the last separator only: no drives, roots, "." or
// ".." handling and no normalisation, so a path always comes back whole as
// FolderPart + FileNamePart.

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

}  // namespace seqwright::MFB

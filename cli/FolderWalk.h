#pragma once
// The files a --recursive run repairs under a folder: every All Sequence
// file (.mfb) and MIDI file in it and in its folders, in name order, links
// not followed, and none of the files Seqwright itself writes.

#include <string>
#include <vector>

namespace seqwright::cli {

struct FolderFiles {
    std::vector<std::string> files;     // paths that begin with the folder as given
    std::vector<std::string> problems;  // a folder that could not be read, in words
};

FolderFiles FilesUnder(const std::string& folder);

// Whether the path names a folder (a link to one is not followed).
bool IsFolder(const std::string& path);

}  // namespace seqwright::cli

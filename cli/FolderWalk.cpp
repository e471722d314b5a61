/*
 * Lists the repairable files below a folder by a depth-first walk that appends to one shared
 * FolderFiles. A folder that cannot be opened becomes a problem in words, and the walk goes on
 * with the rest. Names are handled as UTF-8 strings and become paths only for the file system
 * calls.
 */
#include "FolderWalk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "MidiRun.h"
#include "OutputNames.h"

namespace seqwright::cli {

namespace stdfs = std::filesystem;

namespace {

// Through char8_t the bytes are read as UTF-8 on every system; Windows would take a plain string
// in its own code page.
stdfs::path PathOf(const std::string& utf8) {
    return stdfs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const stdfs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

bool IsRepairable(const std::string& name) {
    return !IsOwnOutputName(name) && (EndsWithNoCase(name, ".mfb") || midifile::IsMidiFileName(name));
}

void Walk(const stdfs::path& folder, const std::string& shown, FolderFiles& found) {
    std::error_code error;
    stdfs::directory_iterator entries(folder, error);
    if (error) {
        found.problems.push_back("could not read the folder \"" + shown + "\": " + error.message());
        return;
    }
    std::vector<std::pair<std::string, bool>> names;  // name, is a folder
    for (const stdfs::directory_entry& entry : entries) {
        std::error_code kind;
        const stdfs::file_status status = entry.symlink_status(kind);
        // Skipping links also keeps a link to a parent folder from making the walk endless.
        if (kind || stdfs::is_symlink(status)) continue;
        const std::string name = Utf8Of(entry.path().filename());
        if (stdfs::is_directory(status)) {
            names.emplace_back(name, true);
        } else if (stdfs::is_regular_file(status) && IsRepairable(name)) {
            names.emplace_back(name, false);
        }
    }
    // Directory order is unspecified, so the names are gathered first. Files and folders sort
    // together by byte: "a.mfb", folder "b", "c.mid".
    std::sort(names.begin(), names.end());
    // "songs" and "songs/" both give "songs/a.mfb".
    const std::string prefix = shown.ends_with('/') ? shown : shown + '/';
    for (const auto& [name, isFolder] : names) {
        if (isFolder) {
            Walk(folder / PathOf(name), prefix + name, found);
        } else {
            found.files.push_back(prefix + name);
        }
    }
}

}  // namespace

FolderFiles FilesUnder(const std::string& folder) {
    FolderFiles found;
    Walk(PathOf(folder), folder, found);
    return found;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    // A path that is missing or cannot be examined counts as no folder, without an exception.
    return stdfs::is_directory(stdfs::symlink_status(PathOf(path), error));
}

}  // namespace seqwright::cli

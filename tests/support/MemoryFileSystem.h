#pragma once
// An in-memory file layer for the fault and fuzz tests: the engine runs on
// it unchanged, and a test can look at every file and make writes fail.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace seqwright::memfs {

struct File {
    std::vector<std::uint8_t> bytes;
    bool folder = false;
    bool hidden = false;
    bool readOnly = false;
    std::uint64_t node = 0;
};

struct Volume {
    std::map<std::string, File> files;
    // Bytes that may still be written before writes fail as on a full disk.
    std::optional<std::uint64_t> spaceLeft;
    // Paths that cannot be deleted or replaced (in use).
    std::vector<std::string> undeletable;
    // Outputs, by their final paths, whose sync to the disk fails, and
    // final paths that no file can be moved to.
    std::vector<std::string> failSyncOf;
    std::vector<std::string> failMoveTo;
    // Bytes that WritableFile::CopyFrom may still copy from an input to an
    // output, as a kernel copies them; 0 refuses every copy.
    std::optional<std::uint64_t> copyLeft;
    // Bytes that WritableFile::CopyFrom did copy.
    std::uint64_t copied = 0;
    std::uint64_t nextNode = 1;
    // Open handles are indexes into this table of paths; it goes with the
    // volume, so that a fuzz run frees all it took.
    std::vector<std::string> handles;
};

// The one volume every fs:: call of the process works on.
Volume& TheVolume();
void Reset();
void Put(const std::string& path, std::vector<std::uint8_t> bytes);
const File* Find(const std::string& path);

}  // namespace seqwright::memfs

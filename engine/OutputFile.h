#pragma once
// An output of the repair (the FIXED file or a sequence file), written at
// explicit offsets. Kept sequences land back to back, so contiguous writes
// are gathered into one buffer: a file of many small sequences then costs a
// few large writes instead of one system call per sequence.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FileSystem.h"

namespace seqwright {

class OutputFile {
public:
    explicit OutputFile(std::size_t bufferBytes = 1 << 20) : capacity_(bufferBytes) {}

    fs::NativeFile::OpenStatus Open(const std::string& path, const fs::FileIdentity& protect);
    bool WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    bool Close();

    const std::string& Path() const { return path_; }
    // The system's reason for the last failure.
    const std::string& Reason() const { return reason_; }

private:
    bool Flush();

    std::string path_;
    std::string reason_;
    fs::NativeFile file_;
    std::size_t capacity_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferOffset_ = 0;
};

}  // namespace seqwright

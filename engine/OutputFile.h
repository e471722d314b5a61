#pragma once
// An output of the repair (the FIXED file or a sequence file), written at
// explicit offsets. Kept sequences land back to back, and most often they lie
// back to back in the input too: such writes are joined into one, straight
// from the input image, so a file of many small sequences costs a few large
// writes and no copy. Where the file layer can, such a run of the input's
// bytes goes from the input file to the output in the kernel, without
// passing through memory at all.

#include <cstdint>
#include <span>
#include <string>

#include "FileSystem.h"

namespace seqwright {

class OutputFile {
  public:
    fs::NativeFile::OpenStatus Open(const std::string& path, const fs::FileIdentity& protect);
    // Borrows the bytes: they must stay as they are until Close, as the
    // input image does for the whole run.
    bool WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    // Bytes given from within the image are copied from its file where the
    // file layer can, and written from the image where it cannot. The image
    // must outlive the writes.
    void CopyRunsFrom(const fs::InputImage& image) { source_ = &image; }
    bool Close();

    const std::string& Path() const { return path_; }
    // The system's reason for the last failure.
    const std::string& Reason() const { return reason_; }

  private:
    bool Flush();
    std::size_t CopyPendingFromSource();

    std::string path_;
    std::string reason_;
    fs::NativeFile file_;
    std::span<const std::uint8_t> pending_;
    std::int64_t pendingOffset_ = 0;
    const fs::InputImage* source_ = nullptr;
};

}  // namespace seqwright

#pragma once
// An output of the repair (the FIXED file, a sequence file), written at
// explicit offsets. Kept sequences land back to back, and most often they lie
// back to back in the input too: such writes are joined into one, straight
// from the input image, so a file of many small sequences costs a few large
// writes and no copy. Where the file layer can, such a run of the input's
// bytes goes from the input file to the output in the kernel, without
// passing through memory at all.
//
// Every output is written whole under a temporary name beside its final one
// (PartialFiles.h), synced to the disk and only then moved to its final name
// in one step: under that name a file is at every moment absent or complete,
// and a link there is replaced, never written through. An output that is
// not committed is removed, at the latest when the OutputFile goes.

#include <cstdint>
#include <span>
#include <string>

#include "FileSystem.h"
#include "ProtectedFiles.h"

namespace seqwright {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    enum class OpenStatus { Ok, Failed, IsProtected };

    // Creates the temporary file; the final path is left as it is until
    // Commit. IsProtected, with nothing created, when the final path, or
    // the file a link there leads to, is a protected file (Clash tells
    // which). A folder at the path fails it; a link to one does not.
    OpenStatus Open(const std::string& path, const ProtectedFiles& protect);
    // Borrows the bytes: they must stay as they are until Commit, as the
    // input image does for the whole run.
    bool WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    // Bytes given from within the image are copied from its file where the
    // file layer can, and written from the image where it cannot. The image
    // must outlive the writes.
    void CopyRunsFrom(const fs::InputImage& image) { source_ = &image; }
    // Writes what is pending, syncs the file and moves it to its final path.
    bool Commit();
    // Closes and removes the temporary file of an output that failed; false
    // when it could not be removed (it is then left to a later run).
    bool Discard();

    const std::string& Path() const { return path_; }
    const seqwright::Clash& Clash() const { return clash_; }
    // The file that Commit gave the final path.
    const fs::FileIdentity& Identity() const { return identity_; }
    const std::string& PartialPath() const { return partialPath_; }
    // The system's reason for the last failure.
    const std::string& Reason() const { return reason_; }
    // The last failure was the move to the final path: every byte had been
    // written and synced.
    bool MoveFailed() const { return moveFailed_; }

  private:
    bool Flush();
    std::size_t CopyPendingFromSource();

    std::string path_;
    std::string partialPath_;
    std::string reason_;
    bool moveFailed_ = false;
    seqwright::Clash clash_;
    fs::FileIdentity identity_;
    fs::NativeFile file_;
    std::span<const std::uint8_t> pending_;
    std::int64_t pendingOffset_ = 0;
    const fs::InputImage* source_ = nullptr;
};

}  // namespace seqwright

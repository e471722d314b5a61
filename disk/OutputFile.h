#pragma once
// An output of the repair (the FIXED file, a sequence file), written at
// explicit offsets. Kept sequences land back to back, and most often they lie
// back to back in the input too: such runs of the input are joined into one
// write, straight from the input image, so a file of many small sequences
// costs a few large writes and no copy. Where the file layer can, such a run
// goes from the input file to the output in the kernel, without passing
// through memory at all. A long run goes out in pieces, and the system is
// asked to start putting each on the disk at once: the disk writes while the
// next piece is copied and the walk goes on, and the sync at the end waits
// for little more than the last piece.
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
#include "OutputSink.h"
#include "ProtectedFiles.h"

namespace seqwright {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates the temporary file; the final path is left as it is until
    // Commit. False, with the fault, when it cannot be; a final path that
    // is a protected file, or leads to one, is refused with the code of its
    // kind (ProtectedFiles' CodeOf), and nothing is created. A folder at the
    // path fails it; a link to one does not.
    bool Open(const std::string& path, const ProtectedFiles& protect);
    // Borrows the bytes: they must stay as they are until Commit.
    bool WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    // The same for a run of the input image's bytes that starts at
    // inputOffset there: copied from the image's file where the file layer
    // can (see CopyRunsFrom), written from the image where it cannot.
    // Runs that follow each other in the input and in the file are joined.
    bool WriteInputRunAt(std::int64_t offset, std::span<const std::uint8_t> run,
                         std::int64_t inputOffset);
    // The image whose file input runs of at least atLeast bytes (joined) are
    // copied from; it must outlive the writes.
    void CopyRunsFrom(const fs::InputImage& image, std::size_t atLeast = 0) {
        source_ = &image;
        copyAtLeast_ = atLeast;
    }
    // Writes what is pending, syncs the file and moves it to its final path.
    bool Commit();
    // Closes and removes the temporary file of an output that failed; false
    // when it could not be removed (it is then left to a later run).
    bool Discard();

    const std::string& Path() const { return path_; }
    // The file that Commit gave the final path.
    const fs::FileIdentity& Identity() const { return identity_; }
    const std::string& PartialPath() const { return partialPath_; }
    // The last failure.
    const OutputFault& Fault() const { return fault_; }

  private:
    bool Pend(std::int64_t offset, std::span<const std::uint8_t> bytes, std::int64_t inputOffset);
    // Puts what is pending; with wholePiecesOnly, what is left of it past
    // the last whole piece stays pending, for the next run to join.
    bool Flush(bool wholePiecesOnly = false);
    // Copies or writes the first size pending bytes.
    bool PutPending(std::size_t size, bool copy);
    bool Failed(OutputStep step, const fs::Failure& failure);

    std::string path_;
    std::string partialPath_;
    OutputFault fault_;
    fs::FileIdentity identity_;
    fs::WritableFile file_;
    std::span<const std::uint8_t> pending_;
    std::int64_t pendingOffset_ = 0;
    // Where the pending bytes start in the input; -1 when they are not a
    // run of it.
    std::int64_t pendingInputOffset_ = -1;
    const fs::InputImage* source_ = nullptr;
    std::size_t copyAtLeast_ = 0;
};

}  // namespace seqwright

#pragma once
// Standard output as a stream that notes the first write that failed (a
// closed output, a full disk, a reader that went away) and drops everything
// after it, so that the repairs run to their end whatever becomes of their
// report; the command then says so and exits 2.

#include <ostream>
#include <streambuf>
#include <string>

namespace seqwright::cli {

class CheckedOutput final : private std::streambuf {
  public:
    // fd: a descriptor, written but never closed (1 for standard output);
    // closed: it was found closed at the start, so every write counts as failed.
    explicit CheckedOutput(int fd, bool closed = false);
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;
    ~CheckedOutput() override;

    std::ostream& Stream() { return stream_; }

    // Writes out what is held; then, if any write failed, tells err why and
    // returns 2 (kFailed), else returns status unchanged. printed: what was
    // written in place of the repairs' reports ("the help"), or null.
    int Finish(int status, std::ostream& err, const char* printed = nullptr);

  private:
    int_type overflow(int_type ch) override;
    int sync() override;
    bool WriteHeld();

    int fd_;
    char buffer_[4096];
    std::string failure_;  // why the first failed write failed; empty while all is well
    std::ostream stream_;
};

#ifndef _WIN32
// Opens /dev/null on each standard descriptor (0, 1, 2) that is closed, so
// that no file the repair opens takes its number: the report would then be
// written into that file. Returns whether standard output was closed.
bool OpenClosedStandardDescriptors();
#endif

}  // namespace seqwright::cli

#include "CheckedOutput.h"

#include <cerrno>
#include <cstring>

#include "CliApp.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace seqwright::cli {

namespace {

// One write of the system; the count written, or -1 with errno set.
long WriteSome(int fd, const char* data, std::size_t size) {
#ifdef _WIN32
    // In the text mode of the C runtime, as the standard streams write.
    constexpr std::size_t kMost = 1u << 30;
    return ::_write(fd, data, static_cast<unsigned>(size < kMost ? size : kMost));
#else
    return static_cast<long>(::write(fd, data, size));
#endif
}

std::string Reason(int error) {
    if (error == EBADF) return "it is closed";
    return std::strerror(error);
}

}  // namespace

CheckedOutput::CheckedOutput(int fd, bool closed)
    : fd_(fd), failure_(closed ? Reason(EBADF) : std::string()), stream_(this) {
    setp(buffer_, buffer_ + sizeof buffer_);
}

CheckedOutput::~CheckedOutput() { WriteHeld(); }

bool CheckedOutput::WriteHeld() {
    const char* data = pbase();
    std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    if (!failure_.empty()) return false;
    while (size > 0) {
        const long put = WriteSome(fd_, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failure_ = put < 0 ? Reason(errno) : Reason(ENOSPC);
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type ch) {
    // After a failure the bytes are dropped quietly: the stream stays good,
    // so every later report is still formed and nothing stops half-way.
    WriteHeld();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int CheckedOutput::sync() {
    WriteHeld();
    return 0;
}

int CheckedOutput::Finish(int status, std::ostream& err, const char* printed) {
    WriteHeld();
    if (failure_.empty()) return status;
    if (printed != nullptr) {
        err << "seqwright-cli: could not write " << printed << " to standard output: " << failure_
            << ".\n";
    } else {
        err << "seqwright-cli: could not write to standard output: " << failure_
            << ". The repairs went on; what they report is incomplete.\n";
    }
    err << std::flush;
    return report::kFailed;
}

#ifndef _WIN32
bool OpenClosedStandardDescriptors() {
    bool outputClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 1) outputClosed = true;
        // The lowest free number: fd itself, since those below it are open now.
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return outputClosed;
}
#endif

}  // namespace seqwright::cli

// Runs one command and prints how it went, for scripts/bench:
//   seqwright-run-timed SECONDS PROGRAM [ARGUMENT...]
// prints "STATUS MICROSECONDS MAX_RSS_KIB USER_US SYSTEM_US": the wall-clock
// time, the peak memory, the processor time in the command's own code and in
// the kernel on its behalf; STATUS the exit status, or
// "timeout" when the command was still running after SECONDS (it is then
// killed), or "signal-N". The command's own output goes to /dev/null. Timed
// here rather than in the shell, so that no shell or timeout process is
// counted beside the command, and its peak memory comes from the same run.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kUsage = "Usage: seqwright-run-timed SECONDS PROGRAM [ARGUMENT...]\n";

[[noreturn]] void RunChild(char** argv) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    execvp(argv[0], argv);
    _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string_view limitText(argv[1]);
    unsigned seconds = 0;
    const auto [end, error] = std::from_chars(limitText.data(), limitText.data() + limitText.size(), seconds);
    if (error != std::errc() || end != limitText.data() + limitText.size() || seconds == 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // SIGCHLD blocked, so that the wait for it below cannot miss it.
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "seqwright-run-timed: fork: %s\n", std::strerror(errno));
        return 2;
    }
    if (child == 0) {
        sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
        RunChild(argv + 2);
    }

    const auto deadline = start + std::chrono::seconds(seconds);
    bool timedOut = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            timedOut = true;
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(nanoseconds / 1000000000),
                            static_cast<long>(nanoseconds % 1000000000)};
        sigtimedwait(&childSignal, nullptr, &wait);
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    if (timedOut) {
        std::printf("timeout");
    } else if (WIFSIGNALED(status)) {
        std::printf("signal-%d", WTERMSIG(status));
    } else {
        std::printf("%d", WEXITSTATUS(status));
    }
    const auto micros = [](const timeval& time) {
        return static_cast<long long>(time.tv_sec) * 1000000 + time.tv_usec;
    };
    std::printf(" %lld %ld %lld %lld\n", static_cast<long long>(elapsed.count()), usage.ru_maxrss,
                micros(usage.ru_utime), micros(usage.ru_stime));
    return 0;
}

// The copy in the kernel as far as it goes, against a stand-in for the
// kernel that refuses, cuts short or is interrupted as the test says.

#include "KernelCopy.h"

#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

namespace seqwright::fs {
namespace {

struct Call {
    std::int64_t fromOffset;
    std::int64_t toOffset;
    std::size_t size;
};

// What the stand-in answers, call by call: a count, or -errno. Past the
// script it copies whatever it is asked for.
struct Script {
    std::vector<long> answers;
    std::vector<Call> calls;
};
Script* gScript = nullptr;

long StandIn(int, std::int64_t fromOffset, int, std::int64_t toOffset, std::size_t size) {
    Script& script = *gScript;
    const std::size_t index = script.calls.size();
    script.calls.push_back({fromOffset, toOffset, size});
    if (index >= script.answers.size()) return static_cast<long>(size);
    const long answer = script.answers[index];
    if (answer >= 0) return answer;
    errno = static_cast<int>(-answer);
    return -1;
}

class KernelCopyTest : public ::testing::Test {
  protected:
    void SetUp() override { gScript = &script; }
    void TearDown() override { gScript = nullptr; }
    std::size_t Copy(std::size_t size) { return CopyAsFarAsItGoes(3, 1000, 4, 50, size, StandIn); }
    Script script;
};

TEST_F(KernelCopyTest, ARefusalCopiesNothingAndAsksOnce) {
    for (const int error : {EXDEV, ENOSYS, EINVAL, EOPNOTSUPP, EBADF, EIO, ENOSPC}) {
        script = {{-error}, {}};
        EXPECT_EQ(Copy(4096), 0u) << "errno " << error;
        EXPECT_EQ(script.calls.size(), 1u) << "errno " << error;
    }
}

TEST_F(KernelCopyTest, ShortCopiesGoOnWhereTheyEndedUntilOneCopiesNothing) {
    script.answers = {100, 50, 0};
    EXPECT_EQ(Copy(4096), 150u);
    ASSERT_EQ(script.calls.size(), 3u);
    EXPECT_EQ(script.calls[1].fromOffset, 1100);
    EXPECT_EQ(script.calls[1].toOffset, 150);
    EXPECT_EQ(script.calls[1].size, 3996u);
    EXPECT_EQ(script.calls[2].fromOffset, 1150);
    EXPECT_EQ(script.calls[2].toOffset, 200);
}

TEST_F(KernelCopyTest, AnErrorAfterAShortCopyKeepsWhatWasCopied) {
    script.answers = {1000, -EXDEV};
    EXPECT_EQ(Copy(4096), 1000u);
}

TEST_F(KernelCopyTest, AnInterruptedCallIsMadeAgain) {
    script.answers = {-EINTR, -EINTR};
    EXPECT_EQ(Copy(4096), 4096u);
    EXPECT_EQ(script.calls.size(), 3u);
}

TEST_F(KernelCopyTest, ARunLargerThanOneCallTakesIsCopiedInPieces) {
    const std::size_t gib = std::size_t{1} << 30;
    EXPECT_EQ(Copy(2 * gib + 7), 2 * gib + 7);
    ASSERT_EQ(script.calls.size(), 3u);
    EXPECT_EQ(script.calls[1].fromOffset, 1000 + static_cast<std::int64_t>(gib));
    EXPECT_EQ(script.calls[2].size, 7u);
}

}  // namespace
}  // namespace seqwright::fs

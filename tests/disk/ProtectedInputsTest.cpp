// Outputs whose names are inputs: the input being repaired under a second
// name (a hard link), a link to it, or another input of the same batch. None
// of them is ever emptied, replaced or changed in mode, and the notices say
// only what happened.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "FileSystem.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "RunObserver.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

namespace stdfs = std::filesystem;
using test::Bytes;
using test::Cat;

struct SkipRecorder final : RunObserver {
    void OnFileSkipped(OutputKind kind, std::int32_t number, const std::string& path,
                       const std::string& why) override {
        skipped.push_back((kind == OutputKind::Fixed ? "fixed " : "sequence ") +
                          std::to_string(number) + " " + path + ": " + why);
    }
    std::vector<std::string> skipped;
};

// One scene per case: on Windows a second name of a read-only file cannot
// be removed between cases.
class ProtectedInputsTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    void Fresh() {
        folder.emplace();
        display = {};
        recorder.skipped.clear();
        input = folder->Write("a.mfb", image);
        other = folder->Write("other.mfb", otherImage);
        stdfs::permissions(test::FromUtf8(input), stdfs::perms::owner_read);
        inputs = {input, other};
        options.observer = &recorder;
    }

    void Link(const std::string& target, const std::string& name) const {
        stdfs::create_hard_link(test::FromUtf8(target), test::FromUtf8(folder->PathOf(name)));
    }
    // A batch of the inputs, this one first.
    RepairResult Repair() { return RepairBatch(inputs).Repair({input, {}, {}}, display, options); }

    void ExpectInputsUnchanged() const {
        EXPECT_EQ(test::ReadBytes(input), image);
        EXPECT_EQ(stdfs::status(test::FromUtf8(input)).permissions() & stdfs::perms::owner_all,
                  stdfs::perms::owner_read);
        EXPECT_EQ(test::ReadBytes(other), otherImage);
    }
    std::string Fixed() const { return folder->PathOf("a FIXED.mfb"); }
    std::string Smf2() const { return folder->PathOf("smf_2.mid"); }
    std::string Smf2Skipped(const std::string& what) const {
        return "Sequence 2 was not saved as \"" + Smf2() + "\": that file is " + what +
               ", which is never written.";
    }
    static constexpr const char* kDroppedWithoutFile =
        "Error found in chunk 2; only 16 tracks. Sequence will be deleted from FIXED file.";

    std::optional<test::TempFolder> folder;
    const Bytes image = Cat({test::Sequence(17, 1), test::Sequence(16, 2), test::Trailer()});
    const Bytes kept = Cat({test::Sequence(17, 1), test::Trailer()});
    const Bytes otherImage = Cat({test::Sequence(17, 7), test::Trailer()});
    std::string input, other;
    std::vector<std::string> inputs;
    RepairOptions options;
    SkipRecorder recorder;
    test::RecordingDisplay display;
};

// A second name of the input, or of another input of the same command.
constexpr struct {
    const char* what;
    bool linkToInput;
    const char* reason;
} kLinkCases[] = {
    {"hard link to the input", true, "the input file itself"},
    {"hard link to another input", false, "another input file"},
};

// The FIXED path names a protected file: the run writes nothing at all, and
// the older "FIXED file" is neither cleared of its mode nor deleted.
TEST_F(ProtectedInputsTest, FixedPathThatIsAnInputFailsBeforeAnythingChanges) {
    for (const auto& c : kLinkCases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Link(c.linkToInput ? input : other, "a FIXED.mfb");
        const RepairResult result = Repair();
        EXPECT_EQ(result.error.code, ErrorCode::OutputIsInput);
        EXPECT_EQ(result.error.text,
                  "The FIXED file \"" + Fixed() + "\" is " + c.reason + "; nothing was written.");
        EXPECT_EQ(recorder.skipped,
                  std::vector<std::string>{"fixed 0 " + Fixed() + ": it is " + c.reason});
        ExpectInputsUnchanged();
        EXPECT_TRUE(stdfs::equivalent(test::FromUtf8(Fixed()),
                                      test::FromUtf8(c.linkToInput ? input : other)));
        EXPECT_FALSE(folder->Exists("smf_2.mid"));
        EXPECT_TRUE(display.events.empty());
    }
}

TEST_F(ProtectedInputsTest, AnotherInputAtTheFixedPathIsNeverReplaced) {
    const std::string named = folder->Write("a FIXED.mfb", otherImage);
    inputs.push_back(named);
    const RepairResult result = Repair();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.text,
              "The FIXED file \"" + Fixed() + "\" is another input file; nothing was written.");
    EXPECT_EQ(test::ReadBytes(named), otherImage);
}

// A sequence file's name that is an input: skipped with one notice, and the
// dropped-sequence notice promises no file.
TEST_F(ProtectedInputsTest, SequenceFileThatIsAnInputIsSkipped) {
    for (const auto& c : kLinkCases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Link(c.linkToInput ? input : other, "smf_2.mid");
        const RepairResult result = Repair();
        ASSERT_TRUE(result.ok) << result.error.text;
        EXPECT_EQ(display.notices,
                  (std::vector<std::string>{Smf2Skipped(c.reason), kDroppedWithoutFile}));
        EXPECT_EQ(recorder.skipped,
                  std::vector<std::string>{"sequence 2 " + Smf2() + ": it is " + c.reason});
        ExpectInputsUnchanged();
        EXPECT_EQ(test::ReadBytes(Fixed()), kept);
    }
}

TEST_F(ProtectedInputsTest, LaterInputNamedLikeASequenceFileIsReadUnchanged) {
    const Bytes good = Cat({test::Sequence(17, 9), test::Trailer()});
    const std::string later = folder->Write("smf_2.mid", good);
    inputs.push_back(later);
    ASSERT_TRUE(Repair().ok);
    EXPECT_EQ(display.notices,
              (std::vector<std::string>{Smf2Skipped("another input file"), kDroppedWithoutFile}));
    EXPECT_EQ(test::ReadBytes(later), good);
    // With nothing protected the same name is an ordinary output again.
    inputs = {};
    ASSERT_TRUE(Repair().ok);
    EXPECT_EQ(test::ReadBytes(later), test::Sequence(16, 2));
}

// Within one batch an output that a repair of an earlier input wrote stays
// that repair's result: a later sequence file of that name is skipped, and a
// later FIXED file of that name stops its repair before anything changes.
TEST_F(ProtectedInputsTest, OutputsOfAnEarlierInputAreNeverReplaced) {
    RepairBatch batch(inputs);
    options.observer = nullptr;
    const RepairResult first = batch.Repair({input, {}, "a.mfb"}, display, options);
    ASSERT_TRUE(first.ok) << first.error.text;
    ASSERT_EQ(batch.Written().size(), 2u);  // smf_2.mid, then the FIXED file
    options.observer = &recorder;
    const std::string earlier = "an output this command wrote for \"a.mfb\"";

    const Bytes later = Cat({test::Sequence(17, 3), test::Sequence(5, 4), test::Trailer()});
    display = {};
    const std::string b = folder->Write("b.mfb", later);
    const RepairResult second = batch.Repair({b, {}, "b.mfb"}, display, options);
    ASSERT_TRUE(second.ok) << second.error.text;
    EXPECT_EQ(display.notices,
              (std::vector<std::string>{
                  "Sequence 2 was not saved as \"" + Smf2() + "\": that file is " + earlier +
                      ", which it does not replace.",
                  "Error found in chunk 2; only 5 tracks. Sequence will be deleted from FIXED "
                  "file."}));
    EXPECT_EQ(recorder.skipped,
              std::vector<std::string>{"sequence 2 " + Smf2() + ": it is " + earlier});
    EXPECT_EQ(test::ReadBytes(Smf2()), test::Sequence(16, 2));
    EXPECT_TRUE(batch.Written().size() == 3 &&
                batch.Written()[2].identity.SameAs(
                    fs::IdentityOfFile(folder->PathOf("b FIXED.mfb"))));

    // "a.bak" has the FIXED name of "a.mfb".
    display = {};
    recorder.skipped.clear();
    const RepairResult third =
        batch.Repair({folder->Write("a.bak", later), {}, "a.bak"}, display, options);
    EXPECT_EQ(third.error.code, ErrorCode::EarlierOutput);
    EXPECT_EQ(third.error.text,
              "The FIXED file \"" + Fixed() + "\" is " + earlier + "; nothing was written.");
    EXPECT_EQ(recorder.skipped,
              std::vector<std::string>{"fixed 0 " + Fixed() + ": it is " + earlier});
    EXPECT_EQ(test::ReadBytes(Fixed()), kept);
    EXPECT_EQ(test::ReadBytes(Smf2()), test::Sequence(16, 2));
    EXPECT_TRUE(display.events.empty());
}

#ifndef _WIN32
// A symbolic link is a name of its own: at the FIXED path it goes, as any
// older FIXED file does; at a sequence path it is never written through.
TEST_F(ProtectedInputsTest, LinksToInputs) {
    stdfs::create_symlink(test::FromUtf8(other), test::FromUtf8(Fixed()));
    stdfs::create_symlink(test::FromUtf8(other), test::FromUtf8(Smf2()));
    const RepairResult result = Repair();
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_FALSE(stdfs::is_symlink(test::FromUtf8(Fixed())));
    EXPECT_EQ(test::ReadBytes(Fixed()), kept);
    EXPECT_EQ(display.notices,
              (std::vector<std::string>{Smf2Skipped("another input file"), kDroppedWithoutFile}));
    ExpectInputsUnchanged();
}
#endif

}  // namespace
}  // namespace seqwright

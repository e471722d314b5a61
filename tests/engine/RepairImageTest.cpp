// The repair on bytes with its outputs in memory: what a front end without
// files gets, linked without any file layer.

#include "RepairImage.h"

#include <gtest/gtest.h>

#include <map>

#include "ChunkBuilder.h"
#include "MemoryOutputs.h"
#include "RecordingDisplay.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

// One committed output reduced to what the tests compare. The defaulted equality checks name and
// bytes, which lets EXPECT_EQ compare whole vectors and so the order too.
struct Named {
    std::string name;
    Bytes bytes;
    bool operator==(const Named&) const = default;
};

std::vector<Named> Committed(const MemoryOutputs& outputs) {
    std::vector<Named> named;
    for (const auto& output : outputs.Outputs()) named.push_back({output.name, output.bytes});
    return named;
}

// GoogleTest builds a new fixture for each test, so outputs, ticks and options set in one test do
// not reach the next.
class RepairImageTest : public ::testing::Test {
  protected:
    // Repeated calls within one test share the same sink and display, so what an earlier call
    // committed is still listed.
    RepairResult Repair(const Bytes& image, const InputNames& names) {
        return RepairImage(image, names, outputs, display, options);
    }

    MemoryOutputs outputs;
    test::RecordingDisplay display;
    RepairOptions options;
    // The repair keeps the sequences with 17 tracks and drops the one with 3. The second argument
    // varies the content, so that s1 and s3 can be told apart.
    const Bytes s1 = test::Sequence(17, 1), s2 = test::Sequence(3, 2), s3 = test::Sequence(17, 3);
};

TEST_F(RepairImageTest, OutputsAreNamedWithoutAFolderAndCommittedInOrder) {
    // With the tick set, the kept sequences get files of their own too; without it only the
    // dropped one does, as the playable copies test shows.
    display.ticked = true;
    const RepairResult result =
        Repair(Cat({s1, s2, s3, test::Trailer()}), NamesBeside("song.mfb", '/'));
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_EQ(result.fixedPath, "song FIXED.mfb");
    // The FIXED file comes last and lacks s2, whose bytes survive in smf_2.mid.
    EXPECT_EQ(Committed(outputs),
              (std::vector<Named>{{"smf_1.mid", s1},
                                  {"smf_2.mid", s2},
                                  {"smf_3.mid", s3},
                                  {"song FIXED.mfb", Cat({s1, s3, test::Trailer()})}}));
    EXPECT_EQ(display.notices,
              (std::vector<std::string>{"Error found in chunk 2; only 3 tracks. Sequence will be "
                                        "deleted from FIXED file but will be retained as file "
                                        "\"smf_2.mid\""}));
}

TEST_F(RepairImageTest, NamesAsTheTextsShowThem) {
    // The first string appears in messages, the second is put straight before smf_1.mid, so it
    // needs its own slash, and the third is used unchanged as the FIXED name.
    const InputNames names{"upload: take.mfb", "take/", "take/take FIXED.mfb"};
    const RepairResult result = Repair(Cat({s2, test::Trailer()}), names);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(outputs.Outputs().size(), 2u);
    EXPECT_EQ(outputs.Outputs()[0].name, "take/smf_1.mid");
    EXPECT_EQ(outputs.Outputs()[1].name, "take/take FIXED.mfb");
    EXPECT_EQ(Repair({}, names).error.text,
              "\"upload: take.mfb\" is empty: there is nothing to repair.");
}

TEST_F(RepairImageTest, PlayableCopiesFollowTheirSequenceFiles) {
    options.playableCopies = true;
    ASSERT_TRUE(Repair(Cat({s1, s2, test::Trailer()}), NamesBeside("a.mfb", '/')).ok);
    std::vector<std::string> names;
    for (const auto& output : outputs.Outputs()) names.push_back(output.name);
    // Sequence 1 is whole and unticked, so only sequence 2 yields a file, with its copy directly
    // after it and before the FIXED file.
    EXPECT_EQ(names, (std::vector<std::string>{"smf_2.mid", "smf_2 playable.mid", "a FIXED.mfb"}));
}

TEST_F(RepairImageTest, AnEmptyInputWritesNothing) {
    const RepairResult result = Repair({}, NamesBeside("a.mfb", '/'));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.code, ErrorCode::EmptyInput);
    EXPECT_EQ(ErrorCodeWord(result.error.code), "empty_input");
    EXPECT_TRUE(outputs.Outputs().empty());
    // The empty image is refused before the display is touched, so no progress is opened that
    // would need closing.
    EXPECT_TRUE(display.events.empty());
}

// A sink that refuses or fails a chosen output, as a disk would.
class FailingOutputs final : public OutputSink {
  public:
    std::string failName;
    OutputFault fault;
    MemoryOutputs kept;
    std::vector<std::string> discarded;

    std::optional<OutputId> Begin(OutputKind kind, const std::string& name,
                                  OutputFault& f) override {
        // A refused Begin hands out no id and leaves kept untouched, so there is nothing to commit
        // or discard for that name.
        if (name == failName && fault.step == OutputStep::Create) {
            f = fault;
            return std::nullopt;
        }
        const auto id = kept.Begin(kind, name, f);
        // Commit and Discard receive only the id, so the name is remembered here for matching
        // against failName.
        names_[*id] = name;
        return id;
    }
    bool Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault& f) override {
        return kept.Write(id, bytes, f);
    }
    bool Commit(OutputId id, OutputFault& f) override {
        // The output stays uncommitted in kept, so it is missing from Outputs() just as a file
        // that was never saved would be.
        if (names_[id] == failName && fault.step == OutputStep::Save) {
            f = fault;
            return false;
        }
        return kept.Commit(id, f);
    }
    std::string Discard(OutputId id) override {
        discarded.push_back(names_[id]);
        return kept.Discard(id);
    }

  private:
    std::map<OutputId, std::string> names_;
};

TEST(RepairImageFailure, EachFailureHasItsCodeAndItsSentence) {
    const Bytes image = Cat({test::Sequence(17, 1), test::Sequence(3, 2), test::Trailer()});
    const InputNames names = NamesBeside("d/a.mfb", '/');
    // Each row pairs an injected fault with the code and full sentence expected. The reason is
    // followed by a full stop and then the fault's last field, which is why " Note." brings its
    // own leading space. A failure to create ends there, while a failure to save adds that the
    // repair was stopped.
    const struct {
        const char* name;
        OutputFault fault;
        ErrorCode code;
        const char* text;
    } cases[] = {
        {"d/a FIXED.mfb",
         {ErrorCode::OutputIsInput, OutputStep::Create, 0, "the input file itself", {}},
         ErrorCode::OutputIsInput,
         "The FIXED file \"d/a FIXED.mfb\" is the input file itself; nothing was written."},
        {"d/a FIXED.mfb",
         {ErrorCode::OutputFailed, OutputStep::Create, 13, "Permission denied", {}},
         ErrorCode::OutputFailed,
         "Could not create the FIXED file \"d/a FIXED.mfb\": Permission denied."},
        {"d/a FIXED.mfb",
         {ErrorCode::OutputFailed, OutputStep::Save, 5, "Input/output error", " Note."},
         ErrorCode::OutputFailed,
         "Could not save the FIXED file as \"d/a FIXED.mfb\": Input/output error. Note. The repair "
         "was stopped and the incomplete FIXED file removed."},
        {"d/smf_2.mid",
         {ErrorCode::OutputFailed, OutputStep::Save, 28, "No space left on device", {}},
         ErrorCode::OutputFailed,
         "Could not save the sequence file as \"d/smf_2.mid\": No space left on device. The "
         "repair was stopped and the incomplete FIXED file removed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new sink for each row, because the row that fails to save the FIXED file has already
        // committed d/smf_2.mid.
        FailingOutputs sink;
        sink.failName = c.name;
        sink.fault = c.fault;
        test::RecordingDisplay display;
        const RepairResult result = RepairImage(image, names, sink, display, {});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.code, c.code);
        EXPECT_EQ(result.error.systemError, c.fault.systemError);
        EXPECT_EQ(result.error.text, c.text);
        // Looking at the last output is enough, as the FIXED file is committed after the sequence
        // files. The empty check comes first because back() on an empty vector is undefined.
        EXPECT_TRUE(sink.kept.Outputs().empty() ||
                    sink.kept.Outputs().back().name != "d/a FIXED.mfb");
    }
}

}  // namespace
}  // namespace seqwright

// seqwright-cli --report and --json on damaged files: the text compared
// whole, the JSON parsed back and compared field by field.

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ChunkBuilder.h"
#include "CliRun.h"
#include "CliApp.h"
#include "FileSystem.h"
#include "TempFolder.h"
#include "VisibleUtf8.h"

namespace seqwright {
namespace {

using nlohmann::json;
using test::Bytes;
using test::Cat;

using test::CliRun;
using test::RunCliWith;

// Every line of standard output, each parsed as one JSON object.
std::vector<json> JsonLines(const std::string& out) {
    // json::parse throws on text that is not one whole JSON value, a blank line included, so a
    // notice or summary that strayed onto standard output fails the test here. Empty output gives
    // an empty vector, which is why callers check the size before they index.
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// Each test gets a folder of its own and the same byte images. In damaged the filler starts at 0,
// s1 at 5, the second header at 394, its tracks at 408, 456 and 474, s3 at 494 and the trailer at
// 915; the end is at 943. The offsets expected below are counted from this layout, so a change in
// the size of one part moves all that follow it.
class ReportTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    // The first 14 bytes are the header chunk, 8 of id and length and 6 of data, which leaves 375
    // bytes of tracks. The headerless cases below cut at that 14.
    const Bytes s1 = test::Sequence(17, 1);  // 389 bytes
    const Bytes s3 = test::Sequence(17, 3);  // 421 bytes
    // Foreign bytes first, a track length too short (37 bytes stepped over),
    // one too long (80 bytes), and a trailer cut short by the end.
    const Bytes damaged = Cat({test::Filler(5), s1, test::Header(),
                               test::ChunkWithLength("MTrk", 3, test::Filler(40)),
                               test::ChunkWithLength("MTrk", 90, test::Filler(10)), test::Track(),
                               s3, test::ChunkWithLength("MPly", 300, test::Filler(20))});
};

// The report follows the summary; the notices before it are the run's own.
std::string ReportPart(const std::string& out) {
    // Cuts after the line break that ends the last line of the summary. Output without a summary
    // comes back whole, so a failed comparison shows all that was printed.
    const auto at = out.find("Header Count: ");
    return at == std::string::npos ? out : out.substr(out.find('\n', at) + 1);
}

// A chunk's end is its offset plus 8 plus its claimed length. The track at 408 claims 3 and so
// ends at 419; the next id is at 456, and 456 - 419 = 37 bytes are stepped over. The track at 456
// claims 90 and so ends at 554; the next id is at 474, so the length is 554 - 474 = 80 too long
// and nothing is stepped over. With the 5 bytes at the start the total is 5 + 37 = 42.
TEST_F(ReportTest, TextReportOfEveryKindOfDamageInTheWalk) {
    const std::string input = folder.Write("damaged.mfb", damaged);
    const CliRun run = RunCliWith({"--report", input});
    // Status 1 means the file was repaired but a sequence was dropped; the error stream stays
    // empty, since nothing failed.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        ReportPart(run.out),
        "Damage report of " + input +
            " (943 bytes):\n"
            "  At 0 (0x0) no known id: foreign bytes begin the file. A scan from 1 (0x1) found "
            "the first id at 5 (0x5): 5 foreign bytes stepped over.\n"
            "  At 419 (0x1A3) no known id: the MTrk chunk at 408 (0x198) claims 3 bytes. A scan "
            "from 409 (0x199) found the next id at 456 (0x1C8), after that place: the length is "
            "too short or foreign bytes follow the chunk; 37 bytes stepped over.\n"
            "  At 554 (0x22A) no known id: the MTrk chunk at 456 (0x1C8) claims 90 bytes. A scan "
            "from 457 (0x1C9) found the next id at 474 (0x1DA), before that place: the length is "
            "80 bytes too long.\n"
            "  Sequence 1 at 5 (0x5), 389 bytes, 17 tracks (its header claims 17): kept in the "
            "FIXED file.\n"
            "  Sequence 2 at 394 (0x18A), 100 bytes, 3 tracks (its header claims 17): dropped, "
            "saved as \"" +
            folder.PathOf("smf_2.mid") +
            "\".\n"
            "  Sequence 3 at 494 (0x1EE), 421 bytes, 17 tracks (its header claims 17): kept in "
            "the FIXED file.\n"
            "  Trailer chunk at 915 (0x393): claims 300 bytes, 28 bytes copied (cut short by the "
            "end of the file).\n"
            "  Totals: 2 sequences kept, 1 dropped; 3 places of damage; 42 bytes stepped over.\n");
}

// In each of these files the last sequence is dropped because no trailer chunk follows it, even in
// open.mfb, where its 2 tracks are just what its header claims.
TEST_F(ReportTest, TextReportOfAnEndWithoutTrailer) {
    struct Case {
        const char* name;
        Bytes image;
        std::vector<std::string> args;
        std::string report;  // with FILE for the input's folder
    };
    // In scan.mfb the chunk at 389 claims 2 bytes and ends at 399, and 427 - 399 = 28 bytes are
    // left without an id; it still counts as the 18th track of sequence 1. In cut.mfb the chunk
    // holds 10 of its 5000 bytes, so 4990 are wanting. That is told as the end of the walk and not
    // counted as a place of damage. The last case ends 5 bytes into a header, too few to hold a
    // track count.
    const Case cases[] = {
        {"scan.mfb",
         Cat({s1, test::ChunkWithLength("MTrk", 2, test::Filler(30))}),
         {},
         " (427 bytes):\n"
         "  At 399 (0x18F) no known id: the MTrk chunk at 389 (0x185) claims 2 bytes. A scan "
         "from 390 (0x186) found no further id: the walk ended there, 28 bytes to the end of the "
         "file stepped over.\n"
         "  Sequence 1 at 0 (0x0), 427 bytes, 18 tracks (its header claims 17), no trailer chunk "
         "follows: dropped, saved as \"FOLDERsmf_1.mid\".\n"
         "  No trailer chunk.\n"
         "  Totals: 0 sequences kept, 1 dropped; 1 place of damage; 28 bytes stepped over.\n"},
        {"cut.mfb",
         Cat({s1, test::Header(), test::ChunkWithLength("MTrk", 5000, test::Filler(10))}),
         {"--create-1-seq"},
         " (421 bytes):\n"
         "  No place where the walk found no known id.\n"
         "  The walk ended: the MTrk chunk at 403 (0x193) claims 5000 bytes, 4990 bytes more "
         "than the file holds: the file is cut short or the length is damaged.\n"
         "  Sequence 1 at 0 (0x0), 389 bytes, 17 tracks (its header claims 17): kept in the FIXED "
         "file, saved as well as \"FOLDERsmf_1.mid\".\n"
         "  Sequence 2 at 389 (0x185), 32 bytes, 1 track (its header claims 17), no trailer "
         "chunk follows: dropped, saved as \"FOLDERsmf_2.mid\".\n"
         "  No trailer chunk.\n"
         "  Totals: 1 sequence kept, 1 dropped; 0 places of damage; 0 bytes stepped over.\n"},
        {"open.mfb",
         Cat({s1, test::Header(2), test::Track(), test::Track()}),
         {},
         " (443 bytes):\n"
         "  No place where the walk found no known id.\n"
         "  The walk ended at the end of the file, after the MTrk chunk at 423 (0x1A7).\n"
         "  Sequence 1 at 0 (0x0), 389 bytes, 17 tracks (its header claims 17): kept in the FIXED "
         "file.\n"
         "  Sequence 2 at 389 (0x185), 54 bytes, 2 tracks (its header claims 2), no trailer "
         "chunk follows: dropped, saved as \"FOLDERsmf_2.mid\".\n"
         "  No trailer chunk.\n"
         "  Totals: 1 sequence kept, 1 dropped; 0 places of damage; 0 bytes stepped over.\n"},
        {"ends in a header.mfb",
         Cat({test::Header(), test::Track(), {'M', 'T', 'h', 'd', 0}}),
         {},
         " (39 bytes):\n"
         "  No place where the walk found no known id.\n"
         "  The walk ended: the MThd chunk at 34 (0x22) is cut short by the end of the file.\n"
         "  Sequence 1 at 0 (0x0), 34 bytes, 1 track (its header claims 17): dropped, saved as "
         "\"FOLDERsmf_1.mid\".\n"
         "  Sequence 2 at 34 (0x22), 5 bytes, 0 tracks (its header claims no track count), no "
         "trailer chunk follows: dropped, saved as \"FOLDERsmf_2.mid\".\n"
         "  No trailer chunk.\n"
         "  Totals: 0 sequences kept, 2 dropped; 0 places of damage; 0 bytes stepped over.\n"},
    };
    for (const auto& c : cases) {
        // A folder for each case, because the cases write sequence files of the same names, such
        // as smf_1.mid.
        test::TempFolder own;
        const std::string input = own.Write(c.name, c.image);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--report");
        args.push_back(input);
        std::string report = c.report;
        // The expected text can't hold the folder's path beforehand, so a marker stands for it.
        // Path() ends in a separator, which is why the marker is followed by the file name at
        // once. The 6 is the marker's length.
        for (auto at = report.find("FOLDER"); at != std::string::npos; at = report.find("FOLDER"))
            report.replace(at, 6, own.Path());
        EXPECT_EQ(ReportPart(RunCliWith(args).out), "Damage report of " + input + report) << c.name;
    }
}

// What the walk could not read as a sequence with a header, or did not look
// at, is never "No damage found": each in the text and in the JSON.
TEST_F(ReportTest, HeaderlessTracksLengthsPastTheEndAndBytesNeverExamined) {
    const Bytes tracks(s1.begin() + 14, s1.end());  // s1 without its header chunk
    // An MThd chunk with no data is 8 bytes long, and with the 407 bytes of tracks from s3 the
    // sequence comes to 415. Its header is present but has no track count, which the report words
    // differently from a header that is missing.
    const Bytes shortHeader = Cat({test::Chunk("MThd", {}), Bytes(s3.begin() + 14, s3.end())});
    struct Case {
        const char* name;
        Bytes image;
        std::vector<std::string> args;
        std::string report;                                // with FILE for the input's folder
        // Only the fields that matter to a case are listed; they are checked in a second run with
        // --json.
        std::vector<std::pair<const char*, json>> fields;  // by JSON pointer
    };
    // Tracks ahead of the first header form sequence 0, which is dropped; when no header follows
    // at all, they are sequence 1 and can be kept. The two cases with length 0xFFFFFFFF differ in
    // what comes later. The chunk at 403 would end at 403 + 8 + 4294967295 = 4294967706, more than
    // 32 bits can hold. If a scan finds an id after it, here at 415, the length is damaged, by
    // 4294967706 - 415 = 4294967291 bytes. If none is found, the walk ends there and no damage is
    // counted.
    const Case cases[] = {
        {"tracks first.mfb",
         Cat({test::Filler(4), test::Track(), test::Track(), s1, test::Trailer()}),
         {"--playable"},
         " (457 bytes):\n"
         "  At 0 (0x0) no known id: foreign bytes begin the file. A scan from 1 (0x1) found the "
         "first id at 4 (0x4): 4 foreign bytes stepped over.\n"
         "  Sequence 0 at 4 (0x4), 40 bytes, 2 tracks (no header chunk): dropped, saved as "
         "\"FOLDERsmf_0.mid\".\n"
         "    Playable copy \"FOLDERsmf_0 playable.mid\": 2 tracks; no header chunk of its own, "
         "so format 1 at 96 ticks per quarter note; track 1: 8 bytes of damage at offset 12 left "
         "out, 0 events resumed, time not restored; track 2: 8 bytes of damage at offset 32 left "
         "out, 0 events resumed, time not restored.\n"
         "  Sequence 1 at 44 (0x2C), 389 bytes, 17 tracks (its header claims 17): kept in the "
         "FIXED file.\n"
         "  Trailer chunk at 433 (0x1B1): claims 16 bytes, 24 bytes copied.\n"
         "  Totals: 1 sequence kept, 1 dropped; 1 place of damage; 4 bytes stepped over.\n",
         {{"/exit_status", 1},
          {"/dropped_count", 1},
          {"/sequences/0/number", 0},
          {"/sequences/0/offset", 4},
          {"/sequences/0/header_tracks", nullptr},
          {"/sequences/0/header_missing", true},
          {"/sequences/0/kept", false},
          {"/sequences/0/playable/0/header_missing", true},
          {"/sequences/1/number", 1},
          {"/sequences/1/header_missing", false}}},
        {"the only sequence headerless.mfb",
         Cat({tracks, test::Trailer()}),
         {},
         " (399 bytes):\n"
         "  No place where the walk found no known id.\n"
         "  Sequence 1 at 0 (0x0), 375 bytes, 17 tracks (no header chunk): kept in the FIXED "
         "file.\n"
         "  Trailer chunk at 375 (0x177): claims 16 bytes, 24 bytes copied.\n"
         "  Totals: 1 sequence kept, 0 dropped; 0 places of damage; 0 bytes stepped over.\n",
         {{"/exit_status", 0},
          {"/sequences/0/header_tracks", nullptr},
          {"/sequences/0/header_missing", true}}},
        {"short header.mfb",
         Cat({s1, shortHeader, test::Trailer()}),
         {},
         " (828 bytes):\n"
         "  No place where the walk found no known id.\n"
         "  Sequence 1 at 0 (0x0), 389 bytes, 17 tracks (its header claims 17): kept in the FIXED "
         "file.\n"
         "  Sequence 2 at 389 (0x185), 415 bytes, 17 tracks (its header claims no track count): "
         "kept in the FIXED file.\n"
         "  Trailer chunk at 804 (0x324): claims 16 bytes, 24 bytes copied.\n"
         "  Totals: 2 sequences kept, 0 dropped; 0 places of damage; 0 bytes stepped over.\n",
         {{"/sequences/1/header_tracks", nullptr}, {"/sequences/1/header_missing", false}}},
        {"after the trailer.mfb",
         Cat({s1, test::Trailer(), s3, test::Trailer(4)}),
         {},
         " (846 bytes):\n"
         "  No place where the walk found no known id.\n"
         "  Sequence 1 at 0 (0x0), 389 bytes, 17 tracks (its header claims 17): kept in the FIXED "
         "file.\n"
         "  Trailer chunk at 389 (0x185): claims 16 bytes, 24 bytes copied.\n"
         "  Not examined: 433 bytes after the trailer chunk, from 413 (0x19D) to the end of the "
         "file.\n"
         "  Totals: 1 sequence kept, 0 dropped; 0 places of damage; 0 bytes stepped over.\n",
         {{"/exit_status", 0}, {"/not_examined", {{"offset", 413}, {"length", 433}}}}},
        {"length past the end.mfb",
         Cat({s1, test::Header(), test::ChunkWithLength("MTrk", 0xFFFFFFFFu, test::Filler(4)),
              Bytes(s3.begin() + 14, s3.end()), test::Trailer()}),
         {},
         " (846 bytes):\n"
         "  Past the end of the file, at 4294967706 (0x10000019A): the MTrk chunk at 403 (0x193) "
         "claims 4294967295 bytes, 4294966860 bytes more than the file holds. A scan from 404 "
         "(0x194) found the next id at 415 (0x19F): the length is damaged, 4294967291 bytes too "
         "long.\n"
         "  Sequence 1 at 0 (0x0), 389 bytes, 17 tracks (its header claims 17): kept in the FIXED "
         "file.\n"
         "  Sequence 2 at 389 (0x185), 433 bytes, 18 tracks (its header claims 17): dropped, "
         "saved as \"FOLDERsmf_2.mid\".\n"
         "  Trailer chunk at 822 (0x336): claims 16 bytes, 24 bytes copied.\n"
         "  Totals: 1 sequence kept, 1 dropped; 1 place of damage; 0 bytes stepped over.\n",
         {{"/damage/0/at", 4294967706},
          {"/damage/0/meaning", "length_past_end"},
          {"/damage/0/claimed_length", 4294967295},
          {"/damage/0/found", 415},
          {"/damage/0/bytes_stepped_over", 0},
          {"/damage/0/bytes_too_long", 4294967291},
          {"/walk_end/how", "trailer"}}},
        {"cut short.mfb",
         Cat({s1, test::Header(), test::ChunkWithLength("MTrk", 0xFFFFFFFFu, test::Filler(4))}),
         {},
         " (415 bytes):\n"
         "  No place where the walk found no known id.\n"
         "  The walk ended: the MTrk chunk at 403 (0x193) claims 4294967295 bytes, 4294967291 "
         "bytes more than the file holds: the file is cut short or the length is damaged.\n"
         "  Sequence 1 at 0 (0x0), 389 bytes, 17 tracks (its header claims 17): kept in the FIXED "
         "file.\n"
         "  Sequence 2 at 389 (0x185), 26 bytes, 1 track (its header claims 17), no trailer chunk "
         "follows: dropped, saved as \"FOLDERsmf_2.mid\".\n"
         "  No trailer chunk.\n"
         "  Totals: 1 sequence kept, 1 dropped; 0 places of damage; 0 bytes stepped over.\n",
         {{"/damage", json::array()},
          {"/walk_end", {{"how", "past_end"}, {"at", 4294967706}, {"chunk", 403}}}}},
    };
    for (const auto& c : cases) {
        test::TempFolder own;
        const std::string input = own.Write(c.name, c.image);
        std::string report = c.report;
        for (auto at = report.find("FOLDER"); at != std::string::npos; at = report.find("FOLDER"))
            report.replace(at, 6, own.Path());
        std::vector<std::string> args = c.args;
        // The report option has to be first, since the JSON run below replaces the first argument
        // and keeps the rest.
        args.insert(args.begin(), "--report");
        args.push_back(input);
        EXPECT_EQ(ReportPart(RunCliWith(args).out), "Damage report of " + input + report) << c.name;

        // The same input is repaired a second time in the same folder, where the files of the
        // first run already stand, and must give the same account.
        args.front() = "--json";
        const auto lines = JsonLines(RunCliWith(args).out);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        for (const auto& [pointer, value] : c.fields) {
            // value() gives its default, a null, when the pointer leads nowhere, so an expected
            // nullptr matches an absent field as well as a null one.
            EXPECT_EQ(lines[0].value(json::json_pointer(pointer), json()), value)
                << c.name << ' ' << pointer;
        }
        // A case that does not list /not_examined must have it null. The pointers are C strings,
        // so one side is made a std::string to compare the text and not the addresses.
        if (std::none_of(c.fields.begin(), c.fields.end(), [](const auto& entry) {
                return entry.first == std::string("/not_examined");
            })) {
            EXPECT_TRUE(lines[0]["not_examined"].is_null()) << c.name;
        }
    }
}

// Without damage and without a dropped sequence the whole report shrinks to one sentence after the
// summary, and the exit status is 0.
TEST_F(ReportTest, SoundFileGetsOneLine) {
    const Bytes sound = Cat({s1, s3, test::Trailer()});
    const std::string input = folder.Write("sound.mfb", sound);
    const CliRun run = RunCliWith({"--report", input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, input + " has been converted to " + folder.PathOf("sound FIXED.mfb") +
                           ".\nTrack Count: 17\nHeader Count: 2\nNo damage found in " + input +
                           ": all 2 sequences are kept in the FIXED file.\n");
}

// What a JSON line claims as written must be there.
void ExpectClaimedFilesExist(const json& line) {
    // A null means that no FIXED file is claimed, so there is nothing to look for. Paths in the
    // JSON are UTF-8 and have to be converted before the file system is asked.
    if (!line["fixed"].is_null()) {
        EXPECT_TRUE(std::filesystem::exists(test::FromUtf8(line["fixed"].get<std::string>())))
            << line["fixed"];
    }
    // A kept sequence may have an empty list of files, which passes; playable copies are in the
    // same list and are checked with the others.
    for (const auto& sequence : line["sequences"]) {
        for (const auto& file : sequence["files"]) {
            EXPECT_TRUE(std::filesystem::exists(test::FromUtf8(file.get<std::string>()))) << file;
        }
    }
}

// The same damage as in the text report, now as fields. --create-1-seq is added so that the kept
// sequences have files to list too.
TEST_F(ReportTest, JsonLineFieldByField) {
    const std::string input = folder.Write("damaged.mfb", damaged);
    const CliRun run = RunCliWith({"--json", "--create-1-seq", input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const json& line = lines[0];
    EXPECT_EQ(line["input"], input);
    EXPECT_EQ(line["fixed"], folder.PathOf("damaged FIXED.mfb"));
    EXPECT_EQ(line["ok"], true);
    EXPECT_TRUE(line["failure"].is_null());
    EXPECT_TRUE(line["failure_code"].is_null());
    EXPECT_EQ(line["exit_status"], 1);
    EXPECT_EQ(line["track_count"], 17);
    // All three headers are counted, the dropped sequence's among them, so header_count is kept
    // plus dropped: 2 + 1.
    EXPECT_EQ(line["header_count"], 3);
    EXPECT_EQ(line["dropped_count"], 1);
    EXPECT_EQ(line["trailer_found"], true);
    EXPECT_EQ(line["file_length"], 943);
    // The notice is the one the text output prints, without its line break. Its path goes through
    // PathForNotice, while the paths under "files" do not.
    EXPECT_EQ(line["notices"],
              json::array({"Error found in chunk 2; only 3 tracks. Sequence will be deleted from "
                           "FIXED file but will be retained as file \"" +
                           fs::PathForNotice(folder.PathOf("smf_2.mid")) + "\""}));
    // The first place has no chunk before it, so the three fields about that chunk are null. For
    // the others scan_from is after_chunk plus 1: the scan goes back to just behind the start of
    // the suspect chunk, which is how it can find an id inside the claimed length, as at 474.
    EXPECT_EQ(line["damage"], json::parse(R"([
        {"at": 0, "after_chunk": null, "after_chunk_id": null, "claimed_length": null,
         "scan_from": 1, "found": 5, "meaning": "foreign_bytes_at_start",
         "bytes_stepped_over": 5, "bytes_too_long": 0},
        {"at": 419, "after_chunk": 408, "after_chunk_id": "MTrk", "claimed_length": 3,
         "scan_from": 409, "found": 456, "meaning": "length_too_short_or_foreign_bytes",
         "bytes_stepped_over": 37, "bytes_too_long": 0},
        {"at": 554, "after_chunk": 456, "after_chunk_id": "MTrk", "claimed_length": 90,
         "scan_from": 457, "found": 474, "meaning": "length_too_long",
         "bytes_stepped_over": 0, "bytes_too_long": 80}])"));
    // When the walk ends at a trailer, both offsets are that of the trailer chunk itself.
    EXPECT_EQ(line["walk_end"], json::parse(R"({"how": "trailer", "at": 915, "chunk": 915})"));
    // Holds what the three sequences have in common. ended_by_trailer is true even for the first
    // two, which end where the next sequence begins; it turns false for a last sequence with no
    // trailer after it.
    const auto sequence = [&](int number, int offset, int length, int tracks, bool kept) {
        return json{{"number", number},
                    {"offset", offset},
                    {"length", length},
                    {"tracks", tracks},
                    {"header_tracks", 17},
                    {"header_missing", false},
                    {"kept", kept},
                    {"ended_by_trailer", true},
                    {"files", {folder.PathOf("smf_" + std::to_string(number) + ".mid")}},
                    {"playable", json::array()},
                    {"skipped", json::array()}};
    };
    EXPECT_EQ(line["sequences"],
              json::array({sequence(1, 5, 389, 17, true), sequence(2, 394, 100, 3, false),
                           sequence(3, 494, 421, 17, true)}));
    EXPECT_EQ(line["skipped"], json::array());
    // claimed_length leaves out the 8 bytes of id and length, written_length counts them: 8 + 20 =
    // 28.
    EXPECT_EQ(line["trailer"],
              json::parse(R"({"offset": 915, "claimed_length": 300, "written_length": 28})"));
    EXPECT_TRUE(line["not_examined"].is_null());
    EXPECT_EQ(line["totals"],
              json::parse(R"({"kept": 2, "dropped": 1, "damage": 3, "bytes_stepped_over": 42})"));
    // Runs last, when the fields it reads have been compared already.
    ExpectClaimedFilesExist(line);
}

// Under its sequence, each playable copy with what it holds; in the JSON the
// same account field by field.
TEST_F(ReportTest, PlayableCopyAccountUnderItsSequence) {
    // Without --create-1-seq a copy is made for the dropped sequence 2. Its tracks start at 408,
    // 456 and 474, and 8 bytes further on, at 416, 464 and 482, their data begin; these are the
    // offsets in the text.
    const std::string input = folder.Write("damaged.mfb", damaged);
    const CliRun text = RunCliWith({"--playable", "--report", input});
    EXPECT_EQ(text.status, 1);
    const std::string report = ReportPart(text.out);
    const std::string copy = folder.PathOf("smf_2 playable.mid");
    // Filler is no event: the tracks are cut before their first byte, but
    // for the last, whose End of Track ends it where its length says.
    EXPECT_NE(report.find("dropped, saved as \"" + folder.PathOf("smf_2.mid") +
                          "\".\n    Playable copy \"" + copy +
                          "\": 3 tracks; track 1 cut short at offset 416; track 2 cut short at "
                          "offset 464; track 3: 8 bytes of damage at offset 482 left out, 0 "
                          "events resumed, time not restored; 37 foreign bytes left "
                          "out.\n  Sequence 3 at "),
              std::string::npos)
        << report;

    // Runs on the same input again, so the files of the text run are written anew under the same
    // names.
    const CliRun jsonRun = RunCliWith({"--playable", "--json", input});
    EXPECT_EQ(jsonRun.status, 1);
    const auto lines = JsonLines(jsonRun.out);
    ASSERT_EQ(lines.size(), 1u);
    // Index 1 is sequence 2, as the numbers start at 1 here.
    const auto& sequence = lines[0]["sequences"][1];
    // The sequence file as found comes first, then the playable copy.
    EXPECT_EQ(sequence["files"], json::array({folder.PathOf("smf_2.mid"), copy}));
    // The 13 cut bytes are the 3 that the first track claims and the 10 that the second one holds.
    // The other 37 bytes of the first track's filler lie past its claimed length and count as
    // foreign. The third track is not cut: its 8 bytes are a gap, so its cut_at is null.
    json expected = json::parse(R"([{
        "format": 1, "division": 96, "original_format": 1, "format_replaced": false,
        "division_replaced": false, "header_missing": false, "header_cut": false,
        "header_id_recovered": false, "header_offset": 394, "foreign_bytes": 37, "cut_bytes": 13, "tracks_left_out": 0, "sequences_apart": [],
        "tracks": [
            {"offset": 408, "events": 0, "id_recovered": false, "length_corrected": false,
             "cut_at": 416, "gaps": [], "header_wiped": false, "time_restored": false,
             "stray_bytes": 0, "statuses_written": 0},
            {"offset": 456, "events": 0, "id_recovered": false, "length_corrected": false,
             "cut_at": 464, "gaps": [], "header_wiped": false, "time_restored": false,
             "stray_bytes": 0, "statuses_written": 0},
            {"offset": 474, "events": 0, "id_recovered": false, "length_corrected": false,
             "cut_at": null, "gaps": [{"at": 482, "length": 8, "events_resumed": 0, "status_restored": null}],
             "header_wiped": false, "time_restored": false, "stray_bytes": 0,
             "statuses_written": 0}]}])");
    // The path depends on the temporary folder, so it can't be part of the literal above and is
    // added here.
    expected[0]["path"] = copy;
    EXPECT_EQ(sequence["playable"], expected);
    ExpectClaimedFilesExist(lines[0]);
}

TEST_F(ReportTest, PlayableCopyOfAHeaderWhoseIdIsSpoiltSaysSo) {
    Bytes spoilt = s1;
    // Turns the id "MThd" into "MThe". The walk no longer knows it as a header, so the tracks
    // after it come before the first known header, that of s3, and are numbered 0.
    spoilt[3] = 'e';
    const std::string input = folder.Write("spoilt.mfb", Cat({spoilt, s3, test::Trailer()}));
    const std::string said = "header chunk recovered from a damaged id at offset 0";
    const CliRun text = RunCliWith({"--playable", "--report", input});
    // The search text stops after the offset, so whatever the line may say about the tracks is
    // left open.
    EXPECT_NE(ReportPart(text.out).find("Playable copy \"" + folder.PathOf("smf_0 playable.mid") +
                                        "\": 17 tracks; " + said),
              std::string::npos)
        << text.out;
    const CliRun jsonRun = RunCliWith({"--playable", "--json", input});
    const auto lines = JsonLines(jsonRun.out);
    ASSERT_EQ(lines.size(), 1u);
    const auto& copy = lines[0]["sequences"][0]["playable"][0];
    // A recovered header is not a missing one: the copy can still read it, so just one of the two
    // flags is set.
    EXPECT_EQ(copy["header_id_recovered"], true);
    EXPECT_EQ(copy["header_offset"], 0);
    EXPECT_EQ(copy["header_missing"], false);
}

// The file that can't be read stands in the middle, which shows that the run goes on to the next
// one and that the JSON lines keep the order of the arguments.
TEST_F(ReportTest, JsonLinePerFileAndNothingElseOnStandardOutput) {
    const std::string sound = folder.Write("sound.mfb", Cat({s1, s3, test::Trailer()}));
    const std::string bad = folder.Write("bad.mfb", damaged);
    const std::string missing = folder.PathOf("missing.mfb");
    const CliRun run = RunCliWith({"--json", sound, missing, bad});
    // The run takes the worst status of its files, 2, and not the 1 of the last one.
    EXPECT_EQ(run.status, 2);
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0]["input"], sound);
    EXPECT_EQ(lines[0]["exit_status"], 0);
    EXPECT_EQ(lines[0]["notices"], json::array());
    EXPECT_EQ(lines[2]["input"], bad);
    EXPECT_EQ(lines[2]["exit_status"], 1);
    // A file that cannot be repaired: its failure, and nothing claimed as written.
    const json& failed = lines[1];
    EXPECT_EQ(failed["input"], missing);
    EXPECT_EQ(failed["ok"], false);
    // rfind with position 0 tests for a prefix. The rest of the message is the reason, whose
    // wording may differ between systems, so it is not compared.
    EXPECT_EQ(failed["failure"].get<std::string>().rfind("Could not read \"" + missing + "\": ", 0),
              0u);
    EXPECT_EQ(failed["failure_code"], "read_failed");
    EXPECT_EQ(failed["exit_status"], 2);
    // Single values are null and lists are empty, but the keys are present all the same, so a
    // reader of the JSON can index them without asking first.
    for (const char* key : {"fixed", "file_length", "walk_end", "trailer"}) {
        EXPECT_TRUE(failed[key].is_null()) << key;
    }
    for (const char* key : {"notices", "damage", "sequences", "skipped"}) {
        EXPECT_EQ(failed[key], json::array()) << key;
    }
    // The failure is told on the error stream too, word for word as in the JSON, with the
    // program's name in front.
    EXPECT_EQ(run.err, "seqwright-cli: " + failed["failure"].get<std::string>() + '\n');
}

TEST_F(ReportTest, RunStoppedByAFailedOutputClaimsNoFixedFile) {
    // A directory under the name of the sequence file makes writing that file fail. Sequence 2 has
    // 3 tracks, is therefore dropped, and needs just this name.
    std::filesystem::create_directory(test::FromUtf8(folder.PathOf("smf_2.mid")));
    const std::string input =
        folder.Write("a.mfb", Cat({s1, test::Sequence(3), s3, test::Trailer()}));
    const CliRun run = RunCliWith({"--json", input});
    EXPECT_EQ(run.status, 2);
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const json& line = lines[0];
    EXPECT_EQ(line["ok"], false);
    EXPECT_NE(line["failure"].get<std::string>().find("smf_2.mid"), std::string::npos);
    EXPECT_EQ(line["failure_code"], "output_failed");
    EXPECT_TRUE(line["fixed"].is_null());
    // The input does have a trailer, but the run stopped at sequence 2 and never reached it. For
    // the same reason s3 is not in the list of sequences.
    EXPECT_TRUE(line["trailer"].is_null());
    EXPECT_EQ(line["walk_end"]["how"], "output_failed");
    ASSERT_EQ(line["sequences"].size(), 1u);  // the one settled before the stop
    EXPECT_EQ(line["sequences"][0]["files"], json::array());
    // The FIXED file must be gone from the folder too, not just absent from the JSON.
    EXPECT_FALSE(folder.Exists("a FIXED.mfb"));
}

// A run stopped at its last sequence, which no trailer follows: the count of
// dropped sequences and the totals agree, and neither counts the unsaved one.
TEST_F(ReportTest, DroppedCountAndTotalsAgreeWhenTheLastSequenceFileFails) {
    // The same obstacle as in the test before, but here sequence 2 is the last and is settled at
    // the end of the file instead of at a following header.
    std::filesystem::create_directory(test::FromUtf8(folder.PathOf("smf_2.mid")));
    const std::string input = folder.Write("a.mfb", Cat({s1, test::Sequence(3)}));
    const auto lines = JsonLines(RunCliWith({"--json", input}).out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["failure_code"], "output_failed");
    // Sequence 2 would have been dropped for its 3 tracks, but a sequence counts as dropped only
    // once its file is saved.
    EXPECT_EQ(lines[0]["dropped_count"], 0);
    EXPECT_EQ(lines[0]["totals"]["dropped"], 0);
}

TEST_F(ReportTest, JsonListsSkippedFilesWithTheirReason) {
    const std::string input =
        folder.Write("bank.mfb", Cat({test::Sequence(16, 1), s3, test::Trailer()}));
    // Another input stands at the name of its sequence file.
    const std::string other = folder.Write("smf_1.mid", s3);
    // The other input comes second, so the run has to know all its inputs before it repairs the
    // first; otherwise it would write over a file it has yet to read.
    const auto lines = JsonLines(RunCliWith({"--json", input, other}).out);
    ASSERT_EQ(lines.size(), 2u);
    const json& first = lines[0]["sequences"][0];
    EXPECT_EQ(first["kept"], false);
    EXPECT_EQ(first["files"], json::array());
    // The outer braces make an array, the next ones its single object, and the inner ones the
    // pairs of key and value.
    EXPECT_EQ(first["skipped"],
              json::array({{{"path", other}, {"reason", "it is another input file"}}}));
    // The bytes are compared as well, since the JSON could report a skip and the file be
    // overwritten all the same.
    EXPECT_EQ(test::ReadBytes(other), s3);
}

// A file of 61 sequences with four kinds of damage put into it by hand: one
// track length 37 bytes too long, one "MTrk" smashed to "MTrK", 81 foreign
// bytes before a header, and the last 700 bytes cut off.
struct HandDamagedFile {
    Bytes image;
    // Offsets in the finished image, by sequence number and by track. Sequences count from 1, so
    // row 0 stays unused; tracks count from 0.
    std::int32_t trackAt[62][17] = {};
    std::int32_t headerAt[62] = {};
    // Where the 81 foreign bytes begin, which is also the end of the last track of sequence 29.
    std::int32_t foreignAt = 0;
    // Taken before the tail is cut off, so it lies past the end of the image.
    std::int32_t trailerAt = 0;
};

// Builds the image front to back and notes each offset just before the part is appended, so the
// test can derive what it expects from these offsets instead of fixed numbers. Damage that changes
// a track is put in before the track is appended and keeps the track's size, so the noted offsets
// hold.
HandDamagedFile HandDamaged() {
    HandDamagedFile file;
    Bytes& image = file.image;
    const auto here = [&] { return static_cast<std::int32_t>(image.size()); };
    for (int k = 1; k <= 61; ++k) {
        if (k == 30) {
            file.foreignAt = here();
            image = Cat({image, test::Filler(81, 9)});
        }
        // Noted after the foreign bytes, so for sequence 30 it is 81 more than foreignAt.
        file.headerAt[k] = here();
        image = Cat({image, test::Header(17)});
        for (int t = 0; t < 17; ++t) {
            file.trackAt[k][t] = here();
            // The size argument runs from 1400 to 2599 and differs from track to track: 1531 for
            // the first track of sequence 1, 1628 for the second. Tracks of unequal length keep a
            // mistaken offset from matching by chance.
            Bytes track = test::Track(1400 + static_cast<std::size_t>((k * 131 + t * 97) % 1200),
                                      static_cast<std::uint8_t>(k + t));
            if (k == 10 && t == 5) {
                // Bytes 4 to 7 of a chunk are its length, high byte first. The true length is the
                // size less the 8 bytes of id and length; 37 is added to the claim, but no byte to
                // the track.
                const Bytes longer =
                    test::BigEndian32(static_cast<std::uint32_t>(track.size() - 8 + 37));
                std::copy(longer.begin(), longer.end(), track.begin() + 4);
            }
            if (k == 6 && t == 3) track[3] = 'K';
            image.insert(image.end(), track.begin(), track.end());
        }
    }
    file.trailerAt = here();
    image = Cat({image, test::Trailer()});
    // The trailer takes 24 of the 700 bytes, so the other 676 are missing from the last track of
    // sequence 61.
    image.resize(image.size() - 700);
    return file;
}

TEST_F(ReportTest, JsonListsEveryPlaceOfDamagePutIntoARealLookingFile) {
    const HandDamagedFile file = HandDamaged();
    const std::string input = folder.Write("disk 7.mfb", file.image);
    const CliRun run = RunCliWith({"--json", input});
    EXPECT_EQ(run.status, 1);
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const json& line = lines[0];
    const auto& at = file.trackAt;
    // The places are listed in the order of the file. The smashed id is reported at the end of the
    // track before it, whose length is sound: only there does the walk miss an id. For the long
    // length, "at" is 37 bytes into the next track, where the claim leads.
    const json damage = json::array({
        // The smashed id: stepped over to the next track.
        {{"at", at[6][3]},
         {"after_chunk", at[6][2]},
         {"after_chunk_id", "MTrk"},
         {"claimed_length", at[6][3] - at[6][2] - 8},
         {"scan_from", at[6][2] + 1},
         {"found", at[6][4]},
         {"meaning", "length_too_short_or_foreign_bytes"},
         {"bytes_stepped_over", at[6][4] - at[6][3]},
         {"bytes_too_long", 0}},
        // The length too long: undone by going back to the next track.
        {{"at", at[10][6] + 37},
         {"after_chunk", at[10][5]},
         {"after_chunk_id", "MTrk"},
         {"claimed_length", at[10][6] - at[10][5] - 8 + 37},
         {"scan_from", at[10][5] + 1},
         {"found", at[10][6]},
         {"meaning", "length_too_long"},
         {"bytes_stepped_over", 0},
         {"bytes_too_long", 37}},
        // The foreign bytes before the header of sequence 30.
        {{"at", file.foreignAt},
         {"after_chunk", at[29][16]},
         {"after_chunk_id", "MTrk"},
         {"claimed_length", file.foreignAt - at[29][16] - 8},
         {"scan_from", at[29][16] + 1},
         {"found", file.headerAt[30]},
         {"meaning", "length_too_short_or_foreign_bytes"},
         {"bytes_stepped_over", 81},
         {"bytes_too_long", 0}},
    });
    EXPECT_EQ(line["damage"], damage);
    // The cut tail: the last track's length reaches past the end.
    EXPECT_EQ(line["file_length"], file.image.size());
    // The last track still claims its full length, so it ends where the trailer began before the
    // cut, 676 bytes past the end of the file. No id can follow, so this is the end of the walk
    // and not a fourth place of damage.
    EXPECT_EQ(line["walk_end"],
              (json{{"how", "past_end"}, {"at", file.trailerAt}, {"chunk", at[61][16]}}));
    EXPECT_TRUE(line["trailer"].is_null());
    EXPECT_EQ(line["header_count"], 61);
    EXPECT_EQ(line["track_count"], 17);
    ASSERT_EQ(line["sequences"].size(), 61u);
    // Two sequences are dropped: 6, which lost a track with the smashed id, and 61, which no
    // trailer follows. Sequence 10 is kept, because going back to the next track id recovered all
    // its tracks.
    for (int k = 1; k <= 61; ++k) {
        const json& sequence = line["sequences"][k - 1];
        EXPECT_EQ(sequence["number"], k);
        EXPECT_EQ(sequence["offset"], file.headerAt[k]);
        EXPECT_EQ(sequence["kept"], k != 6 && k != 61) << k;
        EXPECT_EQ(sequence["ended_by_trailer"], k != 61) << k;
    }
    EXPECT_EQ(line["sequences"][5]["tracks"], 16);
    // Sequence 29 reaches up to the header of 30, so the 81 foreign bytes count as part of it.
    // They do not cost it its place in the FIXED file.
    EXPECT_EQ(line["sequences"][28]["length"], file.headerAt[30] - file.headerAt[29]);
    EXPECT_EQ(line["sequences"][60]["length"], file.image.size() - file.headerAt[61]);
    EXPECT_EQ(line["sequences"][60]["files"], json::array({folder.PathOf("smf_61.mid")}));
    EXPECT_EQ(line["notices"].size(), 2u);
    // 61 sequences less the 2 dropped leave 59. The bytes stepped over are the smashed track and
    // the 81 foreign bytes; the 37 bytes of the long length were claimed but never skipped.
    EXPECT_EQ(line["totals"], (json{{"kept", 59},
                                    {"dropped", 2},
                                    {"damage", 3},
                                    {"bytes_stepped_over", at[6][4] - at[6][3] + 81}}));
}

#ifndef _WIN32
// Left out on Windows, where file names are not plain byte strings and such a name can't be made
// this way.
TEST_F(ReportTest, PathThatIsNotUtf8IsEscapedVisibly) {
    // Latin-1 "café", and a byte no encoding gives.
    const std::string input = folder.Write("caf\xE9 \xFF.mfb", Cat({s1, test::Trailer()}));
    const CliRun run = RunCliWith({"--json", input});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    // The doubled backslashes stand for one each: the path is shown with the four visible
    // characters \xE9 in place of the byte. JSON text must be UTF-8, so the raw byte could not be
    // written.
    EXPECT_EQ(lines[0]["input"], folder.Path() + "caf\\xE9 \\xFF.mfb");
    EXPECT_EQ(lines[0]["fixed"], folder.Path() + "caf\\xE9 \\xFF FIXED.mfb");
}
#endif

TEST(VisibleUtf8, KeepsWellFormedTextAndShowsEveryOtherByte) {
    // Some literals are split because a hex escape in C++ takes in every hex digit that follows:
    // "\x91and" would read the a as part of the number. The second case has characters of two,
    // three and four bytes, which must come through unchanged. In the last one just the stray
    // first byte is escaped, and the x after it stays.
    const std::pair<std::string, std::string> cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"\xC3\x91"
         "and\xC3\xBA \xE6\x97\xA5\xF0\x9F\x8E\xB9",
         "\xC3\x91"
         "and\xC3\xBA \xE6\x97\xA5\xF0\x9F\x8E\xB9"},
        {"a\xFF"
         "b",
         "a\\xFFb"},
        {"\xC0\x80", "\\xC0\\x80"},                    // overlong NUL
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"end \xE6\x97", "end \\xE6\\x97"},            // cut short
        {"\xE6"
         "x",
         "\\xE6x"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(report::VisibleUtf8(bytes), text);
        // dump() throws on a string that is not valid UTF-8, so this shows that the result can go
        // into a JSON line whatever the bytes were.
        EXPECT_NO_THROW((void)json(report::VisibleUtf8(bytes)).dump());
    }
}

TEST(CliHelp, ListsEveryOption) {
    const CliRun run = RunCliWith({"--help"});
    EXPECT_EQ(run.status, 0);
    // Only the presence of each name is checked, so the help text can be reworded freely. FILE is
    // the operand and not an option, but it has to be named as well.
    for (const char* option :
         {"--create-1-seq", "--playable", "--report", "--json", "--help", "--version", "FILE"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace seqwright

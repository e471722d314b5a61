/*
 * Checks how delimited text is split into a list and how a filter text becomes the NUL-separated
 * list a dialog receives. The splitting tests call the static ParseString directly, while the
 * filter tests set the property, run a cancelled dialog and read the list from the record it was
 * shown. Both also cover texts too long for 16-bit positions, which must throw and leave the
 * earlier list in place.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FileDlg.h"
#include "ScriptedDialog.h"

namespace seqwright {
namespace {

using namespace std::string_literals;
using Pieces = std::vector<std::string>;

struct SplitCase {
    std::string text;
    std::string delim;
    Pieces pieces;  // from index 1
};

// A delimiter matches only as a whole and by exact case, and one at the end yields a last empty
// piece. An empty delimiter leaves the text in one piece.
TEST(ParseString, SplitsIntoAListIndexedFromOne) {
    const SplitCase cases[] = {
        {"", "|", {""}},
        {"abc", "|", {"abc"}},
        {"a|b|", "|", {"a", "b", ""}},
        {"a||b", "|", {"a", "", "b"}},
        {"|", "|", {"", ""}},
        {"a<>b<>c", "<>", {"a", "b", "c"}},
        {"a<b>c<>", "<>", {"a<b>c", ""}},
        {"Aa|aA", "a", {"A", "|", "A"}},
        {"a|b", "", {"a|b"}},
    };
    for (const SplitCase& c : cases) {
        Pieces list{"stale", "stale"};
        const std::int16_t count = FileDlg::ParseString(c.text, c.delim, list);
        // Index 0 holds an empty string that the returned count leaves out, so the list has one
        // entry more than the count.
        Pieces expected{""};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(count, static_cast<std::int16_t>(c.pieces.size())) << c.text;
        EXPECT_EQ(list, expected) << c.text;
    }
}

TEST(ParseString, PositionsPastTheSixteenBitLimitThrowAndKeepTheList) {
    const std::string tooLong = std::string(32768, 'x');
    // The last search would have to start at position 32768.
    const std::string endsOnTheLimit = std::string(32766, 'x') + "|";
    for (const std::string& text : {tooLong, endsOnTheLimit}) {
        Pieces list{"", "kept"};
        EXPECT_THROW(FileDlg::ParseString(text, "|", list), std::overflow_error);
        EXPECT_EQ(list, (Pieces{"", "kept"}));
    }

    Pieces list;
    // The longest texts that still work have 32767 characters. Here the delimiter is the 32766th,
    // so the next search starts at 32767 and still fits; one character later it would not.
    EXPECT_EQ(FileDlg::ParseString(std::string(32765, 'x') + "|y", "|", list), 2);
    EXPECT_EQ(list[2], "y");
    EXPECT_EQ(FileDlg::ParseString(std::string(32767, 'x'), "|", list), 1);
}

// The filter list as the dialog receives it.
std::optional<std::string> FilterPassedFor(const std::string& f) {
    test::ScriptedDialog dialogs;
    FileDlg dialog(dialogs);
    dialog.Filter(f);
    dialog.OpenFile();
    return dialogs.seen.lpstrFilter;
}

// Each label and pattern is trimmed at its ends only and followed by a NUL, and one more NUL
// closes the list. With no pair at all, that closing NUL is still passed, unlike the absent filter
// of a new object.
TEST(Filter, TurnsPairsIntoANulSeparatedList) {
    const std::pair<std::string, std::string> cases[] = {
        {"A (*.a)!*.a|B (*.b)!*.b", "A (*.a)\0*.a\0B (*.b)\0*.b\0\0"s},
        {"  All  sequences  !  *.mfb  ", "All  sequences\0*.mfb\0\0"s},
        {"A!", "A\0\0\0"s},
        // The list ends at the first piece that is not a pair.
        {"A!*.a|B|D!*.d", "A\0*.a\0\0"s},
        {"A!*.a|", "A\0*.a\0\0"s},
        {"", "\0"s},
        {"no pair here", "\0"s},
        {"A!b!d", "\0"s},
    };
    for (const auto& [f, list] : cases) EXPECT_EQ(FilterPassedFor(f), list) << f;
}

TEST(Filter, AnOverlongTextThrowsAndKeepsTheList) {
    test::ScriptedDialog dialogs;
    FileDlg dialog(dialogs);
    dialog.Filter("A!*.a");
    // The text opens with a valid pair, so a list replaced piece by piece before the failure would
    // show up as "B" below.
    EXPECT_THROW(dialog.Filter("B!*.b|" + std::string(32767, 'x')), std::overflow_error);
    dialog.OpenFile();
    EXPECT_EQ(dialogs.seen.lpstrFilter, "A\0*.a\0\0"s);
}

}  // namespace
}  // namespace seqwright

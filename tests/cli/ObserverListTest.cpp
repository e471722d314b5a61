// The command line hears one run with two observers: each call reaches both,
// in order, every kind of call included.

#include "ObserverList.h"

#include <gtest/gtest.h>

#include <set>

#include "ChunkBuilder.h"
#include "RecordingDisplay.h"
#include "RecordingObserver.h"
#include "RepairRun.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Cat;

TEST(ObserverList, EveryCallReachesEveryObserver) {
    test::TempFolder folder;
    folder.Write("smf_3.mid", test::Filler(4));
    const std::string other = folder.PathOf("smf_3.mid");
    // Foreign bytes, a dropped sequence, a skipped file, a trailer: every call.
    const std::string input =
        folder.Write("a.mfb", Cat({test::Filler(3), test::Sequence(17, 1), test::Sequence(3, 2),
                                   test::Sequence(2, 3), test::Trailer()}));
    test::RecordingObserver first, second;
    ObserverList both({&first, &second});
    RepairOptions options;
    options.playableCopies = true;
    options.observer = both.OrNull();
    test::RecordingDisplay display;
    ASSERT_TRUE(RepairBatch({other}).Repair({input, {}, {}}, display, options).ok);

    EXPECT_EQ(first.events, second.events);
    std::set<std::string> kinds;
    for (const auto& event : first.events) kinds.insert(event.substr(0, event.find(' ')));
    for (const char* kind : {"start", "chunk", "damage", "end", "written", "skipped", "playable",
                             "sequence", "trailer"}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
}

TEST(ObserverList, NoObserverMakesNoCalls) {
    ObserverList none({});
    EXPECT_EQ(none.OrNull(), nullptr);
}

}  // namespace
}  // namespace seqwright

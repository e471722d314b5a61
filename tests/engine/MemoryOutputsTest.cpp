/*
 * Drives MemoryOutputs through Begin, Write, Commit and Discard and checks what Outputs() then
 * lists. An output is filled through the id Begin returned and shows up only once committed, at
 * the end of the list.
 */
#include "MemoryOutputs.h"

#include <gtest/gtest.h>

namespace seqwright {
namespace {

TEST(MemoryOutputs, OnlyCommittedOutputsInTheOrderCommitted) {
    MemoryOutputs outputs;
    OutputFault fault;
    const std::vector<std::uint8_t> a{1, 2}, b{3};
    // Begun first but committed last, so it must be listed second: the order of Commit counts, not
    // that of Begin.
    const OutputId fixed = *outputs.Begin(OutputKind::Fixed, "F", fault);
    const OutputId first = *outputs.Begin(OutputKind::Sequence, "one", fault);
    outputs.Write(first, a, fault);
    // The run's bytes are appended like written ones: b, then a below, gives 3, 1, 2.
    outputs.WriteInputRun(fixed, b, 7, fault);
    outputs.Commit(first, fault);
    const OutputId dropped = *outputs.Begin(OutputKind::Sequence, "two", fault);
    outputs.Write(dropped, b, fault);
    EXPECT_EQ(outputs.Discard(dropped), "");  // nothing of it is left
    outputs.Write(fixed, a, fault);
    outputs.Commit(fixed, fault);
    ASSERT_EQ(outputs.Outputs().size(), 2u);
    EXPECT_EQ(outputs.Outputs()[0].name, "one");
    EXPECT_EQ(outputs.Outputs()[0].bytes, a);
    EXPECT_EQ(outputs.Outputs()[1].name, "F");
    EXPECT_EQ(outputs.Outputs()[1].bytes, (std::vector<std::uint8_t>{3, 1, 2}));
}

TEST(MemoryOutputs, ANameCommittedAgainReplacesTheEarlierOutput) {
    MemoryOutputs outputs;
    OutputFault fault;
    // The list goes x, then x y, then y x: the second x removes the first and joins at the end.
    for (const char* name : {"x", "y", "x"}) {
        const OutputId id = *outputs.Begin(OutputKind::Sequence, name, fault);
        outputs.Write(id, std::vector<std::uint8_t>{static_cast<std::uint8_t>(name[0])}, fault);
        outputs.Commit(id, fault);
    }
    ASSERT_EQ(outputs.Outputs().size(), 2u);
    EXPECT_EQ(outputs.Outputs()[0].name, "y");
    EXPECT_EQ(outputs.Outputs()[1].name, "x");
    const OutputId again = *outputs.Begin(OutputKind::Sequence, "y", fault);
    outputs.Commit(again, fault);
    EXPECT_EQ(outputs.Outputs()[1].name, "y");
    EXPECT_TRUE(outputs.Outputs()[1].bytes.empty());
}

}  // namespace
}  // namespace seqwright

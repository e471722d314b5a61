/*
 * Pins how bytes become a number: the offset says where to start, the optional count how many
 * bytes to take, and a value past the signed 32-bit maximum is clamped, not wrapped.
 */
#include "ByteWork.h"

#include <gtest/gtest.h>

#include "ChunkBuilder.h"

namespace seqwright {
namespace {

TEST(ReadBigEndian, FirstByteIsMostSignificant) {
    const test::Bytes image{0x00, 0x12, 0x34, 0x56, 0x78, 0xFF};
    EXPECT_EQ(ByteWork::ReadBigEndian(image, 1), 0x12345678);
    EXPECT_EQ(ByteWork::ReadBigEndian(image, 0), 0x00123456);
    // Two bytes from offset 4 give 0x78 * 256 + 0xFF; without a count, four are read.
    EXPECT_EQ(ByteWork::ReadBigEndian(image, 4, 2), 0x78FF);
    EXPECT_EQ(ByteWork::ReadBigEndian(image, 5, 1), 0xFF);
    EXPECT_EQ(ByteWork::ReadBigEndian(image, 3, 3), 0x5678FF);
}

TEST(ReadBigEndian, LargestSignedValueAndBeyondDoNotFail) {
    EXPECT_EQ(ByteWork::ReadBigEndian(test::Bytes{0x7F, 0xFF, 0xFF, 0xFF}, 0), 0x7FFFFFFF);
    // No image reaches that far, so the walk ends on it.
    EXPECT_EQ(ByteWork::ReadBigEndian(test::Bytes{0x80, 0x00, 0x00, 0x00}, 0), 0x7FFFFFFF);
    EXPECT_EQ(ByteWork::ReadBigEndian(test::Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 0), 0x7FFFFFFF);
}

}  // namespace
}  // namespace seqwright

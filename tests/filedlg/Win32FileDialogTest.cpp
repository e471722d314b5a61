#include <gtest/gtest.h>

#include <string>

#include "Win32FileDialog.h"

namespace seqwright {
namespace {

TEST(Win32FileDialog, TurnsTheNameOffsetIntoUtf8Bytes) {
    // "C:\Müsik\": 9 UTF-16 units, 10 bytes.
    EXPECT_EQ(Utf8OffsetOf(L"C:\\M\u00fcsik\\a.mfb", 9), 10);
    // A letter outside the first plane takes two units and four bytes.
    EXPECT_EQ(Utf8OffsetOf(L"C:\\\U0001F3B5\\a.mfb", 6), 8);
    EXPECT_EQ(Utf8OffsetOf(std::wstring(L"C:\\S\0a\0b\0\0", 10), 5), 5);
}

}  // namespace
}  // namespace seqwright

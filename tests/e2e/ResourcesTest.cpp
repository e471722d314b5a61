// What the program file itself carries: version information and its icon,
// read back as Explorer would.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Driver.h"
#include "SeqwrightExe.h"
#include "SeqwrightVersion.h"

namespace seqwright::e2e {
namespace {

// Reads a file's version block once and answers queries from that copy. Pointers from Query point
// into the copy, so they hold no longer than this object. An empty buffer means that loading
// failed, and Loaded must be checked before any query.
class VersionInfo {
  public:
    explicit VersionInfo(const std::wstring& path) {
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) return;
        data_.resize(size);
        // Emptied again on failure, so that a buffer of zeros does not pass for a loaded block.
        if (!::GetFileVersionInfoW(path.c_str(), 0, size, data_.data())) data_.clear();
    }
    bool Loaded() const { return !data_.empty(); }

    // The length is in bytes for the fixed part and the translation table, but in characters for a
    // string. A null result means that the block has no such entry.
    const void* Query(const std::wstring& block, UINT* length = nullptr) const {
        void* value = nullptr;
        UINT size = 0;
        if (!::VerQueryValueW(data_.data(), block.c_str(), &value, &size)) return nullptr;
        if (length) *length = size;
        return value;
    }
    std::wstring String(const std::wstring& name) const {
        UINT length = 0;
        // The table's name is the language 0409 followed by the code page in hexadecimal: 04B0 is
        // 1200, the same pair the translation entry has to hold.
        const auto* text =
            static_cast<const wchar_t*>(Query(L"\\StringFileInfo\\040904B0\\" + name, &length));
        if (!text) return L"(missing)";
        // The reported length can include the closing null, so the text is cut at the first null
        // within it.
        return std::wstring(text, wcsnlen(text, length));
    }

  private:
    std::vector<BYTE> data_;
};

TEST(SeqwrightFile, CarriesTheVersionInformation) {
    const VersionInfo info(WindowsPath(Widen(SeqwrightExe())));
    ASSERT_TRUE(info.Loaded()) << "no version information in " << SeqwrightExe();

    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(info.Query(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The project version's four fields, 1.0.0.2 as 0x00010000 0x00000002.
    const DWORD versionMS = SEQWRIGHT_VERSION_MAJOR << 16 | SEQWRIGHT_VERSION_MINOR;
    const DWORD versionLS = SEQWRIGHT_VERSION_PATCH << 16 | SEQWRIGHT_VERSION_TWEAK;
    EXPECT_EQ(fixed->dwFileVersionMS, versionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, versionLS);
    EXPECT_EQ(fixed->dwProductVersionMS, versionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, versionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    // The low word names the Windows interface and the high word the system beneath it; masking
    // lets VOS_NT_WINDOWS32 pass as well.
    EXPECT_EQ(fixed->dwFileOS & 0xFFFFu, static_cast<DWORD>(VOS__WINDOWS32));

    // U.S. English with the Unicode code page, and nothing else.
    const auto* translation =
        static_cast<const WORD*>(info.Query(L"\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    // One pair of language and code page is two words of 2 bytes; a second pair would make it 8.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    // Major, minor in two digits, the last field in four: "1.00.0002".
    char versionText[32];
    std::snprintf(versionText, sizeof versionText, "%d.%02d.%04d", SEQWRIGHT_VERSION_MAJOR,
                  SEQWRIGHT_VERSION_MINOR, SEQWRIGHT_VERSION_TWEAK);
    const std::pair<const wchar_t*, std::string> strings[] = {
        {L"FileVersion", versionText},          {L"ProductVersion", versionText},
        {L"ProductName", "Seqwright"},          {L"InternalName", "Seqwright"},
        {L"OriginalFilename", "Seqwright.exe"},
    };
    for (const auto& [name, expected] : strings) {
        EXPECT_EQ(Narrow(info.String(name)), expected) << Narrow(name);
    }
}

#pragma pack(push, 2)
// Has to match the resource byte for byte. Packed to 2, an entry takes 14 bytes; with the usual
// alignment sizeof would be 16, and the copy below would read past the entry.
struct IconGroupEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    // Resource id of the image itself, where an .ico file would hold an offset.
    WORD id;
};
struct IconGroupHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

TEST(SeqwrightFile, CarriesOneSixteenPixelIconInTwentyFourBits) {
    const std::wstring path = WindowsPath(Widen(SeqwrightExe()));
    // Mapped as data: its resources can be read, but none of its code runs.
    const HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const HRSRC groupInfo = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_NE(groupInfo, nullptr) << "no icon group 1";
    // The pointer leads into the mapped module and needs no release of its own, but it must not be
    // used after FreeLibrary.
    const auto* group = static_cast<const BYTE*>(::LockResource(::LoadResource(module, groupInfo)));
    ASSERT_NE(group, nullptr);
    IconGroupHeader header;
    std::memcpy(&header, group, sizeof(header));
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, 1);
    IconGroupEntry entry;
    std::memcpy(&entry, group + sizeof(header), sizeof(entry));
    EXPECT_EQ(entry.width, 16);
    EXPECT_EQ(entry.height, 16);
    EXPECT_EQ(entry.bitCount, 24);

    // The image itself: 24-bit colour, and the 1-bit mask doubling its height.
    const HRSRC imageInfo = ::FindResourceW(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
    ASSERT_NE(imageInfo, nullptr);
    const auto* image = static_cast<const BYTE*>(::LockResource(::LoadResource(module, imageInfo)));
    ASSERT_NE(image, nullptr);
    BITMAPINFOHEADER bitmap;
    std::memcpy(&bitmap, image, sizeof(bitmap));
    EXPECT_EQ(bitmap.biWidth, 16);
    EXPECT_EQ(bitmap.biHeight, 32);
    EXPECT_EQ(bitmap.biBitCount, 24);
    const DWORD colourBytes = 16 * 16 * 3;
    const DWORD maskBytes = 16 * 4;  // rows of 16 bits padded to 32
    // 40 bytes of header, 768 of colour and 64 of mask make 872. An image of 24 bits has no colour
    // table, so nothing else lies between them.
    EXPECT_EQ(::SizeofResource(module, imageInfo), sizeof(bitmap) + colourBytes + maskBytes);
    ::FreeLibrary(module);
}

}  // namespace
}  // namespace seqwright::e2e

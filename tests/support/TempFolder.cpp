/*
 * Gives a test a folder of its own under the system's temporary directory and deletes it, contents
 * included, on destruction. Paths are UTF-8 strings on the outside and become filesystem paths
 * only where the file system is called. File contents go through ReadBytes and WriteBytes, which
 * report trouble as GoogleTest failures.
 */
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

namespace seqwright::test {

std::filesystem::path FromUtf8(const std::string& path) {
    // From char8_t text the path is decoded as UTF-8 on every platform; a plain char string would
    // be read in the native encoding, which on Windows need not be UTF-8.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

namespace {

std::string ToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    std::random_device random;
    // The random number tells apart test processes running at once, the counter the folders within
    // one process.
    root_ = std::filesystem::temp_directory_path() /
            ("seqwright-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Read-only leftovers must not keep the folder alive.
    for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root_, ignored);
}

std::string TempFolder::Path() const {
    // Ends in a separator, so PathOf can simply append the name.
    return ToUtf8(root_) + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string TempFolder::PathOf(const std::string& name) const { return Path() + name; }

std::string TempFolder::Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = PathOf(name);
    WriteBytes(path, bytes);
    return path;
}

bool TempFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(FromUtf8(PathOf(name)));
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        names.push_back(ToUtf8(entry.path().filename()));
    }
    // Directory iteration has no specified order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(FromUtf8(path), std::ios::binary);
    // EXPECT lets the function go on, so an unreadable file fails the test and yields empty bytes.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // ASSERT returns from this function only: the caller carries on, and Write still returns the
    // path.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace seqwright::test

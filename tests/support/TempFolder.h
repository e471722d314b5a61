#pragma once
// A fresh folder per test, removed afterwards, with small file helpers.

#include <filesystem>
#include <string>

#include "ChunkBuilder.h"

namespace seqwright::test {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path as UTF-8, ending in the platform's separator.
    std::string Path() const;
    // name (UTF-8) inside the folder.
    std::string PathOf(const std::string& name) const;
    std::string Write(const std::string& name, const Bytes& bytes) const;
    bool Exists(const std::string& name) const;
    // Names of every entry, sorted.
    std::vector<std::string> Names() const;

    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
};

std::filesystem::path FromUtf8(const std::string& path);
Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace seqwright::test

#include "PathParts.h"

#include "FileSystem.h"

namespace seqwright::MFB {

std::string FileNamePart(std::string_view path, char separator) {
    const auto last = path.rfind(separator);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string FolderPart(std::string_view path, char separator) {
    const auto last = path.rfind(separator);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

namespace {

// Drops the last n characters, counting a UTF-8 sequence as one character so
// that a name is never cut inside a letter. Names of n characters or fewer
// are kept whole: cutting them to nothing would give unrelated inputs
// ("song", "tune") one FIXED name.
std::string_view DropLastCharacters(std::string_view text, int n) {
    auto end = text.size();
    for (int dropped = 0; dropped < n; ++dropped) {
        if (end == 0) return text;
        --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return end == 0 ? text : text.substr(0, end);
}

}  // namespace

std::string FixedPathFor(std::string_view inputPath, char separator) {
    const std::string name = FileNamePart(inputPath, separator);
    return FolderPart(inputPath, separator) + std::string(DropLastCharacters(name, 4)) +
           " FIXED.mfb";
}

void DeleteFileIfExists(const std::string& path) {
    if (!fs::IsOrdinaryFile(path)) return;
    fs::RemoveClearingReadOnly(path);
}

}  // namespace seqwright::MFB

#include "OutputNames.h"

#include "Utf8.h"

namespace seqwright {

namespace {

// Drops the last n characters, counting a UTF-8 sequence as one character so
// that a name is never cut inside a letter. Names of n characters or fewer
// are kept whole: cutting them to nothing would give unrelated inputs
// ("song", "tune") one FIXED name.
std::string_view DropLastCharacters(std::string_view text, int n) {
    const std::size_t end = utf8::StartOfLastCharacters(text, n);
    return end == 0 ? text : text.substr(0, end);
}

std::string Numbered(std::string_view folder, std::int32_t number, std::string_view end) {
    std::string name(folder);
    name.append("smf_").append(std::to_string(number)).append(end);
    return name;
}

}  // namespace

std::string FixedPathFor(std::string_view inputPath, char separator) {
    const std::string name = MFB::FileNamePart(inputPath, separator);
    return MFB::FolderPart(inputPath, separator) + std::string(DropLastCharacters(name, 4)) +
           " FIXED.mfb";
}

std::string SequenceFileName(std::string_view folder, std::int32_t number) {
    return Numbered(folder, number, ".mid");
}

std::string PlayableCopyName(std::string_view folder, std::int32_t number) {
    return Numbered(folder, number, " playable.mid");
}

bool IsSequenceOutputName(std::string_view name) {
    return name.starts_with("smf_") && name.ends_with(".mid");
}

std::string PartialName(std::string_view finalName, std::string_view token) {
    std::string name(finalName);
    name.append(kPartialMark).append(token);
    return name;
}

std::string_view FinalNameOfPartial(std::string_view name) {
    const auto mark = name.rfind(kPartialMark);
    if (mark == std::string_view::npos) return {};
    const std::string_view token = name.substr(mark + kPartialMark.size());
    const bool isToken = token.size() == kPartialTokenLength &&
                         token.find_first_not_of(kPartialTokenLetters) == std::string_view::npos;
    return isToken ? name.substr(0, mark) : std::string_view();
}

InputNames NamesBeside(std::string_view inputPath, char separator) {
    return {std::string(inputPath), MFB::FolderPart(inputPath, separator),
            FixedPathFor(inputPath, separator)};
}

}  // namespace seqwright

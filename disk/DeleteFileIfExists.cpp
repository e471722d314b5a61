/*
 * Removes one file by path, passing over whatever is not ordinary.
 */
#include "DeleteFileIfExists.h"

#include "FileSystem.h"

namespace seqwright::MFB {

void DeleteFileIfExists(const std::string& path) {
    if (!fs::IsOrdinaryFile(path)) return;
    fs::RemoveClearingReadOnly(path);
}

}  // namespace seqwright::MFB

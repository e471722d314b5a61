#pragma once
// DeleteFileIfExists of the module MFB (see engine/PathParts.h for how the
// module is split): the one of its calls that touches a file.

#include <string>

namespace seqwright::MFB {

// Deletes an ordinary file (not a folder, not hidden, not system; read-only
// counts), clearing its attributes first where the system needs that
// (fs::RemoveClearingReadOnly). Every failure is passed over.
void DeleteFileIfExists(const std::string& path);

}  // namespace seqwright::MFB

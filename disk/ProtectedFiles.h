#pragma once
// The files no output of a run may replace, empty or change in any way: the
// input being repaired and the other inputs of the same batch. They are told
// by identity, so a second name (a hard link) or a link does not hide them.

#include <string>
#include <vector>

#include "FileSystem.h"

namespace seqwright {

enum class Protection { None, Input, OtherInput };

class ProtectedFiles {
  public:
    ProtectedFiles() = default;
    // The other inputs are looked up now; one that is missing protects nothing.
    ProtectedFiles(fs::FileIdentity input, const std::vector<std::string>& otherInputs);

    // The entry at the path is itself a protected file (a link is not followed).
    Protection OfEntry(const std::string& path) const;
    // The entry, or the file a link there leads to, is a protected file.
    Protection OfEntryOrTarget(const std::string& path) const;

  private:
    Protection Of(const fs::FileIdentity& identity) const;

    fs::FileIdentity input_;
    std::vector<fs::FileIdentity> others_;
};

// The end of a sentence about an output that was not written because of it:
// "the input file itself", "another input file".
std::string WhatItIs(Protection protection);

}  // namespace seqwright

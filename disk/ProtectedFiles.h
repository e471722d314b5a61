#pragma once
// The files no output of a run may replace, empty or change in any way: the
// input being repaired, the other inputs of the same batch, and the outputs
// that the batch wrote for earlier inputs other than this very file. They
// are told by identity, so a second name (a hard link) or a link does not
// hide them.

#include <string>
#include <vector>

#include "FileSystem.h"
#include "RepairError.h"

namespace seqwright {

// A file that an earlier repair of the same batch left in place.
struct EarlierOutput {
    fs::FileIdentity identity;
    std::string input;  // the input it was written for, as the user named it
    // That input's file: a repair of the same file again may replace it.
    fs::FileIdentity inputFile;
};

enum class Protection { None, Input, OtherInput, EarlierOutput };

// Which protected file an output's path names.
struct Clash {
    Protection kind = Protection::None;
    // For an earlier output: the input it was written for, as shown.
    std::string owner;

    bool Any() const { return kind != Protection::None; }
};

class ProtectedFiles {
  public:
    ProtectedFiles() = default;
    // otherInputs: the identities of the batch's inputs, looked up by the
    // caller (one that is unknown protects nothing).
    ProtectedFiles(fs::FileIdentity input, std::vector<fs::FileIdentity> otherInputs,
                   std::vector<EarlierOutput> earlierOutputs = {});

    // The entry at the path is itself a protected file (a link is not followed).
    Clash OfEntry(const std::string& path) const;
    // The entry, or the file a link there leads to, is a protected file.
    Clash OfEntryOrTarget(const std::string& path) const;

  private:
    Clash Of(const fs::FileIdentity& identity) const;

    fs::FileIdentity input_;
    std::vector<fs::FileIdentity> others_;
    std::vector<EarlierOutput> earlier_;
};

// What the file is, for a sentence about an output that was not written
// because of it: "the input file itself", "another input file", "an output
// this command wrote for "a.mfb"".
std::string WhatItIs(const Clash& clash);
// The code of an output refused for it: OutputIsInput or EarlierOutput.
ErrorCode CodeOf(const Clash& clash);

}  // namespace seqwright

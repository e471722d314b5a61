/*
 * Tells whether a path an output would take names a file that must survive, by comparing the
 * identity found there with the stored ones. Both path queries look the identity up afresh and
 * hand it to Of; WhatItIs and CodeOf turn the resulting Clash into wording and an error code. No
 * method changes the stored lists, so outputs written later need a new object.
 */
#include "ProtectedFiles.h"

#include <algorithm>

namespace seqwright {

ProtectedFiles::ProtectedFiles(fs::FileIdentity input, std::vector<fs::FileIdentity> otherInputs,
                               std::vector<EarlierOutput> earlierOutputs)
    : input_(input), others_(std::move(otherInputs)), earlier_(std::move(earlierOutputs)) {}

Clash ProtectedFiles::Of(const fs::FileIdentity& identity) const {
    // Tested first because the other inputs may include this one, as in the list RepairBatch
    // builds; it would otherwise be reported as OtherInput.
    if (identity.SameAs(input_)) return {Protection::Input, {}};
    for (const auto& other : others_) {
        if (identity.SameAs(other)) return {Protection::OtherInput, {}};
    }
    // The latest first: the file of an output that the same input's repair
    // again replaced is gone, and a newer file may have its identity.
    const auto latest = std::find_if(earlier_.rbegin(), earlier_.rend(), [&](const auto& output) {
        return identity.SameAs(output.identity);
    });
    if (latest != earlier_.rend()) return {Protection::EarlierOutput, latest->input};
    return {};
}

Clash ProtectedFiles::OfEntry(const std::string& path) const {
    return Of(fs::IdentityOfEntry(path));
}

Clash ProtectedFiles::OfEntryOrTarget(const std::string& path) const {
    Clash entry = OfEntry(path);
    return entry.Any() ? entry : Of(fs::IdentityOfFile(path));
}

std::string WhatItIs(const Clash& clash) {
    switch (clash.kind) {
        case Protection::Input:
            return "the input file itself";
        case Protection::EarlierOutput:
            return "an output this command wrote for \"" + clash.owner + '"';
        case Protection::OtherInput:
        case Protection::None:
            break;
    }
    return "another input file";
}

ErrorCode CodeOf(const Clash& clash) {
    // Kind None also gives OutputIsInput, so ask only once Any() is true.
    return clash.kind == Protection::EarlierOutput ? ErrorCode::EarlierOutput
                                                   : ErrorCode::OutputIsInput;
}

}  // namespace seqwright

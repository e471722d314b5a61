/*
 * Tells whether a path leads to a file that an output must not replace, comparing file identities
 * rather than the text of paths. The constructor looks up the other inputs once; each query then
 * looks up its own path and goes through the same comparison.
 */
#include "ProtectedFiles.h"

namespace seqwright {

ProtectedFiles::ProtectedFiles(fs::FileIdentity input, const std::vector<std::string>& otherInputs,
                               std::vector<EarlierOutput> earlierOutputs)
    : input_(input), earlier_(std::move(earlierOutputs)) {
    for (const auto& path : otherInputs) {
        const fs::FileIdentity identity = fs::IdentityOfFile(path);
        if (identity.known) others_.push_back(identity);
    }
}

// The first match wins: a file that is both the input and an earlier output is reported as the
// input.
Clash ProtectedFiles::Of(const fs::FileIdentity& identity) const {
    if (identity.SameAs(input_)) return {Protection::Input, {}};
    for (const auto& other : others_) {
        if (identity.SameAs(other)) return {Protection::OtherInput, {}};
    }
    for (const auto& output : earlier_) {
        if (identity.SameAs(output.identity)) return {Protection::EarlierOutput, output.input};
    }
    return {};
}

Clash ProtectedFiles::OfEntry(const std::string& path) const {
    return Of(fs::IdentityOfEntry(path));
}

Clash ProtectedFiles::OfEntryOrTarget(const std::string& path) const {
    Clash entry = OfEntry(path);
    // What a link leads to is looked up only when the entry itself clashes with nothing.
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
    // None ends here too, so the text holds only for a clash that was found.
    return "another input file";
}

std::string WhyItStays(const Clash& clash) {
    return clash.kind == Protection::EarlierOutput ? "which it does not replace"
                                                   : "which is never written";
}

}  // namespace seqwright

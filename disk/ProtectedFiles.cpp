/*
 * Looks up the identity behind a path and compares it with the input's first, then with the other
 * inputs', so a file that is both counts as the input.
 */
#include "ProtectedFiles.h"

namespace seqwright {

ProtectedFiles::ProtectedFiles(fs::FileIdentity input, const std::vector<std::string>& otherInputs)
    : input_(input) {
    for (const auto& path : otherInputs) {
        const fs::FileIdentity identity = fs::IdentityOfFile(path);
        // A path whose identity is unknown has nothing to be matched by later.
        if (identity.known) others_.push_back(identity);
    }
}

Protection ProtectedFiles::Of(const fs::FileIdentity& identity) const {
    if (identity.SameAs(input_)) return Protection::Input;
    for (const auto& other : others_) {
        if (identity.SameAs(other)) return Protection::OtherInput;
    }
    return Protection::None;
}

Protection ProtectedFiles::OfEntry(const std::string& path) const {
    return Of(fs::IdentityOfEntry(path));
}

Protection ProtectedFiles::OfEntryOrTarget(const std::string& path) const {
    const Protection entry = OfEntry(path);
    // The entry's own match wins; the target is looked up only when there is none.
    return entry != Protection::None ? entry : Of(fs::IdentityOfFile(path));
}

std::string WhatItIs(Protection protection) {
    return protection == Protection::Input ? "the input file itself" : "another input file";
}

}  // namespace seqwright

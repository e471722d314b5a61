/*
 * Chooses the wording of a failure: a fixed phrase for each condition the file layer found itself,
 * otherwise the reason text the failure carries.
 */
#include "FailureReason.h"

namespace seqwright {

std::string ReasonOf(const fs::Failure& failure) {
    using Found = fs::Failure::Found;
    // With no default, a Found value without a case here also ends at failure.reason, and
    // compilers can warn about it.
    switch (failure.found) {
        case Found::Nothing:
            break;
        case Found::Folder:
            return "it is a folder, not a file";
        case Found::NotOrdinary:
            return "it is not an ordinary file";
        case Found::TooLarge:
            return "it is larger than allowed";
        case Found::NoMemory:
            return "there is not enough memory to load it";
        case Found::Shrunk:
            return "the file became shorter while it was read";
        case Found::NameTaken:
            return "another run took the name";
        case Found::ReadOnly:
            return "a read-only file of that name is in the way";
    }
    return failure.reason;
}

}  // namespace seqwright

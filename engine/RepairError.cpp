/*
 * Gives a failure its two textual forms, a fixed word looked up by code and a sentence joined from
 * its parts, without keeping any state.
 */
#include "RepairError.h"

namespace seqwright {

std::string_view ErrorCodeWord(ErrorCode code) {
    switch (code) {
        case ErrorCode::None:
            return "none";
        case ErrorCode::EmptyInput:
            return "empty_input";
        case ErrorCode::NotOrdinaryFile:
            return "not_ordinary_file";
        case ErrorCode::TooLarge:
            return "too_large";
        case ErrorCode::ReadFailed:
            return "read_failed";
        case ErrorCode::OutputFailed:
            return "output_failed";
        case ErrorCode::OutputIsInput:
            return "output_is_input";
        case ErrorCode::EarlierOutput:
            return "earlier_output";
        case ErrorCode::NotMidi:
            return "not_midi";
        case ErrorCode::NotRepairable:
            return "not_repairable";
    }
    // Reached only by a value outside the enumerators, such as a cast integer: each enumerator
    // returns above.
    return "unknown";
}

std::string CouldNotText(std::string_view action, std::string_view path, std::string_view reason) {
    std::string text = "Could not ";
    // The full stop is added here, so a reason ending in its own would show two; quotes inside
    // path are not escaped.
    text.append(action).append(" \"").append(path).append("\": ").append(reason).append(".");
    return text;
}

}  // namespace seqwright

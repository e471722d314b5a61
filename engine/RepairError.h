#pragma once
// Why a repair, or one of its outputs, failed: a code a program can act on,
// the system's own error number where the system gave one, and the plain
// words a user reads.

#include <string>
#include <string_view>

namespace seqwright {

enum class ErrorCode {
    None,
    EmptyInput,       // the input holds no byte
    NotOrdinaryFile,  // a folder, a device, a FIFO: no file to read
    TooLarge,         // 2 GiB or more
    ReadFailed,       // the input could not be read (memory included)
    OutputFailed,     // an output could not be created, written or saved
    OutputIsInput,    // an output's name is an input file, never written
    EarlierOutput,    // an output's name is an output of an earlier input of the batch
    NotMidi,          // a file given as a MIDI file holds no MIDI chunk
    NotRepairable,    // a MIDI file with no track that could be read
};

struct RepairError {
    ErrorCode code = ErrorCode::None;
    int systemError = 0;  // errno or GetLastError; 0 when the system gave none
    std::string text;

    bool Failed() const { return code != ErrorCode::None; }
};

// An output refused, not failed: its name is a file that stays as it is.
constexpr bool IsRefusal(ErrorCode code) {
    return code == ErrorCode::OutputIsInput || code == ErrorCode::EarlierOutput;
}

// The code's stable lower-case word ("empty_input", "output_failed", ...),
// as the JSON gives it.
std::string_view ErrorCodeWord(ErrorCode code);

// "Could not <action> "<path>": <reason>.", the one form of every such
// sentence: action is "read", "create the FIXED file", "save the playable
// copy as", ...
std::string CouldNotText(std::string_view action, std::string_view path, std::string_view reason);

}  // namespace seqwright

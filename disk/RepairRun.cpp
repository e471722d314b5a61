#include "RepairRun.h"

#include "DiskOutputs.h"
#include "FileSystem.h"
#include "OutputNames.h"
#include "ProtectedFiles.h"

namespace seqwright {

namespace {

RepairError ReadError(const std::string& inputPath, const fs::Failure& failure) {
    using Kind = fs::Failure::Kind;
    if (failure.kind == Kind::TooLarge) return InputTooLarge(inputPath);
    const ErrorCode code =
        failure.kind == Kind::NotOrdinary ? ErrorCode::NotOrdinaryFile : ErrorCode::ReadFailed;
    return {code, failure.systemError, CouldNotText("read", inputPath, failure.reason)};
}

}  // namespace

RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options) {
    const InputNames names = NamesBeside(inputPath);

    // The input is loaded before the older FIXED file goes, so that an input
    // that cannot be read leaves every file as it was.
    fs::InputImage loaded;
    fs::FileIdentity input;
    const fs::Failure load = fs::LoadWholeFile(inputPath, kLargestInput, loaded, input);
    if (load.Failed()) {
        RepairResult failed;
        failed.fixedPath = names.fixed;
        failed.error = ReadError(inputPath, load);
        return failed;
    }
    const ProtectedFiles protect(input, options.protectedPaths);
    DiskOutputs outputs(loaded, protect);
    return RepairImage(loaded.Bytes(), names, outputs, display, options);
}

}  // namespace seqwright

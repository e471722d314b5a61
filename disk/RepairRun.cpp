#include "RepairRun.h"

#include "DiskOutputs.h"
#include "FileSystem.h"
#include "OutputNames.h"
#include "ProtectedFiles.h"

namespace seqwright {

RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options) {
    const InputNames names = NamesBeside(inputPath);

    // The input is loaded before the older FIXED file goes, so that an input
    // that cannot be read leaves every file as it was.
    fs::InputImage loaded;
    fs::FileIdentity input;
    std::string reason;
    RepairResult failed;
    failed.fixedPath = names.fixed;
    switch (fs::LoadWholeFile(inputPath, kLargestInput, loaded, input, reason)) {
        case fs::LoadStatus::Failed:
            failed.error = {ErrorCode::ReadFailed, 0, CouldNotText("read", inputPath, reason)};
            return failed;
        case fs::LoadStatus::TooLarge:
            failed.error = InputTooLarge(inputPath);
            return failed;
        case fs::LoadStatus::Ok:
            break;
    }
    const ProtectedFiles protect(input, options.protectedPaths);
    DiskOutputs outputs(loaded, protect);
    return RepairImage(loaded.Bytes(), names, outputs, display, options);
}

}  // namespace seqwright

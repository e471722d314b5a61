#pragma once
// The outputs of a repair as files beside the input, under the rules of
// the file: each is written under a temporary name, synced and renamed
// (OutputFile); the FIXED file, begun first, first clears what killed runs
// left (PartialFiles) and the older FIXED file; no output replaces a
// protected input (ProtectedFiles); runs of the input are copied from its
// file in the kernel where the system can.

#include <memory>
#include <vector>

#include "FileSystem.h"
#include "OutputFile.h"
#include "OutputSink.h"
#include "ProtectedFiles.h"

namespace seqwright {

class DiskOutputs final : public OutputSink {
  public:
    // The image and the protected files must outlive the outputs.
    DiskOutputs(const fs::InputImage& image, const ProtectedFiles& protect)
        : image_(image), protect_(protect) {}

    std::optional<OutputId> Begin(OutputKind kind, const std::string& name,
                                  OutputFault& fault) override;
    bool Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault& fault) override;
    bool WriteInputRun(OutputId id, std::span<const std::uint8_t> run, std::int64_t inputOffset,
                       OutputFault& fault) override;
    bool Commit(OutputId id, OutputFault& fault) override;
    std::string Discard(OutputId id) override;
    std::string NameForNotice(const std::string& name) const override;

  private:
    struct Output {
        OutputKind kind = OutputKind::Fixed;
        OutputFile file;
        std::int64_t written = 0;
    };
    Output& At(OutputId id) { return *outputs_.at(id); }
    // The file's fault; after a failed open or commit of the FIXED file,
    // with a word on an older FIXED file still there.
    OutputFault FaultOf(const Output& output, bool tellOfOlderFixed) const;

    const fs::InputImage& image_;
    const ProtectedFiles& protect_;
    std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace seqwright

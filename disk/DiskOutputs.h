#pragma once
// The outputs of a repair as files beside the input, under the rules of
// the file: each is written under a temporary name, synced and renamed
// (OutputFile); the FIXED file, begun first, first clears what killed runs
// left (PartialFiles) and the older FIXED file; no output replaces a
// protected file (ProtectedFiles); runs of the input are copied from its
// file in the kernel where the system can.
//
// The repair names its outputs as the user is shown them: in the folder as
// the user wrote it (shownFolder), which stands for the folder the files are
// in (folder).

#include <memory>
#include <optional>
#include <vector>

#include "FileSystem.h"
#include "OutputFile.h"
#include "OutputSink.h"
#include "ProtectedFiles.h"

namespace seqwright {

class DiskOutputs final : public OutputSink {
  public:
    // The image and the protected files must outlive the outputs. folder:
    // the input's folder as the files are found in it; shownFolder: as the
    // names of the outputs begin, when that is not folder.
    DiskOutputs(const fs::InputImage& image, const ProtectedFiles& protect, std::string folder,
                std::optional<std::string> shownFolder)
        : image_(image),
          protect_(protect),
          folder_(std::move(folder)),
          shownFolder_(std::move(shownFolder)) {}

    std::optional<OutputId> Begin(OutputKind kind, const std::string& name,
                                  OutputFault& fault) override;
    bool Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault& fault) override;
    bool WriteInputRun(OutputId id, std::span<const std::uint8_t> run, std::int64_t inputOffset,
                       OutputFault& fault) override;
    bool Commit(OutputId id, OutputFault& fault) override;
    std::string Discard(OutputId id) override;
    std::string NameForNotice(const std::string& name) const override;

    // Every output committed so far, as the files it left.
    const std::vector<fs::FileIdentity>& Committed() const { return committed_; }

    // A path in the input's folder in the form the user is shown it, and back.
    std::string Shown(const std::string& path) const;
    std::string PathOf(const std::string& name) const;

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
    std::string folder_;
    std::optional<std::string> shownFolder_;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<fs::FileIdentity> committed_;
};

}  // namespace seqwright

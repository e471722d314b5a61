#include "DiskOutputs.h"

#include <algorithm>
#include <string_view>

#include "DeleteFileIfExists.h"
#include "PartialFiles.h"
#include "PathParts.h"

namespace seqwright {

namespace {

// Below this a sequence file is written from the image: the kernel's copy
// pays off only on large runs.
constexpr std::size_t kCopySequenceAtLeast = std::size_t{1} << 20;

// An older FIXED file that could not be removed at the start is still at the
// FIXED path when the new one cannot take its place: the user must not take
// it for this repair.
std::string OlderFixedFileNote(const std::string& fixedPath) {
    return fs::IsOrdinaryFile(fixedPath) ? " The older FIXED file there could not be removed; it "
                                           "is not the result of this repair."
                                         : "";
}

}  // namespace

std::string DiskOutputs::Shown(const std::string& path) const {
    if (!shownFolder_ || !std::string_view(path).starts_with(folder_)) return path;
    return *shownFolder_ + path.substr(folder_.size());
}

std::string DiskOutputs::PathOf(const std::string& name) const {
    if (!shownFolder_ || !std::string_view(name).starts_with(*shownFolder_)) return name;
    return folder_ + name.substr(shownFolder_->size());
}

OutputFault DiskOutputs::FaultOf(const Output& output, bool tellOfOlderFixed) const {
    OutputFault fault = output.file.Fault();
    if (tellOfOlderFixed && output.kind == OutputKind::Fixed &&
        fault.code == ErrorCode::OutputFailed) {
        fault.note = OlderFixedFileNote(output.file.Path());
    }
    return fault;
}

std::optional<OutputId> DiskOutputs::Begin(OutputKind kind, const std::string& name,
                                           OutputFault& fault) {
    const std::string path = PathOf(name);
    if (kind == OutputKind::Fixed) {
        // What killed runs left behind goes first, so that a run that fails
        // now leaves no more than it found.
        RemovePartialOutputs(folder_, MFB::FileNamePart(path), protect_);
        // The older FIXED file goes, unless that name is a protected file (a
        // second name of it): then neither its mode nor its bytes may
        // change. What still stands there afterwards is checked again when
        // the new one is opened.
        if (const Clash entry = protect_.OfEntry(path); entry.Any()) {
            fault = {CodeOf(entry), OutputStep::Create, 0, WhatItIs(entry), {}};
            return std::nullopt;
        }
        MFB::DeleteFileIfExists(path);
    }
    auto output = std::make_unique<Output>();
    output->kind = kind;
    if (!output->file.Open(path, protect_)) {
        fault = FaultOf(*output, true);
        return std::nullopt;
    }
    // The FIXED file's kept runs are the bulk of a run's bytes. A sequence
    // file is most often one short write from the image; a large one (the
    // tracks of a file with no header, a huge dropped sequence) is copied
    // as the FIXED file is. A playable copy is never a run of the input.
    if (kind == OutputKind::Fixed) output->file.CopyRunsFrom(image_);
    if (kind == OutputKind::Sequence) output->file.CopyRunsFrom(image_, kCopySequenceAtLeast);
    const auto slot = std::find(outputs_.begin(), outputs_.end(), nullptr);
    if (slot != outputs_.end()) {
        *slot = std::move(output);
        return static_cast<OutputId>(slot - outputs_.begin());
    }
    outputs_.push_back(std::move(output));
    return outputs_.size() - 1;
}

bool DiskOutputs::Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault& fault) {
    Output& output = At(id);
    if (!output.file.WriteAt(output.written, bytes)) {
        fault = FaultOf(output, false);
        return false;
    }
    output.written += static_cast<std::int64_t>(bytes.size());
    return true;
}

bool DiskOutputs::WriteInputRun(OutputId id, std::span<const std::uint8_t> run,
                                std::int64_t inputOffset, OutputFault& fault) {
    Output& output = At(id);
    if (!output.file.WriteInputRunAt(output.written, run, inputOffset)) {
        fault = FaultOf(output, false);
        return false;
    }
    output.written += static_cast<std::int64_t>(run.size());
    return true;
}

bool DiskOutputs::Commit(OutputId id, OutputFault& fault) {
    Output& output = At(id);
    if (!output.file.Commit()) {
        // Left for Discard, which removes the temporary file.
        fault = FaultOf(output, true);
        return false;
    }
    committed_.push_back(output.file.Identity());
    outputs_.at(id).reset();
    return true;
}

std::string DiskOutputs::Discard(OutputId id) {
    Output& output = At(id);
    std::string left = output.file.Discard() ? std::string() : Shown(output.file.PartialPath());
    outputs_.at(id).reset();
    return left;
}

std::string DiskOutputs::NameForNotice(const std::string& name) const {
    return fs::PathForNotice(name);
}

}  // namespace seqwright

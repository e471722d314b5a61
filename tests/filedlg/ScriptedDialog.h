#pragma once
// A dialog service that keeps the record it was shown and answers as scripted:
// a chosen text written over the start of the file buffer, as the common
// dialog writes it, or a cancel.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "FileDialogService.h"

namespace seqwright::test {

class ScriptedDialog final : public FileDialogService {
  public:
    // text carries its own closing NUL(s); offset is the (first) name's.
    void Choose(std::string text, std::uint16_t offset) {
        text_ = std::move(text);
        offset_ = offset;
    }
    void Cancel() { text_.reset(); }

    bool Show(DialogKind kind, DialogRecord& record) override {
        ++shown;
        lastKind = kind;
        seen = record;
        if (!text_) return false;
        if (record.lpstrFile.size() < text_->size()) record.lpstrFile.resize(text_->size());
        std::copy(text_->begin(), text_->end(), record.lpstrFile.begin());
        record.nFileOffset = offset_;
        return true;
    }

    int shown = 0;
    DialogKind lastKind = DialogKind::Open;
    DialogRecord seen;

  private:
    std::optional<std::string> text_;
    std::uint16_t offset_ = 0;
};

}  // namespace seqwright::test

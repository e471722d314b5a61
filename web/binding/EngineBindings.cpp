// The engine as the page's worker calls it: repair(name, bytes, options,
// onPercent) gives a plain object of the result (see PageRepair.h), its
// outputs in ArrayBuffers of their own, ready to be transferred;
// repairInput(name, input, options, receiver, onPercent) the same of a
// PageInput the worker filled, its outputs handed to the receiver as written;
// isMidiFileName(name) whether either repairs that name as a MIDI file;
// isOwnOutputName(name) whether it is one a repair writes, which a folder's
// walk leaves out.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MidiRun.h"
#include "OutputNames.h"
#include "PageRepair.h"
#include "StreamedOutputs.h"

namespace seqwright::web {

namespace {

using emscripten::val;

std::vector<std::uint8_t> BytesOf(const val& array) {
    std::vector<std::uint8_t> bytes(array["length"].as<std::size_t>());
    // One copy straight into the module's memory, not element by element.
    val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
    return bytes;
}

// A copy outside the module's memory, which may move when it grows, in a
// buffer of its own that the worker can transfer.
val BufferOf(const std::vector<std::uint8_t>& bytes) {
    const val view(emscripten::typed_memory_view(bytes.size(), bytes.data()));
    return view.call<val>("slice")["buffer"];
}

val ArrayOf(const std::vector<std::string>& texts) {
    val array = val::array();
    for (const auto& text : texts) array.call<void>("push", text);
    return array;
}

val OrNull(const std::optional<std::string>& text) { return text ? val(*text) : val::null(); }

val TextsOf(const report::FindingTexts& texts) {
    val object = val::object();
    object.set("damage", ArrayOf(texts.damage));
    object.set("walkEnd", OrNull(texts.walkEnd));
    val sequences = val::array();
    for (const auto& sequence : texts.sequences) {
        val entry = val::object();
        entry.set("text", sequence.text);
        entry.set("copies", ArrayOf(sequence.copies));
        sequences.call<void>("push", entry);
    }
    object.set("sequences", sequences);
    object.set("otherSkipped", ArrayOf(texts.otherSkipped));
    object.set("trailer", texts.trailer);
    object.set("notExamined", OrNull(texts.notExamined));
    object.set("totals", texts.totals);
    return object;
}

val ObjectOf(const PageResult& page) {
    val result = val::object();
    result.set("kind", page.kind);
    result.set("ok", page.ok);
    result.set("failure", page.ok ? val::null() : val(page.failure));
    result.set("failureCode", page.failureCode ? val(*page.failureCode) : val::null());
    result.set("lines", ArrayOf(page.lines));
    result.set("reportLines", ArrayOf(page.reportLines));
    result.set("reportJson", page.reportJson);
    result.set("fixedName", page.fixedName);
    result.set("sound", page.sound);
    result.set("findingTexts", TextsOf(page.findingTexts));
    val outputs = val::array();
    for (const auto& output : page.outputs) {
        val entry = val::object();
        entry.set("name", output.name);
        entry.set("bytes", BufferOf(output.bytes));
        outputs.call<void>("push", entry);
    }
    result.set("outputs", outputs);
    return result;
}

// The input in the module's memory, filled by the worker a piece at a time
// straight from the file: no whole copy of it is ever held in JavaScript.
// Its bytes go as soon as the repair is done with them.
class PageInput {
  public:
    explicit PageInput(std::size_t length) : bytes_(length) {}
    // A view of the bytes, to be filled; a new one each time, since a view
    // goes stale when the module's memory grows.
    val View() { return val(emscripten::typed_memory_view(bytes_.size(), bytes_.data())); }
    std::vector<std::uint8_t> Take() { return std::exchange(bytes_, {}); }

  private:
    std::vector<std::uint8_t> bytes_;
};

PageOptions OptionsOf(const val& options) {
    PageOptions page;
    page.create1Seq = options["create1Seq"].as<bool>();
    page.playable = options["playable"].as<bool>();
    return page;
}

// An unexpected failure (no memory left, say) comes back as {error}, never
// as a C++ exception the caller cannot read.
template <typename Run>
val Guarded(const val& onPercent, Run run) {
    try {
        const std::function<void(int)> percent = [&onPercent](int value) {
            if (onPercent.typeOf().as<std::string>() == "function") onPercent(value);
        };
        return run(percent);
    } catch (const std::exception& failure) {
        val error = val::object();
        error.set("error", std::string(failure.what()));
        return error;
    }
}

val Repair(const std::string& name, const val& bytes, const val& options, const val& onPercent) {
    return Guarded(onPercent, [&](const std::function<void(int)>& percent) {
        return ObjectOf(RepairForPage(name, BytesOf(bytes), OptionsOf(options), percent));
    });
}

// The outputs go to the receiver as they are written (StreamedOutputs.h),
// and the result has none.
val RepairInput(const std::string& name, PageInput& input, const val& options, const val& receiver,
                const val& onPercent) {
    return Guarded(onPercent, [&](const std::function<void(int)>& percent) {
        const std::vector<std::uint8_t> bytes = input.Take();
        StreamedOutputs sink(receiver);
        val result = ObjectOf(RepairForPage(name, bytes, OptionsOf(options), percent, sink));
        return result;
    });
}

}  // namespace

EMSCRIPTEN_BINDINGS(seqwright) {
    emscripten::function("repair", &Repair);
    emscripten::class_<PageInput>("PageInput")
        .constructor<std::size_t>()
        .function("view", &PageInput::View);
    emscripten::function("repairInput", &RepairInput);
    // The command line's rule of which names are MIDI files, for the page's own checks.
    emscripten::function("isMidiFileName", emscripten::optional_override([](const std::string& name) {
                             return midifile::IsMidiFileName(name);
                         }));
    emscripten::function("isOwnOutputName", emscripten::optional_override([](const std::string& name) {
                             return IsOwnOutputName(name);
                         }));
}

}  // namespace seqwright::web

// The engine as the page's worker calls it: repair(name, bytes, options,
// onPercent) gives a plain object of the result (see PageRepair.h), its
// outputs in ArrayBuffers of their own, ready to be transferred.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "PageRepair.h"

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

val TextsOf(const cli::FindingTexts& texts) {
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
    result.set("ok", page.ok);
    result.set("failure", page.ok ? val::null() : val(page.failure));
    result.set("failureCode", page.failureCode ? val(*page.failureCode) : val::null());
    result.set("lines", ArrayOf(page.lines));
    result.set("reportLines", ArrayOf(page.reportLines));
    result.set("reportJson", page.reportJson);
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

// An unexpected failure (no memory left, say) comes back as {error}, never
// as a C++ exception the caller cannot read.
val Repair(const std::string& name, const val& bytes, const val& options, const val& onPercent) {
    try {
        PageOptions page;
        page.create1Seq = options["create1Seq"].as<bool>();
        page.playable = options["playable"].as<bool>();
        const std::function<void(int)> percent = [&onPercent](int value) {
            if (onPercent.typeOf().as<std::string>() == "function") onPercent(value);
        };
        return ObjectOf(RepairForPage(name, BytesOf(bytes), page, percent));
    } catch (const std::exception& failure) {
        val error = val::object();
        error.set("error", std::string(failure.what()));
        return error;
    }
}

}  // namespace

EMSCRIPTEN_BINDINGS(seqwright) { emscripten::function("repair", &Repair); }

}  // namespace seqwright::web

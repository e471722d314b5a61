// Times whole repairs through the real windows of Seqwright.exe, driven as
// a user drives them, with the end-to-end driver:
//   seqwright-gui-bench SEQWRIGHT_EXE REPETITIONS FILE...
// For each file, from the moment its Open dialog has gone to the moment the
// summary shows, the notices answered as they come. A fresh program for each
// run; the runs of the files interleaved, the outputs removed between runs and
// not timed. Prints the median (min-max) of each file and, for two files, the
// difference of the second's median from the first's.
// Exit status: 0 done, 2 a run failed.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Driver.h"

namespace {

using namespace seqwright::e2e;
using Clock = std::chrono::steady_clock;

struct Input {
    std::filesystem::path path;
    std::vector<double> milliseconds;
};

// The repair's outputs beside the input: its FIXED file and sequence files.
void RemoveOutputs(const std::filesystem::path& input) {
    std::error_code ignored;
    const std::filesystem::path folder = input.parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::wstring name = entry.path().filename().wstring();
        const bool sequenceFile =
            name.rfind(L"smf_", 0) == 0 && entry.path().extension() == L".mid";
        const bool fixedFile = name.size() > 10 && name.ends_with(L" FIXED.mfb");
        if (sequenceFile || fixedFile) std::filesystem::remove(entry.path(), ignored);
    }
}

// One repair of `input` through the windows; the time in ms, or a negative
// value when a step failed (said on stderr).
double TimeOneRepair(const std::wstring& exe, const std::filesystem::path& input) {
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "seqwright-gui-bench: %s (%ls)\n", what, input.c_str());
        return -1.0;
    };
    Process app = Process::Launch(exe, input.parent_path().wstring());
    if (!app.Started()) return fail("cannot start the program");
    const HWND main = WaitForWindow(app, L"SeqwrightMain", L"ASR-X Seqwright");
    if (main == nullptr || !Sync(main)) return fail("no main window");
    const HWND fix = DescendantById(main, 104);
    const HWND close = DescendantById(main, 105);
    if (fix == nullptr || close == nullptr) return fail("the main window lacks its buttons");

    PostClick(fix);
    const auto dialog = WaitForOpenDialog(app);
    if (!dialog) return fail("no Open dialog");
    if (!ChooseInOpenDialog(*dialog, WindowsPath(input.wstring()))) {
        return fail("the Open dialog did not take the file");
    }
    const auto start = Clock::now();
    HWND answered = nullptr;
    // A notice for each dropped sequence, then the summary; a minute is far
    // beyond any run measured here.
    const auto deadline = start + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        const auto box = WaitForMessageBox(app, kWindowTimeout, answered);
        if (!box) return fail("no message box");
        answered = box->window;
        const bool summary =
            std::find(box->buttons.begin(), box->buttons.end(), IDNO) != box->buttons.end();
        if (summary) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (box->text.find(L"has been converted") == std::wstring::npos) {
                return fail("the repair failed");
            }
            if (!Answer(*box, IDNO)) return fail("the summary did not close");
            PostClick(close);
            if (!app.WaitForExit(kWindowTimeout)) return fail("the program did not end");
            return ms;
        }
        if (!Answer(*box, IDOK)) return fail("a notice did not close");
    }
    return fail("no summary within a minute");
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fputs("usage: seqwright-gui-bench SEQWRIGHT_EXE REPETITIONS FILE...\n", stderr);
        return 2;
    }
    const std::wstring exe = argv[1];
    const int repetitions = std::max(1, _wtoi(argv[2]));
    std::vector<Input> inputs;
    for (int i = 3; i < argc; ++i)
        inputs.push_back({std::filesystem::path(WindowsPath(argv[i])), {}});

    // One untimed run each: the program, Wine's libraries and the inputs
    // are then warm for every timed run alike.
    for (const Input& input : inputs) {
        if (TimeOneRepair(exe, input.path) < 0) return 2;
        RemoveOutputs(input.path);
    }
    for (int rep = 0; rep < repetitions; ++rep) {
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            Input& input = inputs[rep % 2 ? inputs.size() - 1 - k : k];
            const double ms = TimeOneRepair(exe, input.path);
            RemoveOutputs(input.path);
            if (ms < 0) return 2;
            input.milliseconds.push_back(ms);
        }
    }

    std::printf("%-40s %10s %18s\n", "through the windows, ms", "median", "min-max");
    for (const Input& input : inputs) {
        const auto [low, high] =
            std::minmax_element(input.milliseconds.begin(), input.milliseconds.end());
        std::printf("%-40ls %10.0f %11.0f-%.0f\n", input.path.filename().c_str(),
                    Median(input.milliseconds), *low, *high);
    }
    if (inputs.size() == 2) {
        std::printf("%-40s %10.0f\n", "difference (second - first)",
                    Median(inputs[1].milliseconds) - Median(inputs[0].milliseconds));
    }
    return 0;
}

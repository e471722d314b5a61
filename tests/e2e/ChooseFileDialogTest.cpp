// MFB::ChooseFile with the system's real Open dialog: the probe program shows
// it with the program's own arguments and writes down what came back.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Driver.h"
#include "TempFolder.h"

namespace seqwright::e2e {
namespace {

struct ProbeRun {
    test::TempFolder folder;
    std::string resultFile = folder.PathOf("chosen.txt");
    std::optional<Process> probe;

    ProbeRun() {
        probe.emplace(Process::Launch(Widen(CHOOSEFILE_PROBE_EXE), Widen(folder.Path()),
                                      L"\"" + Widen(resultFile) + L"\""));
    }
    // What the probe wrote: ChooseFile's result in UTF-8.
    std::string Result() const {
        if (!folder.Exists("chosen.txt")) return "(nothing written)";
        const test::Bytes bytes = test::ReadBytes(resultFile);
        return std::string(bytes.begin(), bytes.end());
    }
};

void ExpectTheProgramsDialog(const OpenDialogView& dialog) {
    EXPECT_EQ(Narrow(dialog.title), "Open File");
    EXPECT_EQ(Narrow(dialog.fileName), "*.mfb");
    EXPECT_EQ(Narrow(dialog.filter), ".MFB ASR-X All Sequence Files (*.mfb)");
    EXPECT_EQ(dialog.filterCount, 1);
}

TEST(ChooseFileRealDialog, ReturnsTheFullPathTypedIntoTheOpenDialog) {
    // A name outside every ANSI code page shows a narrow call on the way; in
    // a folder of such letters, the name's offset is counted in UTF-16 units
    // by the dialog and in bytes by us, and a mix-up cuts the path wrongly.
    const std::string folder = "M\xC3\xBCsik \xE2\x98\x83";
    for (const std::string& name :
         {std::string("pick me.mfb"), folder + "\\snow \xE2\x98\x83 \xCE\xA9.mfb"}) {
        SCOPED_TRACE(name);
        ProbeRun run;
        std::filesystem::create_directory(test::FromUtf8(run.folder.PathOf(folder)));
        const std::string chosen = run.folder.Write(name, {1, 2, 3});
        ASSERT_TRUE(run.probe->Started()) << "cannot start " << CHOOSEFILE_PROBE_EXE;
        const auto dialog = WaitForOpenDialog(*run.probe);
        ASSERT_TRUE(dialog) << "no Open dialog; windows: " << DescribeWindows(run.probe->Id());
        ExpectTheProgramsDialog(*dialog);

        ASSERT_TRUE(ChooseInOpenDialog(*dialog, Widen(chosen)))
            << "windows: " << DescribeWindows(run.probe->Id());
        ASSERT_TRUE(run.probe->WaitForExit(kWindowTimeout));
        EXPECT_EQ(run.probe->ExitCode(), 0u);
        EXPECT_EQ(run.Result(), chosen);
        EXPECT_EQ(test::ReadBytes(chosen), (test::Bytes{1, 2, 3}))
            << "an Open dialog changes nothing";
    }
}

TEST(ChooseFileRealDialog, CancelReturnsAnEmptyText) {
    ProbeRun run;
    ASSERT_TRUE(run.probe->Started()) << "cannot start " << CHOOSEFILE_PROBE_EXE;
    const auto dialog = WaitForOpenDialog(*run.probe);
    ASSERT_TRUE(dialog) << "no Open dialog; windows: " << DescribeWindows(run.probe->Id());
    ExpectTheProgramsDialog(*dialog);

    ASSERT_TRUE(CancelOpenDialog(*dialog));
    ASSERT_TRUE(run.probe->WaitForExit(kWindowTimeout));
    EXPECT_EQ(run.probe->ExitCode(), 1u);
    EXPECT_EQ(run.Result(), "");
}

}  // namespace
}  // namespace seqwright::e2e

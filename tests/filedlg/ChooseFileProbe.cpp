// Shows the program's own Open dialog through MFB::ChooseFile and writes what
// it returns, as UTF-8, to the file named by the one argument; for tests that
// drive the real dialog. Exit status: 0 a file was chosen, 1 none was, 2 the
// usage is wrong or the output could not be written.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ChooseFile.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputws(L"usage: choosefile-probe OUTPUT\n", stderr);
        return 2;
    }
    const std::string chosen = seqwright::MFB::ChooseFile(
        "*.mfb", ".MFB ASR-X All Sequence Files (*.mfb)|*.mfb", -1, 0, 0);
    std::ofstream out(std::filesystem::path(argv[1]), std::ios::binary | std::ios::trunc);
    out << chosen;
    out.close();
    if (!out) return 2;
    return chosen.empty() ? 1 : 0;
}

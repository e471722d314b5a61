#pragma once
// The Windows console side of seqwright-cli: UTF-16 arguments in, UTF-8 out.

#ifdef _WIN32

#include <string>
#include <vector>

namespace seqwright::cli {

// The arguments after the program's name, in UTF-8, every slash turned into a backslash.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
// Our output is UTF-8; the console must show it as such.
void PrepareConsole();
bool StandardErrorIsTerminal();

}  // namespace seqwright::cli

#endif

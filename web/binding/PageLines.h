#pragma once
// A text the command line would print, as the page shows it: line by line.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace seqwright::web {

inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return lines;
}

}  // namespace seqwright::web

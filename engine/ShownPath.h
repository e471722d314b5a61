#pragma once
// A run works with absolute paths but shows each one in the form the user
// gave its folder (RepairOptions::shownFolder).

#include <optional>
#include <string>
#include <string_view>

namespace seqwright {

// path with folder (the input's folder as the run uses it) replaced by
// shownFolder where it begins the path; path itself when shownFolder is unset
// or the path lies elsewhere.
std::string ShownPath(const std::string& path, std::string_view folder,
                      const std::optional<std::string>& shownFolder);

}  // namespace seqwright

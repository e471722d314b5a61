/*
 * Swaps the folder that begins a path for the one to show.
 */
#include "ShownPath.h"

namespace seqwright {

std::string ShownPath(const std::string& path, std::string_view folder,
                      const std::optional<std::string>& shownFolder) {
    // An empty folder matches every path, so shownFolder is then simply prepended.
    if (!shownFolder || !std::string_view(path).starts_with(folder)) return path;
    return *shownFolder + path.substr(folder.size());
}

}  // namespace seqwright

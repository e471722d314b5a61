#pragma once
// The words a failure of the file layer is told in: the system's own for an
// error it reported, ours for what the layer found itself.

#include <string>

#include "FileSystem.h"

namespace seqwright {

std::string ReasonOf(const fs::Failure& failure);

}  // namespace seqwright

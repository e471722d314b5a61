#pragma once

namespace seqwright {

// The outputs of a repair.
enum class OutputKind { Fixed, Sequence, Playable };

}  // namespace seqwright

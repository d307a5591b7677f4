// The real type of the picture computation, chosen once for the whole
// program: the 48-bit software real in spirwerk, IEEE double in spirwk87.
#pragma once

#include "engine/real_kind.h"

namespace spw {

#if defined(SPW_REAL48)
using Real = Real48;
#else
using Real = double;
#endif

}  // namespace spw

// How much memory the host can still give the program.
#pragma once

#include <cstdint>

namespace spw {

// Bytes available for new allocations: what the system reports as available
// (MemAvailable), or the free physical pages where that is unknown.
uint64_t freeMemoryBytes();

}  // namespace spw

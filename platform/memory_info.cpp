/*
 * Reads the available memory from /proc/meminfo and falls back to sysconf page counts when the
 * file or its line is missing.
 */
#include "platform/memory_info.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace spw {

uint64_t freeMemoryBytes() {
  if (FILE* info = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kilobytes = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, info))
      found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
    std::fclose(info);
    if (found) return static_cast<uint64_t>(kilobytes) * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, which must not reach the unsigned product.
  return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

}  // namespace spw

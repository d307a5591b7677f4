// Reading a host directory as DOS sees it: what the drives, the search and
// the file calls share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spw {

struct HostEntry {
  std::string host;  // the name on the host (UTF-8)
  std::string dos;   // its DOS name
  bool directory = false;
};

// The visible entries of a host directory with their DOS names: regular
// files and directories, links followed; no hidden names, no dangling
// links, devices, FIFOs or sockets. 0 or a DOS fault number (5 for a
// directory that cannot be read or entered).
int readHostDirectory(const std::string& path, std::vector<HostEntry>& entries);

// The entry of a DOS name given in any case, or null.
const HostEntry* findDosEntry(const std::vector<HostEntry>& entries, std::string_view dosName);

bool isHostDirectory(const std::string& path);

}  // namespace spw

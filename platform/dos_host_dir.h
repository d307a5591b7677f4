// Reading a host directory as DOS sees it: what the drives, the search and
// the file calls share.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace spw {

struct HostEntry {
  std::string host;  // the name on the host (UTF-8)
  std::string dos;   // its DOS name
  bool directory = false;
};

// The aliases given in each host directory read so far (directory -> host
// name -> alias): what keeps a short name with its entry from one reading
// of the directory to the next.
using GivenAliases = std::map<std::string, std::map<std::string, std::string>>;

// The visible entries of a host directory with their DOS names: regular
// files and directories, links followed; no hidden names, no dangling
// links, devices, FIFOs or sockets. An entry that vanishes while it is
// read is simply not there. 0 or a DOS fault number (5 for a directory
// that cannot be read or entered). With `given`, an entry keeps the alias
// it had at the last reading of the directory.
int readHostDirectory(const std::string& path, std::vector<HostEntry>& entries,
                      GivenAliases* given = nullptr);

// The entry of a DOS name given in any case, or null.
const HostEntry* findDosEntry(const std::vector<HostEntry>& entries, std::string_view dosName);

bool isHostDirectory(const std::string& path);

}  // namespace spw

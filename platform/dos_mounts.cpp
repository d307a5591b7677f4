/*
 * Turns mountinfo text into a map from drive letters to mount points, in three steps.
 * mountPointsOf cuts the text into lines and takes the unescaped mount point of each well-formed
 * one; driveMountPoints filters and sorts these; letterMountPoints adds the new ones to the
 * letters given before. No state is kept here, so the caller must pass the earlier letters back in
 * for drives to stay put.
 */
#include "platform/dos_mounts.h"

#include <algorithm>

namespace spw {

namespace {

bool isOctal(char c) {
  return c >= '0' && c <= '7';
}

std::string unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Three octal digits must follow, as in \040: (0 << 6) | (4 << 3) | 0 = 32, a blank. Any other
    // backslash is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      out +=
          static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The n-th field (from 0) of a line of fields separated by blanks.
std::string_view field(std::string_view line, int n) {
  // A run of blanks counts as one separator; too few fields give an empty view.
  size_t start = 0;
  for (int i = 0;; ++i) {
    start = line.find_first_not_of(' ', start);
    if (start == std::string_view::npos) return {};
    size_t end = std::min(line.find(' ', start), line.size());
    if (i == n) return line.substr(start, end - start);
    start = end;
  }
}

// The slash test keeps /media2 from counting as below /media.
bool atOrBelow(std::string_view path, std::string_view top) {
  return path.substr(0, top.size()) == top && (path.size() == top.size() || path[top.size()] == '/');
}

}  // namespace

std::vector<std::string> mountPointsOf(std::string_view mountinfo) {
  std::vector<std::string> points;
  for (size_t start = 0; start < mountinfo.size();) {
    size_t end = std::min(mountinfo.find('\n', start), mountinfo.size());
    std::string_view line = mountinfo.substr(start, end - start);
    // After a last line without a newline this passes the end, which stops the loop.
    start = end + 1;
    // ID, parent ID, major:minor, root, mount point, ...
    std::string_view point = field(line, 4);
    if (field(line, 2).find(':') == std::string_view::npos || point.empty() || point[0] != '/') continue;
    points.push_back(unescape(point));
  }
  return points;
}

std::vector<std::string> driveMountPoints(std::string_view mountinfo, std::string_view user) {
  std::string runMedia = "/run/media/" + std::string(user);
  std::vector<std::string> points;
  for (std::string& point : mountPointsOf(mountinfo))
    if (atOrBelow(point, "/media") || atOrBelow(point, "/mnt") ||
        (!user.empty() && atOrBelow(point, runMedia)))
      points.push_back(std::move(point));
  // unique drops only equal neighbours, so the sort must come first.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

std::map<char, std::string> letterMountPoints(std::map<char, std::string> lettered,
                                              const std::vector<std::string>& points) {
  // The search for a free letter only moves forward. With E already at /media/a, the points
  // /media/a and /media/b leave E alone and give F to /media/b.
  char next = 'E';
  for (const std::string& point : points) {
    if (std::any_of(lettered.begin(), lettered.end(),
                    [&](const auto& drive) { return drive.second == point; }))
      continue;
    while (next <= 'Z' && lettered.count(next)) ++next;
    if (next > 'Z') break;
    lettered[next] = point;
  }
  return lettered;
}

}  // namespace spw

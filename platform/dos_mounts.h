// Which mounted file systems become drives E: to Z:, read from the text of
// /proc/self/mountinfo (a pure function of it, so tests give their own).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace spw {

// The mount points of a mountinfo text, in its order, with the kernel's
// octal escapes (\040 for a blank) undone. Lines that are not of the form
// are skipped.
std::vector<std::string> mountPointsOf(std::string_view mountinfo);

// The mount points that become drives: those at or below /media,
// /run/media/USER and /mnt, each once, sorted by path (bytes).
std::vector<std::string> driveMountPoints(std::string_view mountinfo, std::string_view user);

// The letters E to Z of the mount points: those lettered before keep their
// letters (also when they are gone for now, so that no other drive moves),
// the others get the lowest free letters in the order given, while any are
// left. Letters below E are never given.
std::map<char, std::string> letterMountPoints(std::map<char, std::string> lettered,
                                              const std::vector<std::string>& points);

}  // namespace spw

// The README and the pages in docs/ name only files that exist: every name
// in backticks that looks like a file of the tree (a path with a folder, or
// a name with a file ending) is found from the tree's top or from the page's
// own folder. Placeholders in upper case (OUT.png) and patterns are no names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace spw {
namespace {

namespace fs = std::filesystem;

bool isNameChar(char c, bool slashToo) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
         (slashToo && c == '/');
}

// A path below the top in lower case, or a file name with one of the tree's
// endings.
bool looksLikeFile(std::string_view name) {
  if (name.starts_with("build")) return false;  // made by the build, not kept in the tree
  if (name.find('/') != std::string_view::npos)
    return isNameChar(name[0], false) && name[0] != '.' && name[0] != '-' &&
           std::all_of(name.begin(), name.end(), [](char c) { return isNameChar(c, true); });
  for (std::string_view ending : {".md", ".h", ".cpp", ".cmake", ".sh", ".txt", ".dict", ".CFG"}) {
    if (name.size() <= ending.size() || !name.ends_with(ending)) continue;
    const std::string_view stem = name.substr(0, name.size() - ending.size());
    if (std::all_of(stem.begin(), stem.end(), [](char c) { return c != '.' && isNameChar(c, false); }))
      return true;
  }
  return false;
}

// The names a page gives in backticks that should be files or folders: a
// backtick, no space up to the next one, and that one closes the name.
std::vector<std::string> namedPaths(std::string_view text) {
  std::vector<std::string> names;
  for (size_t i = text.find('`'); i != std::string_view::npos; i = text.find('`', i + 1)) {
    const size_t end = text.find('`', i + 1);
    if (end == std::string_view::npos) break;
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) { return std::isspace(c) != 0; }))
      continue;
    if (looksLikeFile(name)) names.emplace_back(name);
    i = end;
  }
  return names;
}

TEST(DocsPaths, EveryFileThePagesNameExists) {
  const fs::path top = SOURCE_DIR;
  std::vector<fs::path> pages = {top / "README.md"};
  for (const auto& entry : fs::directory_iterator(top / "docs"))
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  size_t checked = 0;
  for (const fs::path& page : pages) {
    std::ifstream in(page, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const std::string& name : namedPaths(text)) {
      ++checked;
      EXPECT_TRUE(fs::exists(top / name) || fs::exists(page.parent_path() / name))
          << page.filename().string() << " names " << name << ", which does not exist";
    }
  }
  // The pages do name files; a pattern that matched none would check nothing.
  EXPECT_GT(checked, 30u);
}

TEST(DocsPaths, ANameIsTakenAsAFileOnlyWhereItLooksLikeOne) {
  EXPECT_EQ(namedPaths("see `engine/real48.h`, `real48.md`, `tests/fuzz/` and `OUT.png`, `--list`, `/mnt`"),
            (std::vector<std::string>{"engine/real48.h", "real48.md", "tests/fuzz/"}));
}

}  // namespace
}  // namespace spw

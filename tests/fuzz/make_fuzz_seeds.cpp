// Writes the fuzz targets' first inputs: pictures of every width in both
// formats, files cut short, and plain rows for the writer round trips.
// Usage: make_fuzz_seeds SPW_DIR PCX_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/renderer.h"
#include "files/pcx_format.h"
#include "files/spw_format.h"

namespace {

using namespace spw;
using Bytes = std::vector<uint8_t>;

struct Picture {
  int width;
  char preset;
  uint16_t depth;
  uint8_t scheme;
};

bool save(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes render(const Picture& p, bool pcx, uint16_t nextLine) {
  ScreenCanvas screen;
  screen.setMode(p.width);
  DacPalette table;
  buildPalette(screen, UserColour{}, table);
  BasicPictureParams<double> params = defaultPictureParams<double>();
  storePreset(params, *findPreset(p.preset));
  params.depth = p.depth;
  params.scheme = p.scheme;
  renderPicture(params, screen, RenderHooks{});
  params.nextLine = nextLine;
  MemorySink sink;
  SaveProgress noBoxes;
  if (pcx)
    writePcxPicture(sink, params, table, screen, noBoxes);
  else
    writeSpwPicture(sink, params, table, screen, noBoxes);
  return sink.bytes();
}

Bytes cut(const Bytes& bytes, size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
}

// Rows for the round trips: the first byte picks width and kind, the rest
// holds long runs, lone values of 192 and up and everything between.
Bytes rows(uint8_t kind, size_t size) {
  Bytes bytes{kind};
  for (size_t i = 0; bytes.size() <= size; ++i) {
    const size_t phase = i / 700 % 3;
    bytes.push_back(static_cast<uint8_t>(phase == 0 ? 0 : phase == 1 ? 192 + i % 64 : i * 37 / 5));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_fuzz_seeds SPW_DIR PCX_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path spwDir = argv[1], pcxDir = argv[2];
  std::filesystem::create_directories(spwDir);
  std::filesystem::create_directories(pcxDir);
  bool ok = true;

  // A is symmetric, S is not, F uses the second formula.
  const Picture symmetric[3] = {{640, 'A', 12, 22}, {800, 'F', 10, 3}, {1024, 'A', 16, 1}};
  const Picture asymmetric[3] = {{640, 'S', 20, 1}, {800, 'S', 12, 23}, {1024, 'S', 14, 8}};
  for (int i = 0; i < 3; ++i) {
    const std::string w = std::to_string(symmetric[i].width);
    ok &= save(spwDir / ("symmetric-" + w + ".spw"), render(symmetric[i], false, 0));
    ok &= save(spwDir / ("full-" + w + ".spw"), render(asymmetric[i], false, 0));
    ok &= save(pcxDir / ("picture-" + w + ".pcx"), render(symmetric[i], true, 0));
  }
  ok &= save(pcxDir / "interrupted-1024.pcx", render(asymmetric[2], true, 300));

  Bytes spw = render(symmetric[0], false, 0);
  ok &= save(spwDir / "header-only.spw", cut(spw, 794));
  spw[14] = '0';  // version 1.0
  ok &= save(spwDir / "version-1.0-cut.spw", cut(spw, 794 + 2000));
  ok &= save(pcxDir / "cut-640.pcx", cut(render(symmetric[0], true, 0), 128 + 300));

  for (uint8_t kind : {0, 4, 8}) {
    ok &= save(spwDir / ("rows-" + std::to_string(kind)), rows(kind, 3000));
    ok &= save(pcxDir / ("rows-" + std::to_string(kind)), rows(kind, 3000));
  }
  if (!ok) std::fputs("make_fuzz_seeds: could not write every seed\n", stderr);
  return ok ? 0 : 1;
}

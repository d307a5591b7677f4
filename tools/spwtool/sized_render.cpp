/*
 * Streams a picture of free size into a PNG, row by row. renderRows hands each computed row to
 * PngRows, which adds it to the PNG and, for a symmetric picture, also to a scratch file.
 * writeMirror then reads those rows back in reverse to make the lower half. The output file is
 * finished only when every step succeeded and no signal came; otherwise it is discarded.
 */
#include "tools/spwtool/sized_render.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/palette.h"
#include "engine/row_sink.h"
#include "png/output_file.h"
#include "png/png_stream.h"
#include "tools/spwtool/interrupt.h"
#include "tools/spwtool/picture_io.h"
#include "tools/spwtool/scratch_file.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

// The mirrored half is read back in pieces of about this size.
constexpr size_t kReadBackBytes = size_t{4} << 20;

// "out.png" gives ".", "/out.png" gives "/" and "a/b.png" gives "a".
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

PngStreamWriter::Palette pictureColours() {
  const DacPalette table = makePaletteTable(UserColour{});
  PngStreamWriter::Palette palette{};
  for (int i = 0; i < 256; ++i)
    palette[i] = {dacTo8Bit(table[i].r), dacTo8Bit(table[i].g), dacTo8Bit(table[i].b)};
  return palette;
}

// The computed rows into the PNG; for a symmetric picture also aside into
// the scratch file, since the lower half repeats them in reverse order.
class PngRows : public RowSink {
 public:
  PngRows(PngStreamWriter& png, int width, int height, ScratchFile* aside, ProgressLine& progress)
      : png_(png), width_(width), height_(height), aside_(aside), progress_(progress) {}

  bool takeRow(int y, const uint8_t* colours) override {
    // False makes the engine stop. The PNG takes the row before the scratch file does, and a
    // signal stops both.
    if (InterruptWatch::requested() || !png_.addRow(colours)) return false;
    // The error number is kept in asideFault_, as the bool returned to the engine cannot carry it.
    if (aside_ && (asideFault_ = aside_->append(colours, static_cast<size_t>(width_))) != 0) return false;
    // A mirrored row is done with the row it mirrors.
    const int done = aside_ ? std::min(height_, 2 * (y + 1)) : y + 1;
    progress_.update(static_cast<uint64_t>(done), static_cast<uint64_t>(height_));
    return true;
  }
  int asideFault() const { return asideFault_; }

 private:
  PngStreamWriter& png_;
  const int width_, height_;
  ScratchFile* aside_;
  ProgressLine& progress_;
  int asideFault_ = 0;
};

// Rows computed..height - 1 of a symmetric picture: row r is row
// height - 1 - r, read back from the scratch file a piece at a time.
bool writeMirror(PngStreamWriter& png, const ScratchFile& aside, int width, int height, int computed,
                 int& fault) {
  // One byte a pixel, a palette index.
  const auto rowBytes = static_cast<size_t>(width);
  // At width 32768 a piece holds 4194304 / 32768 = 128 rows; the maximum guarantees at least one.
  const int pieceRows = static_cast<int>(std::max<size_t>(1, kReadBackBytes / rowBytes));
  std::vector<uint8_t> piece;
  // An empty range, so the first row always causes a read.
  int pieceFirst = 0, pieceLast = -1;  // rows of the upper half in `piece`
  for (int r = computed; r < height; ++r) {
    if (InterruptWatch::requested()) return false;
    // With height 480 and 240 computed rows, r = 240 takes row 239 and r = 479 takes row 0.
    const int source = height - 1 - r;
    if (source < pieceFirst || source > pieceLast) {
      // The sources run downwards, so the piece ends at the row wanted now and holds the ones
      // needed next: with 128 rows a piece, source 239 loads rows 112 to 239.
      pieceLast = source;
      pieceFirst = std::max(0, source - pieceRows + 1);
      piece.resize(static_cast<size_t>(pieceLast - pieceFirst + 1) * rowBytes);
      if ((fault = aside.readAt(static_cast<uint64_t>(pieceFirst) * rowBytes, piece.data(), piece.size())) !=
          0)
        return false;
    }
    if (!png.addRow(piece.data() + static_cast<size_t>(source - pieceFirst) * rowBytes)) return false;
  }
  return true;
}

}  // namespace

template <PictureReal R>
PictureOutcome renderSizedPng(const std::string& path, const BasicPictureParams<R>& params, int width,
                              int height, const RenderSettings& settings, ProgressLine& progress,
                              std::string& error) {
  OutputFile file;
  file.cancelWhen(&InterruptWatch::requested);
  if (const int opened = file.open(path); opened != 0) {
    error = cannotMessage("create", path, opened);
    return PictureOutcome::Failed;
  }
  // Fewer computed rows than the height means that the rest mirrors them.
  const bool mirror = computedRows(params, height) < height;
  ScratchFile aside;
  if (mirror) {
    if (const int opened = aside.open(directoryOf(path)); opened != 0) {
      // The message names the output, since the user knows nothing of the scratch file.
      error = cannotMessage("write", path, opened);
      return PictureOutcome::Failed;
    }
  }
  const int threads = settings.threads > 0 ? settings.threads : defaultThreadCount();
  PngStreamWriter png(file, width, height, pictureColours(), pictureTexts(params), threads);
  // Keeps references to png and progress and a pointer to the scratch file, so all of them must
  // outlive it.
  PngRows rows(png, width, height, mirror ? &aside : nullptr, progress);
  // If begin fails, no row is computed.
  bool written = png.begin() && renderRows(params, width, height, rows, settings).finished;
  int asideFault = rows.asideFault();
  if (written && mirror)
    written = writeMirror(png, aside, width, height, computedRows(params, height), asideFault);
  if (written) written = png.finish();
  int fault = 0;
  // The last look at the signal before the file is finished; once finish succeeds the picture
  // counts as written, even if a signal comes then.
  if (written && !InterruptWatch::requested()) {
    fault = file.finish();
    if (fault == 0) return PictureOutcome::Written;
  }
  file.discard();
  // A signal outranks a fault, so no error text is set for it.
  if (InterruptWatch::requested()) return PictureOutcome::Interrupted;
  // The rows put aside belong to the file: their fault is the file's.
  if (fault == 0) fault = asideFault != 0 ? asideFault : file.fault() != 0 ? file.fault() : EIO;
  error = cannotMessage("write", path, fault);
  return PictureOutcome::Failed;
}

// The template's body is in this file, so the two number types the render command uses are
// instantiated here for its calls to link.
template PictureOutcome renderSizedPng<double>(const std::string&, const BasicPictureParams<double>&, int,
                                               int, const RenderSettings&, ProgressLine&, std::string&);
template PictureOutcome renderSizedPng<Real48>(const std::string&, const BasicPictureParams<Real48>&, int,
                                               int, const RenderSettings&, ProgressLine&, std::string&);

}  // namespace spw

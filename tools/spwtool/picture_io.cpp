/*
 * Carries a picture between a ScreenCanvas and a file, in either direction. Writing takes the
 * format from the caller's OutputKind, usually found by outputKindOf(), while reading goes by
 * content, so a misnamed picture still loads. PNG has a writer that handles the file itself; SPW
 * and PCX share one OutputFile that is finished or discarded here. Reading runs in a fixed order
 * on one stream: format bytes, header, canvas mode, pixels. Faults of the SPW and PCX paths and of
 * reading end as one line in `error`.
 */
#include "tools/spwtool/picture_io.h"

#include <algorithm>
#include <cerrno>

#include "engine/palette.h"
#include "files/pcx_format.h"
#include "files/spw_format.h"
#include "png/output_file.h"
#include "png/png_image.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

// The strict comparison keeps the subtraction from wrapping on short names, and a name that is
// nothing but the suffix does not match.
bool endsWith(const std::string& lower, const std::string& suffix) {
  return lower.size() > suffix.size() &&
         lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Why a file that opened is no picture we read.
std::string loadFaultText(const PictureStatus& status, const std::string& path) {
  switch (status.fault) {
    case PictureFault::ReadError:
      return cannotMessage("read", path, status.error);
    case PictureFault::WrongVersion:
      return quotedPath(path) + " is an SPW picture of a version this tool does not read";
    case PictureFault::NoPcxMarker:
      return quotedPath(path) + " is a PCX picture without the Spiralwerk marker";
    // Each remaining fault is told as damage, so a new PictureFault that needs its own words must
    // get a case above.
    default:
      return quotedPath(path) + " is not a readable Spiralwerk picture (cut short or damaged)";
  }
}

}  // namespace

OutputKind outputKindOf(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (endsWith(lower, ".png")) return OutputKind::Png;
  if (endsWith(lower, ".spw")) return OutputKind::Spw;
  if (endsWith(lower, ".pcx")) return OutputKind::Pcx;
  return OutputKind::Unknown;
}

template <PictureReal R>
bool writePictureFile(const std::string& path, OutputKind kind, const BasicPictureParams<R>& params,
                      const DacPalette& table, const ScreenCanvas& canvas, std::string& error,
                      bool (*cancelled)()) {
  if (kind == OutputKind::Png) return writeIndexedPng(path, canvas, pictureTexts(params), error, cancelled);
  OutputFile file;
  file.cancelWhen(cancelled);
  if (const int opened = file.open(path); opened != 0) {
    error = cannotMessage("create", path, opened);
    return false;
  }
  SaveProgress noBoxes;
  // OutputKind::Unknown would take the PCX branch here, so callers must turn it away first.
  PictureStatus status = kind == OutputKind::Spw ? writeSpwPicture(file, params, table, canvas, noBoxes)
                                                 : writePcxPicture(file, params, table, canvas, noBoxes);
  // A PictureStatus that tests true is a fault. finish() can still fail after all pixels went out,
  // and its error number is put into `status` so that the code below reports both cases alike.
  if (status)
    file.discard();
  else if (const int finished = file.finish(); finished != 0)
    status = {PictureFault::WriteError, finished};
  if (status) {
    error = cannotMessage("write", path, status.fault == PictureFault::DiskFull ? ENOSPC : status.error);
    return false;
  }
  return true;
}

bool readPictureFile(const std::string& path, ScreenCanvas& canvas, DacPalette& table,
                     BasicLoadedPicture<double>& picture, std::string& error) {
  FileStream file(path, FileStream::Mode::Read);
  uint8_t first[4];
  if (!file.isOpen()) {
    error = cannotMessage("open", path, file.openError());
    return false;
  }
  IoResult got = file.read(first, 4);
  if (got.error) {
    error = cannotMessage("read", path, got.error);
    return false;
  }
  // With fewer than four bytes read, `first` is partly unset, so it is not looked at.
  PictureFormat format = got.count == 4 ? detectPictureFormat(first) : PictureFormat::Neither;
  if (format == PictureFormat::Neither) {
    error = quotedPath(path) + " is not a Spiralwerk picture (neither SPW nor PCX)";
    return false;
  }
  PictureStatus status =
      format == PictureFormat::Spw ? readSpwHeader(file, picture) : readPcxHeader(file, picture);
  if (!status) {
    // The canvas needs the header's width before pixels arrive, and the table starts from the
    // default colours, not from the caller's old ones. A fault in the pixels therefore leaves both
    // already changed.
    canvas.setMode(picture.width);
    table = makePaletteTable(UserColour{});
    status = format == PictureFormat::Spw ? readSpwPixels(file, picture, 0, 0, canvas, table)
                                          : readPcxPixels(file, picture, 0, 0, canvas, table);
  }
  if (status) {
    error = loadFaultText(status, path);
    return false;
  }
  return true;
}

BasicPictureParams<double> paramsOf(const BasicLoadedPicture<double>& picture) {
  BasicPictureParams<double> p;
  p.x1 = picture.x1;
  p.x2 = picture.x2;
  p.y1 = picture.y1;
  p.y2 = picture.y2;
  p.iterLimit = picture.iterLimit;
  p.depth = picture.depth;
  p.formula = picture.formula;
  p.nextLine = picture.nextLine;
  p.scheme = picture.scheme;
  return p;
}

// The template's body is only in this file, so each number type that callers use needs an
// instantiation here, or the program does not link.
template bool writePictureFile<double>(const std::string&, OutputKind, const BasicPictureParams<double>&,
                                       const DacPalette&, const ScreenCanvas&, std::string&, bool (*)());
template bool writePictureFile<Real48>(const std::string&, OutputKind, const BasicPictureParams<Real48>&,
                                       const DacPalette&, const ScreenCanvas&, std::string&, bool (*)());

}  // namespace spw

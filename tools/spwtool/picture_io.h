// Picture files for the tool: the format chosen by the file name's extension
// for writing, by the first four bytes for reading.
#pragma once

#include <string>

#include "files/picture_file.h"
#include "png/picture_texts.h"
#include "png/png_image.h"

namespace spw {

enum class OutputKind { Unknown, Png, Spw, Pcx };
OutputKind outputKindOf(const std::string& path);  // the extension, in any case

// Writes the picture on the canvas; on failure fills `error` with one line.
// Once `cancelled` answers true the old file stays (see OutputFile).
template <PictureReal R>
bool writePictureFile(const std::string& path, OutputKind kind, const BasicPictureParams<R>& params,
                      const DacPalette& table, const ScreenCanvas& canvas, std::string& error,
                      bool (*cancelled)() = nullptr);

// Reads one of our SPW or PCX files into a canvas of its width (palette
// included). On failure `error` holds one line naming the file and why.
bool readPictureFile(const std::string& path, ScreenCanvas& canvas, DacPalette& table,
                     BasicLoadedPicture<double>& picture, std::string& error);

// The record a loaded picture stands for.
BasicPictureParams<double> paramsOf(const BasicLoadedPicture<double>& picture);

}  // namespace spw

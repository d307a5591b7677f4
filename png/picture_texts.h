// The picture record as the text chunks of our PNG pictures, the same for
// the tool's renders and the program's screenshots.
#pragma once

#include <vector>

#include "files/picture_file.h"
#include "png/png_image.h"

namespace spw {

// "Spiralwerk-x1", ... with the bounds as an SPW file stores them.
template <PictureReal R>
std::vector<PngText> pictureTexts(const BasicPictureParams<R>& params);

}  // namespace spw

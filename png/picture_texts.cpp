/*
 * Lists a picture's bounds and settings as key and text pairs, the bounds through boundText and
 * the whole numbers as decimals.
 */
#include "png/picture_texts.h"

#include <string>

namespace spw {

template <PictureReal R>
std::vector<PngText> pictureTexts(const BasicPictureParams<R>& p) {
  return {{"Spiralwerk-x1", boundText(p.x1)},
          {"Spiralwerk-x2", boundText(p.x2)},
          {"Spiralwerk-y1", boundText(p.y1)},
          {"Spiralwerk-y2", boundText(p.y2)},
          {"Spiralwerk-iterLimit", std::to_string(p.iterLimit)},
          {"Spiralwerk-depth", std::to_string(p.depth)},
          {"Spiralwerk-formula", std::to_string(p.formula)},
          {"Spiralwerk-nextLine", std::to_string(p.nextLine)},
          {"Spiralwerk-scheme", std::to_string(p.scheme)}};
}

// The template's body is here only, so each number type that callers use needs its instantiation;
// another one would fail to link.
template std::vector<PngText> pictureTexts<double>(const BasicPictureParams<double>&);
template std::vector<PngText> pictureTexts<Real48>(const BasicPictureParams<Real48>&);

}  // namespace spw

// A picture computed at any size, its rows handed on in order as they are
// finished, so that the output need not hold the whole picture.
#pragma once

#include <cstdint>

#include "engine/renderer.h"

namespace spw {

// Takes the rows of a picture in order, from the top.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Row y: width colours, 0 where a point did not escape. Valid only during
  // the call. False stops the computation after this row.
  virtual bool takeRow(int y, const uint8_t* colours) = 0;
};

// The rows of a height-row picture that are computed: for a symmetric
// rectangle the upper half and the middle row, rows 0..(height - 1) / 2, the
// row height - 1 - y being the mirror of row y, as on the screen; else all.
template <PictureReal R>
int computedRows(const BasicPictureParams<R>& params, int height);

// Computes the picture of the record at width x height (each at least 2),
// from row 0 (nextLine is not looked at): dx = (x2 - x1) / (width - 1),
// dy = (y1 - y2) / (height - 1), the columns from x1 and the rows from y2 by
// repeated addition, exactly as renderPicture does on a screen of that size.
// The sink gets rows 0..computedRows - 1 in order, each as soon as it and
// every row above it are done; the mirrored rows are the sink's to repeat.
// The rows are computed ahead on the worker threads a band at a time, so the
// memory held does not grow with the height. Pure: the record and the
// settings in, the rows out.
template <PictureReal R>
RenderOutcome renderRows(const BasicPictureParams<R>& params, int width, int height, RowSink& sink,
                         const RenderSettings& settings = {});

}  // namespace spw

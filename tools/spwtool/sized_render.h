// A picture at a size none of the screens has, up to 32768 x 24576: its rows
// go into a PNG file as they are computed, so that neither the picture nor
// its file is ever whole in memory.
#pragma once

#include <string>

#include "engine/renderer.h"
#include "tools/spwtool/progress_line.h"

namespace spw {

constexpr int kMinPictureWidth = 16, kMinPictureHeight = 12;
constexpr int kMaxPictureWidth = 32768, kMaxPictureHeight = 24576;

enum class PictureOutcome { Written, Failed, Interrupted };

// Computes the record at width x height into the PNG file at path (replaced
// only when complete). Stops after the row in which a signal of the
// InterruptWatch came, leaving the old file. On failure `error` holds one
// line naming the file and the reason.
template <PictureReal R>
PictureOutcome renderSizedPng(const std::string& path, const BasicPictureParams<R>& params, int width,
                              int height, const RenderSettings& settings, ProgressLine& progress,
                              std::string& error);

}  // namespace spw

/*
 * Turns the words after "render" into a request, computes the picture, writes it and gives back an
 * exit code. Parsing is complete before the first row is computed, so a bad argument ends the
 * command early. runRenderCommand picks the number type once, and the templates carry it down to
 * the engine. A screen's size is computed whole on a canvas and then written; any other size goes
 * row by row into a PNG through renderSizedPng. Both ways ask InterruptWatch whether a signal
 * came, and runRenderCommand sets the watch up before either starts.
 */
#include "tools/spwtool/render_command.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/palette.h"
#include "engine/renderer.h"
#include "platform/canvas.h"
#include "tools/spwtool/interrupt.h"
#include "tools/spwtool/picture_io.h"
#include "tools/spwtool/progress_line.h"
#include "tools/spwtool/sized_render.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

// The optional fields stay empty when their option is missing, so requestedPicture can tell "not
// given" from a given 0 and leave the default or the preset's value alone.
struct RenderRequest {
  int realKind = 87;
  int width = 640, height = 480;
  bool quiet = false;
  std::optional<char> preset;
  // Kept as text because --real may come after --rect: the number type is known only when all
  // options are read, and requestedPicture converts then.
  std::optional<std::array<std::string, 4>> rect;
  std::optional<int> limit, depth, formula;
  // Not optional: without --scheme the picture gets scheme 1, whatever the defaults or a preset
  // hold.
  int scheme = 1;
  RenderSettings settings;
  std::string output;
};

struct UsageError {
  std::string message;
};

// The whole text must be the number: "12a", "+5", an empty text and a value too large for int are
// refused. `out` is written only on success, so a default in it survives a bad text.
bool parseInt(std::string_view text, int low, int high, int& out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// A screen's width (640, 800, 1024) or WxH.
bool parseSize(const std::string& text, int& width, int& height) {
  const size_t cross = text.find_first_of("xX");
  if (cross == std::string::npos) {
    // A width that is a number but no screen's, such as 700, has already been stored when this
    // returns false; the caller gives up on the request then.
    if (!parseInt(text, 0, 4096, width) || !isScreenWidth(width)) return false;
    height = screenHeightFor(width);
    return true;
  }
  const std::string_view all(text);
  // For "1920x1080" the cross is at 4, which gives "1920" and "1080". An empty side or a second
  // cross leaves a text that parseInt refuses.
  return parseInt(all.substr(0, cross), kMinPictureWidth, kMaxPictureWidth, width) &&
         parseInt(all.substr(cross + 1), kMinPictureHeight, kMaxPictureHeight, height);
}

// The three screens, whose pictures are computed on a screen as the program
// does and may go into any of the formats.
bool isScreenSize(int width, int height) {
  // Both sides must fit: 800x600 is a screen's size however it was typed, 800x700 is not.
  return isScreenWidth(width) && screenHeightFor(width) == height;
}

// Reads the options from left to right, a later one replacing an earlier one of the same name, and
// returns the first fault. A branch that takes values moves i past them; the loop's own step
// passes the option's name.
std::optional<UsageError> parseRequest(const std::vector<std::string>& args, RenderRequest& request) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Looks ahead without moving i, null past the end. A result for value(4) therefore proves that
    // the three before it exist too.
    auto value = [&](size_t ahead = 1) -> const std::string* {
      return i + ahead < args.size() ? &args[i + ahead] : nullptr;
    };
    auto intOption = [&](int low, int high, int& out) -> std::optional<UsageError> {
      const std::string* text = value();
      if (!text || !parseInt(*text, low, high, out))
        return UsageError{option + " needs a number from " + std::to_string(low) + " to " +
                          std::to_string(high)};
      ++i;
      return std::nullopt;
    };
    std::optional<UsageError> error;
    if (option == "--real") {
      const std::string* text = value();
      if (!text || (*text != "48" && *text != "87")) return UsageError{"--real needs 48 or 87"};
      request.realKind = *text == "48" ? 48 : 87;
      ++i;
    } else if (option == "--preset") {
      const std::string* text = value();
      // One letter in either case; it is stored in upper case, the form that was looked up here.
      if (!text || text->size() != 1 || !findPreset(static_cast<char>(std::toupper((*text)[0]))))
        return UsageError{"--preset needs A, S, O or F"};
      request.preset = static_cast<char>(std::toupper((*text)[0]));
      ++i;
    } else if (option == "--rect") {
      if (!value(4)) return UsageError{"--rect needs four numbers X1 X2 Y1 Y2"};
      request.rect = {args[i + 1], args[i + 2], args[i + 3], args[i + 4]};
      // The probe's value is thrown away: the text is tested here so that a bad number ends as
      // wrong usage before any work begins.
      for (const std::string& text : *request.rect) {
        double probe = 0;
        if (!parseRealText(text, probe)) return UsageError{"--rect: '" + text + "' is not a number"};
      }
      i += 4;
    } else if (option == "--limit") {
      int v = 0;
      // The range is that of the 16-bit field the value is cast to later. On a fault v is still 0
      // and is stored all the same, but the check after the chain ends the parsing.
      error = intOption(0, 65535, v);
      request.limit = v;
    } else if (option == "--depth") {
      int v = 0;
      error = intOption(0, 65535, v);
      request.depth = v;
    } else if (option == "--formula") {
      int v = 0;
      error = intOption(1, 2, v);
      request.formula = v;
    } else if (option == "--scheme") {
      error = intOption(1, 24, request.scheme);
    } else if (option == "--size") {
      const std::string* text = value();
      if (!text || !parseSize(*text, request.width, request.height))
        return UsageError{"--size needs 640, 800, 1024 or WxH from 16x12 to 32768x24576"};
      ++i;
    } else if (option == "--quiet") {
      request.quiet = true;
    } else if (option == "--threads") {
      error = intOption(1, kMaxThreads, request.settings.threads);
    } else if (option == "--kernel") {
      const std::string* text = value();
      if (!text || (*text != "scalar" && *text != "vector"))
        return UsageError{"--kernel needs scalar or vector"};
      request.settings.vector = *text == "vector";
      ++i;
    } else if (option == "-o") {
      const std::string* text = value();
      if (!text || text->empty()) return UsageError{"-o needs a file name"};
      request.output = *text;
      ++i;
    } else {
      return UsageError{"unknown option '" + option + "'"};
    }
    if (error) return error;
  }
  // These checks need the finished request, as -o and --size may come in either order.
  if (request.output.empty()) return UsageError{"no output file given (-o OUT.png, OUT.spw or OUT.pcx)"};
  if (outputKindOf(request.output) == OutputKind::Unknown)
    return UsageError{"the output file must end in .png, .spw or .pcx"};
  if (!isScreenSize(request.width, request.height) && outputKindOf(request.output) != OutputKind::Png)
    return UsageError{"SPW and PCX pictures have the screen sizes 640x480, 800x600 and 1024x768; " +
                      std::to_string(request.width) + "x" + std::to_string(request.height) +
                      " is written only as PNG"};
  return std::nullopt;
}

// Stops the computation on the screen after the row in which a signal came.
class InterruptStop : public RowObserver {
 public:
  // The row's number does not matter; the signal's flag alone decides.
  bool stopAfterRow(int) override { return InterruptWatch::requested(); }
};

// The order gives the precedence: defaults first, the preset over them, then the single options
// over the preset. "--preset A --limit 500" is preset A with its limit replaced.
template <PictureReal R>
BasicPictureParams<R> requestedPicture(const RenderRequest& request) {
  BasicPictureParams<R> params = defaultPictureParams<R>();
  // parseRequest let through only a letter that findPreset knows, so the result can be
  // dereferenced.
  if (request.preset) storePreset(params, *findPreset(*request.preset));
  if (request.rect) {
    params.x1 = realConstant<R>((*request.rect)[0]);
    params.x2 = realConstant<R>((*request.rect)[1]);
    params.y1 = realConstant<R>((*request.rect)[2]);
    params.y2 = realConstant<R>((*request.rect)[3]);
  }
  // The ranges checked in parseRequest make these narrowing casts lossless.
  if (request.limit) params.iterLimit = static_cast<uint16_t>(*request.limit);
  if (request.depth) params.depth = static_cast<uint16_t>(*request.depth);
  if (request.formula) params.formula = static_cast<uint8_t>(*request.formula);
  params.scheme = static_cast<uint8_t>(request.scheme);
  params.nextLine = 0;
  return params;
}

// A screen's picture, computed on a canvas as the program computes it.
template <PictureReal R>
PictureOutcome renderOnScreen(const RenderRequest& request, BasicPictureParams<R> params,
                              ProgressLine& progress, std::string& error) {
  ScreenCanvas canvas;
  // The width is enough to choose the mode, since isScreenSize has tied the height to it.
  canvas.setMode(request.width);
  DacPalette table;
  buildPalette(canvas, UserColour{}, table);
  InterruptStop stop;
  RenderHooks hooks;
  // The hooks keep a pointer, so `stop` must live until renderPicture has returned.
  hooks.rows = &stop;
  // Rows as the picture has them: a mirrored row is done with its original.
  const bool mirror = isSymmetric(params);
  // With 480 rows and a symmetric picture, 100 computed rows count as 200 and 240 as 480. The
  // minimum keeps an odd height from passing its total.
  hooks.progress = [&](int done, int) {
    const int rows = mirror ? std::min(request.height, 2 * done) : done;
    progress.update(static_cast<uint64_t>(rows), static_cast<uint64_t>(request.height));
  };
  const bool finished = renderPicture(params, canvas, hooks, request.settings).finished;
  // Asked again because a signal may come after the last row; nothing has been written yet at this
  // point.
  if (!finished || InterruptWatch::requested()) return PictureOutcome::Interrupted;
  const bool written = writePictureFile(request.output, outputKindOf(request.output), params, table, canvas,
                                        error, &InterruptWatch::requested);
  if (written) return PictureOutcome::Written;  // a signal after the file was in place is too late
  // A write that failed while a signal was pending counts as interrupted, and its error text is
  // not shown.
  return InterruptWatch::requested() ? PictureOutcome::Interrupted : PictureOutcome::Failed;
}

template <PictureReal R>
PictureOutcome renderAndWrite(const RenderRequest& request, std::string& error) {
  const BasicPictureParams<R> params = requestedPicture<R>(request);
  // Lives only in this function, so its destructor has ended the line before runRenderCommand
  // reports a fault on the same stream.
  ProgressLine progress("rows", request.quiet);
  if (isScreenSize(request.width, request.height)) return renderOnScreen(request, params, progress, error);
  return renderSizedPng(request.output, params, request.width, request.height, request.settings, progress,
                        error);
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& args) {
  RenderRequest request;
  if (auto error = parseRequest(args, request)) {
    reportFault("render", error->message);
    return kExitUsage;
  }
  InterruptWatch watch;
  std::string error;
  // parseRequest allows only 48 and 87, so the other branch is 87, computed in double.
  const PictureOutcome outcome = request.realKind == 48 ? renderAndWrite<Real48>(request, error)
                                                        : renderAndWrite<double>(request, error);
  if (outcome == PictureOutcome::Interrupted) {
    // Reported first, because the tool is to end by the signal right after, as its help promises.
    reportFault("render", "interrupted; nothing was written to " + quotedPath(request.output));
    watch.endBySignal();
  }
  if (outcome == PictureOutcome::Failed) {
    reportFault("render", error);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace spw

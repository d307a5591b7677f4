#include "tools/spwtool/render_command.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "engine/palette.h"
#include "engine/renderer.h"
#include "platform/canvas.h"
#include "tools/spwtool/picture_io.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

struct RenderRequest {
  int realKind = 87;
  int width = 640;
  std::optional<char> preset;
  std::optional<std::array<std::string, 4>> rect;
  std::optional<int> limit, depth, formula;
  int scheme = 1;
  RenderSettings settings;
  std::string output;
};

struct UsageError {
  std::string message;
};

bool parseInt(const std::string& text, int low, int high, int& out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

std::optional<UsageError> parseRequest(const std::vector<std::string>& args, RenderRequest& request) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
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
      if (!text || text->size() != 1 || !findPreset(static_cast<char>(std::toupper((*text)[0]))))
        return UsageError{"--preset needs A, S, O or F"};
      request.preset = static_cast<char>(std::toupper((*text)[0]));
      ++i;
    } else if (option == "--rect") {
      if (!value(4)) return UsageError{"--rect needs four numbers X1 X2 Y1 Y2"};
      request.rect = {args[i + 1], args[i + 2], args[i + 3], args[i + 4]};
      for (const std::string& text : *request.rect) {
        double probe = 0;
        if (!parseRealText(text, probe)) return UsageError{"--rect: '" + text + "' is not a number"};
      }
      i += 4;
    } else if (option == "--limit") {
      int v = 0;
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
      int width = 0;
      if (!text || !parseInt(*text, 0, 4096, width) || !isScreenWidth(width))
        return UsageError{"--size needs 640, 800 or 1024"};
      request.width = width;
      ++i;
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
  if (request.output.empty()) return UsageError{"no output file given (-o OUT.png, OUT.spw or OUT.pcx)"};
  if (outputKindOf(request.output) == OutputKind::Unknown)
    return UsageError{"the output file must end in .png, .spw or .pcx"};
  return std::nullopt;
}

// A bar on the terminal while a long picture is computed.
class ProgressBar {
 public:
  ProgressBar() : enabled_(isatty(STDERR_FILENO) == 1) {}
  void update(int done, int total) {
    if (!enabled_) return;
    int percent = total > 0 ? done * 100 / total : 100;
    if (percent == shown_) return;
    shown_ = percent;
    constexpr int kWidth = 40;
    int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
  }
  ~ProgressBar() {
    if (enabled_ && shown_ >= 0) std::fputs("\n", stderr);
  }

 private:
  bool enabled_;
  int shown_ = -1;
};

template <PictureReal R>
bool renderAndWrite(const RenderRequest& request, ScreenCanvas& canvas, const DacPalette& table,
                    std::string& error) {
  BasicPictureParams<R> params = defaultPictureParams<R>();
  if (request.preset) storePreset(params, *findPreset(*request.preset));
  if (request.rect) {
    params.x1 = realConstant<R>((*request.rect)[0]);
    params.x2 = realConstant<R>((*request.rect)[1]);
    params.y1 = realConstant<R>((*request.rect)[2]);
    params.y2 = realConstant<R>((*request.rect)[3]);
  }
  if (request.limit) params.iterLimit = static_cast<uint16_t>(*request.limit);
  if (request.depth) params.depth = static_cast<uint16_t>(*request.depth);
  if (request.formula) params.formula = static_cast<uint8_t>(*request.formula);
  params.scheme = static_cast<uint8_t>(request.scheme);
  params.nextLine = 0;

  ProgressBar bar;
  RenderHooks hooks;
  hooks.progress = [&bar](int done, int total) { bar.update(done, total); };
  renderPicture(params, canvas, hooks, request.settings);
  return writePictureFile(request.output, outputKindOf(request.output), params, table, canvas, error);
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& args) {
  RenderRequest request;
  if (auto error = parseRequest(args, request)) {
    reportFault("render", error->message);
    return kExitUsage;
  }
  ScreenCanvas canvas;
  canvas.setMode(request.width);
  DacPalette table;
  buildPalette(canvas, UserColour{}, table);
  std::string error;
  bool written = request.realKind == 48 ? renderAndWrite<Real48>(request, canvas, table, error)
                                        : renderAndWrite<double>(request, canvas, table, error);
  if (!written) {
    reportFault("render", error);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace spw

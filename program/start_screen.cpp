/*
 * Draws the start screen in stages and animates it through the palette instead of redrawing. A
 * shape is put on the screen while its palette entries are black, and raising those entries then
 * fades it in. The floor comes first because drawFloor returns the horizon row that places the
 * title. The configured title colour c stands for three neighbouring entries, c - 1 to c + 1, one
 * for each layer of the letters. The hint box, the suns and the colour bar follow without a fade.
 */
#include "program/start_screen.h"

#include <cmath>
#include <string>

#include "config/app_config.h"
#include "engine/palette.h"
#include "program/current_picture.h"
#include "ui/graphics_screen.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

// The title's letters in five rows of half and full blocks (code page 437:
// 0xDF upper half, 0xDC lower half, 0xDB full block).
const char* const titleRows[5] = {
    "\xdc\xdf\xdf\xdc \xdb\xdf\xdf\xdc \xdb \xdb\xdf\xdf\xdc \xdc\xdf\xdf\xdc \xdb    \xdb   \xdb "
    "\xdb\xdf\xdf\xdf \xdb\xdf\xdf\xdc \xdb  \xdc",
    "\xdb    \xdb  \xdb \xdb \xdb  \xdb \xdb  \xdb \xdb    \xdb   \xdb \xdb    \xdb  \xdb \xdb \xdc\xdf",
    "\xdf\xdf\xdf\xdc \xdb\xdf\xdf  \xdb \xdb\xdf\xdf\xdc \xdb\xdf\xdf\xdb \xdb    \xdb \xdb \xdb "
    "\xdb\xdf\xdf  \xdb\xdf\xdf\xdc \xdb\xdf\xdc ",
    "   \xdb \xdb    \xdb \xdb  \xdb \xdb  \xdb \xdb    \xdb\xdb \xdb\xdb \xdb    \xdb  \xdb \xdb  \xdb",
    "\xdf\xdf\xdf  \xdf    \xdf \xdf  \xdf \xdf  \xdf \xdf\xdf\xdf\xdf \xdf   \xdf \xdf\xdf\xdf\xdf \xdf  "
    "\xdf \xdf  \xdf",
};

// The letters are scaled horizontally and vertically by multX / divX. x is the left edge of the
// rearmost layer, and each later layer moves offset pixels further left and up.
struct TitleLayout {
  int multX = 0, divX = 0, x = 0, spacing = 0, offset = 0;
};

// A width other than 640 or 800 gets the values of the last line.
TitleLayout titleLayout(int width) {
  if (width == 640) return {5, 16, 115, 9, 2};
  if (width == 800) return {3, 8, 152, 12, 2};
  return {4, 8, 182, 15, 3};
}

void setEntry(Toolkit& ui, int index, DacColour colour) {
  setDacBlock(ui.screen(), index, 1, &colour);
}

// Rounds to the nearest level; the callers stay within 0 to 63, so the cast loses nothing.
uint8_t scaled(double level) {
  return static_cast<uint8_t>(std::lround(level));
}

// The target of the title's fade for the configured title colour.
DacColour titleTarget(ProgramState& program, int c) {
  if (c == 7) return {0, 63, 63};
  if (c == 10) return {63, 0, 0};
  if (c == 13)
    return {program.appConfig.userColourR, program.appConfig.userColourG, program.appConfig.userColourB};
  // Other colours have no fade of their own: their palette entry is the target.
  return program.paletteTable[static_cast<size_t>(c)];
}

// The gaps between the lines shrink by the factor 0.77 and are cut to whole pixels. With maxY 479
// they are 47, 36, 28 and so on down to 4, and the horizon is row 294.
int drawFloor(ScreenCanvas& canvas) {
  const int maxX = canvas.maxX(), maxY = canvas.maxY();
  double s = maxY / 10.0;
  int y = maxY;
  for (int line = 0; line < 11; ++line) {
    canvas.drawLine(0, y, maxX, y);
    // No step follows the eleventh line, so y still names the horizon afterwards.
    if (line < 10) y -= static_cast<int>(s);
    s *= 0.77;
  }
  const int horizon = y;
  // The reach of the rays triples once and then doubles: 42, 127, 255 and 511 pixels at maxX 639.
  // The outer feet lie beyond the screen, so the drawing relies on the canvas to clip.
  double w = maxX / 15.0;
  int xl = maxX / 2 - 5, xr = xl + 10;
  for (int pair = 0; pair < 6; ++pair) {
    canvas.drawLine(xl, horizon, xl - static_cast<int>(w), maxY);
    canvas.drawLine(xr, horizon, xr + static_cast<int>(w), maxY);
    if (pair == 0) w *= 1.5;
    w *= 2;
    xl -= 10;
    xr += 10;
  }
  return horizon;
}

// The layers are painted from back to front, so the one in entry c + 1, the brightest after a
// fade, ends on top.
void drawTitle(ScreenCanvas& canvas, int horizon, int c) {
  const TitleLayout layout = titleLayout(canvas.width());
  canvas.setTextStyle(TextFont::Sans, 1);
  canvas.setUserCharSize(layout.multX, layout.divX, layout.multX, layout.divX);
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
  const int top = horizon - canvas.maxY() / 6 - 15;
  for (int layer = 0; layer < 3; ++layer) {
    canvas.setColor(static_cast<uint8_t>(c - 1 + layer));
    const int shift = layer * layout.offset;
    for (int row = 0; row < 5; ++row)
      canvas.outTextXY(layout.x - shift, top + row * layout.spacing - shift, titleRows[row]);
  }
}

void drawHintBox(Toolkit& ui, ScreenCanvas& canvas, int c) {
  const int cx = canvas.maxX() / 2, cy = (canvas.maxY() / 8) * 7;
  const int x1 = cx - 215, y1 = cy - 35;
  drawPanel(ui, {x1, y1, x1 + 430, y1 + 70}, 3, 5, 1);
  const char* const lines[3] = {"Mit [ESC] k\x94nnen Sie das Men\x81 ein- und ausblenden.",
                                "Mit der rechten Maustaste k\x94nnen Sie nacheinander den",
                                "Mauspfeil und das Men\x81 ein- und ausblenden."};
  // The attempts below use 35/32, 30/32 and 25/32 of the font's width while the height stays at
  // 5/4. The limit of 410 is the panel's 430 less a margin of 10 on both sides.
  canvas.setTextStyle(TextFont::Small, 5);
  // Size 5 is 5/4 of the font's own size; narrower letters keep the
  // longest line inside the panel.
  for (int eighths = 7; eighths >= 5 && canvas.textWidth(lines[1]) + 1 > 410; --eighths)
    canvas.setUserCharSize(5 * eighths, 32, 5, 4);
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
  canvas.setColor(static_cast<uint8_t>(c > 5 ? c + 1 : 0));
  drawBoldText(ui, x1 + 10, cy - 20, lines[0]);
  drawBoldText(ui, x1 + 10, cy, lines[1]);
  drawBoldText(ui, x1 + 10, cy + 15, lines[2]);
}

// Colours run from base - 1 at the centre to base - 28 at the rim. The second circle, one pixel to
// the right, reaches spots between neighbouring radii, such as the offset (1, 1).
void drawSun(ScreenCanvas& canvas, int x, int y, int base) {
  for (int r = 1; r <= 28; ++r) {
    canvas.setColor(static_cast<uint8_t>(base - r));
    canvas.drawCircle(x, y, r);
    canvas.drawCircle(x + 1, y, r);
  }
}

}  // namespace

void drawStartScreen(ProgramState& program) {
  ScreenCanvas& canvas = program.ui.screen();
  System& system = program.ui.system;
  program.picturePresent = false;
  canvas.setColor(15);
  // Entry 15 must be black before the floor is drawn, or the grid would show at once instead of
  // fading in.
  setEntry(program.ui, 15, {0, 0, 0});
  const int horizon = drawFloor(canvas);
  for (int v = 1; v <= 63; ++v) {
    const auto level = static_cast<uint8_t>(v);
    setEntry(program.ui, 15, {level, level, level});
    system.delayMs(4);
  }
  const int c = program.appConfig.startTitleColour;
  const DacColour target = titleTarget(program, c);
  // Below 7 the entries keep their colours and the title appears as soon as it is drawn.
  if (c >= 7)
    for (int i = c - 1; i <= c + 1; ++i) setEntry(program.ui, i, {0, 0, 0});
  drawTitle(canvas, horizon, c);
  if (c >= 7) {
    for (int v = 0; v <= 63; ++v) {
      // A target level of 63 ends as 28, 43 and 63 in the three layers.
      const double f = v / 63.0;
      const double factors[3] = {0.44, 0.68, 1.0};
      for (int k = 0; k < 3; ++k)
        setEntry(program.ui, c - 1 + k,
                 {scaled(f * factors[k] * target.r), scaled(f * factors[k] * target.g),
                  scaled(f * factors[k] * target.b)});
      system.delayMs(3);
    }
  }
  if (program.menuAtStart) drawHintBox(program.ui, canvas, c);
  const int sunBase = c == 13 && program.appConfig.userColourR > 50 ? 49 : 151;
  drawSun(canvas, 80, canvas.maxY() / 3 - 30, sunBase);
  drawSun(canvas, canvas.maxX() - 80, ((canvas.maxY() - 10) / 3) * 2, 219);
  // The 238 entries from 16 to 253 share the width. Neighbouring bars meet in a common column,
  // which the later bar overwrites.
  const double w = canvas.maxX() / 238.0;
  for (int i = 16; i <= 253; ++i) {
    canvas.setFillStyle(FillPattern::Solid, static_cast<uint8_t>(i));
    canvas.fillBar(static_cast<int>((i - 16) * w), 1, static_cast<int>((i - 15) * w), 40);
  }
  setBodyText(program.ui);
}

}  // namespace spw

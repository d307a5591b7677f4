/*
 * Covers the picture parameters from their defaults through the presets to a render. The symmetry
 * checks run with double as well as Real48, since the parameter struct is a template over its
 * number type. The last two tests hold a ProgramState on an attached system and let setPreset fill
 * its pictureParams, which renderPicture then works from.
 */
#include <gtest/gtest.h>

#include "program/current_picture.h"
#include "tests/support/attached_system.h"
#include "ui/graphics_screen.h"

namespace spw {
namespace {

TEST(Picture, DefaultsAndPresets) {
  auto p = defaultPictureParams<double>();
  EXPECT_EQ(p.x1, -0.9);
  EXPECT_EQ(p.x2, 2.3);
  EXPECT_EQ(p.y1, -1.2);
  EXPECT_EQ(p.y2, 1.2);
  EXPECT_EQ(p.iterLimit, 500);
  EXPECT_EQ(p.depth, 200);
  EXPECT_EQ(p.formula, 1);
  EXPECT_EQ(p.nextLine, 0);
  EXPECT_EQ(p.scheme, 1);
  EXPECT_TRUE(isSymmetric(p));
  EXPECT_TRUE(isSymmetric(defaultPictureParams<Real48>()));

  // Runs parallel to presets, so a preset added or moved needs its entry here at the same
  // position.
  const bool symmetric[] = {true, false, false, true};
  for (size_t i = 0; i < presets.size(); ++i) {
    BasicPictureParams<Real48> q;
    storePreset(q, presets[i]);
    EXPECT_EQ(isSymmetric(q), symmetric[i]) << presets[i].itemText;
    EXPECT_EQ(findPreset(presets[i].key), &presets[i]);
  }
  EXPECT_EQ(findPreset('Z'), nullptr);
  EXPECT_EQ(presets[0].itemText, "Apfelm\x84nnchen");
}

TEST(Picture, SymmetryIsAnExactComparison) {
  BasicPictureParams<double> p;
  p.y2 = 1.2;
  p.y1 = -1.2;
  EXPECT_TRUE(isSymmetric(p));
  // A difference of 1e-10 is enough, as no tolerance is applied.
  p.y1 = -1.2000000001;
  EXPECT_FALSE(isSymmetric(p));
  BasicPictureParams<Real48> q;
  q.y2 = realConstant<Real48>("1.2");
  q.y1 = realConstant<Real48>("-1.2000000001");
  EXPECT_FALSE(isSymmetric(q));
  q.y1 = -q.y2;
  EXPECT_TRUE(isSymmetric(q));
}

TEST(Picture, SetPictureStartsAfreshAndKeepsTheScheme) {
  testing::AttachedSystem system;
  ProgramState program(system.ui);
  program.pictureParams = defaultPictureParams<Real>();
  program.pictureParams.scheme = 17;
  program.pictureParams.nextLine = 120;
  program.helpTopic = 9;
  const Command asked = setPreset(program, *findPreset('S'));
  EXPECT_EQ(program.pictureParams.nextLine, 0);
  EXPECT_EQ(program.pictureParams.scheme, 17);
  EXPECT_EQ(program.pictureParams.iterLimit, 500);
  EXPECT_EQ(program.pictureParams.depth, 300);
  EXPECT_EQ(program.pictureParams.x1, 0.741);
  EXPECT_EQ(program.pictureParams.y2, -0.11);
  EXPECT_EQ(program.helpTopic, 1);
  EXPECT_EQ(asked, Command::Compute);
}

TEST(Picture, RenderingTheCurrentPictureMarksItPresent) {
  testing::AttachedSystem system;
  initGraphics(system, 640, 1);
  ProgramState program(system.ui);
  program.pictureParams = defaultPictureParams<Real>();
  setPreset(program, *findPreset('A'));
  // Cleared after setPreset, so that the true expected below can only come from renderPicture,
  // even though a key stops it early.
  program.picturePresent = false;
  system.setPumpHook([](HeadlessSystem& s, uint64_t pumps) {
    if (pumps == 5) s.keys().push({0, 45});
  });
  renderPicture(program);
  EXPECT_TRUE(program.picturePresent);
  EXPECT_EQ(requested(program), Command::Exit);
  EXPECT_EQ(program.lastKey, 45);
  EXPECT_EQ(program.pictureParams.nextLine, 6);
}

}  // namespace
}  // namespace spw

// Alt-D from the frame field of "Drucken": the print dialog, not the number
// field, knows whether there is a strength field to go to.
#include <gtest/gtest.h>

#include "tests/support/print_run.h"

namespace spw {
namespace {

class PrintFrameKeys : public testing::PrintRun {};

TEST_F(PrintFrameKeys, AltDLeavesTheFrameFieldOnlyForADynamicScheme) {
  const std::string lpt2 = "GeraetLPT2=/nonexistent/spiralwerk-printer";
  const struct {
    const char* name;
    testing::PrintRun::Setup setup;
    const char* strength;
    const char* frame;
  } cases[] = {
      // The 4 goes into the strength field.
      {"dynamic", {640, "Epson9", 2, {lpt2, "FarbMode=5"}}, "4", "0"},
      // No strength field: Alt-D does nothing and the 4 stays in the frame.
      {"static", {640, "Epson9", 2, {lpt2}}, "3", "4"},
  };
  for (const auto& c : cases) {
    configure(c.setup);
    drive(computeAndOpenPrintDialog() + "key Alt-R\nkey Alt-D\ntype 4\nkey Enter\ndump after.txt\n");
    const auto after = dump("after.txt");
    EXPECT_EQ(after.at("printStrength"), c.strength) << c.name;
    EXPECT_EQ(after.at("printFrame"), c.frame) << c.name;
    EXPECT_EQ(after.at("pendingCommand"), "100") << c.name;
  }
}

}  // namespace
}  // namespace spw

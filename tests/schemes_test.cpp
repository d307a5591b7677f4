/*
 * Checks how a scheme number maps to its choice of steps, white and inverse, and which palette
 * entries it lists. Numbers go to a choice and back, then the lists are compared with hand-written
 * starts and with the reference renderer's separately written rules. The lists are built from
 * groups of 34 entries, the first being 16..49; static schemes walk through the groups in steps,
 * dynamic ones give one base for each group.
 */
#include "engine/schemes.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/reference_renderer.h"

namespace spw {
namespace {

// Copies just the first count entries, so whatever the list holds behind them takes no part in a
// comparison.
std::vector<int> listOf(const SchemeColours& colours) {
  return std::vector<int>(colours.list.begin(), colours.list.begin() + colours.count);
}

TEST(Schemes, NumberAndChoiceRoundTripForAllTwentyFour) {
  for (int scheme = 1; scheme <= 24; ++scheme) {
    SchemeChoice choice = schemeChoice(scheme);
    EXPECT_EQ(schemeNumber(choice), scheme) << scheme;
    // Odd numbers are the inverse schemes, so in the literal choices below the last member is true
    // for 1 and 19 and false for 8 and 24.
    EXPECT_EQ(choice.inverse, scheme % 2 == 1) << scheme;
    EXPECT_EQ(isDynamicScheme(scheme), choice.steps == SchemeSteps::Dynamic) << scheme;
  }
  EXPECT_EQ(schemeNumber({SchemeSteps::Four, false, true}), 1);
  EXPECT_EQ(schemeNumber({SchemeSteps::Dynamic, true, false}), 8);
  EXPECT_EQ(schemeNumber({SchemeSteps::Seventeen, true, true}), 19);
  EXPECT_EQ(schemeNumber({SchemeSteps::ThirtyFour, true, false}), 24);
}

TEST(Schemes, StaticListsFollowTheGroupPattern) {
  struct Case {
    int scheme;
    std::vector<int> start;
    int length;
  };
  // Each length is groups times steps: scheme 1 has 6 * 4 = 24, scheme 4 has 7 * 4 = 28, scheme 19
  // has 7 * 17 = 119.
  const Case cases[] = {
      {1, {16, 27, 38, 49, 50, 61, 72, 83, 84}, 24},
      {2, {49, 38, 27, 16, 83, 72, 61, 50}, 24},
      {4, {49, 38, 27, 16}, 28},
      {9, {16, 21, 26, 30, 35, 40, 44, 49, 50}, 48},
      {14, {49, 46, 43, 40, 37, 34, 31, 28, 25, 22, 19, 16, 83, 80}, 72},
      {19, {16, 18, 20}, 119},
      {22, {49, 48, 47}, 204},
      {23, {16, 17, 18}, 238},
  };
  for (const Case& c : cases) {
    std::vector<int> list = listOf(schemeColours(c.scheme));
    // Has to end the test on a wrong length, since std::equal below reads as many entries as
    // c.start has.
    ASSERT_EQ(static_cast<int>(list.size()), c.length) << c.scheme;
    EXPECT_TRUE(std::equal(c.start.begin(), c.start.end(), list.begin())) << c.scheme;
  }
  // Every static scheme against the rules written out separately; with white
  // the list ends in the grey group, without it never reaches it.
  for (int scheme = 1; scheme <= 24; ++scheme) {
    if (isDynamicScheme(scheme)) continue;
    std::vector<int> list = listOf(schemeColours(scheme));
    EXPECT_EQ(list, testing::referenceSchemeList(scheme)) << scheme;
    int highest = *std::max_element(list.begin(), list.end());
    // The seventh group starts at 16 + 6 * 34 = 220 and ends at 253.
    EXPECT_EQ(highest >= 220, schemeChoice(scheme).white) << scheme;
    EXPECT_LE(highest, 253);
  }
}

TEST(Schemes, DynamicSchemesGiveGroupBases) {
  // Neighbouring bases are 34 apart; schemes 5 and 6 stop after six groups, 7 and 8 include the
  // seventh.
  const std::vector<int> top = {49, 83, 117, 151, 185, 219, 253};
  const std::vector<int> bottom = {16, 50, 84, 118, 152, 186, 220};
  EXPECT_EQ(listOf(schemeColours(5)), std::vector<int>(top.begin(), top.begin() + 6));
  EXPECT_EQ(listOf(schemeColours(6)), std::vector<int>(bottom.begin(), bottom.begin() + 6));
  EXPECT_EQ(listOf(schemeColours(7)), top);
  EXPECT_EQ(listOf(schemeColours(8)), bottom);
  for (int scheme = 5; scheme <= 8; ++scheme) EXPECT_TRUE(schemeColours(scheme).dynamic);
  EXPECT_FALSE(schemeColours(4).dynamic);
}

}  // namespace
}  // namespace spw

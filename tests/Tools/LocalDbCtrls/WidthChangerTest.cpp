// The width distribution as plain arithmetic: proportional spreading, exact restoring, the
// minimum width.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "LocalDb/UErrors.h"
#include "Tools/LocalDbCtrls/WidthChanger.h"

namespace {

// Reads every section width through SectionWidth, from 0 up to Count() - 1, so that a whole layout
// can be compared as one vector.
std::vector<int> Widths(const TWidthChanger& changer) {
  std::vector<int> widths;
  for (int i = 0; i < changer.Count(); ++i) widths.push_back(changer.SectionWidth(i));
  return widths;
}

// For each layout and each step, a grow and then an equal shrink must give back the exact starting
// widths, so rounding in the proportional spread cannot drift across a round trip.
TEST(WidthChangerTest, GrowingThenShrinkingRestoresEveryWidth) {
  const std::vector<std::vector<int>> layouts = {
      {131, 67, 67, 67}, {12, 12, 200}, {50}, {13, 500, 17, 90, 12}};
  for (const auto& start : layouts) {
    for (int n : {1, 2, 7, 64, 333, 1000}) {
      TWidthChanger changer(start, 12);
      changer.Grow(n);
      // Grow adds exactly n to the sum. For example, {131, 67, 67, 67} sums to 332, and growing by
      // 7 gives a total of 339.
      EXPECT_EQ(changer.Total(), std::accumulate(start.begin(), start.end(), 0) + n);
      changer.Shrink(n);
      EXPECT_EQ(Widths(changer), start) << "grow and shrink by " << n;
      // This is the width that can be taken away before every section sits at the minimum of 12.
      // For {12, 12, 200}, it is 224 - 3 * 12 = 188, so the step of 333 only shrinks by 188. For
      // {50}, it is 38.
      const int room = changer.Total() - changer.Count() * 12;
      const int m = std::min(n, room);
      changer.Shrink(m);
      changer.Grow(m);
      EXPECT_EQ(Widths(changer), start) << "shrink and grow by " << m;
    }
  }
}

// The widths keep the ratio 1:2:1. A total of 800 doubles each of 100, 200 and 100, and a total of
// 200 halves them.
TEST(WidthChangerTest, ChangeIsSpreadInProportionAndTotalIsKept) {
  TWidthChanger changer({100, 200, 100}, 12);
  changer.SetTotal(800);
  EXPECT_EQ(Widths(changer), (std::vector<int>{200, 400, 200}));
  changer.SetTotal(200);
  EXPECT_EQ(Widths(changer), (std::vector<int>{50, 100, 50}));
  // Narrower than the minimum: the shown widths stop at 12 and the total is their sum.
  changer.SetTotal(30);
  EXPECT_EQ(Widths(changer), (std::vector<int>{12, 12, 12}));
  EXPECT_EQ(changer.Total(), 36);
  // After the clamp to 12, a total of 400 restores 100, 200 and 100. The proportions are kept
  // apart from the shown widths, so clamping does not lose them.
  changer.SetTotal(400);
  EXPECT_EQ(Widths(changer), (std::vector<int>{100, 200, 100}));
}

// After Reset, the next SetTotal spreads from the 50:250 ratio, which is doubled at 600, not from
// the earlier 1:1 layout.
TEST(WidthChangerTest, ResetMakesTheNewWidthsTheProportions) {
  TWidthChanger changer({100, 100}, 12);
  changer.SetTotal(300);
  changer.Reset({50, 250});
  changer.SetTotal(600);
  EXPECT_EQ(Widths(changer), (std::vector<int>{100, 500}));
}

// An empty layout and an index outside 0..Count()-1 (here 2 and -1 for two sections) each throw
// EGeneral.
TEST(WidthChangerTest, MisuseStopsWithAnAssertion) {
  EXPECT_THROW(TWidthChanger({}, 12), EGeneral);
  TWidthChanger changer({20, 30}, 12);
  EXPECT_THROW(changer.SectionWidth(2), EGeneral);
  EXPECT_THROW(changer.SectionWidth(-1), EGeneral);
}

}  // namespace

// Numbered placeholders filled from their arguments, and texts that do not fit them refused.

#include <gtest/gtest.h>

#include "LocalDb/UErrors.h"
#include "Shared/IndexedFormat.h"

TEST(FormatIndexedTest, FillsPlaceholders) {
  EXPECT_EQ(FormatIndexed("(page %0:d of %1:d)", {2, 17}), "(page 2 of 17)");
  EXPECT_EQ(FormatIndexed("%1:s-%0:s-%s", {"a", "b"}), "b-a-b");  // unnumbered takes the next
  EXPECT_EQ(FormatIndexed("100%% of %0:d", {-3}), "100% of -3");
  EXPECT_EQ(FormatIndexed("Support (version %0:s)", {"1.2"}), "Support (version 1.2)");
  // A text that does not fit its arguments is refused rather than shown half filled.
  EXPECT_THROW(FormatIndexed("%2:s", {"a", "b"}), EGeneral);
  EXPECT_THROW(FormatIndexed("%0:d", {"text"}), EGeneral);
  EXPECT_THROW(FormatIndexed("%0:s", {5}), EGeneral);
  EXPECT_THROW(FormatIndexed("trailing %", {}), EGeneral);
  EXPECT_THROW(FormatIndexed("%0s", {"a"}), EGeneral);
}

// The system text scale counts only within 0.85 to 1.3.
#include <gtest/gtest.h>

#include "widgets/theme.h"

namespace brelo::theme {
namespace theme_text_scale_test {

namespace {

TEST(ThemeTextScale, OnlyTheScaleOutsideTheRangeIsUndone) {
  struct Case {
    double system;
    double effective;  // system scale times compensation
  };
  const Case cases[] = {{1.0, 1.0}, {0.85, 0.85}, {1.3, 1.3}, {1.2, 1.2}, {0.5, 0.85},
                        {0.7, 0.85}, {1.5, 1.3},  {2.0, 1.3}, {3.0, 1.3}};
  for (const Case& c : cases)
    EXPECT_NEAR(c.system * textScaleCompensation(c.system), c.effective, 1e-9) << c.system;
  // A screen that reports no resolution leaves the sizes alone.
  EXPECT_DOUBLE_EQ(textScaleCompensation(0.0), 1.0);
  EXPECT_DOUBLE_EQ(textScaleCompensation(-1.0), 1.0);
}

}  // namespace
}  // namespace theme_text_scale_test
}  // namespace brelo::theme

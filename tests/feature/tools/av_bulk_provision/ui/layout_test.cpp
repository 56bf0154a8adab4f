#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"

namespace brelo::avbp {
namespace layout_test {

namespace {

struct SizeCase {
  QSize size;
  bool wide, tablet, phone, narrow, compact, equalSplit;
};

TEST(AvWizardLayout, BreakpointsAtTheirEdges) {
  const SizeCase cases[] = {
      {{900, 1000}, true, false, false, false, false, false},
      {{899, 1000}, false, true, false, false, false, false},
      {{600, 800}, false, true, false, false, false, false},
      {{599, 800}, false, false, true, false, false, false},
      {{420, 800}, false, false, true, false, false, false},
      {{419, 800}, false, false, true, true, false, false},
      {{700, 700}, false, true, false, false, false, false},  // not wider than high, not below 700
      {{700, 699}, false, true, false, false, true, false},
      {{1280, 640}, true, false, false, false, true, true},
      {{1400, 900}, true, false, false, false, true, true},
      {{400, 800}, false, false, true, true, false, false},
      {{901, 900}, true, false, false, false, true, true},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
    EXPECT_EQ(AvWizardLayout::useWideSidePanel(c.size), c.wide);
    EXPECT_EQ(AvWizardLayout::useTabletDrawer(c.size), c.tablet);
    EXPECT_EQ(AvWizardLayout::usePhoneLayout(c.size), c.phone);
    EXPECT_EQ(AvWizardLayout::useNarrowContent(c.size), c.narrow);
    EXPECT_EQ(AvWizardLayout::useCompactChrome(c.size), c.compact);
    EXPECT_EQ(AvWizardLayout::useDenseBenchMap(c.size), c.narrow || c.compact);
    EXPECT_EQ(AvWizardLayout::useEqualRunSplit(c.size), c.equalSplit);
  }
}

TEST(AvWizardLayout, SidePanelExtentStaysInItsRange) {
  EXPECT_DOUBLE_EQ(AvWizardLayout::sidePanelExtent(QSize(1000, 800)), 480.0);  // 0.48 w
  EXPECT_DOUBLE_EQ(AvWizardLayout::sidePanelExtent(QSize(900, 800)), 432.0);
  EXPECT_DOUBLE_EQ(AvWizardLayout::sidePanelExtent(QSize(2000, 800)), 960.0);
  EXPECT_DOUBLE_EQ(AvWizardLayout::sidePanelExtent(QSize(800, 800)), 736.0);  // 0.92 w below wide
  EXPECT_DOUBLE_EQ(AvWizardLayout::sidePanelExtent(QSize(320, 800)), 300.0);  // at least 300
  EXPECT_DOUBLE_EQ(AvWizardLayout::sidePanelExtent(QSize(250, 800)), 250.0);  // never wider than w
}

}  // namespace
}  // namespace layout_test
}  // namespace brelo::avbp

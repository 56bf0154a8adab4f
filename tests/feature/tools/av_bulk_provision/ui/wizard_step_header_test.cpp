// The wizard's step header: its texts, its percentage and which steps of
// its navigator react to a tap.
#include "feature/tools/av_bulk_provision/ui/widgets/wizard_step_header.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace brelo::avbp {
namespace wizard_step_header_test {

namespace {

TEST(WizardStepHeaderTest, PercentRoundsHalvesUp) {
  const struct {
    int index;
    int count;
    int percent;
  } cases[] = {{0, 6, 17},  {4, 6, 83}, {5, 6, 100}, {0, 8, 13}, {4, 8, 63},
               {0, 1, 100}, {0, 3, 33}, {1, 3, 67},  {0, 0, 100}};
  for (const auto& c : cases) EXPECT_EQ(stepHeaderPercent(c.index, c.count), c.percent) << c.index << " of " << c.count;
}

TEST(WizardStepHeaderTest, CompactAndExpandedTexts) {
  WizardStepHeader compact(1, 5, QStringLiteral("Ports to provision"), QStringLiteral("Pick the ports"), {}, true);
  EXPECT_EQ(compact.positionText(), QStringLiteral("2/5"));
  EXPECT_EQ(compact.percentText(), QStringLiteral("40%"));
  EXPECT_EQ(compact.titleText(), QStringLiteral("Ports to provision"));
  EXPECT_EQ(compact.subtitleText(), std::nullopt);
  EXPECT_DOUBLE_EQ(compact.progress(), 0.4);

  WizardStepHeader expanded(1, 5, QStringLiteral("Ports to provision"), QStringLiteral("Pick the ports"), {}, false);
  EXPECT_EQ(expanded.positionText(), QStringLiteral("Step 2 of 5"));
  EXPECT_EQ(expanded.percentText(), QStringLiteral("40%"));
  EXPECT_EQ(expanded.subtitleText(), QStringLiteral("Pick the ports"));
  WizardStepHeader noSubtitle(0, 4, QStringLiteral("Job setup"), std::nullopt, {}, false);
  EXPECT_EQ(noSubtitle.subtitleText(), std::nullopt);
}

TEST(WizardStepHeaderTest, WithoutATapActionThereIsNoNavigator) {
  for (bool compact : {true, false}) {
    WizardStepHeader header(2, 6, QStringLiteral("Port plan"), std::nullopt, {}, compact);
    EXPECT_TRUE(header.markers().isEmpty()) << compact;
  }
}

TEST(WizardStepHeaderTest, OnlyStepsUpToTheCurrentOneReact) {
  for (bool compact : {true, false}) {
    QList<int> taps;
    WizardStepHeader header(
        2, 6, QStringLiteral("Port plan"), std::nullopt, [&taps](int i) { taps.append(i); }, compact);
    header.resize(compact ? 400 : 1280, header.sizeHint().height());
    header.show();
    ASSERT_EQ(header.markers().size(), 6) << compact;
    for (WizardStepMarker* marker : header.markers()) {
      EXPECT_EQ(marker->isChip(), !compact);
      EXPECT_EQ(marker->text(), QString::number(marker->index() + 1));
      QTest::mouseClick(marker, Qt::LeftButton);
    }
    EXPECT_EQ(taps, (QList<int>{0, 1, 2})) << compact;
    const auto states = [&header] {
      QList<WizardStepMarker::State> s;
      for (WizardStepMarker* m : header.markers()) s.append(m->state());
      return s;
    }();
    using St = WizardStepMarker::State;
    EXPECT_EQ(states, (QList<St>{St::done, St::done, St::current, St::later, St::later, St::later})) << compact;
  }
}

TEST(WizardStepHeaderTest, LastStepAllReactAndTheBarIsFull) {
  QList<int> taps;
  WizardStepHeader header(
      3, 4, QStringLiteral("Verify"), std::nullopt, [&taps](int i) { taps.append(i); }, true);
  header.show();
  for (WizardStepMarker* marker : header.markers()) QTest::mouseClick(marker, Qt::LeftButton);
  EXPECT_EQ(taps, (QList<int>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(header.progress(), 1.0);
  EXPECT_EQ(header.percentText(), QStringLiteral("100%"));
}

}  // namespace
}  // namespace wizard_step_header_test
}  // namespace brelo::avbp

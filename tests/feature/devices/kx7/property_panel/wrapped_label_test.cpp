#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"

namespace brelo::kx7 {
namespace wrapped_label_test {

namespace {

const QString kLong = QStringLiteral("A note long enough to take several lines in a narrow column of cards, and more");

// The panel's wrapped label keeps its heights per width; it must answer as a
// plain word-wrapped label does, whatever changed since it last answered.
class WrappedLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    wrapped = panel_ui::wrappedLabel(QStringLiteral("Short"), &parent);
    plain = new QLabel(QStringLiteral("Short"), &parent);
    plain->setWordWrap(true);
  }
  // Asked twice at each width: the second answer comes from what it kept.
  void expectSameHeights() {
    for (int width : {40, 120, 300})
      for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(wrapped->heightForWidth(width), plain->heightForWidth(width)) << "at " << width;
  }
  QWidget parent;
  QLabel* wrapped = nullptr;
  QLabel* plain = nullptr;
};

TEST_F(WrappedLabel, WrapsItsText) {
  EXPECT_TRUE(wrapped->wordWrap());
  EXPECT_TRUE(wrapped->hasHeightForWidth());
  expectSameHeights();
}

TEST_F(WrappedLabel, ANewTextIsLaidOutAnew) {
  const int oneLine = wrapped->heightForWidth(120);
  wrapped->setText(kLong);
  plain->setText(kLong);
  EXPECT_GT(wrapped->heightForWidth(120), oneLine);
  expectSameHeights();
  // Back to the first text: not the long text's heights.
  wrapped->setText(QStringLiteral("Short"));
  plain->setText(QStringLiteral("Short"));
  EXPECT_EQ(wrapped->heightForWidth(120), oneLine);
}

TEST_F(WrappedLabel, AFontOrMarginChangeIsLaidOutAnew) {
  wrapped->setText(kLong);
  plain->setText(kLong);
  const int normal = wrapped->heightForWidth(120);
  QFont big = wrapped->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  wrapped->setFont(big);
  plain->setFont(big);
  EXPECT_GT(wrapped->heightForWidth(120), normal);
  expectSameHeights();
  wrapped->setContentsMargins(0, 10, 0, 10);
  plain->setContentsMargins(0, 10, 0, 10);
  expectSameHeights();
  wrapped->setIndent(30);
  plain->setIndent(30);
  expectSameHeights();
  wrapped->setMargin(4);
  plain->setMargin(4);
  expectSameHeights();
}

TEST_F(WrappedLabel, KeepsMoreWidthsThanALayoutTriesAtOnce) {
  wrapped->setText(kLong);
  plain->setText(kLong);
  // More widths than it keeps, in turn: each answer still right.
  for (int round = 0; round < 3; ++round)
    for (int width : {30, 60, 90, 120, 150, 180})
      EXPECT_EQ(wrapped->heightForWidth(width), plain->heightForWidth(width)) << "at " << width;
}

// A check box of the panel wraps a long text instead of asking for it on
// one line, and its lower lines toggle it too.
TEST(WrappingCheckBox, WrapsAtItsWidthAndTogglesOnEveryLine) {
  QWidget parent;
  QCheckBox* box = panel_ui::checkBox(kLong, &parent);
  const QSize oneLine = box->sizeHint();
  EXPECT_TRUE(box->hasHeightForWidth());
  EXPECT_LT(box->minimumSizeHint().width(), 120);
  EXPECT_EQ(box->heightForWidth(oneLine.width()), oneLine.height());
  const int tall = box->heightForWidth(120);
  EXPECT_GE(tall, oneLine.height() + 2 * box->fontMetrics().height());
  box->setGeometry(0, 0, 120, tall);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(60, tall - 3));
  EXPECT_TRUE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(60, tall - 3));
  EXPECT_FALSE(box->isChecked());
}

}  // namespace

}  // namespace wrapped_label_test
}  // namespace brelo::kx7

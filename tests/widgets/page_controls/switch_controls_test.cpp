#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/json.h"
#include "widgets/page_controls/ip_addr_helper.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/switch/link_graphic.h"
#include "widgets/page_controls/controls_fixture.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace switch_controls_test {

namespace {

TEST(SwitchChip, LabelAndConnectionTexts) {
  EXPECT_EQ(SwitchChip::labelText(4, ""), "P5");
  EXPECT_EQ(SwitchChip::labelText(4, "Uplink"), "Uplink");
  EXPECT_EQ(SwitchChip::connectionsLine("[3, 7]"), "3, 7");
  EXPECT_EQ(SwitchChip::connectionsLine("[]"), "");
}

TEST(SwitchChip, ATapReportsTheCurrentArgumentsOnce) {
  auto d = makeControlsDriver();
  int calls = 0;
  bool gotSelected = false;
  int gotIndex = -1;
  QString gotKind;
  DriverPtr gotDevice;
  SwitchChip chip(6, QIcon(), Qt::blue, "", "[1, 2]", true,
                  [&](bool s, int i, const QString& k, const DriverPtr& dev) {
                    ++calls;
                    gotSelected = s;
                    gotIndex = i;
                    gotKind = k;
                    gotDevice = dev;
                  },
                  SwitchChipTexts::kOutPort, d);
  chip.click();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(gotSelected);
  EXPECT_EQ(gotIndex, 6);
  EXPECT_EQ(gotKind, "outPort");
  EXPECT_EQ(gotDevice, d);
  EXPECT_FALSE(chip.isChecked());  // the chip changes nothing itself
}

TEST(SwitchChip, AnInputKeepsItsFirstSelectionAnOutputFollows) {
  SwitchChip input(0, QIcon(), Qt::red, "In", "", true, {}, SwitchChipTexts::kInPort, nullptr);
  SwitchChip output(0, QIcon(), Qt::blue, "Out", "[1]", false, {}, SwitchChipTexts::kOutPort, nullptr);
  EXPECT_EQ(input.selectedColor(), QColor(0xFF, 0x98, 0x00));
  EXPECT_EQ(output.selectedColor(), QColor(0x21, 0x96, 0xF3));
  input.setArguments(0, QIcon(), Qt::red, "In", "", false, {}, SwitchChipTexts::kInPort, nullptr);
  output.setArguments(0, QIcon(), Qt::blue, "Out", "[1]", true, {}, SwitchChipTexts::kOutPort, nullptr);
  EXPECT_TRUE(input.shownSelected());
  EXPECT_TRUE(output.shownSelected());
  EXPECT_EQ(output.shownConnections(), "1");
  EXPECT_EQ(input.shownConnections(), "");
}

// A chip is at least 120 wide and grows to its name and links, so a page with
// room never cuts "Output12" or "Main projector"; a name past the widest chip
// is cut and whole in the tool tip.
TEST(SwitchChip, TheChipIsAsWideAsItsNameAndLinks) {
  const QFontMetrics bold(theme::font(theme::kBodyMedium, true));
  const QFontMetrics small(theme::font(theme::kBodySmall));
  constexpr int kPads = 2 * 8;
  constexpr int kIconAndGap = 16 + 5;
  struct Case {
    const char* kind;
    QString label;
    QString links;
  };
  const Case cases[] = {
      {SwitchChipTexts::kOutPort, "Output12", "[Input3]"},
      {SwitchChipTexts::kOutPort, "Main projector", "[Lectern PC]"},
      {SwitchChipTexts::kOutPort, "P5", "[Lectern PC, Blu-ray, Camera 1]"},
      {SwitchChipTexts::kInPort, "Lectern PC", ""},
      {SwitchChipTexts::kInPort, "Media player", ""},
  };
  for (const Case& c : cases) {
    SwitchChip chip(4, QIcon(), Qt::blue, c.label, c.links, false, {}, c.kind, nullptr);
    const int width = chip.sizeHint().width();
    chip.show();
    chip.resize(chip.sizeHint());
    const int icon = chip.isOutput() ? kIconAndGap : 0;
    EXPECT_GE(width, 120) << c.label.toStdString();
    EXPECT_GE(width - kPads - icon, bold.horizontalAdvance(c.label)) << c.label.toStdString();
    EXPECT_GE(width - kPads, small.horizontalAdvance(chip.shownConnections())) << c.label.toStdString();
    EXPECT_TRUE(chip.toolTip().isEmpty()) << c.label.toStdString();
  }
  SwitchChip narrow(0, QIcon(), Qt::blue, "In", "", false, {}, SwitchChipTexts::kInPort, nullptr);
  EXPECT_EQ(narrow.sizeHint().width(), 120);
  const QString longName = QStringLiteral("Conference room north wall display behind the lectern");
  SwitchChip wide(0, QIcon(), Qt::blue, longName, "[]", false, {}, SwitchChipTexts::kOutPort, nullptr);
  EXPECT_EQ(wide.sizeHint().width(), 320);
  wide.show();
  wide.resize(wide.sizeHint());
  EXPECT_EQ(wide.toolTip(), longName);
  // A column narrower than a name may shrink its chip to 120, no further.
  SwitchChip media(0, QIcon(), Qt::red, "Media player", "", false, {}, SwitchChipTexts::kInPort, nullptr);
  EXPECT_EQ(media.minimumSizeHint().width(), 120);
  media.show();
  media.resize(120, media.sizeHint().height());
  EXPECT_GT(media.sizeHint().width(), 120);
  EXPECT_EQ(media.toolTip(), "Media player");
}

// The chip stands 10 off the page and 5 while pressed.
TEST(SwitchChip, ElevationTenAndFiveWhilePressed) {
  SwitchChip chip(0, QIcon(), Qt::blue, "Uplink", "", false, {}, SwitchChipTexts::kInPort, nullptr);
  chip.resize(chip.sizeHint());
  chip.show();
  EXPECT_EQ(chip.elevation(), SwitchChip::kElevation);
  EXPECT_EQ(SwitchChip::kElevation, 10);
  EXPECT_EQ(SwitchChip::kPressedElevation, 5);
  ASSERT_NE(chip.graphicsEffect(), nullptr);
  const QRectF raised = chip.graphicsEffect()->boundingRect();
  QTest::mousePress(&chip, Qt::LeftButton, {}, chip.rect().center());
  EXPECT_EQ(chip.elevation(), 5);
  const QRectF pressed = chip.graphicsEffect()->boundingRect();
  // A lower chip throws a smaller shadow.
  EXPECT_LT(pressed.width(), raised.width());
  QTest::mouseRelease(&chip, Qt::LeftButton, {}, chip.rect().center());
  EXPECT_EQ(chip.elevation(), 10);
}

TEST(SwitchLinkGraphic, OddPortsOnTopEvenBelowAndAnOddCountDropsTheLast) {
  EXPECT_EQ(SwitchLinkGraphic::rowPorts(10, 0), QList<int>({0, 2, 4, 6, 8}));  // ports 1, 3, 5, 7, 9
  EXPECT_EQ(SwitchLinkGraphic::rowPorts(10, 1), QList<int>({1, 3, 5, 7, 9}));  // ports 2 .. 10
  EXPECT_EQ(SwitchLinkGraphic::rowPorts(9, 0).size(), 4);
  EXPECT_EQ(SwitchLinkGraphic::rowPorts(9, 1), QList<int>({1, 3, 5, 7}));
  EXPECT_EQ(pickColor(true, Json::object()), pickColor(false, Json()));
}

TEST(SwitchLinkGraphic, ArrowsFollowTheScrollPosition) {
  {
    SwitchLinkGraphic fits(QList<bool>(4, true), Json::object());
    fits.resize(600, 110);
    fits.show();
    ASSERT_TRUE(waitUntil([&] { return !fits.canScrollRight.value(); }));
    EXPECT_FALSE(fits.leftButton()->isEnabled());
    EXPECT_FALSE(fits.rightButton()->isEnabled());
  }
  QList<bool> links(24, false);
  links[0] = links[5] = true;
  SwitchLinkGraphic wide(links, Json::object());
  wide.resize(240, 110);
  wide.show();
  QScrollBar* bar = wide.panel()->horizontalScrollBar();
  ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
  EXPECT_FALSE(wide.leftButton()->isEnabled());
  EXPECT_TRUE(wide.rightButton()->isEnabled());
  // The arrows are icon-font glyphs, not characters of the text font.
  for (QToolButton* arrow : {wide.leftButton(), wide.rightButton()}) {
    EXPECT_TRUE(arrow->text().isEmpty());
    EXPECT_FALSE(arrow->icon().isNull());
  }
  for (int step = 0; step < 20 && wide.rightButton()->isEnabled(); ++step) {
    const int target = std::min(bar->value() + wide.panel()->viewport()->width(), bar->maximum());
    wide.rightButton()->click();
    ASSERT_TRUE(waitUntil([&] { return bar->value() == target; }));
  }
  EXPECT_FALSE(wide.rightButton()->isEnabled());
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(wide.leftButton()->isEnabled());
}

TEST(IpAddrHelper, QuickInsertReplacesTheFieldAndPutsTheCaretAtTheEnd) {
  QLineEdit field("10.0.0.5");
  IpAddrHelper helper(&field);
  helper.privateButton()->click();
  EXPECT_EQ(field.text(), "192.168.");
  EXPECT_EQ(field.cursorPosition(), 8);
  EXPECT_FALSE(field.hasSelectedText());
  helper.linkLocalButton()->click();
  helper.linkLocalButton()->click();
  EXPECT_EQ(field.text(), "169.254.");
  EXPECT_EQ(field.cursorPosition(), 8);
}

}  // namespace
}  // namespace switch_controls_test
}  // namespace brelo::test

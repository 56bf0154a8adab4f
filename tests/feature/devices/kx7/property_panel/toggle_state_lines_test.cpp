// The cyclic toggle's two state-line fields in the shown panel: each build
// of the editor brings them in line with the stored lists (a switch to
// press-and-hold, a change made by undo or from outside), except the field
// being typed in, which keeps what is typed until it is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>

#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace toggle_state_lines_test {

namespace {

std::shared_ptr<ToggleButtonComponent> toggle(QStringList labels, QStringList values) {
  const qsizetype n = labels.size();
  return std::make_shared<ToggleButtonComponent>("t", 10, 10, 120, 48, std::move(labels), std::move(values),
                                                 QList<std::optional<QString>>(n));
}

class ToggleStateLines : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.resize(PropertyPanel::kWidth, 900);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }

  // What the layout page does: the panel shows the stored component, and
  // every hand-back is stored and shown again.
  void show(ComponentPtr c) {
    stored = std::move(c);
    PropertyPanelInputs in;
    in.component = stored;
    in.selectedComponents = {stored};
    in.selectionCount = 1;
    in.pageComponents = {stored};
    in.onComponentUpdated = [this](const ComponentPtr& updated) { show(updated); };
    panel.setInputs(in);
    QApplication::processEvents();
  }

  QPlainTextEdit* field(const char* name) {
    for (auto* w : panel.findChildren<QPlainTextEdit*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(&panel)) return w;
    return nullptr;
  }
  std::string text(const char* name) {
    QPlainTextEdit* f = field(name);
    return f ? f->toPlainText().toStdString() : "<no field>";
  }
  const ToggleButtonComponent* shown() const { return dynamic_cast<const ToggleButtonComponent*>(stored.get()); }

  PropertyPanel panel;
  ComponentPtr stored;
};

TEST_F(ToggleStateLines, SwitchingAFiveStateToggleToHoldShowsItsTwoStates) {
  show(toggle({"A", "B", "C", "D", "E"}, {"0", "1", "2", "3", "4"}));
  ASSERT_EQ(text("tb_cyclic_labels"), "A\nB\nC\nD\nE");
  QCheckBox* hold = nullptr;
  for (auto* b : panel.findChildren<QCheckBox*>(QString::fromUtf8(property_panel_text::kPressAndHold)))
    if (b->isVisibleTo(&panel)) hold = b;
  ASSERT_TRUE(hold);
  hold->click();
  QApplication::processEvents();
  ASSERT_TRUE(shown()->pressAndHold);
  EXPECT_EQ(shown()->stateLabels, QStringList({"A", "B"}));
  EXPECT_EQ(text("tb_cyclic_labels"), "A\nB");
  EXPECT_EQ(text("tb_cyclic_values"), "0\n1");
}

TEST_F(ToggleStateLines, AChangeFromOutsideShowsAtOnce) {
  show(toggle({"Off", "On"}, {"0", "1"}));
  // An undo, or an MCP write, hands the panel another version of the component.
  show(toggle({"Low", "Mid", "High"}, {"l", "m", "h"}));
  EXPECT_EQ(text("tb_cyclic_labels"), "Low\nMid\nHigh");
  EXPECT_EQ(text("tb_cyclic_values"), "l\nm\nh");
}

TEST_F(ToggleStateLines, TheFieldTypedInKeepsItsTextTheOtherFollowsTheStore) {
  show(toggle({"Off", "On"}, {"0", "1"}));
  QPlainTextEdit* labels = field("tb_cyclic_labels");
  ASSERT_TRUE(labels);
  labels->setFocus();
  ASSERT_TRUE(labels->hasFocus());
  labels->moveCursor(QTextCursor::End);
  QTest::keyClick(labels, Qt::Key_Return);
  QTest::keyClicks(labels, QStringLiteral("Standby "));
  QApplication::processEvents();
  EXPECT_EQ(shown()->stateLabels, QStringList({"Off", "On", "Standby"}));
  // Typed as typed, the trailing space included; the values field shows the padded value.
  EXPECT_EQ(text("tb_cyclic_labels"), "Off\nOn\nStandby ");
  EXPECT_EQ(text("tb_cyclic_values"), "0\n1\n2");

  // A change from outside while typing: the field typed in is left alone.
  show(toggle({"Off", "On", "Standby"}, {"0", "1", "sb"}));
  EXPECT_EQ(text("tb_cyclic_labels"), "Off\nOn\nStandby ");
  EXPECT_EQ(text("tb_cyclic_values"), "0\n1\nsb");

  // Left, it shows the stored lines.
  labels->clearFocus();
  QApplication::processEvents();
  EXPECT_EQ(text("tb_cyclic_labels"), "Off\nOn\nStandby");
}

}  // namespace
}  // namespace toggle_state_lines_test
}  // namespace brelo::kx7

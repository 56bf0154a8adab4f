#include "feature/devices/kx7/editor/property_panel/ui/action_items_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx7/editor/property_panel/rtsp_editing.h"
#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "widgets/field_frame.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace action_items_view_test {

namespace {

// The panel over one popup menu or stream preview, written back as the
// layout page does.
class ActionItemsCard : public ::testing::Test {
 protected:
  void SetUp() override {
    menu = std::make_shared<PopupMenuComponent>("k1", "Menu", 0, 0, 100, 40);
    for (auto [id, name] : {std::pair{"c1", "Power on"}, std::pair{"c2", "Mute"}}) {
      auto c = std::make_shared<LayoutCommand>();
      c->id = QString::fromUtf8(id);
      c->name = QString::fromUtf8(name);
      commands.push_back(c);
    }
    panel.show();
    // Focus is what the typing tests watch; it needs an active window.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }
  void show(ComponentPtr c) {
    PropertyPanelInputs in;
    in.component = c;
    in.selectedComponents = {c};
    in.selectionCount = 1;
    in.pageComponents = {c};
    in.commands = commands;
    in.onComponentUpdated = [this](const ComponentPtr& u) {
      ++writes;
      shown = u;
      if (auto m = std::dynamic_pointer_cast<PopupMenuComponent>(u)) menu = m;
      show(u);
    };
    shown = c;
    panel.setInputs(in);
  }
  ActionItemsView* view() { return panel.findChild<ActionItemsView*>(); }
  QList<QWidget*> cards() {
    QList<QWidget*> out;
    for (QWidget* w : view()->findChildren<QWidget*>(QStringLiteral("actionItemCard")))
      if (!w->isHidden()) out.push_back(w);
    return out;
  }
  QComboBox* combo(QWidget* card, const char* name) { return card->findChild<QComboBox*>(QString::fromUtf8(name)); }
  void choose(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
    emit combo->activated(at);
  }

  std::shared_ptr<PopupMenuComponent> menu;
  ComponentPtr shown;
  QList<LayoutCommandPtr> commands;
  PropertyPanel panel;
  int writes = 0;
};

TEST_F(ActionItemsCard, AnEmptyMenuHintsAndTheAddButtonAddsNumberedCards) {
  show(menu);
  ASSERT_TRUE(view());
  auto* hint = view()->findChild<QLabel*>("actionItemsEmptyHint");
  EXPECT_TRUE(hint->isVisibleTo(view()));
  auto* add = view()->findChild<QPushButton*>("Add action");
  ASSERT_TRUE(add);
  QTest::mouseClick(add, Qt::LeftButton);
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(menu->items.size(), 2);
  EXPECT_EQ(menu->items[1].label, "Menu item 2");
  ASSERT_EQ(cards().size(), 2);
  EXPECT_FALSE(hint->isVisibleTo(view()));
  EXPECT_EQ(cards()[1]->findChild<QLineEdit*>("Menu label")->text(), "Menu item 2");
}

TEST_F(ActionItemsCard, TypingALabelKeepsTheFieldAndItsFocusAcrossTheWriteBack) {
  menu->items = {LayoutActionItem("A")};
  show(menu);
  QLineEdit* label = cards()[0]->findChild<QLineEdit*>("Menu label");
  label->setFocus();
  label->end(false);
  QTest::keyClicks(label, "bc ");
  EXPECT_EQ(menu->items[0].label, "Abc ");  // as typed, not trimmed
  EXPECT_EQ(cards()[0]->findChild<QLineEdit*>("Menu label"), label);
  EXPECT_TRUE(label->hasFocus());
}

TEST_F(ActionItemsCard, ChangingTheTypeShowsItsFieldAndTheCommandPickerIsDecorated) {
  menu->items = {LayoutActionItem("A")};
  show(menu);
  choose(combo(cards()[0], "Action type"), "Run command");
  ASSERT_EQ(cards().size(), 1);
  QComboBox* command = combo(cards()[0], "Command");
  ASSERT_TRUE(command);
  auto* decor = qobject_cast<CommandFieldDecor*>(command->parentWidget());
  ASSERT_TRUE(decor);
  EXPECT_EQ(decor->accent(), CommandFieldDecor::kCommandAccent);
  EXPECT_EQ(command->itemText(0), "(select command)");
  choose(command, "Mute");
  EXPECT_EQ(menu->items[0].commandId, "c2");
  // The macro filter hides nothing here; the command filter re-lists the picker and keeps the choice.
  panel.state().commandFilter().edit("power");
  command = combo(cards()[0], "Command");
  ASSERT_EQ(command->count(), 3);
  EXPECT_EQ(command->itemText(1), "Mute");  // the chosen one stays, first
  EXPECT_EQ(command->currentText(), "Mute");
  choose(combo(cards()[0], "Action type"), "Open device panel");
  EXPECT_EQ(combo(cards()[0], "Device")->currentText(), "(select remote)");
  EXPECT_FALSE(menu->items[0].commandId);
}

// Every field of a card is the panel's dense outlined field with its label on
// the outline (the command picker keeps its own decoration); no caption
// stands above a bare drop-down, and a missing target keeps its warning
// colour inside the frame.
TEST_F(ActionItemsCard, EveryDropDownIsADenseOutlinedFieldWithItsLabel) {
  LayoutActionItem page("Lobby");
  page.targetPageId = QStringLiteral("gone");
  LayoutActionItem variable("Movie");
  variable.setVariableId = QStringLiteral("src");
  LayoutActionItem macro("Scene");
  macro.macroId = QStringLiteral("m1");
  menu->items = {page, macro, variable};
  show(menu);
  ASSERT_EQ(cards().size(), 3);
  struct Field {
    int card;
    const char* name;
  } const fields[] = {{0, "Action type"}, {0, "Target page"}, {1, "Macro"}, {2, "Variable"}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    QComboBox* c = combo(cards()[f.card], f.name);
    ASSERT_TRUE(c);
    auto* frame = qobject_cast<FieldFrame*>(c->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense);
    EXPECT_EQ(frame->label(), QString::fromUtf8(f.name));
  }
  for (QWidget* card : cards())
    for (QLabel* l : card->findChildren<QLabel*>())
      for (const Field& f : fields) EXPECT_NE(l->text(), QString::fromUtf8(f.name)) << "a caption above a field";
  QComboBox* target = combo(cards()[0], "Target page");
  EXPECT_TRUE(target->currentText().startsWith("(missing)")) << target->currentText().toStdString();
  EXPECT_TRUE(target->styleSheet().contains("border: none")) << "the frame draws the outline";
  EXPECT_TRUE(target->styleSheet().contains("color:")) << "the warning colour stays";
}

TEST_F(ActionItemsCard, RemovingTheFirstOfThreeShowsTheOthersMovedUp) {
  menu->items = {LayoutActionItem("one"), LayoutActionItem("two"), LayoutActionItem("three")};
  show(menu);
  QTest::mouseClick(cards()[0]->findChild<QToolButton*>("actionItemRemove"), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(cards().size(), 2);
  EXPECT_EQ(cards()[0]->findChild<QLineEdit*>("Menu label")->text(), "two");
  EXPECT_EQ(cards()[1]->findChild<QLineEdit*>("Menu label")->text(), "three");
  EXPECT_EQ(menu->items.size(), 2);
}

TEST_F(ActionItemsCard, TheStreamTapMenuOffersTheMapKeysAndWarnsAboutOthers) {
  auto rtsp = std::make_shared<RTSPComponent>(
      "r1", 0, 0, 320, 180, parseRtspValueUrlLines(QStringLiteral("hdmi1|rtsp://127.0.0.1/a\nhdmi2|rtsp://127.0.0.1/b")));
  rtsp->variableId = QStringLiteral("src");
  rtsp->tapActions = {LayoutActionItem("Menu item 1")};
  show(rtsp);
  ASSERT_TRUE(view());
  EXPECT_TRUE(view()->findChild<QPushButton*>("Add menu item"));
  QComboBox* type = combo(cards()[0], "Action type");
  EXPECT_EQ(type->itemText(0), "Switch source");
  QComboBox* key = combo(cards()[0], "Source key");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->itemText(0), "(pick a source key)");
  choose(key, "hdmi2");
  auto stored = std::dynamic_pointer_cast<RTSPComponent>(shown);
  ASSERT_EQ(stored->tapActions.size(), 1);
  EXPECT_EQ(stored->tapActions[0].label, "hdmi2");
  EXPECT_EQ(stored->tapActions[0].setVariableId, "src");
  QLineEdit* typed = cards()[0]->findChild<QLineEdit*>("actionItemValue");
  typed->setFocus();
  typed->selectAll();
  QTest::keyClicks(typed, "vga");
  auto* warning = cards()[0]->findChild<QLabel*>("actionItemValueWarning");
  EXPECT_TRUE(warning->isVisibleTo(view()));
  EXPECT_EQ(warning->text(), "Current value \"vga\" is not in the URL map.");
  EXPECT_EQ(combo(cards()[0], "Source key")->currentIndex(), 0);
  EXPECT_TRUE(typed->hasFocus());
}

}  // namespace
}  // namespace action_items_view_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace field_help_test {

namespace {

class PanelHelpAndPickers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [id, name] : {std::pair{"on", "Power on"}, std::pair{"off", "Power off"}, std::pair{"mute", "Mute"}}) {
      auto c = std::make_shared<LayoutCommand>();
      c->id = QString::fromUtf8(id);
      c->name = QString::fromUtf8(name);
      commands.push_back(c);
    }
    panel.show();
  }
  void show(ComponentPtr c) {
    PropertyPanelInputs in;
    in.component = c;
    in.selectedComponents = {c};
    in.selectionCount = 1;
    in.pageComponents = {c};
    in.commands = commands;
    in.onAddCommand = [this] { ++addCommandCalls; };
    in.onComponentUpdated = [this](const ComponentPtr& u) {
      shown = u;
      show(u);
    };
    shown = c;
    panel.setInputs(in);
  }
  QStringList entries(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }

  QList<LayoutCommandPtr> commands;
  ComponentPtr shown;
  PropertyPanel panel;
  int addCommandCalls = 0;
};

TEST_F(PanelHelpAndPickers, AHelpButtonOpensItsTextAndCloseClosesIt) {
  show(std::make_shared<ButtonComponent>("b", "B", 0, 0, 100, 40));
  PropertyPanelFieldHelp* help = nullptr;
  for (auto* h : panel.findChildren<PropertyPanelFieldHelp*>())
    if (h->title() == "Button variable") help = h;
  ASSERT_TRUE(help);
  EXPECT_EQ(help->toolTip(), "Help");
  EXPECT_GE(help->minimumWidth(), 28);
  QTest::mouseClick(help, Qt::LeftButton);
  QDialog* dialog = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    dialog = panel.findChild<QDialog*>("fieldHelpDialog");
    return dialog && dialog->isVisible();
  }));
  EXPECT_EQ(dialog->windowTitle(), "Button variable");
  auto* text = dialog->findChild<QLabel*>("fieldHelpText");
  EXPECT_TRUE(text->text().startsWith("When set, the button shows as selected"));
  EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
  QPointer<QDialog> guard(dialog);
  QTest::mouseClick(dialog->findChild<QPushButton*>("Close"), Qt::LeftButton);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !guard; }));
}

TEST_F(PanelHelpAndPickers, TheCommandToolbarAsksForANewCommand) {
  show(std::make_shared<ButtonComponent>("b", "B", 0, 0, 100, 40));
  auto* add = panel.findChild<QToolButton*>("Add custom command");
  ASSERT_TRUE(add);
  EXPECT_EQ(add->toolTip(), "Add custom command");
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(addCommandCalls, 1);
  auto* command = panel.findChild<QComboBox*>("Command");
  auto* decor = qobject_cast<CommandFieldDecor*>(command->parentWidget());
  ASSERT_TRUE(decor);
  EXPECT_EQ(decor->accent(), CommandFieldDecor::kCommandAccent);
}

TEST_F(PanelHelpAndPickers, SegmentPickersFollowTheFilterAndKeepTheirChoice) {
  auto tg = std::make_shared<ToggleGroupComponent>("tg", 0, 0, 200, 40, QStringList{"A", "B"}, QStringList{"a", "b"},
                                                   QList<std::optional<QString>>{QString("mute"), std::nullopt});
  show(tg);
  auto* filter = panel.findChild<QLineEdit*>(QString::fromUtf8(kCommandFilterHint));
  ASSERT_TRUE(filter);  // the segment pickers have their filter too
  QComboBox* first = panel.findChild<QComboBox*>("Select segment 0");
  ASSERT_TRUE(first) << "segment picker";
  QComboBox* second = panel.findChild<QComboBox*>("Select segment 1");
  EXPECT_TRUE(qobject_cast<CommandFieldDecor*>(first->parentWidget()));
  EXPECT_EQ(first->currentText(), "Mute");
  QTest::keyClicks(filter, "  POWER ");
  EXPECT_EQ(entries(first), QStringList({"None", "Mute", "Power on", "Power off"}));
  EXPECT_EQ(first->currentText(), "Mute");
  EXPECT_EQ(entries(second), QStringList({"None", "Power on", "Power off"}));
  second->setCurrentIndex(2);
  emit second->activated(2);
  auto stored = std::dynamic_pointer_cast<ToggleGroupComponent>(shown);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->selectCommandIds, (QList<std::optional<QString>>{QString("mute"), QString("off")}));
  EXPECT_EQ(panel.findChild<QComboBox*>("Select segment 1")->currentText(), "Power off");
}

TEST_F(PanelHelpAndPickers, ACommandAddedOrRenamedLaterReachesEveryPickerAndKeepsEachChoice) {
  auto tg = std::make_shared<ToggleGroupComponent>("tg", 0, 0, 200, 40, QStringList{"A", "B"}, QStringList{"a", "b"},
                                                   QList<std::optional<QString>>{QString("mute"), QString("on")});
  show(tg);
  QComboBox* first = panel.findChild<QComboBox*>("Select segment 0");
  QComboBox* second = panel.findChild<QComboBox*>("Select segment 1");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->currentText(), "Mute");
  EXPECT_EQ(second->currentText(), "Power on");

  // The page hands over the layout's commands again: one more, one renamed.
  auto added = std::make_shared<LayoutCommand>();
  added->id = QStringLiteral("in2");
  added->name = QStringLiteral("Input 2");
  commands.push_back(added);
  auto renamed = std::make_shared<LayoutCommand>(*commands[0]);
  renamed->name = QStringLiteral("Power up");
  commands[0] = renamed;
  show(shown);
  ASSERT_EQ(panel.findChild<QComboBox*>("Select segment 0"), first);  // refreshed, not built again
  const QStringList all{"None", "Power up", "Power off", "Mute", "Input 2"};
  EXPECT_EQ(entries(first), all);
  EXPECT_EQ(entries(second), all);
  EXPECT_EQ(first->currentText(), "Mute");
  EXPECT_EQ(second->currentText(), "Power up");

  second->setCurrentIndex(4);
  emit second->activated(4);
  auto stored = std::dynamic_pointer_cast<ToggleGroupComponent>(shown);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->selectCommandIds, (QList<std::optional<QString>>{QString("mute"), QString("in2")}));
  EXPECT_EQ(panel.findChild<QComboBox*>("Select segment 0")->currentText(), "Mute");
  EXPECT_EQ(panel.findChild<QComboBox*>("Select segment 1")->currentText(), "Input 2");
}

TEST_F(PanelHelpAndPickers, AFilteredPickerNeverNarrowsTheListOfTheOthers) {
  auto b = std::make_shared<ButtonComponent>("b", "B", 0, 0, 100, 40);
  b->commandId = QStringLiteral("mute");
  show(b);
  auto* filter = panel.findChild<QLineEdit*>(QString::fromUtf8(kCommandFilterHint));
  ASSERT_TRUE(filter);
  QTest::keyClicks(filter, "off");
  EXPECT_EQ(entries(panel.findChild<QComboBox*>("Command")), QStringList({"None", "Mute", "Power off"}));

  // The next component's card starts unfiltered, with every command.
  auto other = std::make_shared<ButtonComponent>("c", "C", 0, 0, 100, 40);
  other->commandId = QStringLiteral("off");
  show(other);
  QComboBox* command = panel.findChild<QComboBox*>("Command");
  EXPECT_EQ(entries(command), QStringList({"None", "Power on", "Power off", "Mute"}));
  EXPECT_EQ(command->currentText(), "Power off");
  // And the filter still narrows only while it holds text.
  QTest::keyClicks(panel.findChild<QLineEdit*>(QString::fromUtf8(kCommandFilterHint)), "on");
  EXPECT_EQ(entries(panel.findChild<QComboBox*>("Command")), QStringList({"None", "Power off", "Power on"}));
  QLineEdit* typed = panel.findChild<QLineEdit*>(QString::fromUtf8(kCommandFilterHint));
  QTest::keyClick(typed, Qt::Key_Backspace);
  QTest::keyClick(typed, Qt::Key_Backspace);
  ASSERT_EQ(panel.state().commandFilter().text(), "");
  EXPECT_EQ(entries(panel.findChild<QComboBox*>("Command")), QStringList({"None", "Power on", "Power off", "Mute"}));
  EXPECT_EQ(panel.findChild<QComboBox*>("Command")->currentText(), "Power off");
}

TEST_F(PanelHelpAndPickers, TheFilterClearButtonEmptiesTheFilterAndRefillsThePickers) {
  show(std::make_shared<ButtonComponent>("b", "B", 0, 0, 100, 40));
  auto* filter = panel.findChild<QLineEdit*>(QString::fromUtf8(kCommandFilterHint));
  ASSERT_TRUE(filter);
  QTest::keyClicks(filter, "mute");
  EXPECT_EQ(panel.findChild<QComboBox*>("Command")->count(), 2);  // None and Mute
  QToolButton* clear = nullptr;
  for (auto* b : filter->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("_q_qlineeditclearaction")) clear = b;
  ASSERT_TRUE(clear);
  QTest::mouseClick(clear, Qt::LeftButton);
  EXPECT_EQ(filter->text(), "");
  EXPECT_EQ(panel.state().commandFilter().text(), "");
  EXPECT_EQ(panel.findChild<QComboBox*>("Command")->count(), 4);
}

}  // namespace
}  // namespace field_help_test
}  // namespace brelo::kx7

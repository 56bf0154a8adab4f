#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx7/editor/property_panel/ui/panel_confirm_dialog.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "support/test_support.h"
#include "widgets/field_frame.h"

namespace brelo::kx7 {
namespace property_panel_widget_test {

namespace {

// The panel as the layout page drives it: every hand-back replaces the
// component and builds the panel again with fresh inputs.
class PanelWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    page = {std::make_shared<ButtonComponent>("a", "A", 12.5, 20, 100, 50),
            std::make_shared<ButtonComponent>("b", "B", 200, 20, 100, 50)};
    panel.show();
    // Focus follows only in the active window; on a busy machine activation comes late.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }
  PropertyPanelInputs inputs(QStringList selected) {
    PropertyPanelInputs in;
    in.pageComponents = page;
    for (const auto& id : selected)
      for (const auto& c : page)
        if (c->id == id) in.selectedComponents.push_back(c);
    in.selectionCount = in.selectedComponents.size();
    in.component = in.selectedComponents.isEmpty() ? nullptr : in.selectedComponents.first();
    in.onComponentUpdated = [this, selected](const ComponentPtr& c) {
      ++writes;
      for (auto& p : page)
        if (p->id == c->id) p = c;
      panel.setInputs(inputs(selected));
    };
    in.onDeleteComponent = [this](const QString& id) { deleted.push_back(id); };
    return in;
  }
  QLineEdit* field(const char* name) { return panel.findChild<QLineEdit*>(QString::fromLatin1(name)); }
  bool showsText(const QString& text) {
    for (QLabel* l : panel.findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return true;
    return false;
  }

  QList<ComponentPtr> page;
  PropertyPanel panel;
  int writes = 0;
  QStringList deleted;
};

TEST_F(PanelWidget, APositionIsWrittenWhenTheFieldLosesTheFocusAndTypingSurvivesTheRebuild) {
  panel.setInputs(inputs({"a"}));
  QLineEdit* x = field("X");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->text(), "13");
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, "40.5");
  EXPECT_EQ(writes, 0);  // nothing moves while typing
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_EQ(writes, 1);
  EXPECT_DOUBLE_EQ(page[0]->x, 40.5);
  EXPECT_EQ(field("X"), x);  // the same field, not a rebuilt one
  EXPECT_EQ(x->text(), "41");  // the geometry sync shows the stored value
  ASSERT_TRUE(x->hasFocus());
  x->clearFocus();  // leaving after Enter keeps what was typed, not its rounding
  EXPECT_EQ(writes, 1);
  EXPECT_DOUBLE_EQ(page[0]->x, 40.5);
}

TEST_F(PanelWidget, ASelectionShowsOnlyTheNewCardLaidOutInFull) {
  panel.setInputs(inputs({"a"}));
  QPointer<QWidget> first = panel.body();
  ASSERT_TRUE(first);
  panel.setInputs(inputs({"b"}));
  // At once, before any event is handled: the old card is out of the panel,
  // and the new one is laid out at its full height.
  EXPECT_TRUE(!first || !panel.isAncestorOf(first));
  EXPECT_EQ(panel.findChildren<QLineEdit*>(QStringLiteral("X")).size(), 1);
  QWidget* body = panel.body();
  ASSERT_TRUE(body);
  EXPECT_NE(body, first.data());
  EXPECT_GE(body->height(), body->heightForWidth(body->width()));
  QLineEdit* x = field("X");
  ASSERT_TRUE(x);
  EXPECT_TRUE(x->isVisible());
  EXPECT_GT(x->height(), 0);
  EXPECT_EQ(x->text(), "200");
}

TEST_F(PanelWidget, FocusingAndLeavingAFieldWritesTheShownValue) {
  panel.setInputs(inputs({"a"}));
  QLineEdit* x = field("X");
  x->setFocus();
  QApplication::processEvents();
  x->clearFocus();
  EXPECT_EQ(writes, 1);
  EXPECT_DOUBLE_EQ(page[0]->x, 13);
}

TEST_F(PanelWidget, HeaderFollowsTheSelection) {
  panel.setInputs(inputs({}));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return showsText("No component selected"); }));
  panel.setInputs(inputs({"a", "b"}));
  EXPECT_TRUE(showsText("2 selected"));
  EXPECT_TRUE(showsText("Alignment"));
  EXPECT_FALSE(field("X"));
  panel.setInputs(inputs({"b"}));
  EXPECT_FALSE(showsText("2 selected"));
  EXPECT_TRUE(showsText("Position"));
  EXPECT_FALSE(showsText("Alignment"));
}

TEST_F(PanelWidget, DeleteAsksAndThenNamesOnlyTheFirstSelectedComponent) {
  panel.setInputs(inputs({"b", "a"}));
  auto* del = panel.findChild<QToolButton*>();
  ASSERT_TRUE(del);
  EXPECT_EQ(del->toolTip(), "Delete component");
  QTest::mouseClick(del, Qt::LeftButton);
  PanelConfirmDialog* dialog = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    dialog = panel.findChild<PanelConfirmDialog*>();
    return dialog && dialog->isVisible();
  }));
  EXPECT_EQ(dialog->windowTitle(), "Delete Component");
  EXPECT_TRUE(dialog->message().startsWith("Are you sure you want to delete this B?"));
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  EXPECT_EQ(deleted, QStringList{"b"});
}

TEST_F(PanelWidget, CancelInThePanelDialogCallsNothing) {
  panel.setInputs(inputs({"a"}));
  QTest::mouseClick(panel.findChild<QToolButton*>(), Qt::LeftButton);
  PanelConfirmDialog* dialog = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    dialog = panel.findChild<PanelConfirmDialog*>();
    return dialog && dialog->isVisible();
  }));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(deleted.isEmpty());
}

}  // namespace
}  // namespace property_panel_widget_test
}  // namespace brelo::kx7

namespace brelo::kx7 {
namespace property_panel_widget_test {

namespace {

// The button card as a user types into it, with the page's round trip.
class ButtonCard : public ::testing::Test {
 protected:
  void SetUp() override {
    current = std::make_shared<ButtonComponent>("b", std::nullopt, 0, 0, 100, 40);
    feed();
    panel.show();
    // Focus follows only in the active window; on a busy machine activation comes late.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }
  void feed() {
    PropertyPanelInputs in;
    in.component = current;
    in.selectedComponents = {current};
    in.selectionCount = 1;
    in.pageComponents = {current};
    in.onComponentUpdated = [this](const ComponentPtr& c) {
      ++writes;
      current = std::dynamic_pointer_cast<ButtonComponent>(c);
      feed();
    };
    panel.setInputs(in);
  }
  QLineEdit* field(const char* name) { return panel.findChild<QLineEdit*>(QString::fromLatin1(name)); }

  std::shared_ptr<ButtonComponent> current;
  PropertyPanel panel;
  int writes = 0;
};

TEST_F(ButtonCard, TypedTextIsNeverUndoneByTheRoundTrip) {
  QLineEdit* text = field("Text");
  ASSERT_TRUE(text);
  text->setFocus();
  QTest::keyClicks(text, "Power On");
  EXPECT_EQ(text->text(), "Power On");
  EXPECT_EQ(text->cursorPosition(), 8);
  EXPECT_EQ(current->text, "Power On");
  EXPECT_EQ(writes, 8);
  EXPECT_EQ(field("Text"), text);

  QLineEdit* size = field("Font size");
  size->setFocus();
  QTest::keyClicks(size, "0.5");
  EXPECT_EQ(size->text(), "0.5");
  EXPECT_EQ(current->fontSize, 0.5);
}

// Each field carries its name on its own dense outline, with no caption of
// the same text left above it.
TEST_F(ButtonCard, FieldsAreDenseOutlinedWithTheirLabelOnTheOutline) {
  QStringList captions;
  for (QLabel* l : panel.findChildren<QLabel*>())
    if (l->isVisible()) captions << l->text();
  for (const char* name : {"X", "Y", "Width", "Height", "Text", "Border Radius"}) {
    SCOPED_TRACE(name);
    QLineEdit* edit = field(name);
    ASSERT_TRUE(edit);
    auto* frame = qobject_cast<FieldFrame*>(edit->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense);
    EXPECT_EQ(frame->label(), QString::fromLatin1(name));
    // On the outline over a value; resting inside an empty field (the text).
    EXPECT_EQ(frame->labelFloats(), !edit->text().isEmpty());
    EXPECT_FALSE(captions.contains(QString::fromLatin1(name)));
  }
}

TEST_F(ButtonCard, BorderRadiusIsWrittenOnSubmitAndOnlyWhenUsable) {
  QLineEdit* radius = field("Border Radius");
  ASSERT_TRUE(radius);
  EXPECT_EQ(radius->text(), "4.0");
  radius->setFocus();
  radius->selectAll();
  QTest::keyClicks(radius, "-1");
  QTest::keyClick(radius, Qt::Key_Return);
  EXPECT_EQ(current->borderRadius, 4.0);
  radius->selectAll();
  QTest::keyClicks(radius, "0");
  EXPECT_EQ(current->borderRadius, 4.0);  // typing alone writes nothing
  QTest::keyClick(radius, Qt::Key_Return);
  EXPECT_EQ(current->borderRadius, 0.0);
}

TEST_F(ButtonCard, ActiveColourTextSetsKeepsOrClears) {
  QLineEdit* active = field("Active color");
  ASSERT_TRUE(active);
  active->setFocus();
  QTest::keyClicks(active, "#ff0000");
  EXPECT_EQ(current->activeColor, 0xFFFF0000u);
  QTest::keyClick(active, Qt::Key_Backspace);  // "#ff000" does not read: the colour stays
  EXPECT_EQ(current->activeColor, 0xFFFF0000u);
  active->selectAll();
  QTest::keyClick(active, Qt::Key_Delete);
  EXPECT_FALSE(current->activeColor.has_value());
}

TEST_F(ButtonCard, ShapeAndVariableShowTheirDependentControls) {
  auto* radius = field("Border Radius");
  auto* feedback = panel.findChild<QCheckBox*>(QStringLiteral("Visual feedback"));
  ASSERT_TRUE(radius && feedback);
  EXPECT_TRUE(radius->isVisibleTo(&panel));
  EXPECT_FALSE(feedback->isVisibleTo(&panel));
  auto next = std::make_shared<ButtonComponent>(*current);
  next->shape = ButtonShape::circle;
  next->variableId = QStringLiteral("v");
  current = next;
  feed();
  EXPECT_FALSE(radius->isVisibleTo(&panel));
  EXPECT_TRUE(feedback->isVisibleTo(&panel));
  EXPECT_TRUE(feedback->isChecked());
  EXPECT_DOUBLE_EQ(current->borderRadius, 4.0);  // the stored radius stays
}

}  // namespace
}  // namespace property_panel_widget_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/page_jump_components.h"

namespace brelo::kx7 {
namespace property_panel_widget_test {

namespace {

TEST(PageJumpDropdownCard, IncludeAllAndCheckedPagesWriteTheListInOrder) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  layout->pages->clear();
  for (const char* id : {"A", "B", "C"}) layout->pages->push_back(std::make_shared<OperationPage>(id, id));
  auto current = std::make_shared<PageJumpDropdownComponent>("d", "Pages", 0, 0, 100, 40);
  PropertyPanel panel;
  std::function<void()> feed = [&] {
    PropertyPanelInputs in;
    in.component = current;
    in.selectedComponents = {current};
    in.selectionCount = 1;
    in.pageComponents = {current};
    in.layoutModel = layout;
    in.onComponentUpdated = [&](const ComponentPtr& c) {
      current = std::dynamic_pointer_cast<PageJumpDropdownComponent>(c);
      feed();
    };
    panel.setInputs(in);
  };
  feed();
  panel.show();
  auto* all = panel.findChild<QCheckBox*>(QStringLiteral("Include all pages"));
  ASSERT_TRUE(all);
  EXPECT_TRUE(all->isChecked());
  auto box = [&](const char* id) { return panel.findChild<QCheckBox*>(QStringLiteral("page_") + id); };
  ASSERT_TRUE(box("B"));
  EXPECT_FALSE(box("B")->isVisibleTo(&panel));
  all->click();
  EXPECT_EQ(current->pageIds, QStringList({"A", "B", "C"}));
  EXPECT_TRUE(box("B")->isVisibleTo(&panel));
  box("B")->click();
  EXPECT_EQ(current->pageIds, QStringList({"A", "C"}));
  box("B")->click();
  EXPECT_EQ(current->pageIds, QStringList({"A", "C", "B"}));
  for (const char* id : {"A", "C", "B"}) box(id)->click();
  EXPECT_TRUE(current->pageIds.isEmpty());
  EXPECT_TRUE(all->isChecked());
}

}  // namespace
}  // namespace property_panel_widget_test
}  // namespace brelo::kx7

#include <QPlainTextEdit>

#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"

namespace brelo::kx7 {
namespace property_panel_widget_test {

namespace {

TEST(RadioCards, TheOptionsFieldShowsLabelsEditedOneByOne) {
  auto current = std::make_shared<RadioGroupComponent>("r", 0, 0, 100, 40, QStringList{"Hall", "Room"}, QString("v"));
  EditModeController edit;
  edit.setEditMode(true);
  PropertyPanel panel;
  std::function<void()> feed = [&] {
    PropertyPanelInputs in;
    in.component = current;
    in.selectedComponents = {current};
    in.selectionCount = 1;
    in.pageComponents = {current};
    in.editController = &edit;
    in.onComponentUpdated = [&](const ComponentPtr& c) {
      current = std::dynamic_pointer_cast<RadioGroupComponent>(c);
      feed();
    };
    panel.setInputs(in);
  };
  QObject::connect(&edit, &EditModeController::changed, &panel, [&] { feed(); });
  feed();
  panel.show();
  // Focus follows only in the active window; on a busy machine activation comes late.
  panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  auto options = [&] { return panel.findChild<QPlainTextEdit*>(QStringLiteral("radio_options_r")); };
  ASSERT_TRUE(options());
  EXPECT_EQ(options()->toPlainText(), "Hall|Room");

  edit.selectSingleOptionInRadio("r", 1);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return panel.findChild<QLineEdit*>(QStringLiteral("Option label")) != nullptr; }));
  QLineEdit* label = panel.findChild<QLineEdit*>(QStringLiteral("Option label"));
  EXPECT_EQ(label->text(), "Room");
  label->setFocus();
  label->selectAll();
  QTest::keyClicks(label, "Kitchen");
  EXPECT_EQ(current->options, QStringList({"Hall", "Kitchen"}));

  edit.clearSingleSelectionInRadio();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return options() && options()->isVisible(); }));
  EXPECT_EQ(options()->toPlainText(), "Hall|Kitchen");
}

}  // namespace
}  // namespace property_panel_widget_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/slider_component.h"

namespace brelo::kx7 {
namespace property_panel_widget_test {

namespace {

class SliderCard : public ::testing::Test {
 protected:
  void SetUp() override {
    current = std::make_shared<SliderComponent>("s", 0, 0, 300, 56);
    current->commandOnDragEnd = false;
    feed();
    panel.show();
    // Focus follows only in the active window; on a busy machine activation comes late.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }
  void feed() {
    PropertyPanelInputs in;
    in.component = current;
    in.selectedComponents = {current};
    in.selectionCount = 1;
    in.pageComponents = {current};
    in.onComponentUpdated = [this](const ComponentPtr& c) {
      current = std::dynamic_pointer_cast<SliderComponent>(c);
      feed();
    };
    panel.setInputs(in);
  }
  QLineEdit* field(const char* name) { return panel.findChild<QLineEdit*>(QString::fromUtf8(name)); }
  void retype(QLineEdit* edit, const char* text) {
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  std::shared_ptr<SliderComponent> current;
  PropertyPanel panel;
};

TEST_F(SliderCard, NumbersTypedKeyByKeyAreNotUndone) {
  QLineEdit* debounce = field("Live command debounce (ms)");
  ASSERT_TRUE(debounce);
  retype(debounce, "500");
  EXPECT_EQ(debounce->text(), "500");
  EXPECT_EQ(current->liveCommandDebounceMs, 500);
  retype(debounce, "5");
  EXPECT_EQ(current->liveCommandDebounceMs, 100);  // clamped
  EXPECT_EQ(debounce->text(), "5");
  ASSERT_TRUE(debounce->hasFocus());
  debounce->clearFocus();  // leaving shows what is stored
  EXPECT_EQ(debounce->text(), "100");

  QLineEdit* step = field("Step (0 = continuous)");
  retype(step, "0.5");
  EXPECT_EQ(step->text(), "0.5");
  EXPECT_EQ(current->step, 0.5);
}

TEST_F(SliderCard, TurningVerticalReshapesTheSlider) {
  auto* vertical = panel.findChild<QCheckBox*>(QStringLiteral("Vertical"));
  ASSERT_TRUE(vertical);
  vertical->click();
  EXPECT_TRUE(current->vertical);
  EXPECT_DOUBLE_EQ(current->width, 56);
  EXPECT_DOUBLE_EQ(current->height, 300);
  vertical->click();
  EXPECT_DOUBLE_EQ(current->width, 300);
  EXPECT_DOUBLE_EQ(current->height, 56);
}

TEST_F(SliderCard, ThePresetSetsRangeSuffixAndCaption) {
  auto* preset = panel.findChild<QPushButton*>(QString::fromUtf8("Preset: dB -72\u2026+12"));
  ASSERT_TRUE(preset);
  preset->click();
  EXPECT_EQ(current->valueMode, SliderValueMode::curved);
  EXPECT_EQ(current->min, -72);
  EXPECT_EQ(current->valueSuffix, " dB");
  EXPECT_EQ(current->label, "Volume");
  EXPECT_EQ(field("Min")->text(), "-72");
  EXPECT_EQ(field("Label (optional)")->text(), "Volume");
}

}  // namespace
}  // namespace property_panel_widget_test
}  // namespace brelo::kx7

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {
namespace property_panel_widget_test {

namespace {

TEST(CommandFilter, TypingFiltersEveryCommandPickerAndKeepsTheBoundCommand) {
  auto make = [](const char* id, const char* name) {
    return LayoutCommand::fromJson(Json{{"id", id}, {"name", name}, {"type", "custom"}, {"protocol", "tcp"}});
  };
  auto b = std::make_shared<ButtonComponent>("b", "B", 0, 0, 100, 40);
  b->commandId = QStringLiteral("vol");
  PropertyPanelInputs in;
  in.component = b;
  in.selectedComponents = {b};
  in.selectionCount = 1;
  in.pageComponents = {b};
  in.commands = {make("on", "Power On"), make("off", "Power Off"), make("vol", "Volume")};
  PropertyPanel panel;
  panel.setInputs(in);
  panel.show();
  auto* command = panel.findChild<QComboBox*>(QStringLiteral("Command"));
  auto* filter = panel.findChild<QLineEdit*>(QString::fromUtf8(kCommandFilterHint));
  ASSERT_TRUE(command && filter);
  EXPECT_EQ(command->count(), 4);
  QTest::keyClicks(filter, "off");
  ASSERT_EQ(command->count(), 3);  // None, the bound "Volume", "Power Off"
  EXPECT_EQ(command->itemText(1), "Volume");
  EXPECT_EQ(command->currentText(), "Volume");
  EXPECT_EQ(filter->text(), "off");

  // Another selection empties the filter.
  auto other = std::make_shared<ButtonComponent>("c", "C", 0, 0, 100, 40);
  in.component = other;
  in.selectedComponents = {other};
  panel.setInputs(in);
  EXPECT_EQ(panel.state().commandFilter().text(), "");
}

// One click opens the Command list, also when it takes the focus from a
// field whose commit hands the button back to the page.
TEST(CommandPicker, OneClickOpensTheList) {
  auto b = std::make_shared<ButtonComponent>("b", "B", 0, 0, 100, 40);
  const QList<LayoutCommandPtr> commands{
      LayoutCommand::fromJson(Json{{"id", "on"}, {"name", "Power On"}, {"type", "custom"}, {"protocol", "tcp"}})};
  PropertyPanel panel;
  std::function<void()> feed = [&] {
    PropertyPanelInputs in;
    in.component = b;
    in.selectedComponents = {b};
    in.selectionCount = 1;
    in.pageComponents = {b};
    in.commands = commands;
    in.onComponentUpdated = [&](const ComponentPtr& c) {
      b = std::dynamic_pointer_cast<ButtonComponent>(c);
      feed();
    };
    panel.setInputs(in);
  };
  feed();
  panel.resize(320, 900);
  panel.show();
  panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  for (bool fromField : {false, true}) {
    SCOPED_TRACE(fromField ? "from the Text field" : "first click");
    if (fromField) {
      auto* text = panel.findChild<QLineEdit*>(QStringLiteral("Text"));
      ASSERT_TRUE(text);
      text->setFocus();
      QTest::keyClicks(text, "Go");
    }
    QPointer<QComboBox> command = panel.findChild<QComboBox*>(QStringLiteral("Command"));
    ASSERT_TRUE(command);
    QTest::mouseClick(command, Qt::LeftButton, {}, command->rect().center());
    QPointer<QComboBox> shown = panel.findChild<QComboBox*>(QStringLiteral("Command"));
    EXPECT_TRUE(test::waitUntil([&] { return shown && shown->view()->isVisible(); }));
    if (shown) shown->hidePopup();
  }
}

}  // namespace
}  // namespace property_panel_widget_test
}  // namespace brelo::kx7

namespace brelo::kx7 {
namespace property_panel_widget_test {

namespace {

// "Copy preserved JSON" puts the kept map on the clipboard, two-space
// indented, and says so; an empty map copies nothing and says nothing.
TEST(PlaceholderCard, CopyPutsThePreservedMapOnTheClipboardOnlyWhenThereIsOne) {
  struct Case {
    const char* what;
    Json raw;
    const char* clipboard;
    const char* message;
  };
  const Case cases[] = {{"a kept map", Json{{"type", "slider"}, {"min", "x"}},
                         "{\n  \"type\": \"slider\",\n  \"min\": \"x\"\n}", "Copied preserved component JSON"},
                        {"an empty map", Json::object(), "untouched", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    auto ph = std::make_shared<PlaceholderComponent>("p", 0, 0, 100, 40, 0, JsonValue{}, QStringLiteral("slider"),
                                                     std::nullopt, JsonValue(c.raw));
    PropertyPanel panel;
    panel.resize(300, 600);
    panel.show();
    PropertyPanelInputs in;
    in.component = ph;
    in.selectedComponents = {ph};
    in.selectionCount = 1;
    in.pageComponents = {ph};
    in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    panel.setInputs(in);
    auto* copy = panel.findChild<QPushButton*>("Copy preserved JSON");
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
    EXPECT_EQ(panel.lastMessage(), QString::fromUtf8(c.message));
  }
}

}  // namespace
}  // namespace property_panel_widget_test
}  // namespace brelo::kx7

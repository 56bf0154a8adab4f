// Every component type selected in the panel and its fields edited through
// the widgets, as a user would; the layout document must then hold exactly
// the edited values and read back unchanged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/models/macro.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace panel_editing_walk_test {

namespace {

enum class Kind { line, commit, area, combo, check, button, variable, colour };

struct Edit {
  Kind kind;
  const char* name;   // the widget's name (a variable picker: its label, "" for the only one)
  const char* value;  // typed text (lines split at \n), entry text, variable id or hex colour
};

struct Case {
  const char* type;
  std::function<ComponentPtr()> make;
  std::vector<Edit> edits;
  const char* expected;  // the keys of the component's JSON that the edits set, exactly
};

// One layout with two pages; the panel is given what the layout page gives
// it, and every hand-back replaces the component on the page.
class PanelEditingWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    layout->pages->clear();
    page = std::make_shared<OperationPage>("p1", "Main");
    layout->pages->push_back(page);
    layout->pages->push_back(std::make_shared<OperationPage>("p2", "Second"));
    for (auto [id, name] : {std::pair{"on", "Power on"}, std::pair{"off", "Power off"}}) {
      auto c = std::make_shared<LayoutCommand>();
      c->id = QString::fromUtf8(id);
      c->name = QString::fromUtf8(name);
      layout->commands->push_back(c);
    }
    auto macro = std::make_shared<LayoutMacro>();
    macro->id = QStringLiteral("m1");
    macro->name = QStringLiteral("Warm up");
    layout->macros->push_back(macro);
    layout->variables->push_back(std::make_shared<LayoutVariable>("vol", "Volume", VariableType::number, nullptr));
    layout->variables->push_back(std::make_shared<LayoutVariable>("src", "Source", VariableType::string, nullptr));
    // As read from a stored document, so a write reads back the same.
    layout = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(layout->toJson()).release());
    page = layout->pages->first();
    panel.resize(PropertyPanel::kWidth, 900);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }

  void select(const QString& id) {
    ComponentPtr c;
    for (const auto& x : page->components)
      if (x->id == id) c = x;
    PropertyPanelInputs in;
    in.component = c;
    in.selectedComponents = {c};
    in.selectionCount = 1;
    in.pageComponents = page->components;
    in.commands = *layout->commands;
    in.macros = *layout->macros;
    in.variables = *layout->variables;
    in.layoutModel = layout;
    in.pageId = page->id;
    in.onComponentUpdated = [this, id](const ComponentPtr& updated) {
      for (auto& existing : page->components)
        if (existing->id == updated->id) existing = updated;
      select(id);
    };
    panel.setInputs(in);
  }

  // The visible widget of that name; "name#n" is the n-th of them (from 0).
  template <typename W>
  W* shown(const QString& wanted) {
    const QString name = wanted.section(QLatin1Char('#'), 0, 0);
    int skip = wanted.contains(QLatin1Char('#')) ? wanted.section(QLatin1Char('#'), 1).toInt() : 0;
    for (W* w : panel.findChildren<W*>())
      if (w->isVisibleTo(&panel) && (name.isEmpty() || w->objectName() == name || w->property("text") == name) &&
          skip-- == 0)
        return w;
    return nullptr;
  }

  void typeLines(QWidget* w, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(w, Qt::Key_Return);
      QTest::keyClicks(w, lines[i]);
    }
  }

  void apply(const Edit& e) {
    const QString name = QString::fromUtf8(e.name), value = QString::fromUtf8(e.value);
    SCOPED_TRACE(e.name);
    switch (e.kind) {
      case Kind::line:
      case Kind::commit: {
        auto* edit = shown<QLineEdit>(name);
        ASSERT_TRUE(edit) << "line " << e.name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
        if (e.kind == Kind::commit) QTest::keyClick(edit, Qt::Key_Return);
        break;
      }
      case Kind::area: {
        auto* edit = shown<QPlainTextEdit>(name);
        ASSERT_TRUE(edit) << "area " << e.name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeLines(edit, value);
        edit->clearFocus();
        break;
      }
      case Kind::combo: {
        auto* combo = shown<QComboBox>(name);
        ASSERT_TRUE(combo) << "combo " << e.name;
        const int at = combo->findText(value);
        ASSERT_GE(at, 0) << e.value;
        combo->setCurrentIndex(at);
        emit combo->activated(at);
        break;
      }
      case Kind::check: {
        auto* box = shown<QCheckBox>(name);
        ASSERT_TRUE(box) << "check " << e.name;
        box->click();
        break;
      }
      case Kind::button: {
        auto* button = shown<QPushButton>(name);
        ASSERT_TRUE(button) << "button " << e.name;
        QTest::mouseClick(button, Qt::LeftButton);
        break;
      }
      case Kind::variable: {
        auto* field = shown<VariablePickerField>(name);
        ASSERT_TRUE(field) << "variable " << e.name;
        QTest::mouseClick(field->findChild<QPushButton*>("variablePickerButton"), Qt::LeftButton);
        ASSERT_TRUE(field->sheet());
        field->sheet()->tapRow(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
        break;
      }
      case Kind::colour: {
        auto* swatch = shown<QToolButton>(name + QStringLiteral(" swatch"));
        ASSERT_TRUE(swatch) << "colour " << e.name;
        QTest::mouseClick(swatch, Qt::LeftButton);
        ColourPickerDialog* dialog = nullptr;
        ASSERT_TRUE(brelo::test::waitUntil([&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ColourPickerDialog*>(w); d && d->isVisible()) dialog = d;
          if (!dialog)
            for (auto* d : panel.findChildren<ColourPickerDialog*>())
              if (d->isVisible()) dialog = d;
          return dialog != nullptr;
        }));
        dialog->hexField()->selectAll();
        QTest::keyClicks(dialog->hexField(), value);
        QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
        break;
      }
    }
    QApplication::processEvents();
  }

  Json storedComponent(const QString& id) {
    const Json doc = layout->toJson();
    for (const Json& p : doc["pages"])
      for (const Json& c : p["components"])
        if (c.value("id", std::string()) == id.toStdString()) return c;
    return Json();
  }

  std::shared_ptr<LayoutModel> layout;
  std::shared_ptr<OperationPage> page;
  PropertyPanel panel;
};

std::vector<Case> cases() {
  using K = Kind;
  return {
      // A new button shows the selected state; the check box turns it off.
      {"button", [] { return std::make_shared<ButtonComponent>("c", "B", 10, 10, 120, 48); },
       {{K::line, "Text", "Power"}, {K::combo, "Command", "Power on"}, {K::combo, "Macro", "Warm up"},
        {K::variable, "", "vol"}, {K::check, "Visual feedback", ""}, {K::line, "Selection value", "1"},
        {K::line, "Font size", "18"}, {K::check, "Text outline", ""}, {K::colour, "Color", "FF112233"}},
       R"({"text":"Power","commandId":"on","macroId":"m1","variableId":"vol","variableShowSelected":false,
           "selectionValue":"1","fontSize":18,"labelOutline":true,"backgroundColor":4279312947})"},
      {"text", [] { return std::make_shared<TextComponent>("c", "T", 10, 10, 200, 40); },
       {{K::line, "Text", "Lobby"}, {K::line, "Font size", "20"}, {K::combo, "Alignment", "Center"},
        {K::variable, "Variable", "src"}, {K::colour, "Text color", "FF0000"}},
       R"({"text":"Lobby","fontSize":20,"alignment":"center","variableId":"src","color":4294901760})"},
      {"pageJumpButton", [] { return std::make_shared<PageJumpButtonComponent>("c", "J", 10, 10, 120, 48); },
       {{K::line, "Label", "Audio"}, {K::combo, "Target page", "Second"},
        {K::combo, "Follow-up macro (optional)", "Warm up"}},
       R"({"text":"Audio","targetPageId":"p2","macroId":"m1"})"},
      {"devicePanelButton", [] { return std::make_shared<DevicePanelButtonComponent>("c", "D", 10, 10, 120, 48); },
       {{K::line, "Label", "TV"}, {K::line, "Font size", "16"}},
       R"({"text":"TV","fontSize":16})"},
      // Leaving "all pages" lists every page; unticking Main leaves Second.
      {"pageJumpDropdown", [] { return std::make_shared<PageJumpDropdownComponent>("c", "P", 10, 10, 200, 48); },
       {{K::line, "Field label", "Rooms"}, {K::combo, "Follow-up macro (optional)", "Warm up"},
        {K::check, "Include all pages", ""}, {K::check, "Main", ""}},
       R"({"label":"Rooms","macroId":"m1","pageIds":["p2"]})"},
      {"popupMenu", [] { return std::make_shared<PopupMenuComponent>("c", "M", 10, 10, 120, 48); },
       {{K::line, "Label", "Scenes"}, {K::button, "Add action", ""}, {K::combo, "Action type", "Run command"},
        {K::combo, "Command", "Power off"}, {K::line, "Menu label", "All off"}, {K::button, "Add action", ""},
        {K::combo, "Action type#1", "Go to page"}},
       R"({"label":"Scenes","items":[{"label":"All off","commandId":"off"},{"label":"Menu item 2"}]})"},
      {"rtsp", [] { return std::make_shared<RTSPComponent>("c", 10, 10, 320, 180, StreamUrlTable()); },
       {{K::variable, "Variable (lookup key)", "src"}, {K::area, "rtsp_streamUrlByValue", "hdmi1|rtsp://127.0.0.1/a"},
        {K::combo, "Where to tap", "Corner button only"}, {K::check, "Lock on canvas", ""},
        {K::button, "Build source menu from URL map", ""}, {K::line, "Border width", "3"}},
       R"({"variableId":"src","streamUrlByValue":{"hdmi1":"rtsp://127.0.0.1/a"},"tapTrigger":"corner","locked":true,
           "tapActions":[{"label":"hdmi1","setVariableId":"src","setVariableValue":"hdmi1"}]})"},
      {"toggleGroup",
       [] {
         return std::make_shared<ToggleGroupComponent>("c", 10, 10, 200, 40, QStringList{"A", "B"}, QStringList{"a", "b"},
                                                       QList<std::optional<QString>>{});
       },
       {{K::area, "tg_labels", "On\nOff"}, {K::area, "tg_values", "1\n0"},
        {K::variable, "Bound variable (selection)", "src"}, {K::combo, "Select segment 0", "Power on"}},
       R"({"labels":["On","Off"],"stateValues":["1","0"],"variableId":"src","selectCommandIds":["on",null]})"},
      {"radioGroup",
       [] { return std::make_shared<RadioGroupComponent>("c", 10, 10, 200, 40, QStringList{"TV", "Radio"}, "vol"); },
       {{K::variable, "Variable", "src"}, {K::combo, "Command", "Power on"},
        {K::combo, "Macro (on selection change)", "Warm up"}, {K::check, "Horizontal layout", ""}},
       R"({"variableId":"src","commandId":"on","macroId":"m1"})"},
      {"slider", [] { return std::make_shared<SliderComponent>("c", 10, 10, 300, 48); },
       {{K::line, "Label (optional)", "Volume"}, {K::line, "Display suffix", " dB"}, {K::variable, "Variable", "vol"},
        {K::combo, "Command", "Power on"}, {K::combo, "Macro (on change)", "Warm up"}},
       R"({"label":"Volume","valueSuffix":" dB","variableId":"vol","commandId":"on","macroId":"m1"})"},
      {"toggleButton",
       [] {
         return std::make_shared<ToggleButtonComponent>("c", 10, 10, 120, 48, QStringList{"A", "B"}, QStringList{"a", "b"},
                                                        QList<std::optional<QString>>{});
       },
       {{K::area, "tb_cyclic_labels", "Muted\nLive"}, {K::area, "tb_cyclic_values", "0\n1"},
        {K::variable, "State variable (optional but recommended)", "vol"}, {K::combo, "Edge 0 \u2192 1", "Power off"}},
       R"({"stateLabels":["Muted","Live"],"stateValues":["0","1"],"variableId":"vol","commandIdsOnEdge":["off",null]})"},
      {"dropdown", [] { return std::make_shared<DropdownComponent>("c", 10, 10, 200, 48, QStringList{"x"}); },
       {{K::variable, "Variable", "src"}, {K::area, "dd_options_c", "hdmi1|hdmi2"}},
       R"({"variableId":"src","options":["hdmi1","hdmi2"]})"},
      {"dropdownWithLabel",
       [] { return std::make_shared<DropdownWithLabelComponent>("c", 10, 10, 260, 56, "L", QStringList{"x"}); },
       {{K::line, "Label", "Input"}, {K::variable, "Variable", "src"}, {K::combo, "Command", "Power on"},
        {K::combo, "Macro (on change)", "Warm up"}, {K::area, "dwl_options_c", "a|b"}},
       R"({"label":"Input","variableId":"src","commandId":"on","macroId":"m1","options":["a","b"]})"},
      {"image", [] { return std::make_shared<ImageComponent>("c", 10, 10, 200, 100, QString(), false); },
       {{K::area, "img_url", "lobby.png"}, {K::line, "Scale (1 = normal)", "1.5"}, {K::combo, "Object fit", "Contain"},
        {K::check, "Grayscale", ""}, {K::line, "Border radius", "6"}, {K::colour, "Tint", "00FF00"},
        {K::commit, "img_cropX", "0.25"}},
       R"({"imagePath":"lobby.png","imageSource":"online","scale":1.5,"fit":"contain","grayscale":true,"borderRadius":6,
           "tintColor":4278255360,"crop":{"x":0.25,"y":0.0,"width":0.75,"height":1.0}})"},
  };
}

TEST_F(PanelEditingWalk, EveryTypeStoresExactlyWhatItsFieldsWereGiven) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.type);
    page->components = {c.make()};
    select("c");
    for (const Edit& e : c.edits) apply(e);
    const Json stored = storedComponent("c");
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("type", std::string()), c.type);
    const Json expected = Json::parse(c.expected);
    for (const auto& [key, value] : expected.items())
      EXPECT_EQ(stored.contains(key) ? stored[key] : Json(), value) << key << " in " << stored.dump();
    // The document reads back as it was written.
    const Json doc = layout->toJson();
    EXPECT_EQ(LayoutModel::fromJson(doc)->toJson(), doc);
  }
}

TEST_F(PanelEditingWalk, PickedReferencesThatAreDeletedLeaveTheCardUsable) {
  auto popup = std::make_shared<PopupMenuComponent>("menu", "M", 10, 10, 120, 48);
  popup->items = {LayoutActionItem("Off").copyWith({.commandId = "off"}),
                  LayoutActionItem("Warm").copyWith({.macroId = "m1"})};
  auto button = std::make_shared<ButtonComponent>("btn", "B", 10, 80, 120, 48);
  button->commandId = QStringLiteral("on");
  button->variableId = QStringLiteral("vol");
  page->components = {popup, button};
  // The command, the macro and the variable go from the layout.
  layout->commands->clear();
  layout->macros->clear();
  layout->variables->clear();
  select("btn");
  auto* variable = shown<VariablePickerField>(QString());
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->summaryText(), "Unknown variable (vol)");
  EXPECT_EQ(shown<QComboBox>("Command")->currentText(), "None");
  apply({Kind::line, "Text", "Still edits"});
  EXPECT_EQ(storedComponent("btn")["commandId"], "on");  // kept until the user picks another
  EXPECT_EQ(storedComponent("btn")["text"], "Still edits");
  select("menu");
  QList<QComboBox*> commands;
  for (auto* combo : panel.findChildren<QComboBox*>("Command"))
    if (combo->isVisibleTo(&panel)) commands << combo;
  ASSERT_EQ(commands.size(), 1);
  EXPECT_EQ(commands[0]->currentText(), "(select command)");
  apply({Kind::line, "Menu label", "Everything off"});
  EXPECT_EQ(storedComponent("menu")["items"][0], Json::parse(R"({"label":"Everything off","commandId":"off"})"));
  EXPECT_EQ(storedComponent("menu")["items"][1], Json::parse(R"({"label":"Warm","macroId":"m1"})"));
}

TEST_F(PanelEditingWalk, TypingThenSelectingElsewhereLosesNothing) {
  auto popup = std::make_shared<PopupMenuComponent>("menu", "M", 10, 10, 120, 48);
  popup->items = {LayoutActionItem("One")};
  page->components = {popup, std::make_shared<TextComponent>("t", "T", 10, 80, 200, 40)};
  select("menu");
  apply({Kind::line, "Menu label", "Lobby lights"});
  select("t");
  apply({Kind::line, "Text", "Hello"});
  select("menu");
  EXPECT_EQ(shown<QLineEdit>("Menu label")->text(), "Lobby lights");
  EXPECT_EQ(storedComponent("menu")["items"][0]["label"], "Lobby lights");
  EXPECT_EQ(storedComponent("t")["text"], "Hello");
}

TEST_F(PanelEditingWalk, JumpButtonsShowWhatTheirTargetsNoLongerName) {
  auto jump = std::make_shared<PageJumpButtonComponent>("jump", "J", 10, 10, 120, 48);
  jump->targetPageId = QStringLiteral("gone");
  auto device = std::make_shared<DevicePanelButtonComponent>("dev", "D", 10, 80, 120, 48);
  device->targetDeviceId = 9;
  page->components = {jump, device};
  select("jump");
  QComboBox* target = shown<QComboBox>("Target page");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->itemText(1), "(missing) gone");  // second, right after "(missing page)"
  EXPECT_EQ(target->currentIndex(), 1);
  EXPECT_TRUE(target->itemData(1, Qt::ForegroundRole).isValid());
  select("dev");
  QComboBox* remote = shown<QComboBox>("Target remote");
  ASSERT_TRUE(remote);
  EXPECT_EQ(remote->itemText(remote->count() - 1), "Missing device (9)");
  EXPECT_EQ(remote->currentIndex(), remote->count() - 1);
}

}  // namespace
}  // namespace panel_editing_walk_test
}  // namespace brelo::kx7

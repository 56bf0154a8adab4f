#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {
namespace property_panel_type_updates_test {

namespace {

TEST(ColourText, ReadsSixOrEightHexDigitsAfterOneHash) {
  struct Case {
    const char* text;
    std::optional<Argb> colour;
  } cases[] = {{"#FF8800", 0xFFFF8800}, {"ff8800", 0xFFFF8800}, {"80FF8800", 0x80FF8800}, {"FF#8800", 0xFFFF8800},
               {"#FF88", std::nullopt},  {"#FF88000", std::nullopt}, {"GG0000", std::nullopt}, {"", std::nullopt},
               {" FF8800", std::nullopt}, {"##FF8800", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parseColor(c.text), c.colour) << c.text;
  EXPECT_EQ(rgbHexText(0x80FF0000), "#ff0000");
  EXPECT_EQ(rgbHexText(0xFF00000A), "#00000a");
}

TEST(TypographyFontSize, EmptyClearsPositiveSetsTheRestIsIgnored) {
  EXPECT_TRUE(typographyFontSizeFromText("  ").isClear());
  EXPECT_EQ(typographyFontSizeFromText("14").value(), 14.0);
  for (const char* ignored : {"0", "-3", "abc", "0.", "NaN"}) EXPECT_TRUE(typographyFontSizeFromText(ignored).isAbsent()) << ignored;
  EXPECT_EQ(typographyFontSizeFromText("0.5").value(), 0.5);
}

class TypeUpdates : public ::testing::Test {
 protected:
  void show(ComponentPtr c) {
    PropertyPanelInputs in;
    in.component = c;
    in.selectedComponents = {c};
    in.selectionCount = 1;
    in.pageComponents = {c};
    in.variables = variables;
    in.onComponentUpdated = [this](const ComponentPtr& u) {
      updated.push_back(u);
      show(u);  // as the layout page does
    };
    state.setInputs(in);
  }
  template <typename T>
  std::shared_ptr<T> last() {
    return updated.isEmpty() ? nullptr : std::dynamic_pointer_cast<T>(updated.last());
  }
  PropertyPanelState state;
  QList<ComponentPtr> updated;
  QList<LayoutVariablePtr> variables;
};

TEST_F(TypeUpdates, AButtonPatchChangesOnlyWhatItNames) {
  auto b = std::make_shared<ButtonComponent>("b", "Go", 1, 2, 3, 4);
  b->commandId = QStringLiteral("c1");
  b->macroId = QStringLiteral("m1");
  b->backgroundColor = 0xFF112233;
  b->icon = LayoutIcon::image;
  b->groupIndexValues = GroupIndexValues{{"index", 2}};
  show(b);
  ButtonPatch p;
  p.commandId = Patch<QString>::clear();  // "None"
  p.typography.bold = Patch<bool>::set(true);
  state.updateButton(p);
  auto out = last<ButtonComponent>();
  ASSERT_TRUE(out);
  EXPECT_NE(out, b);
  EXPECT_FALSE(out->commandId.has_value());
  EXPECT_EQ(out->macroId, "m1");  // the bindings are independent
  EXPECT_TRUE(out->bold);
  EXPECT_EQ(out->backgroundColor, 0xFF112233u);
  EXPECT_EQ(out->icon, LayoutIcon::image);
  EXPECT_EQ(out->groupIndexValues, b->groupIndexValues);
  EXPECT_EQ(b->commandId, "c1");  // never in place

  ButtonPatch clear;
  clear.backgroundColor = Patch<Argb>::clear();
  clear.activeColor = Patch<Argb>::set(0x80FF0000);
  state.updateButton(clear);
  EXPECT_FALSE(last<ButtonComponent>()->backgroundColor.has_value());
  EXPECT_EQ(last<ButtonComponent>()->activeColor, 0x80FF0000u);
}

TEST_F(TypeUpdates, AnUpdateForAnotherTypeDoesNothing) {
  show(std::make_shared<SliderComponent>("s", 0, 0, 10, 10));
  ButtonPatch p;
  p.text = Patch<QString>::set("x");
  state.updateButton(p);
  TextPatch tp;
  tp.text = Patch<QString>::set("x");
  state.updateText(tp);
  EXPECT_TRUE(updated.isEmpty());
}

TEST_F(TypeUpdates, TypingIntoTheButtonTextKeepsEveryKeystroke) {
  show(std::make_shared<ButtonComponent>("b", std::nullopt, 0, 0, 10, 10));
  FieldController* field = state.controller("text");
  QString typed;
  for (QChar ch : QStringLiteral("Power On")) {
    typed += ch;
    field->edit(typed);
    ButtonPatch p;
    p.text = Patch<QString>::set(field->text());
    state.updateButton(p);
    ASSERT_EQ(state.controller("text"), field);  // no rebuild while typing
    ASSERT_EQ(field->text(), typed);
  }
  EXPECT_EQ(last<ButtonComponent>()->text, "Power On");
}

TEST_F(TypeUpdates, TextFollowsIntoItsOwnVariableOnly) {
  auto own = std::make_shared<LayoutVariable>("own", "own", VariableType::string, std::make_shared<Json>(""),
                                              std::nullopt, QStringLiteral("t"));
  auto shared = std::make_shared<LayoutVariable>("shared", "shared", VariableType::string, std::make_shared<Json>("keep"));
  variables = {own, shared};
  auto text = std::make_shared<TextComponent>("t", "", 0, 0, 10, 10);
  text->variableId = QStringLiteral("own");
  show(text);
  TextPatch p;
  p.text = Patch<QString>::set("Hi");
  state.updateText(p);
  EXPECT_EQ(own->value()->get<std::string>(), "Hi");

  auto other = std::make_shared<TextComponent>("t2", "", 0, 0, 10, 10);
  other->variableId = QStringLiteral("shared");
  show(other);
  state.updateText(p);
  EXPECT_EQ(shared->value()->get<std::string>(), "keep");
  EXPECT_EQ(last<TextComponent>()->text, "Hi");
}

}  // namespace
}  // namespace property_panel_type_updates_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"

namespace brelo::kx7 {
namespace property_panel_type_updates_test {

namespace {

TEST(PageChoices, ListEveryPageAndAMissingTarget) {
  auto layout = LayoutModel::empty();
  layout->pages->clear();
  layout->pages->push_back(std::make_shared<OperationPage>("p1", "Main"));
  layout->pages->push_back(std::make_shared<OperationPage>("p2", "Audio"));
  const QList<PanelChoice> none = pageChoices(layout.get(), std::nullopt);
  ASSERT_EQ(none.size(), 3);
  EXPECT_EQ(none[0], (PanelChoice{"(missing page)", std::nullopt}));
  EXPECT_EQ(none[2], (PanelChoice{"Audio", QStringLiteral("p2")}));
  const QList<PanelChoice> gone = pageChoices(layout.get(), QStringLiteral("p9"));
  ASSERT_EQ(gone.size(), 4);
  EXPECT_EQ(gone[3], (PanelChoice{"(missing) p9", QStringLiteral("p9")}));
  EXPECT_EQ(pageChoices(layout.get(), QStringLiteral("p1")).size(), 3);
}

TEST_F(TypeUpdates, MissingPageRemovesTheButtonsTarget) {
  auto b = std::make_shared<PageJumpButtonComponent>("j", "Go", 0, 0, 10, 10);
  b->targetPageId = QStringLiteral("p9");
  b->macroId = QStringLiteral("m");
  show(b);
  JumpButtonPatch p;
  p.targetPageId = Patch<QString>::of(std::nullopt);
  state.updatePageJumpButton(p);
  auto out = last<PageJumpButtonComponent>();
  ASSERT_TRUE(out);
  EXPECT_FALSE(out->targetPageId.has_value());
  EXPECT_EQ(out->macroId, "m");
  state.updateDevicePanelButton(p);  // another type: nothing
  EXPECT_EQ(updated.size(), 1);
}

TEST_F(TypeUpdates, APopupMenuUpdateKeepsItsFillAndItems) {
  auto m = std::make_shared<PopupMenuComponent>("m", "Menu", 0, 0, 10, 10);
  m->backgroundColor = 0xFF102030;
  m->textColor = 0xFFFFFFFF;
  m->items.append(LayoutActionItem(QStringLiteral("one")));
  show(m);
  PopupMenuPatch p;
  p.label = Patch<QString>::set(QString());
  p.typography.textColor = Patch<Argb>::clear();
  state.updatePopupMenu(p);
  auto out = last<PopupMenuComponent>();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->label, QString());
  EXPECT_FALSE(out->textColor.has_value());
  EXPECT_EQ(out->backgroundColor, 0xFF102030u);
  EXPECT_EQ(out->items.size(), 1);
}

TEST_F(TypeUpdates, APlaceholderBecomesTheChosenTypeAndTheFieldsFollow) {
  auto ph = std::make_shared<PlaceholderComponent>("p", 5, 6, 70, 30, 3);
  show(ph);
  EXPECT_FALSE(state.materializePlaceholder(QStringLiteral("popupMenu2")));
  EXPECT_TRUE(updated.isEmpty());
  EXPECT_TRUE(state.materializePlaceholder(QStringLiteral("pageJumpButton")));
  auto out = last<PageJumpButtonComponent>();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->id, "p");
  EXPECT_EQ(out->zIndex, 3);
  EXPECT_DOUBLE_EQ(out->width, 70);
  EXPECT_EQ(out->text, "Go to page");
  EXPECT_EQ(state.fieldText("pjb_text"), "Go to page");  // rebuilt for the new type
}

}  // namespace
}  // namespace property_panel_type_updates_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/dropdown_components.h"

namespace brelo::kx7 {
namespace property_panel_type_updates_test {

namespace {

TEST_F(TypeUpdates, ToggleGroupsKeepTwoSegmentsAndOneValueAndCommandEach) {
  auto tg = std::make_shared<ToggleGroupComponent>("g", 0, 0, 10, 10, QStringList{"A", "B", "C", "D"},
                                                   QStringList{"0", "1", "2", "3"},
                                                   QList<std::optional<QString>>{QString("c0"), QString("c1")});
  show(tg);
  state.setToggleGroupSelectCommand(3, QStringLiteral("c3"));
  EXPECT_EQ(last<ToggleGroupComponent>()->selectCommandIds,
            (QList<std::optional<QString>>{QString("c0"), QString("c1"), std::nullopt, QString("c3")}));

  struct Case {
    const char* labels;
    const char* values;
    QStringList storedLabels, storedValues;
    qsizetype commands;
  } cases[] = {{"", "", {"1", "2"}, {"0", "1"}, 2},
               {"x\ny\nz", "7", {"x", "y", "z"}, {"7", "1", "2"}, 3},
               {" a \n\n b ", "1\n2\n3", {"a", "b"}, {"1", "2"}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labels);
    ToggleGroupPatch p;
    p.labels = Patch<QStringList>::set(parseStateLines(c.labels));
    p.stateValues = Patch<QStringList>::set(parseStateLines(c.values));
    state.updateToggleGroup(p);
    auto out = last<ToggleGroupComponent>();
    EXPECT_EQ(out->labels, c.storedLabels);
    EXPECT_EQ(out->stateValues, c.storedValues);
    EXPECT_EQ(out->selectCommandIds.size(), c.commands);
  }
}

TEST_F(TypeUpdates, RadioValuesFollowTheOptionsByPosition) {
  auto rg = std::make_shared<RadioGroupComponent>("r", 0, 0, 10, 10, QStringList{"a", "b", "c"}, QString("v"),
                                                  QStringList{"x", "y", "z"});
  rg->commandId = QStringLiteral("cmd");
  show(rg);
  RadioGroupPatch fewer;
  fewer.options = Patch<QStringList>::set({"a", "c"});
  state.updateRadioGroup(fewer);
  EXPECT_EQ(last<RadioGroupComponent>()->optionValues, QStringList({"x", "y"}));
  RadioGroupPatch more;
  more.options = Patch<QStringList>::set({"a", "c", "d"});
  more.commandId = Patch<QString>::clear();
  state.updateRadioGroup(more);
  EXPECT_EQ(last<RadioGroupComponent>()->optionValues, QStringList({"x", "y", "2"}));
  EXPECT_FALSE(last<RadioGroupComponent>()->commandId.has_value());
}

}  // namespace
}  // namespace property_panel_type_updates_test
}  // namespace brelo::kx7

namespace brelo::kx7 {
namespace property_panel_type_updates_test {

namespace {

TEST_F(TypeUpdates, CyclicTogglesPadTrimAndClampTheirStates) {
  auto tb = std::make_shared<ToggleButtonComponent>("t", 0, 0, 10, 10, QStringList{"A", "B", "C", "D", "E"},
                                                    QStringList{"0", "1", "2", "3", "4"},
                                                    QList<std::optional<QString>>{QString("e0"), QString("e1"), QString("e2")});
  tb->stateBackgroundArgb = {0xFF000001, 0xFF000002, 0xFF000003};
  show(tb);
  CyclicTogglePatch hold;
  hold.pressAndHold = Patch<bool>::set(true);
  state.updateCyclicToggleButton(hold);
  auto out = last<ToggleButtonComponent>();
  EXPECT_EQ(out->stateLabels, QStringList({"A", "B"}));
  EXPECT_EQ(out->commandIdsOnEdge, (QList<std::optional<QString>>{QString("e0"), QString("e1")}));
  EXPECT_EQ(out->stateBackgroundArgb, (QList<std::optional<qint64>>{0xFF000001, 0xFF000002}));

  struct Case {
    bool hold;
    const char* labels;
    const char* values;
    QStringList storedLabels, storedValues;
  } cases[] = {{false, "", "", {"State 1", "State 2"}, {"0", "1"}},
               {true, "", "", {"Idle", "Moving"}, {"0", "1"}},
               {false, "Only", "a\nb\nc", {"Only", "State 2"}, {"a", "b"}},
               {false, "x\ny\nz", "", {"x", "y", "z"}, {"0", "1", "2"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.labels) + (c.hold ? " hold" : ""));
    state.controller("tb_cyclic_labels")->edit(c.labels);
    state.controller("tb_cyclic_values")->edit(c.values);
    state.onToggleStateLinesChanged(c.hold);
    EXPECT_EQ(last<ToggleButtonComponent>()->stateLabels, c.storedLabels);
    EXPECT_EQ(last<ToggleButtonComponent>()->stateValues, c.storedValues);
  }
  // The typed text stays until the field is left.
  EXPECT_EQ(state.fieldText("tb_cyclic_values"), "");
  state.syncToggleStateLines();
  EXPECT_EQ(state.fieldText("tb_cyclic_values"), "0\n1\n2");
}

TEST_F(TypeUpdates, EdgeCommandsAndPerStateColoursFillTheirLists) {
  auto tb = std::make_shared<ToggleButtonComponent>("t", 0, 0, 10, 10, QStringList{"A", "B", "C"},
                                                    QStringList{"0", "1", "2"},
                                                    QList<std::optional<QString>>{QString("e0")});
  show(tb);
  state.setCyclicToggleEdgeCommand(2, QStringLiteral("e2"));
  EXPECT_EQ(last<ToggleButtonComponent>()->commandIdsOnEdge,
            (QList<std::optional<QString>>{QString("e0"), std::nullopt, QString("e2")}));
  state.setCyclicTogglePerStateColors(1, Patch<Argb>::clear(), {});
  EXPECT_EQ(last<ToggleButtonComponent>()->stateBackgroundArgb.size(), 3);
  const qsizetype before = updated.size();
  state.setCyclicTogglePerStateColors(3, Patch<Argb>::set(0xFF112233), {});
  EXPECT_EQ(updated.size(), before);  // outside the states
}

}  // namespace
}  // namespace property_panel_type_updates_test
}  // namespace brelo::kx7

namespace brelo::kx7 {
namespace property_panel_type_updates_test {

namespace {

TEST(DisplayLabelsText, KeepsEmptyPiecesOrClearsWhenAllAreEmpty) {
  EXPECT_EQ(displayLabelsFromText(" One || Three ").value(), QStringList({"One", "", "Three"}));
  for (const char* cleared : {"", " | |", "|"}) EXPECT_TRUE(displayLabelsFromText(cleared).isClear()) << cleared;
}

TEST_F(TypeUpdates, DropdownListsAreStoredAsTypedAndOtherFieldsKept) {
  auto d = std::make_shared<DropdownComponent>("d", 0, 0, 10, 10, QStringList{"a", "b"});
  d->commandId = QStringLiteral("kept");
  d->groupIndexValues = GroupIndexValues{{"row", 1}};
  d->displayLabels = QStringList{"A"};
  show(d);
  DropdownPatch p;
  p.options = Patch<QStringList>::set({});
  p.displayLabels = Patch<QStringList>::clear();
  state.updateDropdown(p);
  auto out = last<DropdownComponent>();
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->options.isEmpty());
  EXPECT_FALSE(out->displayLabels.has_value());
  EXPECT_EQ(out->commandId, "kept");
  EXPECT_EQ(out->groupIndexValues, d->groupIndexValues);
  state.updateDropdownWithLabel(p);  // another type
  EXPECT_EQ(updated.size(), 1);
}

}  // namespace
}  // namespace property_panel_type_updates_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/image_component.h"

namespace brelo::kx7 {
namespace property_panel_type_updates_test {

namespace {

TEST_F(TypeUpdates, ImageCropFieldsCommitTogether) {
  auto img = std::make_shared<ImageComponent>("i", 0, 0, 200, 100, QStringLiteral("https://h/p.png"), false);
  show(img);
  state.controller("img_cropX")->edit("0.5");
  state.controller("img_cropW")->edit("0.8");  // past the edge: cut to 0.5
  state.applyImageCropFromFields();
  auto out = last<ImageComponent>();
  ASSERT_TRUE(out && out->crop);
  EXPECT_DOUBLE_EQ(out->crop->width(), 0.5);
  EXPECT_EQ(state.fieldText("img_cropW"), "0.50");

  const qsizetype writes = updated.size();
  state.controller("img_cropY")->edit("abc");
  state.applyImageCropFromFields();
  EXPECT_EQ(updated.size(), writes);
  EXPECT_EQ(state.fieldText("img_cropY"), "0.00");  // the stored crop is shown again

  ImagePatch reset;
  reset.crop = Patch<ImageCrop>::clear();
  state.updateImage(reset);
  EXPECT_FALSE(last<ImageComponent>()->activeCrop().has_value());
  EXPECT_EQ(state.fieldText("img_cropX"), "0.00");
  EXPECT_EQ(state.fieldText("img_cropW"), "1.00");
}

TEST_F(TypeUpdates, ImageAspectLockAndProbes) {
  auto img = std::make_shared<ImageComponent>("i", 0, 0, 200, 100, QStringLiteral("https://h/p.png"), false);
  show(img);
  state.setImageAspectLock(true);
  EXPECT_TRUE(last<ImageComponent>()->lockAspectRatio);
  EXPECT_EQ(last<ImageComponent>()->aspectRatio, 2.0);
  EXPECT_EQ(state.fieldText("img_aspectRatio"), "2.0000");

  const qsizetype writes = updated.size();
  state.applyImageProbe("other", 10, 10, true);  // another component by now: dropped
  EXPECT_EQ(updated.size(), writes);
  state.applyImageProbe("i", 10, 10, true);
  EXPECT_DOUBLE_EQ(last<ImageComponent>()->width, 10);  // no minimum when both sides are given
  EXPECT_DOUBLE_EQ(last<ImageComponent>()->height, 10);
  ASSERT_TRUE(state.probedImageSize());
  state.applyImageProbe("i", 1920, 1080, false);
  // The height follows the kept width of 10 and is raised to 20; the width follows the ratio.
  EXPECT_DOUBLE_EQ(last<ImageComponent>()->height, 20);
  EXPECT_NEAR(last<ImageComponent>()->width, 20 * 1920.0 / 1080.0, 1e-9);
  EXPECT_EQ(state.fieldText("img_aspectRatio"), "1.7778");
}

}  // namespace
}  // namespace property_panel_type_updates_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {
namespace property_panel_type_updates_test {

namespace {

TEST(CommandPickers, FilterKeepsTheChosenCommandAndNamesTheFolder) {
  auto layout = LayoutModel::empty();
  layout->commandFolders->push_back(std::make_shared<CommandFolder>("f1", "Projector"));
  auto make = [](const char* id, const char* name, const char* payload, std::optional<QString> folder) {
    Json j{{"id", id}, {"name", name}, {"type", "custom"}, {"protocol", "tcp"}, {"payloadString", payload}};
    if (folder) j["folderId"] = folder->toStdString();
    return LayoutCommand::fromJson(j);
  };
  const QList<LayoutCommandPtr> commands{make("on", "Power On", "PWR 1", QString("f1")), make("off", "Power Off", "PWR 0", {}),
                                         make("vol", "Volume", "VOL {{v}}", QString("gone"))};
  EXPECT_EQ(commandPickerDisplayName(layout.get(), *commands[0]), "Power On (Projector)");
  EXPECT_EQ(commandPickerDisplayName(layout.get(), *commands[2]), "Volume (?)");
  EXPECT_EQ(commandPickerDisplayName(layout.get(), *commands[1]), "Power Off");
  auto ids = [](const QList<LayoutCommandPtr>& list) {
    QStringList out;
    for (const auto& c : list) out.push_back(c->id);
    return out;
  };
  EXPECT_EQ(ids(filteredCommandsWithSelected(commands, layout.get(), "  PROJ ", std::nullopt)), QStringList{"on"});
  EXPECT_EQ(ids(filteredCommandsWithSelected(commands, layout.get(), "pwr 0", std::nullopt)), QStringList{"off"});
  EXPECT_EQ(ids(filteredCommandsWithSelected(commands, layout.get(), "pwr 0", QString("vol"))), QStringList({"vol", "off"}));
  EXPECT_EQ(ids(filteredCommandsWithSelected(commands, layout.get(), "", QString("missing"))).size(), 3);
}

}  // namespace
}  // namespace property_panel_type_updates_test
}  // namespace brelo::kx7

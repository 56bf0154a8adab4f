#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {
namespace property_panel_state_test {

namespace {

namespace fmt = panel_format;

std::shared_ptr<ButtonComponent> button(const QString& id, double x = 10, double y = 20, double w = 100,
                                        double h = 50) {
  return std::make_shared<ButtonComponent>(id, QStringLiteral("Go"), x, y, w, h);
}

template <typename T>
std::shared_ptr<T> withGeometry(const std::shared_ptr<T>& c, double x, double y, double w, double h) {
  auto copy = std::make_shared<T>(*c);
  copy->x = x;
  copy->y = y;
  copy->width = w;
  copy->height = h;
  return copy;
}

ButtonGroupPtr makeGroup(const QString& id, const QStringList& members) {
  return std::make_shared<ButtonGroup>(id, QStringLiteral("G"), std::make_shared<QStringList>(members), QString(),
                                       std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(),
                                       Protocol::tcp, std::nullopt);
}

PropertyPanelInputs inputsFor(ComponentPtr c, QList<ComponentPtr> page = {}) {
  PropertyPanelInputs in;
  in.component = c;
  if (c) in.selectedComponents = {c};
  in.selectionCount = c ? 1 : 0;
  in.pageComponents = page.isEmpty() && c ? QList<ComponentPtr>{c} : page;
  return in;
}

TEST(PanelFormat, NumbersAsFieldsShowThem) {
  struct Case {
    double v;
    int decimals;
    const char* fixed;
  } cases[] = {{12.5, 0, "13"}, {-12.5, 0, "-13"}, {0.125, 2, "0.13"}, {2.0, 4, "2.0000"}, {-0.2, 0, "0"}, {4, 1, "4.0"}};
  for (const auto& c : cases) EXPECT_EQ(fmt::fixed(c.v, c.decimals), c.fixed) << c.v;
  struct SliderCase {
    double v;
    const char* text;
  } sliderCases[] = {{5, "5"}, {-72, "-72"}, {0, "0"}, {0.5, "0.5"}, {-0.25, "-0.25"}, {std::nan(""), "NaN"},
                     {-std::nan(""), "NaN"}};
  for (const auto& c : sliderCases) EXPECT_EQ(fmt::sliderNumber(c.v), c.text) << c.v;
  EXPECT_EQ(fmt::shortestDecimal(16), "16.0");
  EXPECT_EQ(fmt::shortestDecimal(12.5), "12.5");
}

TEST(PanelFormat, OnlyFiniteDecimalsParse) {
  EXPECT_EQ(fmt::parseDecimal(" 12.5 "), 12.5);
  EXPECT_EQ(fmt::parseDecimal("-3"), -3.0);
  EXPECT_EQ(fmt::parseDecimal(".5"), 0.5);
  EXPECT_EQ(fmt::parseDecimal("1e2"), 100.0);
  for (const char* bad : {"", "abc", "NaN", "nan", "Infinity", "inf", "-inf", "1e999", "1,5", "0x10", "12px"})
    EXPECT_FALSE(fmt::parseDecimal(bad).has_value()) << bad;
}

// --- the keys a rebuild creates ----------------------------------------------

TEST(PanelRebuild, EachTypeGetsItsKeysAndInitialTexts) {
  auto b = button("b", 12.5, 20, 100, 50);
  b->borderRadius = 6;
  b->customValueMappings = JsonValue(Json{{"level", 5}, {"name", "Hall"}});
  auto text = std::make_shared<TextComponent>("t", QStringLiteral("Hello"), 0, 0, 10, 10);
  auto toggle = std::make_shared<ToggleButtonComponent>("tb", 0, 0, 10, 10, QStringList{"Off", "On"},
                                                        QStringList{"0", "1"}, QList<std::optional<QString>>{});
  auto tg = std::make_shared<ToggleGroupComponent>("tg", 0, 0, 10, 10, QStringList{"A", "B"}, QStringList{"1", "2"},
                                                   QList<std::optional<QString>>{});
  auto slider = std::make_shared<SliderComponent>("s", 0, 0, 10, 10);
  slider->step = 0.5;
  slider->levels = {"lo", "hi"};
  slider->valueDecimals = 2;
  auto image = std::make_shared<ImageComponent>("i", 0, 0, 10, 10, QStringLiteral("a.png"), false);
  image->aspectRatio = 1.5;
  StreamUrlTable urls;
  urls.insert(QStringLiteral(""), QStringLiteral("rtsp://cam/main"));
  urls.insert(QStringLiteral("2"), QStringLiteral("rtsp://cam/sub"));
  auto rtsp = std::make_shared<RTSPComponent>("r", 0, 0, 10, 10, urls);
  rtsp->style = JsonValue(Json{{"rtspBoundaryWidth", "30"}});
  auto pjb = std::make_shared<PageJumpButtonComponent>("pj", std::nullopt, 0, 0, 10, 10);
  auto menu = std::make_shared<PopupMenuComponent>("m", QStringLiteral("Menu"), 0, 0, 10, 10);
  auto radio = std::make_shared<RadioGroupComponent>("rg", 0, 0, 10, 10, QStringList{"a"}, QString());

  struct Case {
    ComponentPtr component;
    std::vector<std::pair<const char*, const char*>> texts;
    qsizetype keyCount;
  } cases[] = {
      {b, {{"x", "13"}, {"text", "Go"}, {"borderRadius", "6.0"}, {"customValue_name_level", "level"},
           {"customValue_level", "5"}, {"customValue_name", "Hall"}}, 10},
      {text, {{"text", "Hello"}, {"text_fontSize", "14"}}, 6},
      {toggle, {{"tb_cyclic_labels", "Off\nOn"}, {"tb_cyclic_values", "0\n1"}}, 6},
      {tg, {{"tg_labels", "A\nB"}, {"tg_values", "1\n2"}}, 6},
      {slider, {{"slider_step", "0.5"}, {"slider_max", "100"}, {"slider_levels", "lo|hi"}, {"slider_decimals", "2"},
                {"slider_live_debounce_ms", "500"}, {"slider_border_radius", "4"}, {"slider_label", ""}}, 13},
      {image, {{"img_url", "a.png"}, {"img_aspectRatio", "1.5000"}, {"img_scale", "1.00"}, {"img_cropW", "1.00"},
               {"img_borderRadius", "0"}}, 14},
      {rtsp, {{"rtsp_currentValue", "0"}, {"rtsp_streamUrlByValue", "rtsp://cam/main\n2|rtsp://cam/sub"},
              {"rtsp_aspectRatio", ""}, {"rtsp_borderWidth", "12.0"}}, 9},
      {pjb, {{"pjb_text", ""}}, 5},
      {menu, {{"popupMenu_label", "Menu"}}, 5},
      {radio, {{"height", "10"}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component->type.toStdString());
    PropertyPanelState state;
    state.setInputs(inputsFor(c.component));
    EXPECT_EQ(state.controllerKeys().size(), c.keyCount) << state.controllerKeys().join(",").toStdString();
    for (const auto& [key, value] : c.texts) {
      ASSERT_NE(state.controller(key), nullptr) << key;
      EXPECT_EQ(state.fieldText(key), value) << key;
    }
  }
}

TEST(PanelRebuild, StreamCurrentValueComesFromItsVariable) {
  auto rtsp = std::make_shared<RTSPComponent>("r", 0, 0, 10, 10, StreamUrlTable{});
  rtsp->variableId = QStringLiteral("v1");
  PropertyPanelInputs in = inputsFor(rtsp);
  in.variables = {std::make_shared<LayoutVariable>("v1", "cam", VariableType::number, std::make_shared<Json>(3))};
  PropertyPanelState state;
  state.setInputs(in);
  EXPECT_EQ(state.fieldText("rtsp_currentValue"), "3");
  EXPECT_EQ(state.firstVariableById("v1"), in.variables.first());
  EXPECT_EQ(state.firstVariableById("v2"), nullptr);
}

// --- the reaction to new inputs ----------------------------------------------

class PanelReaction : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&state, &PropertyPanelState::rebuilt, [this] { ++rebuilds; });
    state.setInputs(inputsFor(b));
    rebuilds = 0;
  }
  std::shared_ptr<ButtonComponent> b = button("b", 12.5, 20, 100, 50);
  PropertyPanelState state;
  int rebuilds = 0;
};

TEST_F(PanelReaction, AnEditOfTheSameComponentKeepsWhatIsTyped) {
  FieldController* text = state.controller("text");
  text->edit("Power O");
  state.controller("x")->edit("1");  // typed, not committed
  auto edited = std::make_shared<ButtonComponent>(*b);
  edited->text = QStringLiteral("Power O");
  edited->backgroundColor = 0xFF112233;
  state.setInputs(inputsFor(edited));
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(state.controller("text"), text);
  EXPECT_EQ(state.fieldText("text"), "Power O");
  EXPECT_EQ(state.fieldText("x"), "1");
}

TEST_F(PanelReaction, GeometryChangesRewriteOnlyDifferingFields) {
  int replaced = 0;
  QObject::connect(state.controller("y"), &FieldController::replaced, [&] { ++replaced; });
  state.setInputs(inputsFor(withGeometry(b, 40, 20, 100, 50)));
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(state.fieldText("x"), "40");
  EXPECT_EQ(replaced, 0);  // "20" already shown
}

TEST_F(PanelReaction, AContentTickSyncsGeometryEvenWhenTheComponentLooksTheSame) {
  state.controller("x")->edit("99");
  PropertyPanelInputs same = inputsFor(b);
  state.setInputs(same);  // no tick: typed text stays
  EXPECT_EQ(state.fieldText("x"), "99");
  same.contentTick = 1;
  state.setInputs(same);
  EXPECT_EQ(state.fieldText("x"), "13");
}

TEST_F(PanelReaction, SelectionChangesRebuildAndEmptyTheFilters) {
  state.commandFilter().edit("pow");
  state.macroFilter().edit("m");
  auto edited = std::make_shared<ButtonComponent>(*b);
  edited->text = QStringLiteral("New");
  state.setInputs(inputsFor(edited));
  EXPECT_EQ(state.commandFilter().text(), "pow");  // an edit keeps them

  auto other = button("c");
  PropertyPanelInputs two = inputsFor(b);
  two.selectedComponents = {b, other};
  two.selectionCount = 2;
  state.setInputs(two);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(state.commandFilter().text(), "");
  EXPECT_EQ(state.macroFilter().text(), "");

  state.setInputs(inputsFor(other));
  EXPECT_EQ(rebuilds, 2);
  EXPECT_EQ(state.fieldText("text"), "Go");
}

TEST_F(PanelReaction, AComponentOfAnotherTypeUnderTheSameIdGetsItsFields) {
  auto placeholder = std::make_shared<PlaceholderComponent>("p", 0, 0, 100, 40);
  state.setInputs(inputsFor(placeholder));
  EXPECT_EQ(state.controller("text"), nullptr);
  rebuilds = 0;
  auto materialised = materializePlaceholderAs(*placeholder, QStringLiteral("slider"));
  state.setInputs(inputsFor(materialised));
  EXPECT_EQ(rebuilds, 1);
  EXPECT_NE(state.controller("slider_min"), nullptr);
}

TEST_F(PanelReaction, LeavingTheGroupOfTheIsolatedMemberRebuilds) {
  auto group = makeGroup("g", {"b", "c"});
  PropertyPanelInputs in = inputsFor(b);
  in.group = group;
  state.setInputs(in);  // group id changed: rebuild
  state.takeGroupSnapshot();
  EXPECT_EQ(state.lastGroupMemberIds(), QStringList({"b", "c"}));
  rebuilds = 0;
  state.setInputs(in);
  EXPECT_EQ(rebuilds, 0);

  in.group = makeGroup("g", {"c"});
  state.setInputs(in);
  EXPECT_EQ(rebuilds, 1);
}

TEST(PanelReactionGroup, GroupFieldsFollowTheMemberBounds) {
  auto a = button("a", 10, 20, 100, 50);
  auto c = button("c", 150, 5, 40, 30);
  PropertyPanelInputs in;
  in.group = makeGroup("g", {"a", "c", "gone"});
  in.pageComponents = {a, c};
  PropertyPanelState state;
  state.setInputs(in);
  ASSERT_TRUE(state.groupMode());
  for (const char* key : {"group_x", "group_y", "group_width", "group_height"}) state.ensureController(key);
  in.contentTick = 1;
  state.setInputs(in);
  EXPECT_EQ(state.fieldText("group_x"), "10");
  EXPECT_EQ(state.fieldText("group_y"), "5");
  EXPECT_EQ(state.fieldText("group_width"), "180");
  EXPECT_EQ(state.fieldText("group_height"), "65");
}

TEST(PanelReactionSlider, OutsideChangesRefreshSliderFieldsButNotTheLabelOrHalfTypedNumbers) {
  auto s = std::make_shared<SliderComponent>("s", 0, 0, 100, 20);
  PropertyPanelState state;
  state.setInputs(inputsFor(s));
  state.controller("slider_label")->edit("Vol");
  state.controller("slider_step")->edit("1.");  // on the way to "1.5"
  auto next = std::make_shared<SliderComponent>(*s);
  next->max = 50;
  next->label = QStringLiteral("Volume");
  state.setInputs(inputsFor(next));
  EXPECT_EQ(state.fieldText("slider_max"), "50");
  EXPECT_EQ(state.fieldText("slider_label"), "Vol");
  EXPECT_EQ(state.fieldText("slider_step"), "1.");

  EXPECT_TRUE(PropertyPanelState::sliderConfigChanged(s, next));
  auto recoloured = std::make_shared<SliderComponent>(*s);
  recoloured->thumbColor = 0xFF00FF00;
  EXPECT_FALSE(PropertyPanelState::sliderConfigChanged(s, recoloured));
  auto nan = std::make_shared<SliderComponent>(*s);
  nan->min = std::nan("");
  EXPECT_TRUE(PropertyPanelState::sliderConfigChanged(nan, nan));
}

TEST(PanelReactionSlider, ANotANumberRangeValueReadsNaNInItsField) {
  auto s = std::make_shared<SliderComponent>("s", 0, 0, 100, 20);
  s->min = std::nan("");
  PropertyPanelState state;
  state.setInputs(inputsFor(s));
  EXPECT_EQ(state.fieldText("slider_min"), "NaN");
  auto next = std::make_shared<SliderComponent>(*s);
  next->min = 0;
  next->step = std::nan("");
  state.setInputs(inputsFor(next));
  EXPECT_EQ(state.fieldText("slider_min"), "0");
  EXPECT_EQ(state.fieldText("slider_step"), "NaN");
}

TEST(PanelReactionStream, AddressFieldFollowsOnlyWhileItShowsTheOldValue) {
  StreamUrlTable one;
  one.insert("", "rtsp://a");
  auto r = std::make_shared<RTSPComponent>("r", 0, 0, 100, 60, one);
  PropertyPanelState state;
  state.setInputs(inputsFor(r));
  auto next = r->copyWithLayout();
  next->mpvOptions = QStringLiteral("--mute=yes");
  StreamUrlTable two;
  two.insert("", "rtsp://b");
  next->streamUrlByValue = two;
  state.controller("rtsp_mpvOptions")->edit("--mu");
  state.setInputs(inputsFor(next));
  EXPECT_EQ(state.fieldText("rtsp_streamUrlByValue"), "rtsp://b");
  EXPECT_EQ(state.fieldText("rtsp_mpvOptions"), "--mu");

  // The same entries in another order are the same map.
  StreamUrlTable ab, ba;
  ab.insert("1", "u1");
  ab.insert("2", "u2");
  ba.insert("2", "u2");
  ba.insert("1", "u1");
  auto x = std::make_shared<RTSPComponent>("r", 0, 0, 1, 1, ab);
  auto y = std::make_shared<RTSPComponent>("r", 0, 0, 1, 1, ba);
  EXPECT_FALSE(PropertyPanelState::rtspConfigChanged(x, y));
}

}  // namespace
}  // namespace property_panel_state_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/pages/layout_group_operations.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {
namespace layout_group_operations_test {

namespace {

class GroupOperationsTest : public ::testing::Test {
 protected:
  GroupOperationsTest()
      : page(std::make_shared<OperationPage>(QStringLiteral("p1"), QStringLiteral("One"))),
        other(std::make_shared<OperationPage>(QStringLiteral("p2"), QStringLiteral("Two"))),
        layout(std::make_unique<LayoutModel>(QStringLiteral("1"), std::nullopt, 1920, 1080,
                                             makeRecordList<OperationPage>({page, other}), false)) {}

  std::shared_ptr<ButtonComponent> button(const QString& id, double x, double y, double w = 100, double h = 50,
                                          OperationPagePtr on = nullptr) {
    auto b = std::make_shared<ButtonComponent>(id, id, x, y, w, h);
    (on ? on : page)->components.append(b);
    return b;
  }
  ButtonGroupPtr group(const QString& id, const QStringList& members, std::optional<qint64> columns = std::nullopt,
                       JsonPtr layouts = nullptr) {
    auto g = std::make_shared<ButtonGroup>(id, QStringLiteral("Name ") + id, std::make_shared<QStringList>(members),
                                           QString(), std::make_shared<IndexMappingList>(),
                                           std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
    g->gridColumns = columns;
    g->originalLayouts = std::move(layouts);
    layout->addGroup(g);
    return g;
  }
  ComponentPtr onPage(const QString& id) {
    for (const auto& c : page->components)
      if (c->id == id) return c;
    return nullptr;
  }

  OperationPagePtr page;
  OperationPagePtr other;
  std::unique_ptr<LayoutModel> layout;
};

TEST_F(GroupOperationsTest, PanelValuesFollowSelectionOnThisPage) {
  button("a", 0, 0);
  button("b", 0, 0);
  button("c", 0, 0);
  button("far", 0, 0, 100, 50, other);
  auto g = group("g", {"a", "b"});
  auto split = group("split", {"c", "far"});

  struct Case {
    const char* name;
    PanelSelection selection;
    const char* component;  // nullptr for none
    QStringList selected;
    ButtonGroupPtr group;
    const char* title;
  };
  const Case cases[] = {
      {"single selection", {{"b", "a"}, std::nullopt, std::nullopt}, "b", {"b", "a"}, nullptr, "Properties"},
      {"ids from another page are dropped",
       {{"far", "a"}, std::nullopt, std::nullopt},
       nullptr,
       {"a"},
       nullptr,
       "Properties"},
      {"whole group", {{"a", "b"}, QStringLiteral("g"), std::nullopt}, nullptr, {"a", "b"}, g, "Group Properties"},
      {"isolated member", {{"a"}, QStringLiteral("g"), QStringLiteral("a")}, "a", {"a"}, g, "Properties"},
      {"group with a member elsewhere", {{"c"}, QStringLiteral("split"), std::nullopt}, nullptr, {"c"}, nullptr,
       "Group Properties"},
      {"unknown group", {{}, QStringLiteral("gone"), std::nullopt}, nullptr, {}, nullptr, "Group Properties"},
      {"empty", {}, nullptr, {}, nullptr, "Properties"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto v = computePropertyPanelValues(*layout, *page, c.selection);
    if (c.component) {
      ASSERT_TRUE(v.component);
      EXPECT_EQ(v.component->id, c.component);
    } else {
      EXPECT_FALSE(v.component);
    }
    QStringList ids;
    for (const auto& s : v.selectedComponents) ids << s->id;
    EXPECT_EQ(ids, c.selected);
    EXPECT_EQ(v.selectionCount, c.selected.size());
    EXPECT_EQ(v.group, c.group);
    EXPECT_EQ(v.sidebarTitle, c.title);
  }
  (void)split;
}

TEST_F(GroupOperationsTest, ReplaceGroupStoresAtItsIndexAndRefreshesTheMemberIndex) {
  button("a", 0, 0);
  button("b", 0, 0);
  group("first", {});
  auto g = group("g", {"a"});
  group("last", {});
  ASSERT_EQ(layout->getGroupByComponentId("a", page->components), g);  // builds the index

  auto changed = g->copyWith({.componentIds = std::make_shared<QStringList>(QStringList{"b"})});
  EXPECT_TRUE(replaceGroup(*layout, changed));
  EXPECT_EQ((*layout->buttonGroups)[1], changed);
  EXPECT_EQ(layout->getGroupByComponentId("b", page->components), changed);
  EXPECT_FALSE(layout->getGroupByComponentId("a", page->components));

  auto stranger = changed->copyWith({.id = QStringLiteral("nope")});
  EXPECT_FALSE(replaceGroup(*layout, stranger));
  EXPECT_EQ(layout->buttonGroups->size(), 3);
}

TEST_F(GroupOperationsTest, CommandUpdateReplacesInPlaceOrAppends) {
  auto make = [](const char* id) {
    auto c = std::make_shared<LayoutCommand>();
    c->id = id;
    return c;
  };
  layout->commands->append({make("c1"), make("c2"), make("c3")});
  QHash<QString, LayoutCommandPtr> map;

  auto edited = make("c2");
  EXPECT_EQ(applyCommandUpdate(*layout, map, edited), 1);
  EXPECT_EQ((*layout->commands)[1], edited);
  EXPECT_EQ(layout->commands->size(), 3);
  EXPECT_EQ(map.value("c2"), edited);

  auto fresh = make("c9");
  EXPECT_EQ(applyCommandUpdate(*layout, map, fresh), 3);
  EXPECT_EQ(layout->commands->last(), fresh);
  EXPECT_EQ(map.value("c9"), fresh);
}

TEST_F(GroupOperationsTest, ResetRestoresRecordedLayoutsAndKeepsOtherFields) {
  // A 3 x 2 grid whose members were moved; one entry lacks "width".
  auto recorded = std::make_shared<Json>(Json::object());
  QStringList ids;
  for (int i = 0; i < 6; ++i) {
    const QString id = QStringLiteral("m%1").arg(i);
    ids << id;
    auto b = button(id, 500 + i, 400, 70, 30);
    b->textColor = 0xff112233;
    b->fontSize = 19;
    (*recorded)[id.toStdString()] = {{"x", (i % 3) * 110.0}, {"y", (i / 3) * 60.0}, {"width", 100.0}, {"height", 50.0}};
  }
  (*recorded)["m5"].erase("width");
  auto g = group("g", ids, 3, recorded);
  const auto before = onPage("m0");

  const auto replaced = resetGroupLayout(*layout, *page, "g");
  EXPECT_EQ(replaced, ids);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    auto b = std::dynamic_pointer_cast<ButtonComponent>(page->components[i]);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->x, (i % 3) * 110.0);
    EXPECT_DOUBLE_EQ(b->y, (i / 3) * 60.0);
    EXPECT_DOUBLE_EQ(b->width, i == 5 ? 70.0 : 100.0);
    EXPECT_DOUBLE_EQ(b->height, 50.0);
    EXPECT_EQ(b->textColor, 0xff112233u);
    EXPECT_EQ(b->fontSize, 19.0);
    EXPECT_EQ(b->text, ids[i]);
  }
  // The old object is not changed in place; the page holds a new one.
  EXPECT_NE(onPage("m0"), before);
  EXPECT_DOUBLE_EQ(before->x, 500);
}

TEST_F(GroupOperationsTest, ResetWithoutRecordedLayoutsArrangesFromTheOrigin) {
  struct Case {
    const char* name;
    std::optional<qint64> columns;
    double x4, y4;
  };
  const double w = 80, h = 40;
  const Case cases[] = {
      {"grid of three", 3, w + 10, h + 10},
      {"row", std::nullopt, 4 * (w + 10), 0},
      {"zero columns is a row", 0, 4 * (w + 10), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page->components.clear();
    layout->buttonGroups->clear();
    layout->invalidateComponentGroupIndex();
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
      ids << QStringLiteral("m%1").arg(i);
      button(ids.last(), 300 + 7 * i, 200, i == 0 ? w : 55, i == 0 ? h : 25);
    }
    group("g", ids, c.columns, std::make_shared<Json>(Json::object()));
    resetGroupLayout(*layout, *page, "g");
    EXPECT_DOUBLE_EQ(page->components[4]->x, c.x4);
    EXPECT_DOUBLE_EQ(page->components[4]->y, c.y4);
    EXPECT_DOUBLE_EQ(page->components[4]->width, 55);  // sizes are kept
    EXPECT_DOUBLE_EQ(page->components[0]->x, 0);
    EXPECT_DOUBLE_EQ(page->components[0]->y, 0);
  }
}

TEST_F(GroupOperationsTest, ResetSkipsMembersElsewhereAndWithoutEntries) {
  button("a", 5, 5);
  button("b", 6, 6);
  button("far", 7, 7, 100, 50, other);
  auto recorded = std::make_shared<Json>(Json{{"a", {{"x", 1.0}, {"y", 2.0}}}, {"far", {{"x", 3.0}}}});
  group("g", {"a", "b", "far"}, std::nullopt, recorded);
  EXPECT_EQ(resetGroupLayout(*layout, *page, "g"), QStringList{"a"});
  EXPECT_DOUBLE_EQ(onPage("a")->x, 1);
  EXPECT_DOUBLE_EQ(onPage("a")->y, 2);
  EXPECT_DOUBLE_EQ(onPage("b")->x, 6);
  EXPECT_DOUBLE_EQ(other->components[0]->x, 7);

  group("elsewhere", {"far"}, std::nullopt, recorded);
  EXPECT_TRUE(resetGroupLayout(*layout, *page, "elsewhere").isEmpty());
  EXPECT_DOUBLE_EQ(other->components[0]->x, 7);
  EXPECT_TRUE(resetGroupLayout(*layout, *page, "missing").isEmpty());
}

TEST(ComponentCopyWith, EachTypeKeepsItsFieldsAndTakesTheNewGeometry) {
  auto dropdown = std::make_shared<DropdownComponent>("d", 1, 2, 3, 4, QStringList{"x", "y"});
  auto slider = std::make_shared<SliderComponent>("s", 1, 2, 3, 4);
  slider->max = 42;
  auto image = std::make_shared<ImageComponent>("i", 1, 2, 3, 4, QStringLiteral("pic.png"), false);
  auto menu = std::make_shared<PopupMenuComponent>("m", QStringLiteral("Menu"), 1, 2, 3, 4);
  menu->items.append(LayoutActionItem(QStringLiteral("one")));
  auto toggle = std::make_shared<ToggleButtonComponent>("t", 1, 2, 3, 4, QStringList{"Off", "On"},
                                                        QStringList{"0", "1"}, QList<std::optional<QString>>{});
  const ComponentPtr moved[] = {dropdown, slider, image, menu, toggle};
  for (const auto& c : moved) {
    SCOPED_TRACE(c->type.toStdString());
    c->zIndex = 7;
    auto copy = createComponentCopyWith(c, {.x = 10.0, .height = 40.0});
    ASSERT_NE(copy, c);
    EXPECT_EQ(copy->type, c->type);
    EXPECT_EQ(copy->id, c->id);
    EXPECT_DOUBLE_EQ(copy->x, 10);
    EXPECT_DOUBLE_EQ(copy->y, 2);
    EXPECT_DOUBLE_EQ(copy->width, 3);
    EXPECT_DOUBLE_EQ(copy->height, 40);
    auto a = copy->toJson(), b = c->toJson();
    for (const char* k : {"x", "height"}) a.erase(k), b.erase(k);
    EXPECT_EQ(a, b);
    EXPECT_DOUBLE_EQ(c->x, 1);  // source untouched
  }

  // Lists are the copy's own.
  auto d2 = std::dynamic_pointer_cast<DropdownComponent>(createComponentCopyWith(dropdown, {}));
  d2->options.append("z");
  EXPECT_EQ(dropdown->options.size(), 2);

  auto text = std::make_shared<TextComponent>("x", QStringLiteral("T"), 1, 2, 3, 4);
  auto radio = std::make_shared<RadioGroupComponent>("r", 1, 2, 3, 4, QStringList{"a"}, QString());
  for (const ComponentPtr& still : {ComponentPtr(text), ComponentPtr(radio)})
    EXPECT_EQ(createComponentCopyWith(still, {.x = 99.0}), still);
}

TEST(GroupOperationTexts, CountsChooseTheNoun) {
  EXPECT_EQ(deleteComponentMessage("btn_1"), "Delete component \"btn_1\"? Associated variables will be removed.");
  EXPECT_EQ(deleteGroupMessage("Inputs", 1), "Delete group \"Inputs\" and its 1 control? Commands in the library are kept.");
  EXPECT_EQ(deleteGroupMessage("Inputs", 6),
            "Delete group \"Inputs\" and its 6 controls? Commands in the library are kept.");
  EXPECT_EQ(ungroupMessage("Row", 1),
            "Remove group \"Row\"? 1 control remain on the canvas but lose shared command, variable, and index "
            "mapping configuration.");
  EXPECT_EQ(resetGroupMessage("Grid", 2), "Reset positions of 2 controls in \"Grid\" to their original layout?");
  EXPECT_EQ(resetGroupMessage("Grid", 1), "Reset positions of 1 control in \"Grid\" to their original layout?");
}

// Group names are the user's text: percent markers in them stay as typed.
TEST(GroupOperationTexts, NamesKeepPercentMarkers) {
  EXPECT_EQ(deleteGroupMessage("Zone %1", 2),
            "Delete group \"Zone %1\" and its 2 controls? Commands in the library are kept.");
  EXPECT_EQ(ungroupMessage("%2 row", 1),
            "Remove group \"%2 row\"? 1 control remain on the canvas but lose shared command, variable, and index "
            "mapping configuration.");
}

}  // namespace
}  // namespace layout_group_operations_test
}  // namespace brelo::kx7

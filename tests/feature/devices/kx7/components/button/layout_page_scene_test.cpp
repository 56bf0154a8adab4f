#include <gtest/gtest.h>

#include "feature/devices/kx7/components/ui/layout_page_scene.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"
#include "feature/devices/kx7/components/button/control_rig.h"

namespace brelo::kx7::control_test {
namespace layout_page_scene_test {

namespace {

Json scenePage() {
  return J(R"({"version":"1.0.0","canvasWidth":400,"canvasHeight":300,
    "pages":[{"id":"p1","name":"Main","canvasWidth":400,"canvasHeight":300,"components":[
      {"type":"button","id":"top","text":"Top","x":0,"y":0,"width":100,"height":50,"zIndex":5},
      {"type":"button","id":"low","text":"Low","x":10,"y":10,"width":100,"height":50,"zIndex":-1},
      {"type":"radioGroup","id":"r","x":0,"y":100,"width":300,"height":40,"options":["A","B","C"],"variableId":"v",
       "optionValues":["a","b"]},
      {"type":"radioGroup","id":"empty","x":0,"y":150,"width":300,"height":40,"options":[],"variableId":"v"},
      {"type":"placeholder","id":"bad","x":100,"y":200,"width":80,"height":40,"placeholderOriginalType":"image"},
      {"type":"button","id":"top","text":"Twin","x":300,"y":0,"width":50,"height":50},
      {"type":"button","id":"flat","text":"Flat","x":200,"y":200,"width":0,"height":-5}
    ]}]})");
}

TEST(LayoutPageSceneTest, StacksByZIndexAndKeepsTheFirstOfTwinIds) {
  ControlRig rig(scenePage());
  LayoutPageScene scene(rig.env, rig.pageComponents());
  ASSERT_TRUE(scene.host("top") && scene.host("low"));
  EXPECT_LT(scene.host("low")->zValue(), scene.host("r")->zValue());
  EXPECT_LT(scene.host("r")->zValue(), scene.host("top")->zValue());
  EXPECT_EQ(scene.host("top")->pos(), QPointF(0, 0));  // the first "top", not its twin
  EXPECT_EQ(componentsExtent(scene.components()), QSizeF(350, 240));  // edges as stored, a negative height included
  // A box without size still gets a host; its control is empty, not negative.
  EXPECT_EQ(scene.host("flat")->control()->size(), QSizeF(0, 0));
}

TEST(LayoutPageSceneTest, RadioOptionsShareTheWidthAndWriteTheirIndex) {
  Json doc = scenePage();
  doc["variables"] = J(R"([{"id":"v","name":"V","type":"string","value":""}])");
  ControlRig rig(doc);
  LayoutPageScene scene(rig.env, rig.pageComponents());
  auto* radio = dynamic_cast<RadioGroupItem*>(scene.host("r")->control());
  ASSERT_TRUE(radio);
  ASSERT_EQ(radio->options().size(), 3);
  EXPECT_EQ(radio->options()[1]->size(), QSizeF(100, 40));  // equal shares of the row
  EXPECT_EQ(radio->options()[2]->pos(), QPointF(200, 0));
  radio->options()[1]->tap();
  EXPECT_EQ(*rig.value("v"), "b");
  radio->options()[2]->tap();
  EXPECT_EQ(*rig.value("v"), "2");  // past the option values: the index
}

// A type name the app does not know (the readers never make one; code might).
class OddComponent : public UIComponent {
 public:
  OddComponent() : UIComponent(QStringLiteral("Button"), QStringLiteral("caps"), 0, 200, 80, 40) {}
  Json toJson() const override { return Json::object(); }
};

TEST(LayoutPageSceneTest, ComponentsWithoutAControlShowWhy) {
  ControlRig rig(scenePage());
  rig.model->pages->first()->components.append(std::make_shared<OddComponent>());
  LayoutPageScene scene(rig.env, rig.pageComponents());
  struct Case {
    const char* id;
    const char* text;
  } cases[] = {{"empty", "Radio Group (no options)"}, {"caps", "Unknown component: Button"}, {"bad", "Broken: image"}};
  for (const auto& c : cases) {
    auto* notice = dynamic_cast<ComponentNoticeItem*>(scene.host(c.id)->control());
    ASSERT_TRUE(notice) << c.id;
    EXPECT_EQ(notice->text(), c.text);
  }
}

TEST(LayoutPageSceneTest, MovingAComponentKeepsItsControlAndAContentChangeRebuildsOnlyIt) {
  ControlRig rig(scenePage());
  LayoutPageScene scene(rig.env, rig.pageComponents());
  RuntimeControlItem* before = scene.host("low")->control();
  RuntimeControlItem* other = scene.host("r")->control();
  rig.component("low")->x = 40;
  scene.syncGeometry("low");
  EXPECT_EQ(scene.host("low")->pos(), QPointF(40, 10));
  EXPECT_EQ(scene.host("low")->control(), before);
  scene.rebuildControl("low");
  EXPECT_NE(scene.host("low")->control(), nullptr);
  EXPECT_EQ(scene.host("r")->control(), other);
}

}  // namespace
}  // namespace layout_page_scene_test
}  // namespace brelo::kx7::control_test

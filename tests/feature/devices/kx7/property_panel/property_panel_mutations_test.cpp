#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {
namespace property_panel_mutations_test {

namespace {

// A panel wired to a recorder of what it hands back.
class PanelWriteBack : public ::testing::Test {
 protected:
  void SetUp() override { show(nullptr); }
  void show(ComponentPtr shown, QList<ComponentPtr> page = {}, QList<ComponentPtr> selected = {}) {
    PropertyPanelInputs in;
    in.component = shown;
    in.pageComponents = page.isEmpty() && shown ? QList<ComponentPtr>{shown} : page;
    in.selectedComponents = selected.isEmpty() && shown ? QList<ComponentPtr>{shown} : selected;
    in.selectionCount = in.selectedComponents.size();
    in.onComponentUpdated = [this](const ComponentPtr& c) { updated.push_back(c); };
    in.onComponentsUpdated = [this](const QList<ComponentPtr>& list) { batches.push_back(list); };
    state.setInputs(in);
  }
  static std::shared_ptr<ButtonComponent> button(const QString& id, double x, double y, double w = 100,
                                                 double h = 50) {
    return std::make_shared<ButtonComponent>(id, id, x, y, w, h);
  }
  void type(const char* key, const char* text) { state.controller(key)->edit(QString::fromUtf8(text)); }

  PropertyPanelState state;
  QList<ComponentPtr> updated;
  QList<QList<ComponentPtr>> batches;
};

TEST_F(PanelWriteBack, LeavingAPositionFieldUntouchedWritesTheShownWholeNumber) {
  show(button("b", 12.5, 20));
  state.commitComponentPositionFromControllers();
  ASSERT_EQ(updated.size(), 1);
  EXPECT_DOUBLE_EQ(updated[0]->x, 13);
  EXPECT_EQ(updated[0]->id, "b");
}

TEST_F(PanelWriteBack, CommitsThatFindNoChangeDoNothing) {
  show(button("b", 10, 20));
  state.commitComponentPositionFromControllers();
  state.commitComponentSizeFromControllers();
  EXPECT_TRUE(updated.isEmpty());
}

TEST_F(PanelWriteBack, FreeSizesTakeOnlyPositiveFiniteNumbers) {
  struct Case {
    const char* width;
    const char* height;
    double w, h;
    bool writes;
  } cases[] = {
      {"abc", "80", 100, 80, true},  {"NaN", "50", 0, 0, false}, {"Infinity", "60", 100, 60, true},
      {"0", "50", 0, 0, false},      {"-5", "70", 100, 70, true}, {" 120 ", "1e999", 120, 50, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    updated.clear();
    show(button("b", 0, 0, 100, 50));
    type("width", c.width);
    type("height", c.height);
    state.commitComponentSizeFromControllers();
    ASSERT_EQ(updated.size(), c.writes ? 1 : 0);
    if (!c.writes) continue;
    EXPECT_DOUBLE_EQ(updated[0]->width, c.w);
    EXPECT_DOUBLE_EQ(updated[0]->height, c.h);
  }
}

TEST_F(PanelWriteBack, PositionsIgnoreNonFiniteText) {
  show(button("b", 10, 20));
  type("x", "-Infinity");
  type("y", "-30");
  state.commitComponentPositionFromControllers();
  ASSERT_EQ(updated.size(), 1);
  EXPECT_DOUBLE_EQ(updated[0]->x, 10);
  EXPECT_DOUBLE_EQ(updated[0]->y, -30);
}

// What a screen can use: a typed 1e308 would freeze the canvas that lays it out.
TEST_F(PanelWriteBack, TypedPositionsAndSizesAreHeldToTheGeometryBounds) {
  show(button("b", 10, 20));
  type("x", "1e308");
  type("y", "-2e5");
  state.commitComponentPositionFromControllers();
  ASSERT_EQ(updated.size(), 1);
  EXPECT_DOUBLE_EQ(updated[0]->x, 100000);
  EXPECT_DOUBLE_EQ(updated[0]->y, -100000);
  updated.clear();
  show(button("b", 10, 20));
  type("width", "1e300");
  type("height", "99999.5");
  state.commitComponentSizeFromControllers();
  ASSERT_EQ(updated.size(), 1);
  EXPECT_DOUBLE_EQ(updated[0]->width, 100000);
  EXPECT_DOUBLE_EQ(updated[0]->height, 99999.5);
}

TEST_F(PanelWriteBack, ALockedImageFollowsItsRatioFromTheFocusedSide) {
  auto image = std::make_shared<ImageComponent>("i", 0, 0, 200, 100, QString(), false);
  image->lockAspectRatio = true;
  image->aspectRatio = 2.0;
  struct Case {
    const char* focused;
    const char* width;
    const char* height;
    double w, h;
  } cases[] = {{"height", "200", "50", 100, 50}, {"width", "10", "100", 20, 20}, {"width", "300", "100", 300, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focused);
    updated.clear();
    show(image);
    state.setLastFocusedSizeField(c.focused);
    type("width", c.width);
    type("height", c.height);
    state.commitComponentSizeFromControllers();
    ASSERT_EQ(updated.size(), 1);
    EXPECT_DOUBLE_EQ(updated[0]->width, c.w);
    EXPECT_DOUBLE_EQ(updated[0]->height, c.h);
    EXPECT_TRUE(std::dynamic_pointer_cast<ImageComponent>(updated[0])->lockAspectRatio);
  }
}

TEST_F(PanelWriteBack, AFreeStreamTakesBothSidesAsTyped) {
  auto rtsp = std::make_shared<RTSPComponent>("r", 0, 0, 160, 90, StreamUrlTable{});
  show(rtsp);
  type("width", "10");
  type("height", "300");
  state.commitComponentSizeFromControllers();
  ASSERT_EQ(updated.size(), 1);
  EXPECT_DOUBLE_EQ(updated[0]->width, 10);
  EXPECT_DOUBLE_EQ(updated[0]->height, 300);
}

TEST_F(PanelWriteBack, ZOrderGoesOneBeyondThePageAndHandsBackTheWholePage) {
  auto a = button("a", 0, 0);
  auto b = button("b", 0, 0);
  auto c = button("c", 0, 0);
  a->zIndex = 7;
  b->zIndex = -2;
  show(b, {a, b, c});
  state.bringToFront();
  ASSERT_EQ(batches.size(), 1);
  ASSERT_EQ(batches[0].size(), 3);
  EXPECT_EQ(batches[0][0], a);  // untouched components are handed back as they are
  EXPECT_EQ(batches[0][1]->zIndex, 8);
  EXPECT_EQ(batches[0][2], c);

  show(b, {a, b, c}, {a, b});
  state.sendToBack();
  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches[1][0]->zIndex, -3);
  EXPECT_EQ(batches[1][1]->zIndex, -3);
  EXPECT_EQ(batches[1][2], c);
}

TEST_F(PanelWriteBack, AlignmentsMoveOnlyTheNamedCoordinate) {
  auto a = button("a", 40, 5, 100, 50);
  auto b = button("b", 10, 30, 20, 10);
  auto c = button("c", 25, 0, 50, 70);
  struct Case {
    void (PropertyPanelState::*op)(const QList<ComponentPtr>&);
    std::array<double, 3> x, y;
  } cases[] = {
      {&PropertyPanelState::alignLeft, {10, 10, 10}, {5, 30, 0}},
      {&PropertyPanelState::alignRight, {40, 120, 90}, {5, 30, 0}},
      {&PropertyPanelState::alignCenter, {25, 65, 50}, {5, 30, 0}},
      {&PropertyPanelState::alignTop, {40, 10, 25}, {0, 0, 0}},
      {&PropertyPanelState::alignBottom, {40, 10, 25}, {20, 60, 0}},
      {&PropertyPanelState::alignMiddle, {40, 10, 25}, {10, 30, 0}},
  };
  for (const auto& k : cases) {
    batches.clear();
    (state.*k.op)({a, b, c});
    ASSERT_EQ(batches.size(), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(batches[0][i]->x, k.x[i]) << i;
      EXPECT_DOUBLE_EQ(batches[0][i]->y, k.y[i]) << i;
    }
  }
  batches.clear();
  state.alignLeft({});
  EXPECT_TRUE(batches.isEmpty());
}

TEST_F(PanelWriteBack, AlignCenterOfTwo) {
  state.alignCenter({button("a", 0, 0, 100), button("b", 200, 0, 50)});
  ASSERT_EQ(batches.size(), 1);
  EXPECT_DOUBLE_EQ(batches[0][0]->x, 75);
  EXPECT_DOUBLE_EQ(batches[0][1]->x, 100);
}

TEST_F(PanelWriteBack, DistributionSpreadsTheGapsAndNeedsThree) {
  state.distributeHorizontal({button("c", 100, 0, 20), button("a", 0, 0, 20), button("b", 10, 0, 20)});
  ASSERT_EQ(batches.size(), 1);
  ASSERT_EQ(batches[0].size(), 3);
  EXPECT_EQ(batches[0][0]->id, "a");  // sorted by x
  EXPECT_DOUBLE_EQ(batches[0][0]->x, 0);
  EXPECT_DOUBLE_EQ(batches[0][1]->x, 50);
  EXPECT_DOUBLE_EQ(batches[0][2]->x, 100);

  state.distributeVertical({button("a", 0, 0, 10, 10), button("b", 0, 100, 10, 10)});
  state.trimSpace({button("a", 0, 0)});
  EXPECT_EQ(batches.size(), 1);
}

TEST_F(PanelWriteBack, TrimPacksRowsEdgeToEdge) {
  state.trimSpace({button("a", 10, 10, 50, 20), button("b", 200, 12, 30, 20), button("c", 10, 100, 40, 40)});
  ASSERT_EQ(batches.size(), 1);
  EXPECT_DOUBLE_EQ(batches[0][1]->x, 60);
  EXPECT_DOUBLE_EQ(batches[0][1]->y, 10);
  EXPECT_DOUBLE_EQ(batches[0][2]->y, 30);
}

TEST_F(PanelWriteBack, EveryTypeButThePlaceholderMovesAndKeepsItsFields) {
  auto dropdown = std::make_shared<DropdownComponent>("d", 0, 0, 10, 10, QStringList{"x"});
  dropdown->displayLabels = QStringList{"X"};
  auto text = std::make_shared<TextComponent>("t", QStringLiteral("T"), 0, 0, 10, 10);
  text->bold = true;
  auto radio = std::make_shared<RadioGroupComponent>("r", 0, 0, 10, 10, QStringList{"a"}, QString());
  auto placeholder = std::make_shared<PlaceholderComponent>("p", 0, 0, 10, 10);
  state.alignLeft({button("b", 30, 0), dropdown, text, radio, placeholder});
  ASSERT_EQ(batches.size(), 1);
  const auto& out = batches[0];
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(out[i]->x, 0) << out[i]->type.toStdString();
  EXPECT_EQ(out[4], placeholder);
  EXPECT_EQ(std::dynamic_pointer_cast<DropdownComponent>(out[1])->displayLabels, QStringList{"X"});
  EXPECT_TRUE(std::dynamic_pointer_cast<TextComponent>(out[2])->bold);
  EXPECT_NE(out[2], text);  // a new component; the old one is untouched
}

}  // namespace
}  // namespace property_panel_mutations_test
}  // namespace brelo::kx7

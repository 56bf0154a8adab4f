#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "feature/devices/kx7/components/button/control_rig.h"
#include "feature/devices/kx7/components/ui/control_menu_popup.h"
#include "feature/devices/kx7/components/ui/layout_dropdown_item.h"
#include "feature/devices/kx7/components/ui/layout_page_jump_item.h"
#include "feature/devices/kx7/components/ui/layout_popup_menu_item.h"
#include "feature/devices/kx7/components/ui/runtime_control_builder.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::kx7::control_test {
namespace menu_controls_on_screen_test {

namespace {

Json screenLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":640,"canvasHeight":420,
    "metadata":{"showFeedbackBubbles":true},
    "variables":[{"id":"src","name":"Source","type":"string","value":"HDMI2"},
                 {"id":"scene","name":"Scene","type":"string","value":"Movie"}],
    "commands":[{"id":"sw","name":"Switch","type":"custom","protocol":"tcp","payload":"","payloadString":"SW {{selectedValue}}",
                 "target":"127.0.0.9","port":23},
                {"id":"vol","name":"Volume","type":"custom","protocol":"tcp","payload":"","payloadString":"VOL {{level}}",
                 "target":"127.0.0.9","port":23}],
    "pages":[
      {"id":"p1","name":"Main","canvasWidth":640,"canvasHeight":420,"components":[
        {"type":"dropdown","id":"input","x":20,"y":80,"width":180,"height":44,
         "options":["HDMI1","HDMI2","HDMI3"],"displayLabels":["Blu-ray","Set-top box","Laptop"],
         "variableId":"src","commandId":"sw"},
        {"type":"dropdownWithLabel","id":"scenes","x":240,"y":20,"width":160,"height":60,"label":"Scene",
         "options":["Movie","Music","Off"],"variableId":"scene","commandId":"sw","backgroundColor":4281944491,
         "bold":true},
        {"type":"pageJumpButton","id":"toLights","text":"Lights","x":20,"y":200,"width":140,"height":52,
         "targetPageId":"p2","backgroundColor":4278225275},
        {"type":"pageJumpDropdown","id":"pages","label":"Go to","x":240,"y":120,"width":180,"height":56},
        {"type":"popupMenu","id":"audio","label":"Audio","x":440,"y":20,"width":160,"height":44,
         "items":[{"label":"Volume 10","commandId":"vol","parameterOverrides":{"level":10}},
                  {"label":"Volume 40","commandId":"vol","parameterOverrides":{"level":40}},
                  {"label":"Lights page","targetPageId":"p2"}]}]},
      {"id":"p2","name":"Lights","components":[]},
      {"id":"p3","name":"Audio","components":[]}]})");
}

// The page's controls in a shown window at zoom 1, each at its stored box.
class PageOnScreen {
 public:
  explicit PageOnScreen(ControlRig& rig) {
    window.resize(640, 420);
    view = new QGraphicsView(&scene, &window);
    view->setGeometry(0, 0, 640, 420);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(theme::kSurface);
    scene.setSceneRect(0, 0, 640, 420);
    for (const ComponentPtr& c : rig.pageComponents()) {
      RuntimeControlItem* item = RuntimeControlBuilder::build(rig.env, c, rig.pageComponents());
      scene.addItem(new ComponentHostItem(c, item));
      items.insert(c->id, item);
    }
    window.show();
  }
  void click(const QString& id) {
    RuntimeControlItem* item = items.value(id);
    const QPoint at = view->mapFromScene(item->mapToScene(item->boundingRect().center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  }
  ControlMenuPopup* menu() { return openControlMenuIn(&window); }
  bool waitForMenu() {
    return brelo::test::waitUntil([&] { return menu() != nullptr; });
  }
  void pick(int entry) {
    ControlMenuPopup* m = menu();
    QTest::mouseClick(m, Qt::LeftButton, {}, m->entryRect(entry).center());
  }
  int bubbles(const char* name) const { return int(window.findChildren<QWidget*>(name).size()); }
  template <typename T>
  T* item(const QString& id) const {
    return dynamic_cast<T*>(items.value(id));
  }

  QWidget window;
  QGraphicsScene scene;
  QGraphicsView* view = nullptr;
  QHash<QString, RuntimeControlItem*> items;
};

class MenuControlsOnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ButtonFeedback::dismissAll(); }
  void TearDown() override { ButtonFeedback::dismissAll(); }
};

TEST_F(MenuControlsOnScreenTest, DropdownListPicksAnOptionAndSendsIt) {
  ControlRig rig(screenLayout());
  PageOnScreen page(rig);
  ASSERT_NE(page.item<LayoutDropdownItem>("input"), nullptr);
  page.click("input");
  ASSERT_TRUE(page.waitForMenu());
  ControlMenuPopup* menu = page.menu();
  EXPECT_EQ(menu->entries(), (QStringList{"Blu-ray", "Set-top box", "Laptop"}));
  // Opened over the button with the shown entry (the second) on it.
  EXPECT_NEAR(menu->entryRect(1).center().y(), 102, 2);
  page.pick(2);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !rig.queued.isEmpty() && page.bubbles("feedbackBubbleSuccess") == 1; }));
  EXPECT_EQ(rig.queued.first().command->payloadString, "SW HDMI3");
  EXPECT_EQ(*rig.value("src"), "HDMI3");
  EXPECT_EQ(page.item<LayoutDropdownItem>("input")->logic()->listView().shownText(), "Laptop");
  EXPECT_EQ(page.menu(), nullptr);
}

TEST_F(MenuControlsOnScreenTest, LabelledDropdownOpensOneValueMenuUnderItself) {
  ControlRig rig(screenLayout());
  PageOnScreen page(rig);
  auto* item = page.item<LayoutDropdownWithLabelItem>("scenes");
  ASSERT_NE(item, nullptr);
  page.click("scenes");
  ASSERT_TRUE(page.waitForMenu());
  item->tap();  // a second tap while the menu is open
  EXPECT_EQ(page.window.findChildren<ControlMenuPopup*>().size(), 1);
  ControlMenuPopup* menu = page.menu();
  EXPECT_EQ(menu->panelRect().topLeft(), QPoint(240, 80));  // the tile's left edge, under its bottom
  page.pick(1);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !rig.queued.isEmpty(); }));
  EXPECT_EQ(rig.queued.first().command->payloadString, "SW Music");
  EXPECT_EQ(item->logic()->tileView().valueLine, "Music");
}

TEST_F(MenuControlsOnScreenTest, PageJumpButtonSwitchesThePage) {
  ControlRig rig(screenLayout());
  QStringList jumps;
  rig.env->goToOperationPage = [&](const QString& id) {
    jumps.append(id);
    return true;
  };
  PageOnScreen page(rig);
  ASSERT_NE(page.item<LayoutPageJumpButtonItem>("toLights"), nullptr);
  page.click("toLights");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page.bubbles("feedbackBubbleSuccess") == 1; }));
  EXPECT_EQ(jumps, QStringList{"p2"});
}

TEST_F(MenuControlsOnScreenTest, PageJumpDropdownPicksAPage) {
  ControlRig rig(screenLayout());
  QStringList jumps;
  rig.env->goToOperationPage = [&](const QString& id) {
    jumps.append(id);
    return true;
  };
  PageOnScreen page(rig);
  auto* item = page.item<LayoutPageJumpDropdownItem>("pages");
  ASSERT_NE(item, nullptr);
  page.click("pages");
  ASSERT_TRUE(page.waitForMenu());
  EXPECT_EQ(page.menu()->entries(), (QStringList{"Main", "Lights", "Audio"}));
  page.pick(2);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return item->logic()->shownPageId() == QStringLiteral("p3"); }));
  EXPECT_EQ(jumps, QStringList{"p3"});
}

TEST_F(MenuControlsOnScreenTest, PopupMenuRunsTheChosenActionAndDismissesOnAPressOutside) {
  ControlRig rig(screenLayout());
  PageOnScreen page(rig);
  ASSERT_NE(page.item<LayoutPopupMenuItem>("audio"), nullptr);
  page.click("audio");
  ASSERT_TRUE(page.waitForMenu());
  EXPECT_EQ(page.menu()->panelRect().topLeft(), QPoint(440, 64));  // under the tile
  // A press beside the menu closes it and runs nothing.
  QTest::mouseClick(page.menu(), Qt::LeftButton, {}, QPoint(600, 400));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page.menu() == nullptr && !LayoutActionMenu::isHandling(
                                                                         page.item<LayoutPopupMenuItem>("audio")->logic()); }));
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_EQ(page.bubbles("feedbackBubbleSuccess") + page.bubbles("feedbackBubbleFailure"), 0);

  page.click("audio");
  ASSERT_TRUE(page.waitForMenu());
  page.pick(1);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !rig.queued.isEmpty() && page.bubbles("feedbackBubbleSuccess") == 1; }));
  EXPECT_EQ(rig.queued.first().command->payloadString, "VOL 40");
}

TEST_F(MenuControlsOnScreenTest, MenuClosesWhenItsControlLeavesThePage) {
  ControlRig rig(screenLayout());
  PageOnScreen page(rig);
  page.click("scenes");
  ASSERT_TRUE(page.waitForMenu());
  QPointer<ControlMenuPopup> menu = page.menu();
  delete page.items.take("scenes");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return menu.isNull(); }));
  EXPECT_EQ(page.menu(), nullptr);
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_EQ(*rig.value("scene"), "Movie");
}

TEST_F(MenuControlsOnScreenTest, EditModeControlsAreDrawnButIgnoreClicks) {
  ControlRig rig(screenLayout());
  rig.env->isEditMode = true;
  QStringList jumps;
  rig.env->goToOperationPage = [&](const QString& id) {
    jumps.append(id);
    return true;
  };
  PageOnScreen page(rig);
  for (const QString id : {"input", "scenes", "toLights", "pages", "audio"}) {
    page.click(id);
    page.items.value(id)->tap();
  }
  // Every reaction would have begun inside the click: a menu, a switch or a write.
  EXPECT_EQ(page.menu(), nullptr);
  EXPECT_TRUE(jumps.isEmpty());
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_EQ(*rig.value("src"), "HDMI2");
}

}  // namespace
}  // namespace menu_controls_on_screen_test
}  // namespace brelo::kx7::control_test

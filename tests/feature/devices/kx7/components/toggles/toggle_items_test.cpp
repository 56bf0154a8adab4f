#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

#include "feature/devices/kx7/components/toggles/toggle_rig.h"
#include "feature/devices/kx7/components/ui/layout_slider_item.h"
#include "feature/devices/kx7/components/ui/layout_text_item.h"
#include "feature/devices/kx7/components/ui/layout_toggle_button_item.h"
#include "feature/devices/kx7/components/ui/layout_toggle_group_item.h"
#include "feature/devices/kx7/components/ui/runtime_control_builder.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace toggle_items_test {

namespace {

Json tgiLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":480,"canvasHeight":360,"metadata":{"showFeedbackBubbles":true},
    "variables":[{"id":"pw","name":"Power","type":"string","value":"off"},
                 {"id":"mv","name":"Move","type":"string","value":"idle"},
                 {"id":"in","name":"Input","type":"string","value":"0"},
                 {"id":"lv","name":"Level","type":"number","value":20},
                 {"id":"tx","name":"Status","type":"string","value":""}],
    "commands":[{"id":"A","name":"A","type":"custom","protocol":"tcp","payload":"PWR ON","payloadString":"PWR ON","target":"127.0.0.1","port":23},
                {"id":"B","name":"B","type":"custom","protocol":"tcp","payload":"PWR OFF","payloadString":"PWR OFF","target":"127.0.0.1","port":23},
                {"id":"S1","name":"S1","type":"custom","protocol":"tcp","payload":"IN 2","payloadString":"IN 2","target":"127.0.0.1","port":23},
                {"id":"V","name":"V","type":"custom","protocol":"tcp","payload":"VOL {{selectedValue}}","payloadString":"VOL {{selectedValue}}","target":"127.0.0.1","port":23}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":480,"canvasHeight":360,"components":[
      {"type":"toggleButton","id":"pwr","x":20,"y":20,"width":140,"height":48,"stateLabels":["Power off","Power on"],
       "stateValues":["off","on"],"commandIdsOnEdge":["A","B"],"variableId":"pw",
       "stateBackgroundArgb":[4284900966,4283215696]},
      {"type":"toggleButton","id":"hold","x":180,"y":20,"width":140,"height":48,"stateLabels":["Idle","Moving"],
       "stateValues":["idle","moving"],"commandIdsOnEdge":["A","B"],"variableId":"mv","pressAndHold":true,
       "stateBackgroundArgb":[4282664004,4294198070]},
      {"type":"toggleGroup","id":"grp","x":20,"y":90,"width":300,"height":40,"labels":["HDMI 1","HDMI 2","HDMI 3"],
       "stateValues":["0","1","2"],"selectCommandIds":["","S1",""],"variableId":"in"},
      {"type":"slider","id":"vol","x":20,"y":150,"width":300,"height":64,"label":"Volume","valueSuffix":" %",
       "commandId":"V","variableId":"lv"},
      {"type":"slider","id":"vert","x":340,"y":20,"width":60,"height":200,"vertical":true,"commandId":"V",
       "label":"Up"},
      {"type":"text","id":"txt","x":20,"y":236,"width":300,"height":36,"text":"Status","variableId":"tx",
       "alignment":"center","fontSize":18,"bold":true}
    ]}]})");
}

// Every control of the page in a shown window at zoom 1, built as the page builds them.
class TgiScreen {
 public:
  explicit TgiScreen(ControlRig& rig) {
    window.resize(480, 360);
    view = new QGraphicsView(&scene, &window);
    view->setGeometry(0, 0, 480, 360);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(QColor(0x12, 0x12, 0x12));
    scene.setSceneRect(0, 0, 480, 360);
    for (const auto& c : rig.pageComponents()) {
      auto* host = new ComponentHostItem(c, RuntimeControlBuilder::build(rig.env, c, rig.pageComponents()));
      scene.addItem(host);
      controls.insert(c->id, host->control());
    }
    window.show();
  }
  template <typename T>
  T* control(const char* id) const {
    return dynamic_cast<T*>(controls.value(QString::fromLatin1(id)));
  }
  QPoint at(QGraphicsItem* item, QPointF local) const { return view->mapFromScene(item->mapToScene(local)); }
  int frames(const char* kind) const { return window.findChildren<QWidget*>(kind).size(); }

  QWidget window;
  QGraphicsScene scene;
  QGraphicsView* view = nullptr;
  QHash<QString, RuntimeControlItem*> controls;
};

class ToggleItemsTest : public ::testing::Test {
 protected:
  void SetUp() override { ButtonFeedback::dismissAll(); }
  void TearDown() override { ButtonFeedback::dismissAll(); }
  ControlRig rig{tgiLayout()};
};

TEST_F(ToggleItemsTest, ClickingTheToggleSendsItsEdgeAndShowsTheNextState) {
  TgiScreen screen(rig);
  auto* toggle = screen.control<LayoutToggleButtonItem>("pwr");
  ASSERT_TRUE(toggle);
  QTest::mouseClick(screen.view->viewport(), Qt::LeftButton, {}, screen.at(toggle, toggle->boundingRect().center()));
  ASSERT_EQ(payloadsOf(rig), QStringList{"PWR ON"});
  EXPECT_EQ(*rig.value("pw"), "on");
  EXPECT_EQ(toggle->logic().shownLabel(), "Power on");
  EXPECT_EQ(toggle->background(), QColor::fromRgba(4283215696u));  // the second state's own colour
  EXPECT_EQ(screen.frames("feedbackBubbleSuccess"), 1);
}

TEST_F(ToggleItemsTest, HoldingThePressAndHoldToggleSendsStartAndStop) {
  TgiScreen screen(rig);
  auto* hold = screen.control<LayoutToggleButtonItem>("hold");
  ASSERT_TRUE(hold);
  const QPoint centre = screen.at(hold, hold->boundingRect().center());
  QTest::mousePress(screen.view->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(payloadsOf(rig), QStringList{"PWR ON"});
  EXPECT_EQ(*rig.value("mv"), "moving");
  QTest::mouseRelease(screen.view->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(payloadsOf(rig), (QStringList{"PWR ON", "PWR OFF"}));
  EXPECT_EQ(*rig.value("mv"), "idle");

  // The pointer taken away mid-hold stops like a release.
  QTest::mousePress(screen.view->viewport(), Qt::LeftButton, {}, centre);
  ASSERT_EQ(screen.scene.mouseGrabberItem(), hold);
  hold->ungrabMouse();
  EXPECT_EQ(payloadsOf(rig), (QStringList{"PWR ON", "PWR OFF", "PWR ON", "PWR OFF"}));
  EXPECT_EQ(*rig.value("mv"), "idle");
  QTest::mouseRelease(screen.view->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(rig.queued.size(), 4);
}

// The hold surface moves to the held state's colour over 200 ms, from the
// colour it shows, and back the same way on release; a tap toggle changes at once.
TEST_F(ToggleItemsTest, TheHoldSurfaceAnimatesItsColourOver200Ms) {
  TgiScreen screen(rig);
  auto* hold = screen.control<LayoutToggleButtonItem>("hold");
  ASSERT_TRUE(hold);
  const QColor released = QColor::fromRgba(4282664004u);
  const QColor held = QColor::fromRgba(4294198070u);
  EXPECT_EQ(hold->shownFill(), released);
  const QPoint centre = screen.at(hold, hold->boundingRect().center());
  QTest::mousePress(screen.view->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(hold->background(), held);
  const QVariantAnimation* fill = hold->fillAnimation();
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->state(), QAbstractAnimation::Running);
  EXPECT_EQ(fill->duration(), 200);
  EXPECT_EQ(fill->startValue().value<QColor>(), released);
  EXPECT_EQ(fill->endValue().value<QColor>(), held);
  EXPECT_EQ(hold->shownFill(), released);  // not yet moved
  // The surface is painted in the shown colour.
  const QImage frame = screen.view->viewport()->grab().toImage();
  EXPECT_EQ(frame.pixelColor(centre.x(), centre.y() - 12), released);
  ASSERT_TRUE(test::waitUntil([&] { return fill->state() == QAbstractAnimation::Stopped; }, std::chrono::seconds(2)));
  EXPECT_EQ(hold->shownFill(), held);

  QTest::mouseRelease(screen.view->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(fill->state(), QAbstractAnimation::Running);
  EXPECT_EQ(fill->startValue().value<QColor>(), held);
  EXPECT_EQ(fill->endValue().value<QColor>(), released);
  ASSERT_TRUE(test::waitUntil([&] { return fill->state() == QAbstractAnimation::Stopped; }, std::chrono::seconds(2)));
  EXPECT_EQ(hold->shownFill(), released);

  auto* tap = screen.control<LayoutToggleButtonItem>("pwr");
  ASSERT_TRUE(tap);
  QTest::mouseClick(screen.view->viewport(), Qt::LeftButton, {}, screen.at(tap, tap->boundingRect().center()));
  EXPECT_NE(tap->fillAnimation()->state(), QAbstractAnimation::Running);
  EXPECT_EQ(tap->shownFill(), QColor::fromRgba(4283215696u));
}

TEST_F(ToggleItemsTest, ClickingASegmentSelectsIt) {
  TgiScreen screen(rig);
  auto* group = screen.control<LayoutToggleGroupItem>("grp");
  ASSERT_TRUE(group);
  const QList<QRectF> segments = group->segmentRects();
  ASSERT_EQ(segments.size(), 3);
  QTest::mouseClick(screen.view->viewport(), Qt::LeftButton, {}, screen.at(group, segments.at(1).center()));
  EXPECT_EQ(payloadsOf(rig), QStringList{"IN 2"});
  EXPECT_EQ(*rig.value("in"), "1");
  EXPECT_EQ(group->logic().selectedIndex(), 1);
  QTest::mouseClick(screen.view->viewport(), Qt::LeftButton, {}, screen.at(group, segments.at(2).center()));
  EXPECT_EQ(*rig.value("in"), "2");  // no command: selected at once
  EXPECT_EQ(rig.queued.size(), 1);
}

TEST_F(ToggleItemsTest, DraggingTheSliderSendsTheValueAtRelease) {
  TgiScreen screen(rig);
  struct Case {
    const char* id;
    const char* sent;
  } cases[] = {{"vol", "VOL 75"}, {"vert", "VOL 75"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    rig.queued.clear();
    auto* slider = screen.control<LayoutSliderItem>(c.id);
    ASSERT_TRUE(slider);
    const QPointF from = slider->trackStart();
    const QPointF to = slider->trackEnd();
    QWidget* viewport = screen.view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, screen.at(slider, from + (to - from) * 0.1));
    QTest::mouseMove(viewport, screen.at(slider, from + (to - from) * 0.5));
    QTest::mouseMove(viewport, screen.at(slider, from + (to - from) * 0.75));
    EXPECT_TRUE(slider->isDragging());
    EXPECT_TRUE(rig.queued.isEmpty());  // sent at release only
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, screen.at(slider, from + (to - from) * 0.75));
    EXPECT_EQ(payloadsOf(rig), QStringList{QString::fromLatin1(c.sent)});
    EXPECT_DOUBLE_EQ(slider->logic().currentDomain(), 75.0);
  }
  EXPECT_DOUBLE_EQ(rig.value("lv")->get<double>(), 75.0);
}

TEST_F(ToggleItemsTest, TextFollowsItsVariable) {
  TgiScreen screen(rig);
  auto* text = screen.control<LayoutTextItem>("txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->shownText(), "Status");
  rig.env->variableManager->setVariableValue("tx", Json("Projector warming up"));
  EXPECT_EQ(text->shownText(), "Projector warming up");
}

TEST_F(ToggleItemsTest, EditModeControlsAreInert) {
  rig.env->isEditMode = true;
  TgiScreen screen(rig);
  for (const char* id : {"pwr", "grp", "vol"}) {
    auto* item = screen.controls.value(QString::fromLatin1(id));
    ASSERT_TRUE(item) << id;
    QTest::mouseClick(screen.view->viewport(), Qt::LeftButton, {}, screen.at(item, item->boundingRect().center()));
  }
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_EQ(*rig.value("pw"), "off");
  EXPECT_EQ(*rig.value("in"), "0");
  EXPECT_DOUBLE_EQ(rig.value("lv")->get<double>(), 20.0);
}

}  // namespace
}  // namespace toggle_items_test
}  // namespace brelo::kx7::control_test

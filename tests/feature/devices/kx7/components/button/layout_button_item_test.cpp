#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/components/ui/layout_button_item.h"
#include "feature/devices/kx7/components/button/control_rig.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace layout_button_item_test {

namespace {

// One button in a shown window; the scene is at zoom 1 with the button at (20, 30).
class ButtonOnScreen {
 public:
  ButtonOnScreen(ControlEnvironmentPtr env, LayoutButtonInputs in) {
    window.resize(400, 300);
    view = new QGraphicsView(&scene, &window);
    view->setGeometry(0, 0, 400, 300);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setFrameShape(QFrame::NoFrame);
    scene.setSceneRect(0, 0, 400, 300);
    item = new LayoutButtonItem(std::move(env), std::move(in));
    item->setPos(20, 30);
    scene.addItem(item);
    window.show();
  }
  void click() {
    const QPoint at = view->mapFromScene(item->mapToScene(item->boundingRect().center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  }
  QList<QWidget*> bubbles(const char* name) const { return window.findChildren<QWidget*>(name); }

  QWidget window;
  QGraphicsScene scene;
  QGraphicsView* view = nullptr;
  LayoutButtonItem* item = nullptr;
};

LayoutButtonInputs inputsFor(const ControlRig& rig, const QString& id) {
  auto c = std::dynamic_pointer_cast<const ButtonComponent>(rig.component(id));
  return layoutButtonInputsFor(*rig.env, c, rig.pageComponents());
}

Json oneButton(const QString& target, quint16 port, bool feedback) {
  Json doc = J(R"({"version":"1.0.0","canvasWidth":400,"canvasHeight":300,
    "variables":[{"id":"v","name":"V","type":"string","value":""}],
    "commands":[{"id":"c","name":"Power","type":"custom","protocol":"tcp","payload":"PWR","payloadString":"PWR",
                 "connectionStrategy":"tcpOneshot","appendCrlf":false}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":400,"canvasHeight":300,"components":[
      {"type":"button","id":"b","text":"Power","x":20,"y":30,"width":120,"height":60,"commandId":"c",
       "variableId":"v","selectionValue":"on"},
      {"type":"button","id":"none","text":"None","x":20,"y":100,"width":120,"height":60}]}]})");
  doc["commands"][0]["target"] = target.toStdString();
  doc["commands"][0]["port"] = port;
  doc["metadata"] = Json::object({{"showFeedbackBubbles", feedback}});
  return doc;
}

TEST(LayoutButtonItemTest, ClickSendsTheCommandToTheDeviceAndFramesGreen) {
  CommandExecutor::resetForTests();
  ButtonFeedback::dismissAll();
  test::TcpLineFake device(test::TcpLineFake::Mode::FixedReply);
  device.setReply("OK\r\n");
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
  ControlRig rig(oneButton("127.0.0.1", device.port(), true));
  rig.env->queueCommand = {};  // the application's real queue
  ButtonOnScreen screen(rig.env, inputsFor(rig, "b"));
  QSignalSpy finished(screen.item, &LayoutButtonItem::pressFinished);

  screen.click();
  EXPECT_EQ(*rig.value("v"), "on");  // written at once, before the send
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !finished.isEmpty(); }));
  EXPECT_TRUE(finished.first().first().toBool());
  EXPECT_TRUE(device.received().startsWith("PWR"));
  const auto green = screen.bubbles("feedbackBubbleSuccess");
  ASSERT_EQ(green.size(), 1);
  EXPECT_EQ(green.first()->geometry(), QRect(20, 30, 120, 60));  // over the button, in window coordinates
  ButtonFeedback::dismissAll();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return screen.bubbles("feedbackBubbleSuccess").isEmpty(); }));
  CommandExecutor::resetForTests();
}

TEST(LayoutButtonItemTest, UnboundButtonFramesGreyOnlyWhenTheLayoutAsksForFeedback) {
  for (bool feedback : {true, false}) {
    ButtonFeedback::dismissAll();
    ControlRig rig(oneButton("127.0.0.1", 9, feedback));
    ButtonOnScreen screen(rig.env, inputsFor(rig, "none"));
    QSignalSpy finished(screen.item, &LayoutButtonItem::pressFinished);
    screen.click();
    ASSERT_TRUE(brelo::test::waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(screen.bubbles("feedbackBubbleFailure").size(), feedback ? 1 : 0) << feedback;
    EXPECT_TRUE(screen.bubbles("feedbackBubbleSuccess").isEmpty());
    EXPECT_TRUE(rig.queued.isEmpty());
  }
  ButtonFeedback::dismissAll();
}

TEST(LayoutButtonItemTest, EditModeButtonIgnoresClicks) {
  ControlRig rig(oneButton("127.0.0.1", 9, true));
  rig.env->isEditMode = true;
  ButtonOnScreen screen(rig.env, inputsFor(rig, "b"));
  QSignalSpy finished(screen.item, &LayoutButtonItem::pressFinished);
  screen.click();
  // A press would have written the variable during the click already.
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_EQ(*rig.value("v"), "");
}

TEST(LayoutButtonItemTest, SelectedLookFollowsTheVariable) {
  ControlRig rig(oneButton("127.0.0.1", 9, false));
  ButtonOnScreen screen(rig.env, inputsFor(rig, "b"));
  EXPECT_FALSE(screen.item->look().selected);
  rig.env->variableManager->setVariableValue("v", Json("on"));
  EXPECT_TRUE(screen.item->look().selected);
  // Selected and active at once: the selected fill (25 % toward white) is drawn.
  ButtonSurfaceLook look = screen.item->look();
  look.active = true;
  EXPECT_EQ(look.finalFill(), QColor(0x59, 0xB0, 0xF6));
}

}  // namespace
}  // namespace layout_button_item_test
}  // namespace brelo::kx7::control_test

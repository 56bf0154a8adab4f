// A run-mode page with one control of every kind, on the real canvas, sending
// through the application's command queue to a device on loopback.
#include <gtest/gtest.h>

#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/components/ui/control_menu_popup.h"
#include "feature/devices/kx7/components/ui/layout_slider_item.h"
#include "feature/devices/kx7/components/ui/layout_toggle_button_item.h"
#include "feature/devices/kx7/components/ui/layout_toggle_group_item.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace run_page_press_test {

namespace {

Json everyControl(quint16 port) {
  Json doc = Json::parse(R"({"version":"1.0.0","canvasWidth":900,"canvasHeight":600,
    "variables":[{"id":"v","name":"V","type":"string","value":""},{"id":"lv","name":"Level","type":"number","value":0}],
    "commands":[
      {"id":"btn","name":"Btn","type":"custom","protocol":"tcp","payload":"","payloadString":"BUTTON"},
      {"id":"rad","name":"Rad","type":"custom","protocol":"tcp","payload":"","payloadString":"RADIO {{index}}"},
      {"id":"on","name":"On","type":"custom","protocol":"tcp","payload":"","payloadString":"TOGGLE ON"},
      {"id":"off","name":"Off","type":"custom","protocol":"tcp","payload":"","payloadString":"TOGGLE OFF"},
      {"id":"seg","name":"Seg","type":"custom","protocol":"tcp","payload":"","payloadString":"SEGMENT 2"},
      {"id":"sld","name":"Sld","type":"custom","protocol":"tcp","payload":"","payloadString":"LEVEL {{selectedValue}}"},
      {"id":"dd","name":"Dd","type":"custom","protocol":"tcp","payload":"","payloadString":"PICK {{selectedValue}}"},
      {"id":"menu","name":"Menu","type":"custom","protocol":"tcp","payload":"","payloadString":"MENU ITEM"},
      {"id":"camA","name":"CamA","type":"custom","protocol":"tcp","payload":"","payloadString":"CAMERA A"},
      {"id":"camB","name":"CamB","type":"custom","protocol":"tcp","payload":"","payloadString":"CAMERA B"}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":900,"canvasHeight":600,"components":[
      {"type":"button","id":"b","text":"Button","x":10,"y":10,"width":120,"height":50,"commandId":"btn"},
      {"type":"radioGroup","id":"r","x":150,"y":10,"width":300,"height":50,"options":["A","B","C"],"variableId":"v",
       "commandId":"rad"},
      {"type":"toggleButton","id":"t","x":10,"y":80,"width":140,"height":48,"stateLabels":["Off","On"],
       "stateValues":["off","on"],"commandIdsOnEdge":["on","off"]},
      {"type":"toggleGroup","id":"g","x":170,"y":80,"width":300,"height":40,"labels":["1","2","3"],
       "stateValues":["1","2","3"],"selectCommandIds":["","seg",""]},
      {"type":"slider","id":"s","x":10,"y":150,"width":300,"height":64,"commandId":"sld","variableId":"lv"},
      {"type":"dropdown","id":"d","x":10,"y":240,"width":180,"height":44,"options":["X","Y"],"commandId":"dd"},
      {"type":"dropdownWithLabel","id":"dl","x":210,"y":240,"width":160,"height":60,"label":"Pick",
       "options":["P","Q"],"commandId":"dd"},
      {"type":"popupMenu","id":"m","label":"Menu","x":390,"y":240,"width":160,"height":44,
       "items":[{"label":"Send","commandId":"menu"}]},
      {"type":"pageJumpButton","id":"pj","text":"Lights","x":10,"y":320,"width":140,"height":52,"targetPageId":"p2"},
      {"type":"rtsp","id":"cam","x":600,"y":10,"width":240,"height":135,"rtspUrl":"",
       "tapActions":[{"label":"Camera A","commandId":"camA"},{"label":"Camera B","commandId":"camB"}]},
      {"type":"devicePanelButton","id":"dp","text":"Remote","x":170,"y":320,"width":140,"height":52,"targetDeviceId":7}
    ]},{"id":"p2","name":"Lights","components":[]}]})");
  for (auto& c : doc["commands"]) {
    c["target"] = "127.0.0.1";
    c["port"] = port;
    c["connectionStrategy"] = "tcpOneshot";
    c["appendCrlf"] = false;
  }
  return doc;
}

class RunPagePressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandExecutor::resetForTests();
    device.setReply("OK\r\n");
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(everyControl(device.port())).release());
    auto env = ControlEnvironment::forLayout(model);
    env->deviceIp = QStringLiteral("127.0.0.1");
    env->variableManager = std::make_shared<VariableManager>();
    for (const auto& v : *model->variables) env->variableManager->registerVariable(v);
    env->goToOperationPage = [this](const QString& id) {
      jumps << id;
      return true;
    };
    env->openDevice = [this](qint64 id) -> QCoro::Task<bool> {
      opened << id;
      co_return true;
    };
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = &controller;
    canvas = std::make_unique<LayoutCanvas>(in);
    canvas->resize(900, 600);
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone(); }));
  }
  void TearDown() override { CommandExecutor::resetForTests(); }

  RuntimeControlItem* control(const char* id) { return canvas->pageScene()->host(QString::fromLatin1(id))->control(); }
  QPoint at(QGraphicsItem* item, QPointF local) { return canvas->mapFromScene(item->mapToScene(local)); }
  void click(QGraphicsItem* item, QPointF local) {
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at(item, local));
  }
  void click(const char* id) { click(control(id), control(id)->boundingRect().center()); }
  // Waits until the device has received `text` (every send is counted once).
  bool received(const QByteArray& text) {
    return brelo::test::waitUntil([&] { return device.received().contains(text); });
  }
  void choose(int entry) {
    ControlMenuPopup* menu = nullptr;
    ASSERT_TRUE(brelo::test::waitUntil([&] { return (menu = openControlMenuIn(canvas.get())) != nullptr; }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->entryRect(entry).center());
  }

  test::TcpLineFake device{test::TcpLineFake::Mode::FixedReply};
  std::shared_ptr<LayoutModel> model;
  PanZoomController controller;
  std::unique_ptr<LayoutCanvas> canvas;
  QStringList jumps;
  QList<qint64> opened;
};

TEST_F(RunPagePressTest, EveryKindOfControlSendsWhatItShould) {
  click("b");
  EXPECT_TRUE(received("BUTTON"));

  auto* radio = dynamic_cast<RadioGroupItem*>(control("r"));
  ASSERT_TRUE(radio);
  click(radio->options()[2], radio->options()[2]->boundingRect().center());
  EXPECT_TRUE(received("RADIO 2"));

  click("t");
  EXPECT_TRUE(received("TOGGLE ON"));
  // The state moves on once its edge command has been answered.
  auto* toggle = dynamic_cast<LayoutToggleButtonItem*>(control("t"));
  ASSERT_TRUE(toggle);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return toggle->logic().shownLabel() == "On"; }));
  click("t");
  EXPECT_TRUE(received("TOGGLE OFF"));

  auto* group = dynamic_cast<LayoutToggleGroupItem*>(control("g"));
  ASSERT_TRUE(group);
  click(group, group->segmentRects().at(1).center());
  EXPECT_TRUE(received("SEGMENT 2"));

  auto* slider = dynamic_cast<LayoutSliderItem*>(control("s"));
  ASSERT_TRUE(slider);
  const QPointF from = slider->trackStart(), to = slider->trackEnd();
  QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, at(slider, from + (to - from) * 0.2));
  QTest::mouseMove(canvas->viewport(), at(slider, from + (to - from) * 0.5));
  QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, at(slider, from + (to - from) * 0.5));
  EXPECT_TRUE(received("LEVEL 50"));

  click("d");
  ASSERT_NO_FATAL_FAILURE(choose(1));
  EXPECT_TRUE(received("PICK Y"));
  click("dl");
  ASSERT_NO_FATAL_FAILURE(choose(0));
  EXPECT_TRUE(received("PICK P"));
  click("m");  // a menu of one action runs it without asking
  EXPECT_TRUE(received("MENU ITEM"));

  click("cam");  // a stream preview's tap actions, from its menu
  ASSERT_NO_FATAL_FAILURE(choose(1));
  EXPECT_TRUE(received("CAMERA B"));

  click("pj");
  EXPECT_TRUE(brelo::test::waitUntil([&] { return jumps == QStringList{"p2"}; }));
  click("dp");
  EXPECT_TRUE(brelo::test::waitUntil([&] { return opened == QList<qint64>{7}; }));
}

}  // namespace
}  // namespace run_page_press_test
}  // namespace brelo::kx7

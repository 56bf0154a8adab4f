// The KX-222 pages, clicked offscreen against the loopback matrix: Apply of
// one input to some or all outputs and its outcome, the Status tab, the
// audio decoding dialog and the preset dialogs.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/ui/main_page.h"
#include "feature/devices/kx222/ui/operation_page.h"
#include "feature/devices/kx222/ui/status_page.h"
#include "feature/devices/kx222/ui/widgets/audio_dec_modal.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/page_controls/generic_chip.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"

using namespace brelo;
using namespace brelo::kx222;
using Fake = test::SxMatrixFake;

namespace pages_test {

namespace kx222_ui_test {

DeviceItem record(const QString& address, const char* password = "admin") {
  DeviceItem item;
  item.id = 22;
  item.kxId = QStringLiteral("222");
  item.tag = QStringLiteral("Bar matrix");
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QString::fromLatin1(password);
  return item;
}

struct Bench {
  explicit Bench(const char* address, const char* password = "admin")
      : fake(QString::fromLatin1(address), Fake::Dialect::kx222) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([](DeviceItem, bool) -> QCoro::Task<bool> { co_return true; });
    listening = fake.listen();
    const DeviceItem item = record(QString::fromLatin1(address), password);
    const LoginOutcome outcome = test::run(loginSwitch(item));
    result = outcome.result;
    device = std::dynamic_pointer_cast<Device>(outcome.device);
    if (!device || result != ConnResult::success) return;
    device->audioGap = std::chrono::milliseconds(5);
    nav = std::make_unique<Navigator>();
    nav->resize(QSize(720, 800));
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    QObject::connect(page->context(), &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx222 page"));
    test::run(device->getAllSettings(*device));
    device->parsePorts(device->settings());
    device->refresh.increment();
  }
  ~Bench() {
    nav.reset();
    PageLifecycle::setRecordSaver({});
  }
  OperationPage* operation() {
    OperationPage* p = nullptr;
    test::waitUntil([&] { return (p = qobject_cast<OperationPage*>(page ? page->shownTab() : nullptr)); });
    return p;
  }
  // Taps chips by their keys, after each the matrices rebuild.
  void tapInput(int key) { chipOf(operation()->inputs()->chips(), key)->click(); }
  void tapOutput(int key) { chipOf(operation()->outputs()->chips(), key)->click(); }
  template <typename C>
  static C* chipOf(const QList<C*>& chips, int key) {
    for (C* c : chips)
      if (c->view().key == QString::number(key)) return c;
    return nullptr;
  }
  bool applied() {
    return test::waitUntil([&] { return !device->pauseTimer && device->choiceChipListOutput.isEmpty(); });
  }
  QStringList routed() { return fake.commands[QStringLiteral("video_set")]; }

  test::FakeAppShell shell;
  Fake fake;
  bool listening = false;
  ConnResult result = ConnResult::failed;
  DevicePtr device;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  QStringList messages;
};

bool pickMenu(MainPage* page, const QString& text) {
  page->menuButton()->click();
  if (!test::waitUntil([&] { return page->menu() && page->menu()->isVisible(); })) return false;
  for (QAction* a : page->menu()->actions())
    if (a->text() == text) {
      a->trigger();
      return true;
    }
  return false;
}

}  // namespace kx222_ui_test
using namespace kx222_ui_test;

TEST(Kx222Pages, ARefusedLoginOpensNothing) {
  Bench b("127.0.153.20", "nope");
  ASSERT_TRUE(b.listening);
  EXPECT_EQ(b.result, ConnResult::nameOrPassError);
  EXPECT_FALSE(b.page);
}

TEST(Kx222Pages, ApplyRoutesSomeOutputsInOrderThenAllOfThem) {
  Bench b("127.0.153.21");
  ASSERT_TRUE(b.page);
  ASSERT_TRUE(b.operation());
  EXPECT_FALSE(b.page->applyButton()->isVisible());
  b.tapInput(3);
  b.tapOutput(5);
  b.tapOutput(2);
  b.tapOutput(3);
  ASSERT_TRUE(test::waitUntil([&] { return b.page->applyButton()->isVisible(); }));
  b.page->applyButton()->click();
  ASSERT_TRUE(b.applied());
  EXPECT_EQ(b.routed(), (QStringList{"video_d out5 matrix=3", "video_d out2 matrix=3", "video_d out3 matrix=3"}))
      << "output 3 already on input 3 is named still";
  EXPECT_EQ(b.messages.last(), "Command sent");
  EXPECT_EQ(jsonEncode(b.device->ports()["inputs"]["3"]["out"]), R"(["3","5","2"])");
  EXPECT_EQ(jsonEncode(b.device->ports()["inputs"]["5"]["out"]), "[]");
  EXPECT_EQ(b.device->settings()["video.get"]["o5"], "3") << "the poll starts from the routing sent";
  EXPECT_EQ(b.fake.routing[4], 3);
  EXPECT_TRUE(test::waitUntil([&] { return !b.page->applyButton()->isVisible(); }));

  for (int o : {8, 1, 2, 3, 4, 5, 6, 7}) b.tapOutput(o);
  b.tapInput(6);
  ASSERT_TRUE(test::waitUntil([&] { return b.page->applyButton()->isVisible(); }));
  b.page->applyButton()->click();
  ASSERT_TRUE(b.applied());
  EXPECT_EQ(b.routed().last(), "video_d out0 matrix=6");
  EXPECT_EQ(b.fake.routing, (QList<int>(8, 6)));
}

TEST(Kx222Pages, ARefusedRouteSaysCommandFailed) {
  Bench b("127.0.153.22");
  ASSERT_TRUE(b.page);
  ASSERT_TRUE(b.operation());
  b.fake.commandStatus = 403;
  b.tapInput(2);
  b.tapOutput(1);
  ASSERT_TRUE(test::waitUntil([&] { return b.page->applyButton()->isVisible(); }));
  b.page->applyButton()->click();
  ASSERT_TRUE(b.applied());
  EXPECT_EQ(b.messages.last(), "Command failed");
}

TEST(Kx222Pages, TheStatusTabClearsTheChoiceAndShowsEachSource) {
  Bench b("127.0.153.23");
  ASSERT_TRUE(b.page);
  b.device->ports()["outputs"]["2"]["name"] = "Bar TV";
  b.device->ports()["outputs"]["4"]["in"] = "7";
  b.device->ports()["inputs"]["7"]["name"] = "Jukebox";
  ASSERT_TRUE(b.operation());
  b.tapInput(1);
  b.tapOutput(2);
  b.page->tabButtons()[1]->click();
  StatusPage* status = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (status = qobject_cast<StatusPage*>(b.page->shownTab())); }));
  EXPECT_TRUE(b.device->choiceChipListInput.isEmpty());
  EXPECT_TRUE(b.device->choiceChipListOutput.isEmpty());
  ASSERT_EQ(status->outputNames().size(), 8);
  EXPECT_EQ(status->outputNames()[1]->text(), "Bar TV");
  EXPECT_EQ(status->sourceBadges()[3]->text(), "7");
  EXPECT_EQ(status->sourceNames()[3]->text(), "Jukebox");
  b.page->tabButtons()[0]->click();
  ASSERT_TRUE(b.operation());
  EXPECT_FALSE(b.page->applyButton()->isVisible());
}

TEST(Kx222Pages, AudioDecodingAndPresetDialogs) {
  Bench b("127.0.153.24");
  ASSERT_TRUE(b.page);
  b.fake.audioDecoding = 8;
  test::run(b.device->getAllSettings(*b.device));
  ASSERT_TRUE(pickMenu(b.page.data(), "Audio DEC"));
  QStringList texts;
  for (QAction* a : b.page->menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Product Manual", "Audio DEC", "Input/Output Setup", "Preset Name Setup", "Save Preset",
                                "Load Preset"}));
  auto* audio = qobject_cast<AudioDecModal*>(b.page->openDialog());
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->chooser()->currentText(), "Mute");
  ASSERT_EQ(audio->chooser()->count(), 9);
  Q_EMIT audio->chooser()->activated(1);
  ASSERT_TRUE(test::waitUntil([&] { return b.fake.audioDecoding == 1; }));
  EXPECT_EQ(b.fake.commands[QStringLiteral("audio_set")], QStringList{"audio_d iis=1 spdif=1"});
  audio->close();
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); }));

  ASSERT_TRUE(pickMenu(b.page.data(), "Save Preset"));
  auto* save = qobject_cast<SaveModeModal*>(b.page->openDialog());
  ASSERT_TRUE(save);
  save->rows()[7]->click();
  save->actionButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !b.fake.commands[QStringLiteral("video.set")].isEmpty(); }));
  EXPECT_EQ(b.fake.commands[QStringLiteral("video.set")], QStringList{"group8 exe=1"});
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); }));
  ASSERT_TRUE(pickMenu(b.page.data(), "Load Preset"));
  auto* load = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(load);
  EXPECT_EQ(load->titleText(), "Change Mode");
}

}  // namespace pages_test

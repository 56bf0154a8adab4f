// The KX-799 main page and its four tabs, clicked offscreen against a
// loopback matrix: the lines that reach it over HTTP and over TCP port 5000.
#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/ui/main_page.h"
#include "feature/devices/kx799/ui/tab_pages.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

using namespace brelo;
using namespace brelo::kx799;
using namespace std::chrono_literals;

namespace pages_test {

namespace kx799_ui_test {

struct Bench {
  explicit Bench(const char* address) : fake(QHostAddress(QString::fromLatin1(address))), tcp(test::TcpLineFake::Mode::Silent) {
    fake.onText("POST", QStringLiteral("/*"), 200, "{}");
    listening = fake.listen() && tcp.listen(QHostAddress(QString::fromLatin1(address)), 5000);
    device = std::make_shared<Device>();
    device->cookie = QStringLiteral("sx_login_name=YQ");
    device->tcpTransmitWait = 1ms;
    nav = std::make_unique<Navigator>();
    nav->resize(900, 640);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    page->controller()->refreshPeriod = std::chrono::hours(1);
    page->controller()->recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    QObject::connect(page->context(), &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
    RouteArgs args;
    DeviceItem item;
    item.id = 79;
    item.kxId = QStringLiteral("799");
    item.tag = QStringLiteral("Hall matrix");
    item.ipaddr = QString::fromLatin1(address);
    args.deviceItem = item;
    args.device = device;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx799 page"));
  }
  ~Bench() { nav.reset(); }

  template <typename T>
  T* tab(int index) {
    if (page->shownTab() && !qobject_cast<T*>(page->shownTab())) page->tabButtons()[index]->click();
    T* shown = nullptr;
    test::waitUntil([&] { return (shown = qobject_cast<T*>(page ? page->shownTab() : nullptr)) && shown->redraws() > 0; });
    return shown;
  }
  template <typename F>
  bool afterRedraw(TabPage* t, F action) {
    const int before = t->redraws();
    action();
    return test::waitUntil([&] { return t->redraws() > before; });
  }
  QStringList sent() const {
    QStringList out;
    for (const auto& r : fake.requests()) out << r.path.mid(1) + ' ' + QString::fromUtf8(r.body);
    return out;
  }

  test::FakeAppShell shell;
  test::HttpFake fake;
  test::TcpLineFake tcp;
  bool listening = false;
  DevicePtr device;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  QList<DeviceItem> saved;
  QStringList messages;
};

}  // namespace kx799_ui_test
using namespace kx799_ui_test;

TEST(Kx799Pages, EveryTabSendsItsLinesOverHttpAndThenOverTcp) {
  Bench b("127.0.79.61");
  ASSERT_TRUE(b.listening);
  EXPECT_EQ(b.page->controller()->device(), b.device);
  EXPECT_EQ(b.page->transportLabel()->text(), "HTTP");

  auto* video = b.tab<VideoPage>(0);
  ASSERT_TRUE(video);
  ASSERT_EQ(video->rows().size(), 9);
  ASSERT_TRUE(b.afterRedraw(video, [&] { Q_EMIT video->rows()[2].first->activated(4); }));
  EXPECT_EQ(video->rows()[2].first->currentText(), "Input5");
  EXPECT_EQ(video->rows()[8].first->currentIndex(), -1) << "the All row shows no value";
  // The opened list marks the current input white on blue, the others not.
  QComboBox* route = video->rows()[2].first;
  for (int k = 0; k < route->count(); ++k) {
    const bool current = k == route->currentIndex();
    EXPECT_EQ(route->itemData(k, Qt::BackgroundRole).value<QColor>(), current ? theme::kPrimary : QColor()) << k;
    if (current) {
      EXPECT_EQ(route->itemData(k, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    }
  }
  ASSERT_TRUE(b.fake.waitForRequests(1));

  auto* audio = b.tab<AudioPage>(1);
  ASSERT_TRUE(audio);
  QCheckBox* arc4 = audio->rows()[3].switches[2];
  // Three switches share the fourth column at three quarters of their size.
  ASSERT_EQ(audio->rows()[3].switches.size(), 3);
  for (QCheckBox* sw : audio->rows()[3].switches) EXPECT_TRUE(qobject_cast<ToggleSwitch*>(sw)->isCompact());
  EXPECT_FALSE(arc4->isChecked());
  arc4->click();
  ASSERT_TRUE(b.fake.waitForRequests(2));
  Q_EMIT audio->rows()[8].first->activated(9);
  ASSERT_TRUE(b.fake.waitForRequests(3));

  auto* input = b.tab<InputPage>(2);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->rows()[1].first->placeholderText(), "EDID2");
  Q_EMIT input->rows()[1].first->activated(5);
  ASSERT_TRUE(b.fake.waitForRequests(4));
  ASSERT_TRUE(test::waitUntil([&] { return b.messages.contains("Command sent"); }));

  auto* cec = b.tab<CECPage>(3);
  ASSERT_TRUE(cec);
  ASSERT_EQ(cec->rows()[8].buttons.size(), 2);
  EXPECT_EQ(cec->rows()[8].buttons[1]->toolTip(), "CEC Off");
  cec->rows()[8].buttons[1]->click();
  ASSERT_TRUE(b.fake.waitForRequests(5));
  EXPECT_EQ(b.sent(), (QStringList{"video.set #video_d out2 source=4", "output.set #audio_d out3 arc=1",
                                   "output.set #audio_d out255 hdmi_source=17", "input.set #edid_d in1 source=5",
                                   "cec.set #cec out255 onoff=0"}));

  // The transport switched to TCP: the next line goes to port 5000.
  b.device->setCliTransport(Kx799CliTransport::tcp);
  ASSERT_TRUE(test::waitUntil([&] { return b.page->transportLabel()->text() == "TCP:5000"; }));
  cec = b.tab<CECPage>(3);
  ASSERT_TRUE(test::waitUntil([&] { return cec->rows().size() == 9; }));
  cec->rows()[0].buttons[0]->click();
  ASSERT_TRUE(test::waitUntil([&] { return b.tcp.received().endsWith('\r'); }));
  EXPECT_EQ(b.tcp.received(), QByteArray("#cec out0 onoff=1\r"));
  EXPECT_EQ(b.fake.requestCount(), 5);

  // Closing keeps the transport with the record.
  startDetached(b.nav->pop(), QStringLiteral("close"));
  ASSERT_TRUE(test::waitUntil([&] { return b.saved.size() == 1; }));
  EXPECT_EQ(jsonDecode(b.saved[0].savemodelist)["cliTransport"], "tcp");
}

TEST(Kx799Pages, ALockedTabSaysSoOnThePage) {
  Bench b("127.0.79.62");
  ASSERT_TRUE(b.listening);
  b.device->item.data =
      QStringLiteral(R"({"installer":{"userLock":true,"lockedFunctions":{"ports":{"cecControl":{"enabled":true}}}}})");
  auto* cec = b.tab<CECPage>(3);
  ASSERT_TRUE(cec);
  cec->rows()[0].buttons[0]->click();
  ASSERT_TRUE(test::waitUntil([&] { return b.messages.contains("Locked by installer"); }));
  EXPECT_EQ(b.fake.requestCount(), 0);
}

namespace kx799_ui_test {

// What a row shows: each drop-down's current entry, then each switch.
QList<int> shownValues(const RowControls& rc) {
  QList<int> out;
  for (QComboBox* c : {rc.first, rc.second})
    if (c) out << c->currentIndex();
  for (QComboBox* c : rc.allOnOff) out << c->currentIndex();
  for (QCheckBox* sw : rc.switches) out << (sw->isChecked() ? 1 : 0);
  return out;
}

// What the user's own pick does to a drop-down before its handler runs.
void pick(QComboBox* c, int index) {
  c->setCurrentIndex(index);
  Q_EMIT c->activated(index);
}

}  // namespace kx799_ui_test

// A refused change leaves the shown values as they were: the switch that
// flipped under the click and the entry picked from a list are drawn back at
// once, not by the next poll (an hour away here).
TEST(Kx799Pages, ALockedTabDrawsItsStoredValuesBackOverARefusedChange) {
  Bench b("127.0.79.63");
  ASSERT_TRUE(b.listening);
  b.device->item.data = QStringLiteral(
      R"({"installer":{"userLock":true,"lockedFunctions":{"ports":{"videoRoute":{"enabled":true},)"
      R"("audioRoute":{"enabled":true},"inputControl":{"enabled":true},"cecControl":{"enabled":true}}}}})");
  struct Change {
    const char* what;
    int row;
    std::function<void(const RowControls&)> act;
  };
  const auto check = [&b](TabPage* tab, const std::vector<Change>& changes) {
    ASSERT_TRUE(tab);
    for (const Change& c : changes) {
      const QList<int> before = shownValues(tab->rows()[c.row]);
      const qsizetype bars = b.messages.size();
      ASSERT_TRUE(b.afterRedraw(tab, [&] { c.act(tab->rows()[c.row]); })) << c.what;
      EXPECT_EQ(shownValues(tab->rows()[c.row]), before) << c.what;
      EXPECT_EQ(b.messages.mid(bars), QStringList{"Locked by installer"}) << c.what;
    }
  };
  check(b.tab<VideoPage>(0), {
                                 {"video input", 2, [](const RowControls& r) { pick(r.first, 4); }},
                                 {"video HDMI switch", 2, [](const RowControls& r) { r.switches[0]->click(); }},
                                 {"video All input", 8, [](const RowControls& r) { pick(r.first, 3); }},
                                 {"video All HDMI", 8, [](const RowControls& r) { pick(r.allOnOff[0], 1); }},
                             });
  check(b.tab<AudioPage>(1), {
                                 {"audio HDMI source", 1, [](const RowControls& r) { pick(r.first, 5); }},
                                 {"audio ARC switch", 3, [](const RowControls& r) { r.switches[2]->click(); }},
                             });
  check(b.tab<InputPage>(2), {
                                 {"input video switch", 0, [](const RowControls& r) { r.switches[0]->click(); }},
                                 {"input EDID copy", 1, [](const RowControls& r) { pick(r.first, 5); }},
                             });
  check(b.tab<CECPage>(3), {
                               {"CEC on", 0, [](const RowControls& r) { r.buttons[0]->click(); }},
                           });
  EXPECT_EQ(b.fake.requestCount(), 0);
}

namespace kx799_ui_test {

// Pops the page's menu up and picks the entry named `text`; false when the
// menu has no such entry.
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

}  // namespace kx799_ui_test

TEST(Kx799Pages, MenuRenamesPortsOnTheDeviceClearsAPresetAndKeepsLockedEntriesShut) {
  test::TempAppDirs dirs;
  DeviceData::resetForTests();
  SecretStore::resetCache();
  Bench b("127.0.79.63");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.tab<VideoPage>(0));
  test::run(DeviceData::initDatabase());
  DeviceItem record = b.device->item;
  ASSERT_TRUE(test::run(DeviceData::insertDevice(record)));
  b.device->item.id = record.id;
  b.device->nameGap = 1ms;
  b.device->item.data =
      QStringLiteral(R"({"installer":{"userLock":true,"lockedFunctions":{"presets":{"modeNameSetup":{"enabled":true}}}}})");

  // A locked entry says so and opens nothing.
  ASSERT_TRUE(pickMenu(b.page.data(), "Preset Names"));
  QStringList texts;
  for (QAction* a : b.page->menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Input/Output Setup", "Preset Names", "Load Preset", "Save Preset", "Clear Preset"}));
  ASSERT_TRUE(test::waitUntil([&] { return b.messages.contains("Locked by installer"); }));
  EXPECT_FALSE(b.page->openDialog());

  ASSERT_TRUE(pickMenu(b.page.data(), "Input/Output Setup"));
  auto* ports = qobject_cast<PortNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(ports);
  // Outputs first, then inputs: field 8 is input 1.
  ASSERT_EQ(ports->fields().size(), 16);
  ports->fields()[8]->edit()->setText("Stage");
  Q_EMIT ports->fields()[8]->edited("Stage");
  ports->saveButton()->click();
  ASSERT_TRUE(b.fake.waitForRequests(16));
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); })) << "a successful save closes the editor";
  const QStringList sent = b.sent();
  EXPECT_EQ(sent.first(), "input.set #name input0 str=Stage");
  EXPECT_EQ(sent[8], "input.set #name output0 str=Output1");
  EXPECT_EQ(b.device->ports()["inputs"]["1"]["name"], "Stage");

  // Clear is the load dialog with its own title and button, running the
  // page's clear for the chosen row (from 0).
  ASSERT_TRUE(pickMenu(b.page.data(), "Clear Preset"));
  auto* clear = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->titleText(), "Clear Preset");
  EXPECT_EQ(clear->actionButton()->text(), "Clear");
  ASSERT_EQ(clear->rows().size(), 8);
  clear->rows()[3]->click();
  clear->actionButton()->click();
  ASSERT_TRUE(b.fake.waitForRequests(17));
  EXPECT_EQ(b.sent().last(), "preset.set #preset scene3 exe=0");
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); }));
  DeviceData::resetForTests();
  SecretStore::resetCache();
}

}  // namespace pages_test

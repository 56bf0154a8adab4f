// The KX-778 main page and its tabs, clicked offscreen against a loopback
// processor: the command lines that reach it, what the tabs show.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/page_logic.h"
#include "feature/devices/kx778/ui/main_page.h"
#include "feature/devices/kx778/ui/routing_page.h"
#include "feature/devices/kx778/ui/settings_panels.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::kx778;

namespace pages_test {

namespace kx778_ui_test {

constexpr const char* kCookie = "sx_login_name=YQ; sx_login_pwd=Yg";

struct Bench {
  explicit Bench(const char* address, QSize size = QSize(900, 640)) : fake(QHostAddress(QString::fromLatin1(address))) {
    // The close saves the record: into this list, never a store.
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](DeviceItem r, bool) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    });
    fake.onText("POST", QStringLiteral("/*"), 200, "{}");
    listening = fake.listen();
    device = std::make_shared<Device>();
    device->item.ipaddr = QString::fromLatin1(address);
    device->cookie = QLatin1String(kCookie);
    device->settings()["source_mx"] = Json::array({0, 1, 2, 9});
    device->settings()["audio_hdmi_onoff"] = Json::array({1, 1, 1, 1});
    device->settings()["audio_dec_src"] = Json::array({0, 5, 8, 0});
    device->settings()["format"] = Json::array({0, 4, 2, 1});
    device->settings()["onoff_in"] = Json::array({1, 1, 1, 1});
    device->settings()["name"]["outputs"] = Json::array({"Projector", "Lobby", "", "Bar"});
    device->parsePorts(device->settings());
    nav = std::make_unique<Navigator>();
    nav->resize(size);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    RouteArgs args;
    DeviceItem item;
    item.id = 78;
    item.kxId = QStringLiteral("778");
    item.tag = QStringLiteral("Bar matrix");
    item.ipaddr = device->item.ipaddr;
    args.deviceItem = item;
    args.device = device;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx778 page"));
  }
  ~Bench() {
    nav.reset();
    PageLifecycle::setRecordSaver({});
  }

  template <typename T>
  T* tab() {
    T* shown = nullptr;
    test::waitUntil([&] { return (shown = qobject_cast<T*>(page ? page->shownTab() : nullptr)) && shown->redraws() > 0; });
    return shown;
  }
  template <typename T, typename F>
  bool afterRedraw(T* t, F action) {
    const int before = t->redraws();
    action();
    return test::waitUntil([&] { return t->redraws() > before; });
  }
  QStringList sent() const {
    QStringList out;
    for (const test::HttpFakeRequest& r : fake.requests())
      out << r.path.mid(1) + ' ' + QString::fromUtf8(r.body) + (r.header("Cookie").isEmpty() ? "" : " [cookie]");
    return out;
  }

  test::FakeAppShell shell;
  test::HttpFake fake;
  bool listening = false;
  DevicePtr device;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  QList<DeviceItem> saved;
};

}  // namespace kx778_ui_test
using namespace kx778_ui_test;

TEST(Kx778Pages, RoutingRowsShowAndSendTheInputOfEachOutputAndOfAll) {
  Bench b("127.0.78.41");
  ASSERT_TRUE(b.listening);
  EXPECT_EQ(b.page->controller()->device(), b.device) << "the route's logged-in driver";
  auto* routing = b.tab<RoutingPage>();
  ASSERT_TRUE(routing);
  auto routes = routing->routeDropdowns();
  ASSERT_EQ(routes.size(), 5);
  EXPECT_EQ(routes[0]->currentText(), "Input1");
  EXPECT_EQ(routes[2]->currentText(), "Input3");
  EXPECT_EQ(routes[3]->currentIndex(), -1) << "an input out of range shows the hint";
  EXPECT_EQ(routes[3]->placeholderText(), "-");
  EXPECT_EQ(routes[4]->currentIndex(), -1) << "All Outputs never shows a choice";
  EXPECT_EQ(routes[1]->itemData(1, Qt::ForegroundRole).value<QColor>(), theme::kPrimary) << "the routed input in blue";

  ASSERT_TRUE(b.afterRedraw(routing, [&] { Q_EMIT routes[1]->activated(3); }));
  ASSERT_TRUE(b.fake.waitForRequests(1));
  ASSERT_TRUE(b.afterRedraw(routing, [&] { Q_EMIT routing->routeDropdowns()[4]->activated(1); }));
  ASSERT_TRUE(b.fake.waitForRequests(2));
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));
  routes = routing->routeDropdowns();
  for (int o = 0; o < 4; ++o) EXPECT_EQ(routes[o]->currentText(), "Input2") << o;
  EXPECT_EQ(routes[4]->currentIndex(), -1);
  EXPECT_EQ(b.sent(), (QStringList{"video.set #video_d out1 source=3 [cookie]", "video.set #video_d out255 source=1 [cookie]"}));
}

TEST(Kx778Pages, PresetTabsUserButtonsAndFactoryDetails) {
  Bench b("127.0.78.42");
  ASSERT_TRUE(b.listening);
  auto* routing = b.tab<RoutingPage>();
  ASSERT_TRUE(routing);
  ASSERT_EQ(routing->userButtons().size(), 8);
  EXPECT_EQ(routing->userButtons()[7]->text(), "Preset8");
  ASSERT_TRUE(b.afterRedraw(routing, [&] { routing->userButtons()[0]->click(); }));
  EXPECT_TRUE(routing->userButtons()[0]->property("selected").toBool());
  ASSERT_TRUE(b.fake.waitForRequests(1));

  // MultiView: "4x1" is 28; Apply sends it.
  ASSERT_TRUE(b.afterRedraw(routing, [&] { routing->presetTabs()->setCurrentIndex(3); }));
  ASSERT_TRUE(routing->detailsHint());
  EXPECT_EQ(routing->detailsHint()->text(), "Select a preset for details");
  QPushButton* fourByOne = nullptr;
  for (QPushButton* p : routing->factoryButtons())
    if (p->text() == "4x1") fourByOne = p;
  ASSERT_TRUE(fourByOne);
  ASSERT_TRUE(b.afterRedraw(routing, [&] { fourByOne->click(); }));
  EXPECT_EQ(routing->selection().preset, "28");
  ASSERT_TRUE(routing->applyButton());
  routing->applyButton()->click();
  ASSERT_TRUE(b.fake.waitForRequests(2));

  // Another tab clears the choice.
  ASSERT_TRUE(b.afterRedraw(routing, [&] { routing->presetTabs()->setCurrentIndex(2); }));
  EXPECT_TRUE(routing->selection().preset.isEmpty());
  EXPECT_EQ(routing->selection().category, "Video Wall");
  ASSERT_TRUE(routing->detailsHint());
  EXPECT_EQ(routing->factoryButtons().size(), 20);

  // Leaving the tab and coming back starts on "User" with nothing chosen.
  b.page->tabButtons()[2]->click();
  auto* audio = b.tab<AudioPage>();
  ASSERT_TRUE(audio);
  b.page->tabButtons()[0]->click();
  routing = b.tab<RoutingPage>();
  ASSERT_TRUE(routing);
  EXPECT_EQ(routing->presetTabs()->currentIndex(), 0);
  for (QPushButton* p : routing->userButtons()) EXPECT_FALSE(p->property("selected").toBool());
  EXPECT_EQ(b.sent(), (QStringList{"video.set #preset scene0 exe=2 [cookie]", "video.set #preset mode28 exe=2 [cookie]"}));
}

TEST(Kx778Pages, AudioAndIoSettingsSendTheirLinesWithoutCookie) {
  Bench b("127.0.78.43", QSize(600, 800));
  ASSERT_TRUE(b.listening);
  b.page->tabButtons()[static_cast<int>(Tab::audio)]->click();
  auto* audio = b.tab<AudioPage>();
  ASSERT_TRUE(audio);
  EXPECT_FALSE(audio->wide());
  ASSERT_EQ(audio->hdmi().switches.size(), 4);
  EXPECT_EQ(audio->dec().dropdowns[1]->currentIndex(), -1) << "code 5 is no DEC source";
  EXPECT_EQ(audio->dec().dropdowns[2]->currentText(), "Auto HDMI");
  EXPECT_TRUE(audio->hdmi().switches[3]->isChecked());
  ASSERT_TRUE(b.afterRedraw(audio, [&] { audio->hdmi().switches[3]->click(); }));
  ASSERT_TRUE(b.fake.waitForRequests(1));
  ASSERT_TRUE(test::waitUntil([&] { return !audio->hdmi().switches[3]->isChecked() && !b.device->pauseTimer; }));
  Q_EMIT audio->hdmi().dropdowns[0]->activated(9);
  ASSERT_TRUE(b.fake.waitForRequests(2));

  b.page->tabButtons()[static_cast<int>(Tab::ioSettings)]->click();
  auto* io = b.tab<IOSettingsPage>();
  ASSERT_TRUE(io);
  EXPECT_EQ(io->inputs().dropdowns[0]->count(), 52);
  EXPECT_EQ(io->inputs().dropdowns[0]->itemText(51), "Auto");
  EXPECT_EQ(io->outputs().dropdowns[1]->currentIndex(), -1) << "format 4 shows nothing";
  EXPECT_EQ(io->outputs().dropdowns[1]->currentText(), "");
  Q_EMIT io->inputs().dropdowns[2]->activated(51);
  ASSERT_TRUE(b.fake.waitForRequests(3));
  Q_EMIT io->outputs().dropdowns[1]->activated(3);
  ASSERT_TRUE(b.fake.waitForRequests(4));
  ASSERT_TRUE(b.afterRedraw(io, [&] { io->inputs().switches[3]->click(); }));
  ASSERT_TRUE(b.fake.waitForRequests(5));
  ASSERT_TRUE(test::waitUntil([&] { return b.device->settings()["onoff_in"][3] == 0; }));
  EXPECT_EQ(b.device->settings()["audio_delay_val"][4], 51);
  EXPECT_EQ(b.sent(), (QStringList{"output.set #audio_d out3 hdmi_onoff=0", "output.set #audio_d out0 hdmi_source=9",
                                   "audio_set #audio_d in2 delay_value=51", "output.set #video_d out1 resolution=3",
                                   "input.set #video_d in3 onoff=0"}));
}

TEST(Kx778Pages, ClosingSavesTheMapsIntoTheRecord) {
  Bench b("127.0.78.44");
  ASSERT_TRUE(b.listening);
  auto* routing = b.tab<RoutingPage>();
  ASSERT_TRUE(routing);
  Q_EMIT routing->routeDropdowns()[0]->activated(3);
  ASSERT_TRUE(b.fake.waitForRequests(1));
  startDetached(b.nav->pop(), QStringLiteral("close"));
  ASSERT_TRUE(test::waitUntil([&] { return b.saved.size() == 1; }));
  EXPECT_EQ(jsonDecode(b.saved[0].savemodelist)["source_mx"][0], 3);
  EXPECT_EQ(jsonDecode(b.saved[0].portnamelist)["outputs"]["1"]["in"], "4");
}

namespace kx778_ui_test {

// Pops the page's menu up and picks the entry named `text`; false when the
// menu has no such entry.
template <typename P>
bool pickMenu(P* page, const QString& text) {
  page->menuButton()->click();
  if (!test::waitUntil([&] { return page->menu() && page->menu()->isVisible(); })) return false;
  for (QAction* a : page->menu()->actions())
    if (a->text() == text) {
      a->trigger();
      return true;
    }
  return false;
}

QStringList menuTexts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << a->text();
  return out;
}

}  // namespace kx778_ui_test

TEST(Kx778Pages, MenuRenamesAPortOnTheDeviceAndLoadsAPreset) {
  test::TempAppDirs dirs;
  DeviceData::resetForTests();
  SecretStore::resetCache();
  Bench b("127.0.78.44");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.tab<RoutingPage>());
  // A stored record, so the editor's save has a row to update.
  test::run(DeviceData::initDatabase());
  DeviceItem record = b.device->item;
  ASSERT_TRUE(test::run(DeviceData::insertDevice(record)));
  b.device->item.id = record.id;
  // The device holds the names the page shows, so only a changed one is sent.
  for (const char* group : {"inputs", "outputs"}) {
    Json names = Json::array();
    for (int n = 1; n <= 4; ++n) names.push_back(b.device->ports()[group][std::to_string(n)]["name"]);
    b.device->settings()["name"][group] = names;
  }
  b.device->portNameGap = std::chrono::milliseconds(1);

  ASSERT_TRUE(b.page->menuButton());
  ASSERT_TRUE(pickMenu(b.page.data(), "Input/Output Setup"));
  EXPECT_EQ(menuTexts(b.page->menu()), (QStringList{"Input/Output Setup", "Preset Names", "Load Preset", "Save Preset"}));
  auto* ports = qobject_cast<PortNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(ports);
  // Outputs first, then inputs: field 4 is input 1.
  ASSERT_EQ(ports->fields().size(), 8);
  ports->fields()[4]->edit()->setText("Stage");
  Q_EMIT ports->fields()[4]->edited("Stage");
  ports->saveButton()->click();
  ASSERT_TRUE(b.fake.waitForRequests(1));
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); })) << "a successful save closes the editor";
  EXPECT_EQ(b.sent(), (QStringList{"input.set #name input0 str=Stage"}));
  EXPECT_EQ(b.device->ports()["inputs"]["1"]["name"], "Stage");
  DeviceItem stored;
  test::run(DeviceData::getAllDevice());
  for (const DeviceItem& r : DeviceData::allDevices())
    if (r.id == record.id) stored = r;
  EXPECT_EQ(jsonDecode(stored.portnamelist)["inputs"]["1"]["name"], "Stage");

  // The load dialog runs the page's own load for the chosen row (from 0).
  ASSERT_TRUE(pickMenu(b.page.data(), "Load Preset"));
  auto* load = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(load);
  EXPECT_EQ(load->titleText(), "Load App Preset");
  ASSERT_EQ(load->rows().size(), 8);
  load->rows()[2]->click();
  load->actionButton()->click();
  ASSERT_TRUE(b.fake.waitForRequests(2));
  EXPECT_EQ(b.sent().last(), "preset.set #preset scene2 exe=2");
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); }));
  DeviceData::resetForTests();
  SecretStore::resetCache();
}

}  // namespace pages_test

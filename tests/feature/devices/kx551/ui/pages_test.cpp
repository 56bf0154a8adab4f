// The KX-551 pages, clicked offscreen against the loopback matrix: the page's
// own driver built from the record, the routing, audio and CEC lines of the
// tabs, the presets and names of the menu, the lifecycle and the demo.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "fakes/web_matrix_fake.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx551/ui/audio_page.h"
#include "feature/devices/kx551/ui/cec_page.h"
#include "feature/devices/kx551/ui/main_page.h"
#include "feature/devices/kx551/ui/video_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::kx551;

namespace pages_test {

namespace kx551_ui_test {

DeviceItem record(const QString& address) {
  DeviceItem item;
  item.id = 55;
  item.kxId = QStringLiteral("551");
  item.tag = QStringLiteral("Meeting room matrix");
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("admin");
  return item;
}

struct Bench {
  explicit Bench(const char* address, DeviceItem item = {}) : fake(QString::fromLatin1(address)) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](DeviceItem r, bool) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    });
    listening = fake.listen();
    if (item.ipaddr.isEmpty()) item = record(QString::fromLatin1(address));
    if (item.ipaddr != QLatin1String(kDemoAddress)) {
      const LoginOutcome outcome = test::run(loginSwitch(item));
      result = outcome.result;
      loggedIn = outcome.device;
      if (result != ConnResult::success) return;
    }
    nav = std::make_unique<Navigator>();
    nav->resize(QSize(720, 640));
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    page->controller()->recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    QObject::connect(page->context(), &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
    RouteArgs args;
    args.deviceItem = item;
    args.device = loggedIn;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx551 page"));
    device = page->controller()->device();
  }
  ~Bench() {
    nav.reset();
    PageLifecycle::setRecordSaver({});
  }
  void poll() {
    test::run(device->readAllSettings());
    device->refresh.increment();
  }
  template <typename T>
  T* tab() {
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
  QStringList sent(const char* path) { return fake.commands[QLatin1String(path)]; }
  bool sentReach(const char* path, int count) {
    return test::waitUntil([&] { return fake.commands[QLatin1String(path)].size() >= count; });
  }

  test::FakeAppShell shell;
  test::WebMatrixFake fake;
  bool listening = false;
  ConnResult result = ConnResult::failed;
  DriverPtr loggedIn;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  DevicePtr device;
  QList<DeviceItem> saved;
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

}  // namespace kx551_ui_test
using namespace kx551_ui_test;

TEST(Kx551Pages, ARefusedLoginOpensNothing) {
  DeviceItem wrong = record(QStringLiteral("127.0.151.10"));
  wrong.password = QStringLiteral("nope");
  Bench b("127.0.151.10", wrong);
  ASSERT_TRUE(b.listening);
  EXPECT_EQ(b.result, ConnResult::nameOrPassError);
  EXPECT_FALSE(b.page);
}

TEST(Kx551Pages, TheVideoTabShowsTheStoredMapsFirstAndRoutesAnOutput) {
  DeviceItem item = record(QStringLiteral("127.0.151.11"));
  Json ports = defaultPorts();
  ports["outputs"]["1"]["name"] = "Stored projector";
  item.portnamelist = jsonEncode(ports);
  Json stored = defaultSettings();
  stored["received"]["2"]["VO:2"]["IN"] = 9;
  item.savemodelist = jsonEncode(stored);
  Bench b("127.0.151.11", item);
  ASSERT_TRUE(b.listening);
  ASSERT_EQ(b.result, ConnResult::success);
  ASSERT_TRUE(b.page);
  EXPECT_NE(std::static_pointer_cast<DeviceDriver>(b.device), b.loggedIn) << "a driver of its own for the visit";
  EXPECT_EQ(b.page->windowTitle(), "Meeting room matrix");
  auto* video = b.tab<VideoPage>();
  ASSERT_TRUE(video);
  ASSERT_EQ(video->choosers().size(), 8);
  EXPECT_EQ(video->choosers()[1]->currentIndex(), -1);
  EXPECT_EQ(video->choosers()[1]->placeholderText(), "test") << "9 matches no input";
  EXPECT_EQ(video->choosers()[0]->currentText(), "Input1") << "names from the record before any poll";

  b.fake.routing[3] = 6;
  ASSERT_TRUE(b.afterRedraw(video, [&] { b.poll(); }));
  EXPECT_EQ(video->choosers()[0]->currentText(), "HDMI IN1");
  EXPECT_EQ(video->choosers()[3]->currentText(), "HDMI IN6");

  ASSERT_TRUE(b.afterRedraw(video, [&] { Q_EMIT video->choosers()[2]->activated(4); }));
  EXPECT_EQ(routedInput(b.device->settings(), 3), 5) << "shown before the device answers";
  ASSERT_TRUE(b.sentReach("video.set", 1));
  EXPECT_EQ(b.sent("video.set"), QStringList{"video_d out3 matrix=5"});
  EXPECT_EQ(b.fake.routing[2], 5);
  EXPECT_EQ(video->actions()->lastCommand(), "#video_d out3 matrix=5");
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));
}

TEST(Kx551Pages, OutputNamesUseTwoLinesOfTheirRowBeforeTheyAreCut) {
  DeviceItem item = record(QString::fromLatin1(kDemoAddress));
  Json ports = defaultPorts();
  const QString twoLines = QStringLiteral("Overflow room display beside the main hall");
  const QString tooLong = QStringLiteral(
      "Overflow room display beside the main hall entrance, fed from the rack in the basement corridor");
  ports["outputs"]["7"]["name"] = twoLines.toStdString();
  ports["outputs"]["8"]["name"] = tooLong.toStdString();
  item.portnamelist = jsonEncode(ports);
  Bench b("127.0.151.17", item);
  ASSERT_TRUE(b.page);
  b.nav->resize(QSize(600, 640));
  auto* video = b.tab<VideoPage>();
  ASSERT_TRUE(video);
  // A redraw builds the rows anew: look the labels up each time.
  const auto name = [&](int n) { return video->findChild<QLabel*>(QStringLiteral("kx551OutputName%1").arg(n)); };
  const auto shown = [&](int n) { return name(n) ? name(n)->text() : QString(); };
  // The row settles after the resize; the name follows the width it is given.
  EXPECT_TRUE(test::waitUntil([&] {
    return shown(7).count(QLatin1Char('\n')) == 1 && QString(shown(7)).replace(QLatin1Char('\n'), QLatin1Char(' ')) == twoLines;
  }))
      << shown(7).toStdString();
  EXPECT_EQ(shown(7).count(QLatin1Char('\n')), 1) << "wider than its row: on two lines";
  EXPECT_EQ(shown(8).count(QLatin1Char('\n')), 1);
  EXPECT_TRUE(shown(8).endsWith(QChar(0x2026))) << shown(8).toStdString();
  ASSERT_TRUE(name(8));
  EXPECT_EQ(name(8)->toolTip(), tooLong);
  EXPECT_TRUE(test::waitUntil([&] { return name(8) && name(8)->height() >= 2 * name(8)->fontMetrics().lineSpacing(); }))
      << "both lines stand in the row";
}

TEST(Kx551Pages, AudioAndCecTabsSendTheirLines) {
  Bench b("127.0.151.12");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.page);
  b.poll();
  b.page->tabButtons()[1]->click();
  auto* audio = b.tab<AudioPage>();
  ASSERT_TRUE(audio);
  EXPECT_TRUE(audio->inputButtons(0)[1]->isChecked()) << "HDMI";
  EXPECT_TRUE(audio->outputButtons(0)[0]->isChecked());

  ASSERT_TRUE(b.afterRedraw(audio, [&] { audio->inputButtons(1)[2]->click(); }));
  EXPECT_FALSE(audio->inputButtons(1)[1]->isChecked());
  EXPECT_TRUE(audio->inputButtons(1)[2]->isChecked());
  ASSERT_TRUE(b.sentReach("audio.set", 1));
  // The selected button again sends its value again; an output button flips.
  audio->inputButtons(1)[2]->click();
  ASSERT_TRUE(b.sentReach("audio.set", 2));
  ASSERT_TRUE(b.afterRedraw(audio, [&] { audio->outputButtons(3)[1]->click(); }));
  EXPECT_FALSE(audio->outputButtons(3)[1]->isChecked());
  ASSERT_TRUE(b.sentReach("audio.set", 3));
  audio->outputButtons(3)[1]->click();
  ASSERT_TRUE(b.sentReach("audio.set", 4));
  EXPECT_EQ(b.sent("audio.set"), (QStringList{"audio_d in2 enc=2", "audio_d in2 enc=2", "audio_d out4 spdif=0",
                                              "audio_d out4 spdif=1"}));
  EXPECT_EQ(b.fake.audioIn[1], 2);
  EXPECT_EQ(b.fake.spdif[3], 1);

  b.page->tabButtons()[2]->click();
  auto* cec = b.tab<CECPage>();
  ASSERT_TRUE(cec);
  EXPECT_EQ(cec->buttons(0)[0]->toolTip(), "Turn On");
  EXPECT_EQ(cec->buttons(1)[1]->toolTip(), "Turn Off");
  // The power icons: green to turn on, red to turn off.
  auto holds = [](QToolButton* b, const QColor& colour) {
    const QImage image = b->icon().pixmap(b->iconSize()).toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).alpha() == 255 && image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    return false;
  };
  EXPECT_TRUE(holds(cec->buttons(0)[0], theme::kOnline));
  EXPECT_TRUE(holds(cec->buttons(0)[1], theme::kRed));
  cec->buttons(0)[0]->click();
  ASSERT_TRUE(b.sentReach("cec.set", 1));
  cec->buttons(1)[1]->click();
  ASSERT_TRUE(b.sentReach("cec.set", 2));
  EXPECT_EQ(b.sent("cec.set"), (QStringList{"cec tv0 onoff=1", "cec tv1 onoff=0"}));
  EXPECT_EQ(b.fake.cec[0], 1);
  EXPECT_EQ(b.device->time.isNull(), false) << "the CEC tab's own timer runs";
}

TEST(Kx551Pages, MenuSavesLoadsAndReportsAFailedPreset) {
  Bench b("127.0.151.13");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.page);
  b.poll();
  ASSERT_TRUE(pickMenu(b.page.data(), "Save Preset"));
  QStringList texts;
  for (QAction* a : b.page->menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Product Manual", "Input/Output Setup", "App Presets", "Save Preset", "Load Preset"}));
  auto* save = qobject_cast<SaveModeModal*>(b.page->openDialog());
  ASSERT_TRUE(save);
  ASSERT_EQ(save->rows().size(), 8);
  EXPECT_EQ(save->rows()[2]->text(), "Group 3");
  save->rows()[2]->click();
  save->actionButton()->click();
  ASSERT_TRUE(b.sentReach("video.set", 1));
  ASSERT_TRUE(test::waitUntil([&] { return b.messages.contains("Preset saved"); }));
  EXPECT_EQ(b.sent("video.set"), QStringList{"group3 exe=1"});

  b.fake.routing[0] = 8;
  ASSERT_TRUE(pickMenu(b.page.data(), "Load Preset"));
  auto* load = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(load);
  load->rows()[2]->click();
  load->actionButton()->click();
  ASSERT_TRUE(b.sentReach("video.set", 2));
  ASSERT_TRUE(test::waitUntil([&] { return b.messages.contains("Preset loaded"); }));
  EXPECT_EQ(b.sent("video.set").last(), "group3 exe=2");
  EXPECT_EQ(b.fake.routing[0], 1) << "the stored routing came back";

  b.fake.commandStatus = 500;
  ASSERT_TRUE(pickMenu(b.page.data(), "Load Preset"));
  load = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(load);
  load->actionButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return b.messages.contains("Communication error"); }));
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));
}

TEST(Kx551Pages, PortNamesAreSentByTheDialogAndAgainByThePage) {
  test::TempAppDirs dirs;
  DeviceData::resetForTests();
  SecretStore::resetCache();
  Bench b("127.0.151.14");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.page);
  test::run(DeviceData::initDatabase());
  DeviceItem stored = b.device->item;
  ASSERT_TRUE(test::run(DeviceData::insertDevice(stored)));
  b.device->item.id = stored.id;
  b.poll();
  ASSERT_TRUE(pickMenu(b.page.data(), "Input/Output Setup"));
  auto* ports = qobject_cast<PortNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(ports);
  EXPECT_TRUE(b.device->pauseTimer);
  ASSERT_EQ(ports->fields().size(), 16);
  // Outputs first, then inputs: field 8 is input 1.
  ports->fields()[8]->edit()->setText("Lectern");
  Q_EMIT ports->fields()[8]->edited("Lectern");
  ports->saveButton()->click();
  // The page holds the poll until its step is over, its own send included.
  ASSERT_TRUE(test::waitUntil([&] { return b.fake.bodies.size() >= 2 && !b.page->openDialog() && !b.device->pauseTimer; }));
  ASSERT_EQ(b.fake.bodies.size(), 2) << "the editor's write, then the page's";
  EXPECT_TRUE(b.fake.bodies[0].startsWith("#port in1 name=Lectern#port in2 name=HDMI IN2"));
  EXPECT_EQ(b.fake.bodies[1], b.fake.bodies[0]);
  EXPECT_EQ(b.fake.inputNames[0], "Lectern");
  EXPECT_EQ(b.messages.count("Command sent"), 2);

  ASSERT_TRUE(pickMenu(b.page.data(), "App Presets"));
  auto* presets = qobject_cast<ModeNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(presets);
  ASSERT_FALSE(presets->fields().isEmpty());
  presets->fields()[0]->edit()->setText("Lecture");
  Q_EMIT presets->fields()[0]->edited("Lecture");
  presets->saveButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && !b.device->pauseTimer; }));
  EXPECT_EQ(b.device->modes()["1"]["name"], "Lecture");
  DeviceData::resetForTests();
  SecretStore::resetCache();
}

TEST(Kx551Pages, GoingInactiveSavesTheRecordAndResumingLogsInFirst) {
  Bench b("127.0.151.15");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.page);
  b.poll();
  QSignalSpy handled(b.page->controller(), &MainPageController::lifecycleHandled);
  AppLifecycle::instance().notify(AppLifecycleState::inactive);
  ASSERT_TRUE(test::waitUntil([&] { return handled.size() == 1; }));
  EXPECT_TRUE(b.device->time.isNull());
  ASSERT_EQ(b.saved.size(), 1);
  EXPECT_EQ(jsonDecode(b.saved[0].portnamelist)["inputs"]["1"]["name"], "HDMI IN1");
  b.fake.clearLog();
  AppLifecycle::instance().notify(AppLifecycleState::resumed);
  ASSERT_TRUE(test::waitUntil([&] { return handled.size() == 2; }));
  ASSERT_FALSE(b.fake.log().isEmpty());
  EXPECT_EQ(b.fake.log()[0].what, "GET /all_dat.get");
  EXPECT_FALSE(b.device->time.isNull()) << "the poll runs again";
}

TEST(Kx551Pages, TheDemoSendsNothingSavesNothingAndShowsEveryChange) {
  Bench b("127.0.151.16", record(QString::fromLatin1(kDemoAddress)));
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.page);
  auto* video = b.tab<VideoPage>();
  ASSERT_TRUE(video);
  ASSERT_TRUE(b.afterRedraw(video, [&] { Q_EMIT video->choosers()[0]->activated(7); }));
  EXPECT_EQ(video->choosers()[0]->currentIndex(), 7);
  ASSERT_TRUE(pickMenu(b.page.data(), "Save Preset"));
  auto* save = qobject_cast<SaveModeModal*>(b.page->openDialog());
  ASSERT_TRUE(save);
  save->actionButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return b.messages.contains("Preset saved"); }));
  startDetached(b.nav->pop(), QStringLiteral("close"));
  ASSERT_TRUE(test::waitUntil([&] { return !b.page || b.page->controller()->disposed(); }));
  EXPECT_TRUE(b.device->time.isNull());
  EXPECT_TRUE(b.fake.log().isEmpty());
  EXPECT_TRUE(b.saved.isEmpty());
}

}  // namespace pages_test

// The KX-579 pages, clicked offscreen against the loopback matrix: the
// dispatch's login, the routes of the IO list, the user presets, the
// catalogue's Apply with and without a wall input, and the menu's names and
// presets.
#include <QAction>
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
#include "common/login_switch.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx579/ui/main_page.h"
#include "feature/devices/kx579/ui/video_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::kx579;
using Fake = test::SxMatrixFake;

namespace pages_test {

namespace kx579_ui_test {

DeviceItem record(const QString& address, const char* password = "admin") {
  DeviceItem item;
  item.id = 57;
  item.kxId = QStringLiteral("579");
  item.tag = QStringLiteral("Wall matrix");
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QString::fromLatin1(password);
  return item;
}

struct Bench {
  explicit Bench(const char* address, QSize size = QSize(1000, 640), const char* password = "admin")
      : fake(QString::fromLatin1(address), Fake::Dialect::kx579) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([](DeviceItem, bool) -> QCoro::Task<bool> { co_return true; });
    listening = fake.listen();
    const DeviceItem item = record(QString::fromLatin1(address), password);
    const LoginOutcome outcome = test::run(loginSwitch(item));
    result = outcome.result;
    device = std::dynamic_pointer_cast<Device>(outcome.device);
    if (!device || result != ConnResult::success) return;
    device->passGap = std::chrono::milliseconds(10);
    nav = std::make_unique<Navigator>();
    nav->resize(size);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx579 page"));
    test::waitUntil([&] { return page->videoPage() && page->videoPage()->redraws() > 0; });
    video = page->videoPage();
  }
  ~Bench() {
    nav.reset();
    PageLifecycle::setRecordSaver({});
  }
  void poll() {
    test::run(device->getAllSettings(*device));
    device->parsePorts(device->settings());
    device->modes() = device->parsePresets(device->settings());
    device->refresh.increment();
  }
  template <typename F>
  bool afterRedraw(F action) {
    const int before = video->redraws();
    action();
    return test::waitUntil([&] { return video->redraws() > before; });
  }
  QList<QByteArray> sent() { return fake.bodies[QStringLiteral("video.set")]; }
  bool sentReach(int count) {
    return test::waitUntil([&] { return fake.bodies[QStringLiteral("video.set")].size() >= count; });
  }
  QString o(int n) { return jsonValueText(device->settings()["video.get"]["o" + std::to_string(n)]); }

  test::FakeAppShell shell;
  Fake fake;
  bool listening = false;
  ConnResult result = ConnResult::failed;
  DevicePtr device;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  QPointer<VideoPage> video;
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

}  // namespace kx579_ui_test
using namespace kx579_ui_test;

TEST(Kx579Pages, ARefusedLoginOpensNothing) {
  Bench b("127.0.152.20", QSize(1000, 640), "nope");
  ASSERT_TRUE(b.listening);
  EXPECT_EQ(b.result, ConnResult::nameOrPassError);
  EXPECT_FALSE(b.page);
}

TEST(Kx579Pages, TheIoListRoutesAnOutputAndMarksItsInput) {
  Bench b("127.0.152.21");
  ASSERT_TRUE(b.video);
  EXPECT_EQ(b.page->controller()->device(), b.device) << "the dispatch's logged-in driver";
  EXPECT_EQ(b.page->windowTitle(), "Wall matrix");
  EXPECT_TRUE(b.video->sideBySide()) << "wider than tall";
  ASSERT_TRUE(b.afterRedraw([&] { b.poll(); }));
  ASSERT_EQ(b.video->routeChoosers().size(), 4);
  EXPECT_EQ(b.video->routeChoosers()[1]->currentIndex(), 1);

  ASSERT_TRUE(b.afterRedraw([&] { Q_EMIT b.video->routeChoosers()[1]->activated(2); }));
  EXPECT_EQ(b.o(2), "2");
  EXPECT_EQ(b.device->ports()["outputs"]["2"]["in"], "2");
  ASSERT_TRUE(b.sentReach(1));
  EXPECT_EQ(b.sent(), QList<QByteArray>{"#video_d out2 matrix=3"});
  EXPECT_EQ(b.fake.routing[1], 3);
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));
  QComboBox* row = b.video->routeChoosers()[1];
  EXPECT_EQ(row->itemData(2, Qt::ForegroundRole).value<QColor>(), theme::kPrimary);
  EXPECT_EQ(row->itemData(1, Qt::ForegroundRole).value<QColor>(), theme::kOnSurface);
}

TEST(Kx579Pages, OutputNamesUseTwoLinesOfTheirRowBeforeTheyAreCut) {
  Bench b("127.0.152.27");
  ASSERT_TRUE(b.video);
  const QString twoLines = QStringLiteral("Wall bottom right beside the stage door on the left");
  const QString tooLong = QStringLiteral(
      "Wall bottom right beside the stage door on the left, fed from the second rack in the basement corridor "
      "behind the lighting desk");
  ASSERT_TRUE(b.afterRedraw([&] {
    b.device->ports()["outputs"]["3"]["name"] = twoLines.toStdString();
    b.device->ports()["outputs"]["4"]["name"] = tooLong.toStdString();
    b.device->refresh.increment();
  }));
  // A redraw builds the rows anew: look the labels up each time.
  const auto name = [&](int n) { return b.video->findChild<QLabel*>(QStringLiteral("kx579OutputName%1").arg(n)); };
  const auto shown = [&](int n) { return name(n) ? name(n)->text() : QString(); };
  EXPECT_TRUE(test::waitUntil([&] {
    return shown(3).count(QLatin1Char('\n')) == 1 && QString(shown(3)).replace(QLatin1Char('\n'), QLatin1Char(' ')) == twoLines;
  }))
      << shown(3).toStdString();
  EXPECT_EQ(shown(3).count(QLatin1Char('\n')), 1) << "wider than its row: on two lines";
  EXPECT_EQ(shown(4).count(QLatin1Char('\n')), 1);
  EXPECT_TRUE(shown(4).endsWith(QChar(0x2026))) << shown(4).toStdString();
  ASSERT_TRUE(name(4));
  EXPECT_EQ(name(4)->toolTip(), tooLong);
}

// The user-preset buttons are 100 by 50 and one line: a name is cut only
// where it is wider than the button inside its padding.
TEST(Kx579Pages, UserPresetNamesUseTheWholeButton) {
  Bench b("127.0.152.28");
  ASSERT_TRUE(b.video);
  const QStringList names{QStringLiteral("Quad view"), QStringLiteral("Film night"), QStringLiteral("Lecture"),
                          QStringLiteral("Conference mode"), QStringLiteral("Presenter mode"), QStringLiteral("Video wall 1+3"),
                          QStringLiteral("Videowall 2+2"), QStringLiteral("A rather long preset name")};
  ASSERT_TRUE(b.afterRedraw([&] {
    for (int p = 0; p < names.size(); ++p) b.device->modes()[std::to_string(p + 1)]["name"] = names[p].toStdString();
    b.device->refresh.increment();
  }));
  ASSERT_EQ(b.video->userButtons().size(), 8);
  for (int p = 0; p < names.size(); ++p) {
    QPushButton* button = b.video->userButtons()[p];
    const int width = button->fontMetrics().horizontalAdvance(names[p]);
    SCOPED_TRACE(names[p].toStdString() + " " + std::to_string(width));
    EXPECT_EQ(button->toolTip(), names[p]);
    if (width <= 100 - 2 * 6) EXPECT_EQ(button->text(), names[p]);
    else EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
  }
}

TEST(Kx579Pages, ATallScreenStacksThePanels) {
  Bench b("127.0.152.22", QSize(480, 800));
  ASSERT_TRUE(b.video);
  EXPECT_TRUE(test::waitUntil([&] { return !b.video->sideBySide(); }));
}

TEST(Kx579Pages, UserPresetsRecallAndTheCatalogueApplies) {
  Bench b("127.0.152.23");
  ASSERT_TRUE(b.video);
  b.poll();
  EXPECT_TRUE(b.video->detailsText()) << "no category yet: the details show";
  EXPECT_EQ(b.video->detailsText()->text(), "Select a preset for details");
  ASSERT_EQ(b.video->userButtons().size(), 8);
  ASSERT_TRUE(b.afterRedraw([&] { b.video->userButtons()[3]->click(); }));
  ASSERT_TRUE(b.sentReach(1));
  EXPECT_EQ(b.sent()[0], "#preset:4 exe=0");
  EXPECT_TRUE(b.video->userButtons()[3]->styleSheet().contains(theme::kPrimary.name()));
  EXPECT_FALSE(b.video->detailsText()) << "no details under User";

  // Matrix "2" without an input: every output to input 2.
  ASSERT_TRUE(b.afterRedraw([&] { b.video->tabButtons()[1]->click(); }));
  ASSERT_EQ(b.video->presetRows().size(), 5);
  EXPECT_EQ(b.video->presetRows()[2]->accessibleName(), "2. All > Input 2");
  ASSERT_TRUE(b.afterRedraw([&] { b.video->presetRows()[2]->click(); }));
  ASSERT_TRUE(b.video->applyButton());
  EXPECT_FALSE(b.video->wallInput()) << "the input choice is the walls' only";
  b.video->applyButton()->click();
  ASSERT_TRUE(b.sentReach(2));
  EXPECT_EQ(b.sent()[1], "#mode:2");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(b.o(n), "1");
  EXPECT_EQ(b.fake.routing, (QList<int>{2, 2, 2, 2}));
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer && !b.video->applyButton(); }));
  EXPECT_EQ(b.video->detailsText()->text(), "Select a preset for details") << "the category stays";

  // Wall "7" (0x0x) with input 3: outputs 1 and 3 to input 3, 2 and 4 kept.
  b.device->settings()["video.get"]["o2"] = "0";
  b.device->settings()["video.get"]["o4"] = "3";
  ASSERT_TRUE(b.afterRedraw([&] { b.video->tabButtons()[2]->click(); }));
  ASSERT_EQ(b.video->presetRows().size(), 20);
  ASSERT_TRUE(b.afterRedraw([&] { b.video->presetRows()[2]->click(); }));
  // Only the title's box turns blue; the number before it stays on the page.
  auto titleBox = [&](int i) { return b.video->presetRows()[i]->findChild<QLabel*>(QStringLiteral("kx579PresetTitle")); };
  ASSERT_TRUE(titleBox(2) && titleBox(7));
  EXPECT_EQ(titleBox(2)->text(), "2x1");
  EXPECT_TRUE(titleBox(2)->styleSheet().contains(theme::kPrimary.name()));
  EXPECT_FALSE(titleBox(7)->styleSheet().contains(theme::kPrimary.name()));
  EXPECT_FALSE(b.video->presetRows()[2]->styleSheet().contains(theme::kPrimary.name()));
  ASSERT_TRUE(b.video->wallInput());
  EXPECT_EQ(b.video->wallInput()->placeholderText(), "Default");
  ASSERT_TRUE(b.afterRedraw([&] { Q_EMIT b.video->wallInput()->activated(2); }));
  b.video->applyButton()->click();
  ASSERT_TRUE(b.sentReach(3));
  EXPECT_EQ(b.sent()[2], "#mode:7#video_d out1 matrix=3#video_d out2 matrix=1#video_d out3 matrix=3#video_d out4 matrix=4");
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));

  // Another tab clears the choice; Clear hides it and leaves no Apply.
  ASSERT_TRUE(b.afterRedraw([&] { b.video->presetRows()[4]->click(); }));
  ASSERT_TRUE(b.afterRedraw([&] { Q_EMIT b.video->wallInput()->activated(0); }));
  ASSERT_TRUE(b.afterRedraw([&] { b.video->tabButtons()[3]->click(); }));
  EXPECT_FALSE(b.video->logic()->selection().preset);
  EXPECT_FALSE(b.video->logic()->selection().input);
  ASSERT_TRUE(b.afterRedraw([&] { b.video->presetRows()[0]->click(); }));
  b.video->applyButton()->click();
  ASSERT_TRUE(b.sentReach(4));
  EXPECT_EQ(b.sent()[3], "#mode:25") << "no pattern: no route changes";
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));
  ASSERT_TRUE(b.afterRedraw([&] { b.video->presetRows()[1]->click(); }));
  ASSERT_TRUE(b.afterRedraw([&] { b.video->clearButton()->click(); }));
  EXPECT_FALSE(b.video->applyButton());
}

TEST(Kx579Pages, MenuRenamesTwiceAndSendsPresetLines) {
  test::TempAppDirs dirs;
  DeviceData::resetForTests();
  SecretStore::resetCache();
  Bench b("127.0.152.24");
  ASSERT_TRUE(b.page);
  test::run(DeviceData::initDatabase());
  DeviceItem stored = b.device->item;
  ASSERT_TRUE(test::run(DeviceData::insertDevice(stored)));
  b.device->item.id = stored.id;
  b.poll();
  ASSERT_TRUE(pickMenu(b.page.data(), "Input/Output Setup"));
  QStringList texts;
  for (QAction* a : b.page->menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Product Manual", "Input/Output Setup", "App Presets", "Save Preset", "Load Preset"}));
  auto* ports = qobject_cast<PortNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(ports);
  ASSERT_EQ(ports->fields().size(), 8);
  // Outputs first, then inputs: field 4 is input 1.
  ports->fields()[4]->edit()->setText("Lectern");
  Q_EMIT ports->fields()[4]->edited("Lectern");
  ports->saveButton()->click();
  // The editor's write, then the page's own of the same names.
  ASSERT_TRUE(b.sentReach(2));
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && !b.device->pauseTimer; }));
  ASSERT_EQ(b.sent().size(), 2);
  EXPECT_TRUE(b.sent()[0].startsWith("#port in1 name=Lectern"));
  EXPECT_EQ(b.sent()[1], b.sent()[0]);
  EXPECT_EQ(b.fake.inputNames[0], "Lectern");

  ASSERT_TRUE(pickMenu(b.page.data(), "App Presets"));
  auto* presets = qobject_cast<ModeNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(presets);
  ASSERT_FALSE(presets->fields().isEmpty());
  presets->fields()[0]->edit()->setText("Lecture");
  Q_EMIT presets->fields()[0]->edited("Lecture");
  presets->saveButton()->click();
  ASSERT_TRUE(b.sentReach(4));
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && !b.device->pauseTimer; }));
  ASSERT_EQ(b.sent().size(), 4) << "the preset rename from the editor and from the page";
  EXPECT_EQ(b.sent()[2], "#preset:1 name=Lecture");
  EXPECT_EQ(b.sent()[3], "#preset:1 name=Lecture");
  EXPECT_EQ(b.device->modes()["1"]["name"], "Lecture");

  ASSERT_TRUE(pickMenu(b.page.data(), "Save Preset"));
  auto* save = qobject_cast<SaveModeModal*>(b.page->openDialog());
  ASSERT_TRUE(save);
  save->rows()[7]->click();
  save->actionButton()->click();
  const int before = static_cast<int>(b.sent().size());
  ASSERT_TRUE(b.sentReach(before + 1));
  EXPECT_EQ(b.sent().last(), "#preset:8 exe=1");
  ASSERT_TRUE(pickMenu(b.page.data(), "Load Preset"));
  auto* load = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(load);
  load->actionButton()->click();
  ASSERT_TRUE(b.sentReach(before + 2));
  EXPECT_EQ(b.sent().last(), "#preset:1 exe=0");
  DeviceData::resetForTests();
  SecretStore::resetCache();
}

}  // namespace pages_test

// Road tests of the small Sx matrices: each stored matrix opened from its
// home tile in the real window against its loopback fake, refused and then
// accepted at login, and driven through its pages and dialogs as a user
// would, the fake's state showing what arrived.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/family_road.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "app/home_list_tap.h"
#include "fakes/scene_processor_fake.h"
#include "fakes/sx_matrix_fake.h"
#include "fakes/web_matrix_fake.h"
#include "feature/devices/kx332/ui/main_page.h"
#include "feature/devices/kx435/device.h"
#include "feature/devices/kx435/ui/main_page.h"
#include "feature/devices/kx435/ui/routing_page.h"
#include "widgets/theme.h"
#include "feature/devices/kx503/ui/main_page.h"
#include "feature/devices/kx586/ui/main_page.h"
#include "feature/devices/kx702/ui/main_page.h"
#include "feature/devices/kx990/ui/main_page.h"
#include "feature/devices/kx990/ui/matrix_page.h"
#include "widgets/page_controls/chip_routing_page.h"
#include "widgets/page_controls/generic_chip.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/sx_matrix/loading_dialog.h"
#include "widgets/sx_matrix/pages.h"
#include "widgets/sx_matrix/presets_modal.h"

using namespace brelo;
using namespace brelo::test;
using namespace std::chrono_literals;
using Fake = SxMatrixFake;

namespace road_matrix_test {

namespace road_matrix_test {

// The page inside the route guard, once the navigator shows it.
template <typename P>
P* shownPage(MainWindow& window) {
  P* page = nullptr;
  waitUntil([&] {
    auto* shell = qobject_cast<DeviceRouteShell*>(window.navigator()->currentPage());
    return shell && (page = qobject_cast<P*>(shell->child()));
  });
  return page;
}

template <typename T>
T* openDialogOf(FamilyMainPage* page) {
  T* d = nullptr;
  waitUntil([&] { return (d = qobject_cast<T*>(page->openDialog())) != nullptr; });
  return d;
}

template <typename T>
T* tabOf(FamilyMainPage* page) {
  T* t = nullptr;
  waitUntil([&] { return (t = qobject_cast<T*>(page->shownTab())) != nullptr && t->redraws() > 0; });
  return t;
}

}  // namespace road_matrix_test
using namespace road_matrix_test;

class MatrixRoad : public FamilyRoad {
 protected:
  // A refused tap keeps the home page; the next one, with the right password, opens `route`.
  template <typename P>
  P* openRefusedThenAccepted(Fake& fake, const DeviceItem& d, const char* route) {
    fake.login.password = QStringLiteral("other");
    openWindow();
    EXPECT_FALSE(tapHomeTile(window(), d.tag, QStringLiteral("/")));
    EXPECT_TRUE(waitUntil([&] { return fake.logins == 1; }));
    EXPECT_EQ(window().currentRouteName(), QStringLiteral("/"));
    fake.login.password = QStringLiteral("admin");
    tapHomeTile(window(), d.tag, QLatin1String(route));
    P* page = shownPage<P>(window());
    EXPECT_EQ(fake.logins, 2);
    return page;
  }
};

TEST_F(MatrixRoad, ASixteenPortMatrixRoutesRenamesSetsEdidAndAudioAndReplaysAnAppPreset) {
  Fake fake(QStringLiteral("127.0.234.10"), Fake::Dialect::kx586);
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("586", QStringLiteral("Hall matrix"), fake.address());
  auto* page = openRefusedThenAccepted<kx586::MainPage>(fake, d, "/MainPageKX586");
  ASSERT_TRUE(page);
  page->device()->changeHold = 20ms;

  auto* video = tabOf<sx_matrix::VideoPage>(page);
  ASSERT_TRUE(video);
  Q_EMIT qobject_cast<QComboBox*>(video->row(4).value(1))->activated(6);
  ASSERT_TRUE(waitUntil([&] { return fake.routing[4] == 7; }));

  click(page->tabButtons()[1]);
  auto* audio = tabOf<sx_matrix::AudioPage>(page);
  ASSERT_TRUE(audio);
  qobject_cast<QCheckBox*>(audio->row(0).value(2))->click();
  ASSERT_TRUE(waitUntil([&] { return fake.audio["hdmi_onoff"].value(0) == 0; }));

  click(page->tabButtons()[2]);
  auto* input = tabOf<sx_matrix::InputPage>(page);
  ASSERT_TRUE(input);
  Q_EMIT qobject_cast<QComboBox*>(input->row(1).value(2))->activated(8);
  ASSERT_TRUE(waitUntil([&] { return fake.edids[1] == 8; }));

  page->handleMenu(sx_matrix::BinaryMenu::portInfo);
  auto* ports = openDialogOf<PortNameChangeModal>(page);
  ASSERT_TRUE(ports);
  // Outputs come first in the editor: field 16 is input 1.
  ports->controller().setText(16, QStringLiteral("Stage"));
  click(ports->saveButton());
  ASSERT_TRUE(waitUntil([&] { return fake.inputNames[0] == QLatin1String("Stage"); }, 8s));

  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));
  page->handleMenu(sx_matrix::BinaryMenu::devicePresets);
  auto* presets = openDialogOf<sx_matrix::PresetsModal>(page);
  ASSERT_TRUE(presets);
  presets->setConfirm([](QString) -> QCoro::Task<bool> { co_return true; });
  presets->nameField(1)->setText(QStringLiteral("Lecture"));
  Q_EMIT presets->nameField(1)->editingFinished();
  ASSERT_TRUE(waitUntil([&] { return fake.presetNames[1] == QLatin1String("Lecture"); }));
  click(presets->saveButton(1));
  ASSERT_TRUE(waitUntil([&] { return fake.presets.count(1) == 1 && !page->openDialog(); }));
  fake.routing[4] = 1;
  page->handleMenu(sx_matrix::BinaryMenu::devicePresets);
  presets = openDialogOf<sx_matrix::PresetsModal>(page);
  ASSERT_TRUE(presets);
  click(presets->loadButton(1));
  ASSERT_TRUE(waitUntil([&] { return fake.recalls == 1 && fake.routing[4] == 7; }));

  // An app preset of the routing as it stands, replayed one output at a time; a cancel stops it.
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));
  page->setLoadingPeriod(40ms);
  page->handleMenu(sx_matrix::BinaryMenu::appPresets);
  presets = openDialogOf<sx_matrix::PresetsModal>(page);
  ASSERT_TRUE(presets);
  presets->setConfirm([](QString) -> QCoro::Task<bool> { co_return true; });
  click(presets->saveButton(0));
  ASSERT_TRUE(waitUntil([&] { return page->device()->modes()["9"]["data"].is_string(); }));
  click(presets->loadButton(0));
  auto* overlay = openDialogOf<sx_matrix::LoadingDialog>(page);
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(waitUntil([&] { return overlay->greenDots() >= 2; }));
  click(overlay->cancelButton());
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));
  const QStringList replayed = fake.commands[QStringLiteral("video_set")].mid(1);
  ASSERT_GE(replayed.size(), 2);
  EXPECT_LT(replayed.size(), 16) << "the cancel stopped the replay";
  EXPECT_EQ(replayed[0], QStringLiteral("video_d out0 source=0"));
  EXPECT_EQ(replayed[1], QStringLiteral("video_d out1 source=1"));
  leave();
  EXPECT_TRUE(waitUntil([&] { return reloaded(d.id).portnamelist.contains(QStringLiteral("Stage")); }));
}

TEST_F(MatrixRoad, TheSixteenPortMatrixWithArcOpensAndSwitchesArc) {
  Fake fake(QStringLiteral("127.0.234.20"), Fake::Dialect::kx586);
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("503", QStringLiteral("Bar matrix"), fake.address());
  auto* page = openRefusedThenAccepted<kx503::MainPage>(fake, d, "/MainPageKX503");
  ASSERT_TRUE(page);
  click(page->tabButtons()[1]);
  auto* audio = tabOf<sx_matrix::AudioPage>(page);
  ASSERT_TRUE(audio);
  ASSERT_EQ(audio->row(2).size(), 5);
  qobject_cast<QCheckBox*>(audio->row(2).value(4))->click();
  ASSERT_TRUE(waitUntil([&] { return fake.audio["onoff_arc"].value(2) == 1; }));
  EXPECT_EQ(fake.commands[QStringLiteral("output.set")], QStringList{"audio_d out2 onoff_arc=1"});
  leave();
}

TEST_F(MatrixRoad, AFourByEightMatrixRoutesSwitchesPocAndNamesItsPortsAndPresets) {
  Fake fake(QStringLiteral("127.0.234.30"), Fake::Dialect::kx435);
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("435", QStringLiteral("Meeting matrix"), fake.address());
  auto* page = openRefusedThenAccepted<kx435::MainPage>(fake, d, "/MainPageKX435");
  ASSERT_TRUE(page);
  auto* routing = tabOf<kx435::RoutingPage>(page);
  ASSERT_TRUE(routing);
  ASSERT_EQ(routing->rowCount(), 4);
  // "On" outlined green, "Off" red; the inputs centred in the source list.
  auto* poc = qobject_cast<kx435::POCControls*>(routing->row(0).value(1));
  ASSERT_TRUE(poc);
  EXPECT_TRUE(poc->onButton()->styleSheet().contains(theme::kOnline.name()));
  EXPECT_TRUE(poc->offButton()->styleSheet().contains(theme::kRed.name()));
  auto* source = qobject_cast<QComboBox*>(routing->row(0).value(2));
  ASSERT_TRUE(source && source->count() > 0);
  EXPECT_EQ(source->itemData(0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  Q_EMIT qobject_cast<QComboBox*>(routing->row(0).value(2))->activated(1);
  ASSERT_TRUE(waitUntil([&] { return fake.routing[0] == 2; }));
  click(qobject_cast<kx435::POCControls*>(routing->row(2).value(1))->onButton());
  ASSERT_TRUE(waitUntil([&] { return fake.poc[3] == 1; }));

  page->handleMenu(sx_matrix::SmallMenu::portInfo);
  auto* ports = openDialogOf<PortNameChangeModal>(page);
  ASSERT_TRUE(ports);
  // Outputs come first in the editor: field 8 is input 1.
  ports->controller().setText(8, QStringLiteral("Cam"));
  click(ports->saveButton());
  ASSERT_TRUE(waitUntil([&] { return fake.indexedNames[0] == QLatin1String("Cam"); }));
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));

  page->handleMenu(sx_matrix::SmallMenu::modeNameSetup);
  auto* names = openDialogOf<ModeNameChangeModal>(page);
  ASSERT_TRUE(names);
  names->controller().setText(0, QStringLiteral("Talk #1"));
  EXPECT_FALSE(names->controller().validateAll()) << "a name cannot hold #";
  names->controller().setText(0, QStringLiteral("Talk"));
  click(names->saveButton());
  ASSERT_TRUE(waitUntil([&] { return fake.indexedNames[12] == QLatin1String("Talk"); }));
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));

  page->handleMenu(sx_matrix::SmallMenu::saveMode);
  auto* save = openDialogOf<SaveModeModal>(page);
  ASSERT_TRUE(save);
  save->controller().choose(1);
  startDetached(save->controller().press(), QStringLiteral("road save"));
  ASSERT_TRUE(waitUntil([&] { return fake.presets.count(2) == 1; }));
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));
  fake.routing[0] = 4;
  page->handleMenu(sx_matrix::SmallMenu::loadMode);
  auto* load = openDialogOf<LoadModeModal>(page);
  ASSERT_TRUE(load);
  load->controller().choose(1);
  startDetached(load->controller().press(), QStringLiteral("road load"));
  ASSERT_TRUE(waitUntil([&] { return fake.recalls == 1 && fake.routing[0] == 2; }));
  EXPECT_EQ(fake.commands[QStringLiteral("preset.set")], (QStringList{"preset:2 exe=1", "preset:2 exe=0"}));
  leave();
}

TEST_F(MatrixRoad, AFourPortMatrixSendsItsPortAndPresetNamesAndPresets) {
  Fake fake(QStringLiteral("127.0.234.40"), Fake::Dialect::kx702);
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("702", QStringLiteral("Desk matrix"), fake.address());
  auto* page = openRefusedThenAccepted<kx702::MainPage>(fake, d, "/MainPageKX702");
  ASSERT_TRUE(page);
  page->handleMenu(sx_matrix::SmallMenu::portInfo);
  auto* ports = openDialogOf<PortNameChangeModal>(page);
  ASSERT_TRUE(ports);
  ports->controller().setText(4, QStringLiteral("Cam_1"));
  click(ports->saveButton());
  const auto named = [&](const char* name) {
    for (const auto& [index, text] : fake.indexedNames)
      if (text == QLatin1String(name) && index < 8) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil([&] { return named("Cam_1"); })) << QString::fromUtf8(fake.bodies[QStringLiteral("video_set")].join("|")).toStdString();
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));
  page->handleMenu(sx_matrix::SmallMenu::modeNameSetup);
  auto* names = openDialogOf<ModeNameChangeModal>(page);
  ASSERT_TRUE(names);
  names->controller().setText(0, QStringLiteral("Show"));
  click(names->saveButton());
  ASSERT_TRUE(waitUntil([&] { return fake.indexedNames[8] == QLatin1String("Show"); }));
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));
  page->handleMenu(sx_matrix::SmallMenu::saveMode);
  auto* save = openDialogOf<SaveModeModal>(page);
  ASSERT_TRUE(save);
  save->controller().choose(0);
  startDetached(save->controller().press(), QStringLiteral("road save"));
  ASSERT_TRUE(waitUntil([&] { return fake.presets.count(1) == 1; }));
  ASSERT_TRUE(waitUntil([&] { return !page->openDialog(); }));
  page->handleMenu(sx_matrix::SmallMenu::loadMode);
  auto* load = openDialogOf<LoadModeModal>(page);
  ASSERT_TRUE(load);
  EXPECT_EQ(load->titleText(), QStringLiteral("Load Preset"));
  load->controller().choose(0);
  startDetached(load->controller().press(), QStringLiteral("road load"));
  ASSERT_TRUE(waitUntil([&] { return fake.recalls == 1; }));
  leave();
}

TEST_F(MatrixRoad, AnEightPortLgiMatrixRefusesAWrongPasswordThenRoutesWithApply) {
  WebMatrixFake fake(QStringLiteral("127.0.234.50"), WebMatrixFake::Dialect::kx332);
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("332", QStringLiteral("Lobby matrix"), fake.address(0));
  fake.accounts = {{QStringLiteral("admin"), QStringLiteral("other")}};
  openWindow();
  EXPECT_FALSE(tapHomeTile(window(), d.tag, QStringLiteral("/")));
  ASSERT_TRUE(waitUntil([&] { return fake.lgiLogins == 1; }));
  fake.accounts = {{QStringLiteral("admin"), QStringLiteral("admin")}};
  tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX332"));
  auto* page = shownPage<kx332::MainPage>(window());
  ASSERT_TRUE(page);
  ChipRoutingPage* routing = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (routing = qobject_cast<ChipRoutingPage*>(page->shownTab())); }));
  click(routing->inputs()->chips()[2]);
  ASSERT_TRUE(waitUntil([&] { return (routing = qobject_cast<ChipRoutingPage*>(page->shownTab())) != nullptr; }));
  click(routing->outputs()->chips()[5]);
  ASSERT_TRUE(waitUntil([&] { return page->applyButton()->isVisible(); }));
  click(page->applyButton());
  ASSERT_TRUE(waitUntil([&] { return fake.routing[5] == 3; }));
  EXPECT_EQ(fake.lgiCommands.last(), QStringLiteral("@PORT6=3.0"));
  leave();
}

TEST_F(MatrixRoad, AStoredSceneProcessorRefusesAWrongPasswordThenRoutesAndTakesOffFromItsMatrix) {
  SceneProcessorFake fake(QStringLiteral("127.0.234.60"));
  ASSERT_TRUE(fake.listen());
  fake.routing[0] = 1;
  const DeviceItem d = store("990", QStringLiteral("Ballroom processor"), fake.address(0));
  fake.password = QStringLiteral("other");
  openWindow();
  EXPECT_FALSE(tapHomeTile(window(), d.tag, QStringLiteral("/")));
  ASSERT_TRUE(waitUntil([&] { return fake.logins == 1; }));
  fake.password = QStringLiteral("admin");
  tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX990"));
  auto* page = shownPage<kx990::MainPage>(window());
  ASSERT_TRUE(page);
  click(page->tabButtons()[1]);
  kx990::MatrixPage* matrix = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return (matrix = qobject_cast<kx990::MatrixPage*>(page->shownTab())) && matrix->crosspoint(2, 4) &&
           matrix->crosspoint(0, 1) && matrix->crosspoint(0, 1)->isChecked();
  }, 8s));
  click(matrix->crosspoint(2, 4));
  ASSERT_TRUE(waitUntil([&] { return fake.routing[2] == 4; }));
  ASSERT_TRUE(waitUntil([&] {
    matrix = qobject_cast<kx990::MatrixPage*>(page->shownTab());
    return matrix && matrix->crosspoint(0, 1) && matrix->crosspoint(0, 1)->isChecked();
  }));
  click(matrix->crosspoint(0, 1));
  ASSERT_TRUE(waitUntil([&] { return fake.routing[0] == SceneProcessorFake::kNone; })) << "an active crosspoint takes the output off";
  EXPECT_EQ(fake.commands, (QStringList{"cmd=o2ox&prm=4,2", "cmd=o2ox&prm=1,1,"}));
  leave();
}

}  // namespace road_matrix_test

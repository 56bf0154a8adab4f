// Family pages from the home list, through the real window offscreen: a
// stored record opens its family's main page from its tile, with its own
// driver and title, and the home page comes back on leave.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>

#include <QLabel>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/apple_tv_accessory_fake.h"
#include "fakes/goform_switch_fake.h"
#include "fakes/kx655_fake.h"
#include "fakes/lg_tv_fake.h"
#include "fakes/roku_ecp_fake.h"
#include "fakes/sx_matrix_fake.h"
#include "fakes/web_matrix_fake.h"
#include "fakes/samsung_tv_fake.h"
#include "fakes/adb_daemon_fake.h"
#include "fakes/android_tv_fake.h"
#include "fakes/tcl_lan_fake.h"
#include "fakes/udp_peer_fake.h"
#include "fakes/kxy_controller_fake.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/ui/main_page.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/ui/main_page.h"
#include "feature/devices/kx270/ui/operation_page.h"
#include "feature/devices/kx270/ui/port_name_change_page.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kx305_fixture.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/refresh_system.h"
#include "feature/devices/kx305/ui/input_card.h"
#include "feature/devices/kx305/ui/main_page.h"
#include "feature/devices/kx305/ui/output_card.h"
#include "feature/devices/kx305/ui/previews.h"
#include "feature/devices/kx305/ui/rename_prompt.h"
#include "feature/devices/kx305/ui/routing_page.h"
#include "feature/devices/kx305/ui/tx_unit_selection_dialog.h"
#include "feature/devices/kx305/ui/vw_selection_controls.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/ui/main_page.h"
#include "feature/devices/kx222/ui/operation_page.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/ui/main_page.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx551/ui/main_page.h"
#include "feature/devices/kx551/ui/video_page.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/alert_dialog.h"
#include "feature/devices/kx655/ui/inputs_page.h"
#include "feature/devices/kx655/ui/main_page.h"
#include "feature/devices/kx655/ui/operation_page.h"
#include "feature/devices/kx655/ui/port_name_change_page.h"
#include "feature/devices/kx655/ui/switch_management_page.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "feature/devices/kx655/ui/widgets/manage_users_alert_dialog.h"
#include "feature/devices/kx655/ui/widgets/mode_name_setup_alert_dialog.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "services/mdns/memory_browser.h"
#include "services/stream/fake_media_backend.h"
#include "widgets/page_controls/generic_chip.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/shell/message_bar.h"
#include "widgets/switch/custom_chip.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx709/ui/main_page.h"
#include "feature/devices/remotes/appletv/apple_tv_discovery.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_graphic_pad.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_pin_dialog.h"
#include "feature/devices/remotes/appletv/ui/main_page.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/remotes/hub/main_page_controller.h"
#include "feature/devices/remotes/hub/ui/hub_panels.h"
#include "feature/devices/remotes/hub/ui/main_page.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/lg/ui/main_page.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/roku/ui/main_page.h"
#include "feature/devices/remotes/roku/ui/roku_graphic_pad.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/samsung/ui/main_page.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/tcl/tcl_lan_crypto.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "feature/devices/remotes/tcl/ui/main_page.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_keyboard_sheet.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_pin_dialog.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "fakes/vorrin_decoder_fake.h"
#include "feature/devices/remotes/vorrin4716/ui/main_page.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"
#include "family_road.h"
#include "home_list_tap.h"
#include "widgets/remote_scene/remote_scene_bars.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"

namespace brelo::test {
namespace family_road_test {

namespace {


TEST_F(FamilyRoad, AStoredPoeRouterOpensFromItsTileAndLogsIntoItsSwitch) {
  PoeSwitchFake fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.91"), 1));
  fake.unit(0).poeState = QList<int>(24, 1);
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("254", QStringLiteral("Stage rack"), fake.address(0));
  openWindow();
  auto* page = qobject_cast<kx325::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX254")));
  ASSERT_TRUE(page);
  EXPECT_GE(fake.unit(0).logins, 1);
  EXPECT_EQ(page->controller()->title(), d.tag);
  ASSERT_TRUE(page->controller()->device());
  EXPECT_EQ(page->controller()->device()->item.ipaddr, fake.address(0));
  leave();
}

// A record of one switch (no switch list yet) reads it from its own address.
TEST_F(FamilyRoad, AStoredMultiSwitchMatrixOpensFromItsTileAndReadsItsSwitch) {
  Kx655Fake fake(DeviceFake::loopbackAddresses(QStringLiteral("127.0.66.91"), 1));
  fake.password = "admin";
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("655", QStringLiteral("Hall matrix"), fake.address(0));
  openWindow();
  auto* page = qobject_cast<kx655::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX655")));
  ASSERT_TRUE(page);
  EXPECT_TRUE(waitUntil([&] { return fake.unit(0).logins >= 1; }));
  ASSERT_TRUE(page->controller()->device());
  EXPECT_EQ(page->controller()->device()->item.ipaddr, fake.address(0));
  leave();
}

namespace kx655_road {

using Pairs = std::vector<std::pair<int, int>>;

template <typename T>
T* showTab(kx655::MainPage* page, int index) {
  page->controller()->selectTab(index);
  T* shown = nullptr;
  waitUntil([&] { return (shown = qobject_cast<T*>(page->shownTab())) && shown->redraws() > 0; });
  return shown;
}

template <typename T>
bool afterRedraw(T* tab, const std::function<void()>& action) {
  const int before = tab->redraws();
  action();
  return waitUntil([&] { return tab->redraws() > before; });
}

SwitchChip* chipNamed(const QList<SwitchChip*>& chips, const QString& name) {
  for (SwitchChip* c : chips)
    if (c->objectName() == name) return c;
  return nullptr;
}

template <typename T>
T* shownDialog(MainWindow& window) {
  T* found = nullptr;
  waitUntil([&] {
    for (T* d : window.findChildren<T*>())
      if (d->isVisible()) found = d;
    return found != nullptr;
  });
  return found;
}

// The writes of one switch by command, in order, with their bodies.
std::vector<std::string> writesOf(const Kx655Fake& fake, int unit, const QString& command) {
  std::vector<std::string> out;
  for (const auto& w : fake.unit(unit).writes)
    if (w.command == command) out.push_back(w.body.toStdString());
  return out;
}

}  // namespace kx655_road

// A stored matrix of two switches from its tile, as one user would run it:
// routing as an administrator (in the running preset) and as a user (in
// preset 1), the last route of a switch cleared, a preset loaded and one
// renamed, a port renamed, an account added, the switch list checked and
// saved, two inputs previewed on one player, and a reboot that leaves the
// page. Each switch has received exactly the writes these steps make.
TEST_F(FamilyRoad, AStoredTwoSwitchMatrixRoutesEditsPreviewsAndRebootsFromItsTile) {
  using namespace kx655_road;
  Kx655Fake fake(DeviceFake::loopbackAddresses(QStringLiteral("127.0.150.1"), 2));
  fake.password = "admin";
  for (int i : {0, 1}) fake.unit(i).activeMode = 3;
  ASSERT_TRUE(fake.listen());
  // The record as the switch list editor leaves it: both switches listed.
  DeviceItem d = record("655", QStringLiteral("Hall matrix"), fake.address(0));
  {
    kx655::Device seed;
    seed.recordSaver = {};  // the record is stored below, once
    seed.item = d;
    seed.init();
    Json list = Json::array();
    for (int i : {0, 1})
      list.push_back(kx655::switchEntry(i + 1, fake.address(i), QStringLiteral("Switch%1").arg(i + 1), 24));
    seed.settings()["options"]["switches"] = list;
    seed.writeStateToRecord();
    d.savemodelist = seed.item.savemodelist;
  }
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  // Previews play on scripted players.
  auto media = std::make_shared<stream_test::FakeMediaLog>();
  StreamPlayerDeps deps;
  deps.backendFactory = stream_test::fakeFactory(media);
  kx655::StreamCache cache(deps);
  openWindow();
  QPointer<kx655::MainPage> page =
      qobject_cast<kx655::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX655")));
  ASSERT_TRUE(page);
  const std::shared_ptr<kx655::Device> device = page->controller()->device();
  ASSERT_TRUE(device);
  // The tabs built from here on take their players from the scripted cache.
  device->streamCache = &cache;
  ASSERT_TRUE(waitUntil([&] { return device->settingsLoaded && device->isAdmin(); }, std::chrono::seconds(8)));
  EXPECT_GE(fake.unit(0).logins, 1);
  EXPECT_GE(fake.unit(1).logins, 1);
  ASSERT_EQ(device->inputList.size(), 22);

  // An administrator routes in the running preset.
  auto* op = showTab<kx655::OperationPage>(page, 0);
  ASSERT_TRUE(op);
  ASSERT_TRUE(afterRedraw(op, [&] { chipNamed(op->outputChips(), "kx655OutChip14")->click(); }));
  chipNamed(op->inputChips(), "kx655InChip5")->click();
  ASSERT_TRUE(waitUntil([&] { return fake.routePairs(0, 3) == Pairs{{5, 14}}; }));

  // As a user (the login's account lost its rights) the edit goes to preset
  // 1 of the switch it changes; then unlinking the switch's only route
  // clears it with a body without pairs.
  fake.unit(0).accounts[0].priv = 1;
  run(device->getAllSettings());
  ASSERT_FALSE(device->isAdmin());
  op = showTab<kx655::OperationPage>(page, 0);
  ASSERT_TRUE(afterRedraw(op, [&] { chipNamed(op->outputChips(), "kx655OutChip37")->click(); }));
  chipNamed(op->inputChips(), "kx655InChip28")->click();
  ASSERT_TRUE(waitUntil([&] { return fake.routePairs(1, 1) == Pairs{{4, 13}}; }));
  ASSERT_TRUE(waitUntil([&] { return device->selectedOutputs().empty(); })) << "the route took the pick";
  ASSERT_TRUE(afterRedraw(op, [&] { chipNamed(op->outputChips(), "kx655OutChip37")->click(); }));
  ASSERT_TRUE(waitUntil([&] { return op->unlinkButton()->isVisibleTo(op) && !device->selectedOutputs().empty(); }));
  op->unlinkButton()->click();
  ASSERT_TRUE(waitUntil([&] { return fake.routePairs(1, 1).empty(); }));
  fake.unit(0).accounts[0].priv = 15;
  run(device->getAllSettings());
  ASSERT_TRUE(device->isAdmin());

  // A narrow window shows the presets row on the inputs tab: preset 2
  // loads on both switches.
  window().resize(500, 800);
  auto* inputs = showTab<kx655::InputsPage>(page, 1);
  ASSERT_TRUE(inputs);
  ASSERT_TRUE(waitUntil([&] { return inputs->modesRow()->isVisible() && inputs->modesRow()->buttons().size() == 8; }));
  inputs->modesRow()->buttons()[1]->click();
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).activeMode == 2 && fake.unit(1).activeMode == 2; }));

  // Preset 2 renamed on both switches.
  page->handleMenu(kx655::KebabMenu::editModeAlias);
  auto* names = shownDialog<kx655::ModeNameSetupAlertDialog>(window());
  ASSERT_TRUE(names);
  names->fields()[1]->setText(QStringLiteral("Lecture"));
  names->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).presetNames[1] == "Lecture" && fake.unit(1).presetNames[1] == "Lecture"; }));
  ASSERT_TRUE(waitUntil([&] { return !device->pauseTimer; }));

  // A port renamed.
  page->handleMenu(kx655::KebabMenu::portInfo);
  kx655::PortNameChangePage* ports = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (ports = window().findChild<kx655::PortNameChangePage*>()) && ports->isVisible(); }));
  ports->nameFields()[3]->setText(QStringLiteral("Lectern"));
  ports->saveButton()->click();
  auto* saved = shownDialog<kx655::AlertDialog>(window());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->windowTitle(), "Success");
  saved->accept();
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).ports[3].descp == "Lectern"; }));
  window().pop(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageKX655"); }));

  // An account added on switch 1.
  page->handleMenu(kx655::KebabMenu::manageUsers);
  auto* users = shownDialog<kx655::ManageUsersAlertDialog>(window());
  ASSERT_TRUE(users);
  users->addButton()->click();
  kx655::UserDetailsDialog* details = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (details = users->detailsDialog()) && details->isVisible(); }));
  details->nameField()->setText(QStringLiteral("guest"));
  details->passwordField()->setText(QStringLiteral("guest-pass"));
  details->privilegeField()->setCurrentIndex(0);
  details->submitButton()->click();
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).accounts.size() == 3U; }));
  EXPECT_EQ(fake.unit(0).lastClearPassword, "guest-pass");
  users->accept();
  ASSERT_TRUE(waitUntil([&] { return !device->pauseTimer; }));

  // The switch list: a duplicate id is refused, an alias is saved.
  page->handleMenu(kx655::KebabMenu::switchManagement);
  kx655::SwitchManagementPage* editor = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (editor = window().findChild<kx655::SwitchManagementPage*>()) && editor->isVisible(); }));
  ASSERT_EQ(editor->rowFields().size(), 2);
  editor->rowFields()[1].id->setText(QStringLiteral("1"));
  startDetached(editor->save(), QStringLiteral("switches save"));
  auto* refused = shownDialog<kx655::AlertDialog>(window());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->windowTitle(), "Validation Error");
  refused->accept();
  editor->rowFields()[1].id->setText(QStringLiteral("2"));
  editor->rowFields()[1].alias->setText(QStringLiteral("Balcony"));
  startDetached(editor->save(), QStringLiteral("switches save"));
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageKX655"); }));
  EXPECT_EQ(device->settings()["options"]["switches"][1]["alias"], "Balcony");

  // Inputs 1 and 2 show one stream: four previews on the two switches, one player.
  device->settings()["streams"] = Json{{"input_1", "rtsp://127.0.0.1:8554/hall"}, {"input_2", "rtsp://127.0.0.1:8554/hall"}};
  ASSERT_TRUE(showTab<kx655::OperationPage>(page, 0));
  inputs = showTab<kx655::InputsPage>(page, 1);
  ASSERT_TRUE(inputs);
  ASSERT_TRUE(waitUntil([&] { return inputs->previews().size() == 4; }));
  EXPECT_EQ(cache.size(), 1);
  ASSERT_TRUE(waitUntil([&] { return media->creations == 1 && media->last(); }));
  EXPECT_EQ(cache.entry("rtsp://127.0.0.1:8554/hall")->refCount, 4);

  // The reboot restarts both switches and leaves the page.
  page->handleMenu(kx655::KebabMenu::reboot);
  auto* ask = shownDialog<ConfirmationDialog>(window());
  ASSERT_TRUE(ask);
  ask->continueButton()->click();
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/"); }));
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).reboots == 1 && fake.unit(1).reboots == 1; }));
  ASSERT_TRUE(waitUntil([&] { return cache.size() == 0; }));
  device->streamCache = nullptr;

  // Exactly the writes of these steps reached the switches.
  // As a user every switch takes preset 1 built from the edit (switch 1
  // keeps the route it shows); the cleared switch gets a body without pairs.
  using Bodies = std::vector<std::string>;
  EXPECT_EQ(writesOf(fake, 0, "hdmi_hdmiportVlanEdit"),
            (Bodies{"_ds=1&mode=3&&outport5_14=on&presets=3&_de=1", "_ds=1&mode=1&&outport5_14=on&presets=1&_de=1",
                    "_ds=1&mode=1&&outport5_14=on&presets=1&_de=1", "_ds=1&mode=2&&presets=2&_de=1"}));
  EXPECT_EQ(writesOf(fake, 1, "hdmi_hdmiportVlanEdit"),
            (Bodies{"_ds=1&mode=1&&outport4_13=on&presets=1&_de=1", "_ds=1&mode=1&&presets=1&_de=1",
                    "_ds=1&mode=2&&presets=2&_de=1"}));
  EXPECT_EQ(writesOf(fake, 0, "hdmi_hdmiPresetRename").size(), 8);
  EXPECT_EQ(writesOf(fake, 1, "hdmi_hdmiPresetRename").size(), 8);
  EXPECT_EQ(writesOf(fake, 0, "hdmi_hdmiportEdit").size(), 1);
  EXPECT_TRUE(writesOf(fake, 1, "hdmi_hdmiportEdit").empty());
  EXPECT_EQ(writesOf(fake, 0, "sys_acctAdd").size(), 1);
  EXPECT_TRUE(writesOf(fake, 1, "sys_acctAdd").empty());
  EXPECT_EQ(writesOf(fake, 0, "sys_reboot").size(), 1);
  EXPECT_EQ(writesOf(fake, 1, "sys_reboot").size(), 1);
}

namespace kx305_road {

// Closed and deleted (its dialog pause ends with it).
template <typename T>
bool gone(const QPointer<T>& dialog) {
  return waitUntil([&] { return dialog.isNull(); });
}

template <typename T>
T* shown() {
  T* found = nullptr;
  waitUntil([&] {
    found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) found = t;
    return found != nullptr;
  });
  return found;
}

int firstCard(kx305::RoutingPage* routing, bool wall) {
  const QList<kx305::OutputCard*> cards = routing->cards();
  for (int i = 0; i < cards.size(); ++i)
    if (cards[i]->view().wall == wall) return i;
  return -1;
}

kx305::TxUnitSelectionDialog* openCard(kx305::RoutingPage* routing, int n) {
  EXPECT_GE(n, 0);
  if (n < 0) return nullptr;
  QTest::mouseClick(routing->cards()[n], Qt::LeftButton);
  return shown<kx305::TxUnitSelectionDialog>();
}

kx305::InputCard* inputCard(kx305::TxUnitSelectionDialog* d, const char* trueName) {
  for (kx305::InputCard* c : d->inputCards())
    if (c->input().value("trueName", Json()) == trueName) return c;
  return nullptr;
}

// The commands after the first `from`, without the page's periodic reads.
QStringList actionsSince(const KxyControllerFake& fake, int from) {
  QStringList out;
  for (const QString& line : fake.commands().mid(from))
    if (line != QLatin1String("KXY GET STATUS") && line != QLatin1String("KXY GET WALL STATUS")) out << line;
  return out;
}

}  // namespace kx305_road

// A stored controller with units of its own, from its tile, as one user
// would run it: a decoder routed with all signals, a wall's preset and
// source set, a matrix preset saved and later recalled (recall sends only
// the apply), audio and video routed apart, a decoder renamed, its volume,
// LED and reboot, an encoder's audio input, the controller and the names
// synced, a route sent again after the line dropped in its middle, and the
// previews following their players. The controller received exactly these
// commands in order and holds what they set; leaving lets the session go.
TEST_F(FamilyRoad, AStoredWallControllerRoutesWallsPresetsNamesAndControlsFromItsTile) {
  using namespace kx305_road;
  using kx305::buildSwitchAll;
  KxyControllerFake fake({QStringLiteral("127.0.170.20")});
  kx305_fixture::addUnits(fake);
  ASSERT_TRUE(fake.listenAll());
  auto media = std::make_shared<stream_test::FakeMediaLog>();
  kx305::previewPlayerDeps().backendFactory = stream_test::fakeFactory(media);
  kx305::previewPlayerDeps().timings = stream_test::shortTimings();
  kx305::KX305RefreshSystem::instance().reset();
  kx305::KX305RefreshSystem::instance().setSettleDuration(std::chrono::milliseconds(50));
  const kx305::SessionOptions sessionBefore = kx305::Device::sessionOptions();
  kx305::Device::sessionOptions().reconnectDelay = std::chrono::milliseconds(50);
  struct Restore {
    kx305::SessionOptions session;
    ~Restore() {
      kx305::Device::sessionOptions() = session;
      kx305::previewPlayerDeps() = StreamPlayerDeps{};
      kx305::KX305RefreshSystem::instance().reset();
    }
  } restore{sessionBefore};

  const DeviceItem d = store("305", QStringLiteral("Wall controller"), QStringLiteral("127.0.170.20"));
  openWindow();
  auto* page = qobject_cast<kx305::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX305")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->routingPage() && page->routingPage()->cards().size() == 3; }))
      << "two plain decoders and the wall";
  kx305::RoutingPage* routing = page->routingPage();
  const std::shared_ptr<kx305::Device> device = page->controller()->device();
  ASSERT_TRUE(waitUntil([&] { return device->session() && device->session()->isIdle(); }));
  const int start = static_cast<int>(fake.commands().size());
  QStringList expected;
  const auto settled = [&] {
    return waitUntil([&] { return actionsSince(fake, start).size() >= expected.size() && device->session()->isIdle(); });
  };

  // Decoder 1 (the first plain card) from encoder 1, all signals.
  const QString dec = *kx305::resolveUnitId(routing->cards()[firstCard(routing, false)]->tile(), false);
  ASSERT_EQ(dec, "001");
  QPointer<kx305::TxUnitSelectionDialog> dialog = openCard(routing, firstCard(routing, false));
  ASSERT_TRUE(dialog);
  QTest::mouseClick(inputCard(dialog, "ENC-001"), Qt::LeftButton);
  ASSERT_TRUE(gone(dialog));
  expected << buildSwitchAll("001", "001");
  ASSERT_TRUE(settled());

  // The wall: preset 05 applied, then the whole wall from encoder 2.
  dialog = openCard(routing, firstCard(routing, true));
  ASSERT_TRUE(dialog && dialog->wallControls());
  QTest::mouseClick(dialog->wallControls()->presets()->buttons()[4], Qt::LeftButton);
  expected << kx305::buildApplyWall("05", "01");
  ASSERT_TRUE(settled());
  QTest::mouseClick(inputCard(dialog, "ENC-002"), Qt::LeftButton);
  ASSERT_TRUE(gone(dialog));
  // The source goes out with the preset of the driver's wall record: the
  // buttons write only the dialog's copy.
  const QString wallPreset = kx305::padSlotId(kx305::textOf(device->ports()["videoWalls"][0].value("preset", Json("01"))));
  expected << kx305::buildWallSource("002", wallPreset, "01", "01") << kx305::buildApplyWall(wallPreset, "01");
  ASSERT_TRUE(settled());

  // Matrix preset 03 saved (confirmed) while decoder 1 shows encoder 1.
  routing->buildPresetsMenu();
  QAction* save = nullptr;
  for (QAction* a : routing->presetsButton()->menu()->findChild<QMenu*>("kx305SavePresetMenu")->actions())
    if (a->text() == "Save Routing to Matrix Preset 03") save = a;
  ASSERT_TRUE(save);
  save->trigger();
  auto* confirm = shown<ConfirmationDialog>();
  ASSERT_TRUE(confirm);
  QTest::mouseClick(confirm->continueButton(), Qt::LeftButton);
  expected << kx305::buildCreateMatrixPreset("03");
  ASSERT_TRUE(settled());

  // With audio routing on, audio and video apart from encoder 2.
  QSignalSpy handled(page, &kx305::MainPage::menuHandled);
  page->handleMenu(kx305::KebabMenu::audioRoutingToggle);
  ASSERT_TRUE(waitUntil([&] { return handled.count() == 1; }));
  for (const char* label : {"Only Audio", "Only Video"}) {
    dialog = openCard(routing, firstCard(routing, false));
    ASSERT_TRUE(dialog);
    kx305::InputCard* pc = inputCard(dialog, "ENC-002");
    ASSERT_TRUE(pc);
    pc->tap();
    ASSERT_TRUE(pc->modeMenu());
    QAction* chosen = nullptr;
    for (QAction* a : pc->modeMenu()->actions())
      if (a->text() == label) chosen = a;
    ASSERT_TRUE(chosen) << label;
    chosen->trigger();
    ASSERT_TRUE(gone(dialog));
  }
  expected << kx305::buildSwitchAudio("001", "002") << kx305::buildSwitchVideo("001", "002");
  ASSERT_TRUE(settled());
  EXPECT_EQ(fake.decoder(1)->video, 2);

  // Recalling preset 03 sends only the apply, and the controller routes as saved.
  routing->buildPresetsMenu();
  QAction* recall = nullptr;
  for (QAction* a : routing->presetsButton()->menu()->actions())
    if (a->text() == "Matrix Preset 03") recall = a;
  ASSERT_TRUE(recall);
  recall->trigger();
  expected << kx305::buildApplyMatrixPreset("03");
  ASSERT_TRUE(settled());
  EXPECT_EQ(fake.decoder(1)->video, 1);
  EXPECT_EQ(fake.decoder(1)->audio, 1);

  // Decoder 2 renamed from a long press on its name.
  const int second = routing->cards().size() > 1 ? 1 : 0;
  ASSERT_EQ(*kx305::resolveUnitId(routing->cards()[second]->tile(), false), "002");
  QSignalSpy renamed(routing, &kx305::RoutingPage::renameDone);
  Q_EMIT routing->cards()[second]->nameLabel()->longPressed();
  auto* prompt = shown<kx305::RenameUnitDialog>();
  ASSERT_TRUE(prompt);
  prompt->field()->setText("Board Room");
  QTest::keyClick(prompt->field(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return renamed.count() == 1; }));
  expected << kx305::buildSetDecName("002", "Board_Room");
  ASSERT_TRUE(settled());

  // Decoder 1's volume, LED and a confirmed reboot; its source's audio input.
  dialog = openCard(routing, firstCard(routing, false));
  ASSERT_TRUE(dialog && dialog->volumeControls());
  QTest::mouseClick(dialog->volumeControls()->downButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->decoderTools()->identifyButton(), Qt::LeftButton);
  expected << kx305::buildDecVolume("001", 90) << kx305::buildDecLed("001", true);
  ASSERT_TRUE(settled());
  QSignalSpy rebooted(dialog->decoderTools(), &kx305::UnitIdentifyTools::rebootHandled);
  QTest::mouseClick(dialog->decoderTools()->rebootButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] {
    auto* yes = dialog->findChild<QPushButton*>("kx305RebootYes");
    return yes && yes->isVisible();
  }));
  QTest::mouseClick(dialog->findChild<QPushButton*>("kx305RebootYes"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return rebooted.count() == 1; }));
  expected << kx305::buildDecReboot("001");
  ASSERT_TRUE(settled());
  ASSERT_TRUE(dialog->audioControls());
  const QString enc = *kx305::resolveUnitId(dialog->model().sourceEncoder, true);
  QTest::mouseClick(dialog->audioControls()->analogButton(), Qt::LeftButton);
  expected << kx305::buildEncAudio(enc, "ANALOG");
  ASSERT_TRUE(settled());
  QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(gone(dialog));

  // "Sync Controller" reads again with a search; "Sync Names" reads every unit.
  const int beforeSync = static_cast<int>(fake.commands().size());
  page->handleMenu(kx305::KebabMenu::syncController);
  confirm = shown<ConfirmationDialog>();
  ASSERT_TRUE(confirm);
  QTest::mouseClick(confirm->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return handled.count() == 2; }));
  EXPECT_EQ(fake.commands().mid(beforeSync),
            (QStringList{"KXY GET STATUS", "KXY SEARCH", "KXY GET WALL STATUS"}));
  expected << "KXY SEARCH";
  page->handleMenu(kx305::KebabMenu::syncNames);
  confirm = shown<ConfirmationDialog>();
  ASSERT_TRUE(confirm);
  QTest::mouseClick(confirm->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return handled.count() == 3; }, std::chrono::seconds(10)));
  for (const char* line : {"KXY GET ENC 001 STATUS", "KXY GET ENC 002 STATUS", "KXY GET DEC 001 STATUS",
                           "KXY GET DEC 002 STATUS", "KXY GET DEC 003 STATUS", "KXY GET DEC 004 STATUS"})
    expected << line;
  ASSERT_TRUE(settled());
  ASSERT_TRUE(waitUntil([&] {
    for (kx305::OutputCard* c : routing->cards())
      if (c->view().title == "Board_Room") return true;
    return false;
  })) << "the controller's name for decoder 2";

  // The line drops while a route is in flight: the route goes again on the new connection.
  fake.faults().dropNext = 1;
  dialog = openCard(routing, firstCard(routing, false));
  ASSERT_TRUE(dialog);
  kx305::InputCard* pc = inputCard(dialog, "ENC-002");
  ASSERT_TRUE(pc);
  pc->tap();
  ASSERT_TRUE(pc->modeMenu());
  for (QAction* a : pc->modeMenu()->actions())
    if (a->text() == "Video+Audio") a->trigger();
  ASSERT_TRUE(gone(dialog));
  expected << buildSwitchAll("001", "002") << buildSwitchAll("001", "002");
  ASSERT_TRUE(settled());
  EXPECT_EQ(fake.connectionCount(), 2);
  EXPECT_EQ(actionsSince(fake, start), expected);

  // What the controller holds now.
  EXPECT_EQ(fake.decoder(1)->video, 2);
  EXPECT_EQ(fake.decoder(1)->audio, 2);
  EXPECT_EQ(fake.decoder(1)->volume, 90);
  EXPECT_TRUE(fake.decoder(1)->led);
  EXPECT_EQ(fake.decoder(1)->reboots, 1);
  EXPECT_EQ(fake.decoder(2)->name, "Board_Room");
  EXPECT_EQ(fake.encoder(enc.toInt())->audio, "ANALOG");
  EXPECT_EQ(fake.wall(1)->source, 2);
  EXPECT_EQ(fake.wall(1)->preset, wallPreset.toInt());
  EXPECT_EQ(fake.wall(1)->applied, 2);
  EXPECT_EQ(fake.matrixPresets[3][1], (KxyControllerFake::Route{1, 1}));

  // Previews on: the cards' players follow the scripted backend.
  page->handleMenu(kx305::KebabMenu::showPreviews);
  ASSERT_TRUE(waitUntil([&] { return handled.count() == 4; }));
  ASSERT_TRUE(waitUntil([&] { return media->last() && !media->last()->openedUrl.isEmpty(); }));
  kx305::StreamView* view = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    view = nullptr;
    for (kx305::OutputCard* c : routing->cards())
      if (auto* v = qobject_cast<kx305::StreamView*>(c->preview()); v && v->player() && v->player()->view().mode != StreamPreviewView::Mode::video)
        view = v;
    return view != nullptr;
  }));
  for (stream_test::FakeMediaBackend* backend : media->players) {
    if (!backend) continue;
    backend->play(true);
    backend->width(640);
    backend->frame();
  }
  ASSERT_TRUE(waitUntil([&] { return view->player()->view().mode == StreamPreviewView::Mode::video; }));
  for (stream_test::FakeMediaBackend* backend : media->players)
    if (backend) backend->error(QStringLiteral("connection refused"));
  ASSERT_TRUE(waitUntil([&] {
    const auto m = view->player()->view().mode;
    return m == StreamPreviewView::Mode::error || m == StreamPreviewView::Mode::waiting;
  }));

  leave();
  EXPECT_TRUE(waitUntil([&] { return !device->session() || !device->session()->isConnected(); })) << "the socket is released";
}

// Opening sends nothing to the units: discovery waits for the user or the
// polling setting, which a new record has off.
TEST_F(FamilyRoad, AStoredEndpointInstallationOpensOnItsDevicesTab) {
  const DeviceItem d = store("709", QStringLiteral("Lobby endpoints"), QStringLiteral("127.0.70.90"));
  openWindow();
  auto* page = qobject_cast<kx709::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX709")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->controller()->device());
  EXPECT_EQ(page->controller()->device()->item.tag, d.tag);
  EXPECT_EQ(page->controller()->tab(), 0);
  leave();
}

// The TV remotes: each record opens its brand's page in the remote frame,
// which connects to the TV, and a key on the pad reaches the TV.
TEST_F(FamilyRoad, AStoredSceneHubOpensFromItsTileAppliesToTheLoopbackDecoderAndKeepsWhatItApplied) {
  using namespace kx204_test;
  LoopbackUnits units(kRoadDecoderIp, kRoadEncoderIp);
  ASSERT_TRUE(units.ready());
  DeviceItem d = record("-18", QStringLiteral("Lobby wall"), QString::fromLatin1(kRoadDecoderIp));
  Vi794ScenePersistence::setDecoderChannel(d, QString::fromLatin1(kDecoderChannel));
  Vi794ScenePersistence::setSources(d, {tx(QStringLiteral("enc1"), QString::fromLatin1(kRoadEncoderIp))});
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  openWindow();
  auto* page = qobject_cast<kx204::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX204")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->scaffold());
  EXPECT_FALSE(page->scaffold()->embedded());
  int done = 0;
  QObject::connect(page, &kx204::MainPage::operationDone, page, [&] { ++done; });
  page->tapChip(QStringLiteral("enc1"));
  ASSERT_TRUE(waitUntil([&] { return done == 1; }));
  page->pressApply(false);
  ASSERT_TRUE(waitUntil([&] { return done == 2; }, std::chrono::seconds(15)));
  EXPECT_EQ(page->messageBar()->text(), QStringLiteral("Applied full \u00b7 1 window"));
  // Canvas, then the window's spec to the decoder and its bind to the encoder.
  EXPECT_EQ(units.decoder.cmdIdsOn(13003), (QList<int>{55100, 56000}));
  EXPECT_EQ(units.encoder.cmdIdsOn(13000), QList<int>{56001});
  // What was applied is in the stored record, so the next start compares against it.
  ASSERT_TRUE(waitUntil([&] { return Vi794ScenePersistence::lastAppliedOf(reloaded(d.id)).has_value(); }));
  const std::optional<LastAppliedScene> last = Vi794ScenePersistence::lastAppliedOf(reloaded(d.id));
  ASSERT_EQ(last->windows.size(), 1);
  EXPECT_EQ(last->windows.first().sourceId, QStringLiteral("enc1"));
  leave();
}

TEST_F(FamilyRoad, AStoredRokuOpensFromItsTileAndItsPadReachesThePlayer) {
  RokuEcpFake fake(QStringLiteral("127.0.45.40"));
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("-10", QStringLiteral("Den Roku"), fake.host());
  openWindow();
  auto* page = qobject_cast<remotes::roku::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteRoku")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->scaffold());
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), d.tag);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  auto* pad = qobject_cast<RokuGraphicPad*>(page->pad());
  ASSERT_TRUE(pad);
  click(pad->key(QStringLiteral("Up")));
  ASSERT_TRUE(waitUntil([&] { return fake.keys == QStringList{"Up"}; }));
  leave();
}

TEST_F(FamilyRoad, AStoredSamsungTvOpensFromItsTilePairsAndKeepsItsToken) {
  SamsungTvFake fake;
  ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.45.41"))));
  const DeviceItem d = store("-11", QStringLiteral("Lounge TV"), fake.host());
  openWindow();
  auto* page = qobject_cast<remotes::samsung::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteSamsung")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), d.tag);
  ASSERT_TRUE(page->scaffold()->pad());
  click(page->scaffold()->pad()->key(QStringLiteral("Home")));
  ASSERT_TRUE(waitUntil([&] { return fake.keyCodes() == QStringList{"KEY_HOME"}; }));
  EXPECT_TRUE(waitUntil([&] { return RemotePairStore::readPairToken(reloaded(d.id)) == fake.issuedToken; }));
  leave();
}

TEST_F(FamilyRoad, AStoredLgTvOpensFromItsTileRegistersAndSendsArrowsOverThePointerSocket) {
  LgTvFake fake;
  ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.45.42"))));
  const DeviceItem d = store("-12", QStringLiteral("Den TV"), fake.host());
  openWindow();
  auto* page = qobject_cast<remotes::lg::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteLg")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), d.tag);
  EXPECT_EQ(fake.prompts, 1);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->client()->pointerOpen(); }));
  ASSERT_TRUE(page->scaffold()->pad());
  click(page->scaffold()->pad()->key(QStringLiteral("Up")));
  ASSERT_TRUE(waitUntil([&] { return fake.buttons() == QStringList{"UP"}; }));
  EXPECT_TRUE(waitUntil([&] { return RemotePairStore::readClientKey(reloaded(d.id)) == fake.issuedKey; }));
  leave();
}

TEST_F(FamilyRoad, AStoredDecoderOpensFromItsTileAppliesAPresetWithDigestAndReopensOnItsStoredScene) {
  VorrinDecoderFake fake(QStringLiteral("127.0.195.1"));
  fake.password = QStringLiteral("admin");
  fake.state().slotList[0].uri = QStringLiteral("rtsp://10.2.0.5/lobby");
  ASSERT_TRUE(fake.listen());
  DeviceItem d = record("-19", QStringLiteral("Lobby decoder"), fake.host());
  d.data = QStringLiteral(R"({"vorrinPollMode":"load"})");
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  openWindow();
  auto* page = qobject_cast<remotes::vorrin4716::MainPage*>(
      tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteVorrin4716")));
  ASSERT_TRUE(page);
  remotes::VorrinDecoderMainPage* scene = page->scenePage();
  ASSERT_TRUE(scene);
  ASSERT_TRUE(waitUntil([&] { return scene->state()->status().has_value() && !scene->state()->busy(); }));
  // The first request is challenged and sent again once; the rest go out
  // with the next nonce count at once.
  QStringList opened;
  for (const auto& q : fake.queries()) opened << q.path + QLatin1Char(' ') + QString::number(q.status);
  EXPECT_EQ(opened, (QStringList{"/get_status 401", "/get_status 200", "/get_playlist 200", "/get_vopos 200"}));
  EXPECT_EQ(fake.acceptedNonceCounts(), (QList<int>{1, 2, 3}));

  // 2×2 from the strip, the decoder's stream into window 1 from its chip, Apply.
  // The strip is drawn again once the read is over; its chips are enabled then.
  QPushButton* grid = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    grid = nullptr;
    if (auto* strip = scene->findChild<RemoteLayoutFavoriteBar*>())
      for (QPushButton* chip : strip->chips())
        if (chip->text().contains(QStringLiteral("2×2")) && chip->isEnabled()) grid = chip;
    return grid != nullptr;
  }));
  click(grid);
  ASSERT_TRUE(waitUntil([&] { return scene->state()->selectedPreset()->id() == QLatin1String("builtin_2x2"); }));
  scene->state()->selectWindow(1);
  ASSERT_TRUE(waitUntil([&] {
    auto* chips = scene->findChild<RemoteSourceChipBar*>();
    return chips && chips->chips().size() == 1;
  }));
  click(scene->findChild<RemoteSourceChipBar*>()->chips()[0]);
  ASSERT_EQ(scene->state()->pendingChangeCount(), 2);
  fake.clearQueries();
  ASSERT_TRUE(waitUntil([&] {
    auto* bar = scene->findChild<RemoteStagedApplyBar*>();
    return bar && bar->staged() && bar->applyButton()->isEnabled();
  }));
  click(scene->findChild<RemoteStagedApplyBar*>()->applyButton());
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->text() == QStringLiteral("Applied “2×2”"); }));
  QStringList sent;
  for (const auto& q : fake.queries()) {
    QStringList items;
    for (const auto& [k, v] : q.items) items << k + QLatin1Char('=') + v;
    sent << q.path + QLatin1Char('?') + items.join(QLatin1Char('&'));
  }
  EXPECT_EQ(sent, (QStringList{
      "/get_playlist?",
      "/set_playlist?wnd=4&uri0=rtsp://10.2.0.5/lobby&uri0_cache=500&uri0_audio=0&uri0_pindex=0"
      "&uri1=rtsp://10.2.0.5/lobby&uri1_cache=500&uri1_audio=0&uri1_pindex=0"
      "&uri2=&uri2_cache=500&uri2_audio=0&uri2_pindex=0&uri3=&uri3_cache=500&uri3_audio=0&uri3_pindex=0",
      "/get_vopos?",
      "/set_vopos?enable=0&screewidth=1920&screeheight=1080&wnd=4"
      "&voposx0=0&voposy0=0&voposw0=960&voposh0=540&priority0=0"
      "&voposx1=960&voposy1=0&voposw1=960&voposh1=540&priority1=1"
      "&voposx2=0&voposy2=540&voposw2=960&voposh2=540&priority2=2"
      "&voposx3=960&voposy3=540&voposw3=960&voposh3=540&priority3=3"}));
  EXPECT_EQ(fake.acceptedNonceCounts().mid(3), (QList<int>{4, 5, 6, 7}));
  // Mode "load": no read-back; the scene is stored as applied.
  ASSERT_TRUE(waitUntil([&] {
    const auto state = remotes::VorrinLayoutPresetStore::loadCurrentState(reloaded(d.id));
    return state && state->appliedPresetId == QStringLiteral("builtin_2x2");
  }));
  leave();

  // Reopened with the decoder silent: the stored scene is on the page at once.
  fake.faults().stalled = true;
  fake.clearQueries();
  page = qobject_cast<remotes::vorrin4716::MainPage*>(
      tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteVorrin4716")));
  ASSERT_TRUE(page);
  scene = page->scenePage();
  ASSERT_TRUE(waitUntil([&] { return scene->state()->appliedPreset().has_value(); }));
  EXPECT_EQ(scene->state()->appliedPreset()->id(), QStringLiteral("builtin_2x2"));
  EXPECT_EQ(scene->state()->liveUris()[1], QStringLiteral("rtsp://10.2.0.5/lobby"));
  EXPECT_EQ(scene->state()->pendingChangeCount(), 0);
  leave();
}

// TCL and Google TV: the pages keep Wake-on-LAN on a loopback port.
class TclRoad {
 public:
  TclRoad() {
    tuning.wakeOnLan = {QHostAddress(QStringLiteral("127.0.126.59")), {40019}};
    remotes::tcl::MainPage::setTuningForTests(&tuning);
  }
  ~TclRoad() { remotes::tcl::MainPage::setTuningForTests(nullptr); }
  TclControllerTuning tuning;
};

RemotePadAction tclExtra(remotes::tcl::MainPage* page, const char* id) {
  for (const RemotePadAction& a : page->scaffold()->model()->config().extras)
    if (a.id == QLatin1String(id)) return a;
  return {};
}

TEST_F(FamilyRoad, AStoredTclTvWaitsForAdbApprovalSkipsPowerAndOpensItsThreeSheets) {
  TclRoad road;
  const QHostAddress tv(QStringLiteral("127.0.126.50"));
  AdbDaemonFake adb;
  adb.approval = AdbDaemonFake::Approval::stall;
  adb.outputs.insert(QStringLiteral("dumpsys power"), QStringLiteral("Display Power: state=OFF\n"));
  ASSERT_TRUE(adb.listen(tv));
  const DeviceItem d = store("-14", QStringLiteral("Den TCL"), tv.toString());
  openWindow();
  auto* page = qobject_cast<remotes::tcl::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteTcl")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), d.tag);
  // No Android TV answers, so the ADB approval is awaited with the coach up.
  ASSERT_TRUE(waitUntil([&] { return adb.prompts == 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(page->controller()->connectionState(), RemoteConnectionState::awaitingTvApproval);
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("If prompted, allow USB debugging on the TV"));
  EXPECT_TRUE(page->scaffold()->coach());
  adb.pressAllow();
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Connected via ADB"));
  EXPECT_TRUE(waitUntil([&] { return RemotePairStore::readTransport(reloaded(d.id)) == QStringLiteral("adb"); }));
  EXPECT_TRUE(RemotePairStore::readAdbKeyApproved(reloaded(d.id)));

  // The TV reports itself off: power off goes nowhere.
  ASSERT_TRUE(page->scaffold()->pad());
  click(page->scaffold()->pad()->key(QStringLiteral("Off")));
  ASSERT_TRUE(waitUntil([&] { return page->controller()->statusText() == QStringLiteral("TCL already off"); }));
  EXPECT_TRUE(page->controller()->lastSendSkipped());
  EXPECT_FALSE(adb.commands.contains(QStringLiteral("input keyevent 223")));

  // The three sheets: an input, an app, typed text.
  startDetached(page->scaffold()->model()->onExtra(tclExtra(page, "inputs")), QStringLiteral("inputs"));
  ASSERT_TRUE(waitUntil([&] { return page->sheet() && page->sheet()->isVisible(); }));
  page->sheet()->findChild<QPushButton*>(QStringLiteral("HDMI 1"))->click();
  ASSERT_TRUE(waitUntil([&] { return adb.commands.contains(QStringLiteral("input keyevent 243")); }));
  startDetached(page->scaffold()->model()->onExtra(tclExtra(page, "apps")), QStringLiteral("apps"));
  ASSERT_TRUE(waitUntil([&] { return page->sheet() && page->sheet()->isVisible(); }));
  page->sheet()->findChild<QPushButton*>(QStringLiteral("Netflix"))->click();
  ASSERT_TRUE(waitUntil([&] { return !adb.commands.filter(QStringLiteral("monkey -p \"com.netflix.ninja\"")).isEmpty(); }));
  startDetached(page->scaffold()->model()->onExtra(tclExtra(page, "keyboard")), QStringLiteral("keyboard"));
  ASSERT_TRUE(waitUntil([&] { return page->sheet() && page->sheet()->findChild<TclKeyboardSheet*>(); }));
  auto* keyboard = page->sheet()->findChild<TclKeyboardSheet*>();
  keyboard->field()->setText(QStringLiteral("a &b"));
  keyboard->sendButton()->click();
  ASSERT_TRUE(waitUntil([&] { return adb.commands.contains(QStringLiteral("input text \"a%s&b\"")); }));
  page->sheet()->closeSheet();
  leave();
}

TEST_F(FamilyRoad, AStoredTclTvFallsBackToAnEncryptedLanSessionAndWakesOnLanBeforePowerOn) {
  TclRoad road;
  const QHostAddress tv(QStringLiteral("127.0.126.51"));
  AdbDaemonFake adb;
  adb.approval = AdbDaemonFake::Approval::deny;
  ASSERT_TRUE(adb.listen(tv));
  TclLanFake lan;
  lan.reply = QStringLiteral("159>>TCL-TV>>a>>b>>c>>d>>1");
  lan.iv = TclLanCrypto::ivBytes();
  ASSERT_TRUE(lan.listen(tv));
  UdpPeerFake wol;
  ASSERT_EQ(wol.bind(QHostAddress(QStringLiteral("127.0.126.59")), 40019), 40019);
  DeviceItem d = record("-14", QStringLiteral("Kitchen TCL"), tv.toString());
  RemotePairStore::writeMacAddress(d, QStringLiteral("a4:5e:60:01:02:03"));
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  openWindow();
  auto* page = qobject_cast<remotes::tcl::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteTcl")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; },
                        std::chrono::seconds(10)));
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Connected via TCL LAN"));
  EXPECT_EQ(page->controller()->lan()->algorithm(), 1);
  EXPECT_EQ(adb.prompts, 1);  // tried and refused before the LAN
  click(page->scaffold()->pad()->key(QStringLiteral("Up")));
  ASSERT_TRUE(waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>11"); }));
  EXPECT_EQ(lan.payloads.last().size(), 16);  // encrypted on the wire
  click(page->scaffold()->pad()->key(QStringLiteral("On")));
  ASSERT_TRUE(waitUntil([&] { return wol.count() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>20"); }));
  EXPECT_TRUE(waitUntil([&] { return RemotePairStore::readTclPowerOn(reloaded(d.id)) == true; }));
  EXPECT_EQ(RemotePairStore::readTransport(reloaded(d.id)), QStringLiteral("lan"));
  leave();
}

TEST_F(FamilyRoad, AStoredGoogleTvPairsThroughTheCodeDialogAndSendsPadKeys) {
  TclRoad road;
  AndroidTvFake atv;
  ASSERT_TRUE(atv.listen(QHostAddress(QStringLiteral("127.0.126.52"))));
  const DeviceItem d = store("-16", QStringLiteral("Bedroom Google TV"), atv.host());
  openWindow();
  auto* page =
      qobject_cast<remotes::tcl::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteGoogleTv")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() != nullptr; }, std::chrono::seconds(10)));
  QTest::keyClicks(page->pinDialog()->field(), atv.shownCode);
  page->pinDialog()->pairButton()->click();
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Connected via Google TV Remote"));
  click(page->scaffold()->pad()->key(QStringLiteral("Up")));
  ASSERT_TRUE(waitUntil([&] { return !atv.events.isEmpty() && atv.events.last().field == 10 && atv.events.last().value == 19; }));
  const DeviceItem saved = reloaded(d.id);
  EXPECT_TRUE(RemotePairStore::readAtvPaired(saved));
  EXPECT_EQ(RemotePairStore::readTlsCertFp(saved), atv.fingerprint());
  EXPECT_TRUE(RemotePairStore::readAtvKeyPem(saved).has_value());
  leave();
}

// The small web matrices: a refused login keeps the home page; an accepted
// one opens the page, whose route reaches the loopback matrix, and the
// record keeps what the page showed when it is left.
TEST_F(FamilyRoad, AStoredEightPortWebMatrixRefusesAWrongPasswordThenRoutesFromItsTile) {
  SxMatrixFake fake(QStringLiteral("127.0.154.91"), SxMatrixFake::Dialect::kx222);
  fake.login.password = QStringLiteral("secret");
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("222", QStringLiteral("Bar matrix"), fake.address());
  openWindow();
  // The home page stays: the tap answers at once, the login comes after.
  EXPECT_FALSE(tapHomeTile(window(), d.tag, QStringLiteral("/")));
  ASSERT_TRUE(waitUntil([&] { return fake.logins == 1; }));
  EXPECT_EQ(window().currentRouteName(), QStringLiteral("/"));

  fake.login.password = QStringLiteral("admin");
  tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX222"));
  // The page may come a turn after the route name does.
  kx222::MainPage* page = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    auto* shell = qobject_cast<DeviceRouteShell*>(window().navigator()->currentPage());
    return shell && (page = qobject_cast<kx222::MainPage*>(shell->child()));
  }));
  EXPECT_EQ(fake.logins, 2);
  EXPECT_EQ(page->windowTitle(), d.tag);
  kx222::OperationPage* op = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (op = qobject_cast<kx222::OperationPage*>(page->shownTab())); }));
  op->inputs()->chips()[3]->click();
  op->outputs()->chips()[6]->click();
  ASSERT_TRUE(waitUntil([&] { return page->applyButton()->isVisible(); }));
  click(page->applyButton());
  ASSERT_TRUE(waitUntil([&] { return fake.routing[6] == 4; }));
  EXPECT_EQ(fake.commands[QStringLiteral("video_set")], QStringList{"video_d out7 matrix=4"});
  // Apply ends half a second after its post: then the page is left.
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->device()->pauseTimer; }));
  leave();
  EXPECT_TRUE(waitUntil([&] { return reloaded(d.id).savemodelist.contains(QStringLiteral("\"o7\":\"4\"")); }));
}

TEST_F(FamilyRoad, AStoredAccountListMatrixOpensWithItsOwnDriverAndRoutesFromItsTile) {
  WebMatrixFake fake(QStringLiteral("127.0.154.92"));
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("551", QStringLiteral("Meeting room matrix"), fake.address(0));
  openWindow();
  auto* page = qobject_cast<kx551::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX551")));
  ASSERT_TRUE(page);
  EXPECT_EQ(fake.logOf(0).first().what, "GET /all_dat.get");
  kx551::VideoPage* video = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (video = qobject_cast<kx551::VideoPage*>(page->shownTab())); }));
  ASSERT_EQ(video->choosers().size(), 8);
  Q_EMIT video->choosers()[5]->activated(1);
  ASSERT_TRUE(waitUntil([&] { return fake.routing[5] == 2; }));
  EXPECT_EQ(fake.commands[QStringLiteral("video.set")], QStringList{"video_d out6 matrix=2"});
  leave();
}

// The stored port is refused; the browse double advertises the TV's real one,
// which is stored before the PIN dialog pairs. The second visit verifies from
// the stored credentials without a PIN.
TEST_F(FamilyRoad, AStoredAppleTvTakesTheAdvertisedPortPairsThroughThePinAndReconnectsByPairVerify) {
  AppleTvAccessoryFake tv;
  ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.114.40"))));
  mdns::MemoryMdnsNetwork net;
  mdns::MdnsService service;
  service.name = QStringLiteral("Den");
  service.type = QStringLiteral("_companion-link._tcp");
  service.domain = QStringLiteral("local");
  service.port = tv.port();
  service.addresses = {tv.host()};
  net.announce(service);
  AppleTvRemoteController::setDiscoveryFactory(
      [&net]() -> std::unique_ptr<AppleTvDiscovery> { return std::make_unique<appletv::AppleTvDiscovery>(net.factory()); });
  // Put back before the network goes, however the test ends.
  struct ResetBrowse {
    ~ResetBrowse() { AppleTvRemoteController::setDiscoveryFactory({}); }
  } resetBrowse;
  DeviceItem d = store("-17", QStringLiteral("Den Apple TV"), tv.host());
  RemotePairStore::writeAppleTvPort(d, 49153);
  ASSERT_TRUE(run(DeviceData::updateDevice(d.id, d)));
  openWindow();
  auto* page =
      qobject_cast<remotes::appletv::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteAppleTv")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), d.tag);
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() != nullptr; }));
  EXPECT_EQ(RemotePairStore::readAppleTvPort(reloaded(d.id)), int(tv.port()));
  QTest::keyClicks(page->pinDialog()->field(), QStringLiteral("1234"));
  click(page->pinDialog()->pairButton());
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  ASSERT_TRUE(waitUntil([&] { return page->pad() && page->pad()->padEnabled(); }));
  click(page->pad()->key(QStringLiteral("Select")));
  ASSERT_TRUE(waitUntil([&] { return tv.hidLog.size() == 2; }));
  EXPECT_EQ(tv.hidLog, (QList<AppleTvAccessoryFake::HidPress>{{6, 1}, {6, 2}}));
  EXPECT_TRUE(RemotePairStore::readAppleTvCredentials(reloaded(d.id)));
  leave();

  auto* again =
      qobject_cast<remotes::appletv::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteAppleTv")));
  ASSERT_TRUE(again);
  ASSERT_TRUE(waitUntil([&] { return again->controller()->connectionState() == RemoteConnectionState::ready; }));
  EXPECT_EQ(again->pinDialog(), nullptr);
  EXPECT_EQ(tv.pairSetups, 1);
  EXPECT_EQ(tv.pairVerifies, 2);
  ASSERT_TRUE(waitUntil([&] { return again->pad() && again->pad()->padEnabled(); }));
  click(again->pad()->key(QStringLiteral("Up")));
  ASSERT_TRUE(waitUntil([&] { return tv.hidLog.size() == 4; }));
  EXPECT_EQ(tv.hidLog.mid(2), (QList<AppleTvAccessoryFake::HidPress>{{1, 1}, {1, 2}}));
  leave();
}

// The remote hub from the home list: three Rokus and two decoders on
// loopback (127.0.100.x, 127.0.101.x), keys from the board, the failure
// threshold, a member's pad, a claim, a panel command to all, and the hub's
// deletion scrubbing a control panel.
TEST_F(FamilyRoad, ARemoteHubOpensFromItsTileSendsToItsRemotesAndItsPanelCommandSkipsTheDecoders) {
  std::vector<std::unique_ptr<RokuEcpFake>> rokus;
  QList<int> ids;
  for (int i = 1; i <= 3; ++i) {
    rokus.push_back(std::make_unique<RokuEcpFake>(QStringLiteral("127.0.100.1%1").arg(i)));
    ASSERT_TRUE(rokus.back()->listen());
    ids << store("-10", QStringLiteral("Roku %1").arg(i), rokus.back()->host()).id;
  }
  std::vector<std::unique_ptr<TcpLineFake>> decoders;
  for (int i = 1; i <= 2; ++i) {
    decoders.push_back(std::make_unique<TcpLineFake>(TcpLineFake::Mode::Silent));
    const QString ip = QStringLiteral("127.0.101.1%1").arg(i);
    ASSERT_TRUE(decoders.back()->listen(QHostAddress(ip), 80));
    ids << store("-18", QStringLiteral("Wall %1").arg(i), ip).id;
  }
  DeviceItem hub = record("-13", QStringLiteral("Lobby hub"), QString());
  Json members = Json::array();
  for (int id : ids) members.push_back(id);
  hub.data = jsonEncode(Json{{"memberIds", members}, {"defaultMemberId", ids.first()}});
  ASSERT_TRUE(run(DeviceData::insertDevice(hub)));
  // A remote of another hub, and a control panel that names this hub.
  RokuEcpFake spare(QStringLiteral("127.0.100.20"));
  ASSERT_TRUE(spare.listen());
  const DeviceItem other = store("-10", QStringLiteral("Spare Roku"), spare.host());
  DeviceItem otherHub = record("-13", QStringLiteral("Back hub"), QString());
  otherHub.data = jsonEncode(Json{{"memberIds", {other.id}}});
  ASSERT_TRUE(run(DeviceData::insertDevice(otherHub)));
  DeviceItem panel = record("-2", QStringLiteral("Lobby panel"), QString());
  panel.data = jsonEncode(Json{{"layout", {{"remoteHubId", hub.id}}}});
  ASSERT_TRUE(run(DeviceData::insertDevice(panel)));
  RemoteHubSettings::probeFailureThreshold = 2;

  openWindow();
  auto* page = qobject_cast<remotes::hub::MainPage*>(tapHomeTile(window(), hub.tag, QStringLiteral("/MainPageRemoteHub")));
  ASSERT_TRUE(page);
  remotes::hub::MainPageController* c = page->controller();
  QStringList messages;
  QObject::connect(page->context(), &PageContext::messageQueued, page, [&](const QString& t, int) { messages << t; });
  int done = 0;
  QObject::connect(page, &remotes::hub::MainPage::operationDone, page, [&] { ++done; });
  ASSERT_TRUE(waitUntil([&] {
    for (int id : ids)
      if (c->onlineOf(id) != remotes::hub::OnlineState::online) return false;
    return true;
  }));
  EXPECT_EQ(c->subtitle(), QStringLiteral("5 remotes \u00b7 all"));

  // A key to all from the board: the decoders map none.
  QStringList progress;
  QObject::connect(c, &remotes::hub::MainPageController::changed, page, [&] {
    if (c->busy() && c->progressTotal() > 0) progress << c->subtitle();
  });
  ASSERT_TRUE(waitUntil([&] { return page->board() && page->board()->tile(RemoteKey::home)->isEnabled(); }));
  click(page->board()->tile(RemoteKey::home));
  ASSERT_TRUE(waitUntil([&] { return messages.contains(QStringLiteral("Sent to 3 remote(s)")); }, std::chrono::seconds(10)));
  for (const auto& roku : rokus) EXPECT_EQ(roku->keys, QStringList{"Home"});
  EXPECT_TRUE(progress.contains(QStringLiteral("Sending 3 of 3\u2026"))) << progress.join(" | ").toStdString();

  // A panel command to all: the decoders are counted as skipped.
  {
    kx7::LayoutCommand::CustomArgs a;
    a.id = QStringLiteral("hubAll");
    a.name = QStringLiteral("Lobby home");
    a.protocol = kx7::Protocol::remote;
    kx7::LayoutCommandPtr command = kx7::LayoutCommand::custom(a);
    command->parameters = kx7::makeJsonPtr(Json{{"remoteKey", "home"}, {"scope", "all"}, {"hubId", hub.id}});
    EXPECT_EQ(run(kx7::CommandExecutor::queue(command)), QStringLiteral("Sent to 3, skipped 2"));
  }

  // A member that stops answering turns offline only at the threshold.
  decoders.back()->stopListening();
  const int lastDecoder = ids.last();
  const auto verifyReady = [&] {
    auto* verify = page->findChild<QPushButton*>(QStringLiteral("hubVerify"));
    return verify && verify->isEnabled() && !c->busy();
  };
  const int before = done;
  ASSERT_TRUE(waitUntil(verifyReady));
  click(page->findChild<QPushButton*>(QStringLiteral("hubVerify")));
  ASSERT_TRUE(waitUntil([&] { return done == before + 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(c->onlineOf(lastDecoder), remotes::hub::OnlineState::online);
  ASSERT_TRUE(waitUntil(verifyReady));
  click(page->findChild<QPushButton*>(QStringLiteral("hubVerify")));
  ASSERT_TRUE(waitUntil([&] { return done == before + 2; }, std::chrono::seconds(10)));
  EXPECT_EQ(c->onlineOf(lastDecoder), remotes::hub::OnlineState::offline);
  EXPECT_EQ(messages.last(), QStringLiteral("Verified: 4 ready, 1 offline"));

  // A member's pad: pool sends to it are skipped while it is open.
  ASSERT_TRUE(waitUntil(verifyReady));
  remotes::hub::HubMemberRow* row = nullptr;
  for (remotes::hub::HubMemberRow* r : page->rail()->rows())
    if (r->memberId() == ids.first()) row = r;
  ASSERT_TRUE(row);
  row->longPress();
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageRemoteRoku"); }))
      << window().currentRouteName().toStdString() << " " << messages.join(" | ").toStdString();
  EXPECT_TRUE(RemoteControllerPool::instance().isPadActive(ids.first()));
  {
    RemoteSendService service;
    const std::optional<DeviceItem> first = RemoteHubStore::findById(ids.first());
    const QList<DeviceItem> one{*first};
    const RemoteSendAggregateResult r = run(service.sendToMembers(one, RemoteKey::up));
    EXPECT_EQ(r.summaryLine(), QStringLiteral("skipped 1"));
  }
  window().pop(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageRemoteHub"); }));
  ASSERT_TRUE(waitUntil([&] { return !RemoteControllerPool::instance().isPadActive(ids.first()) && !c->busy(); }));

  // Claiming the other hub's remote moves it here.
  c->hooks.pickExisting = [&](QList<DeviceItem> candidates) -> QCoro::Task<std::optional<QList<int>>> {
    QList<int> picked;
    for (const DeviceItem& d : candidates)
      if (d.id == other.id) picked << d.id;
    co_return picked;
  };
  {
    // Only unclaimed remotes are offered: take the spare out of its hub first.
    DeviceItem back = reloaded(otherHub.id);
    run(RemoteHubStore::removeMember(back, other.id));
  }
  page->launch(c->addExisting(), QStringLiteral("road claim"));
  ASSERT_TRUE(waitUntil([&] { return messages.contains(QStringLiteral("Added 1 remote(s)")); }, std::chrono::seconds(10)));
  EXPECT_TRUE(RemoteHubStore::memberIdsOf(reloaded(hub.id)).contains(other.id));

  // Deleting the hub takes it out of the control panel.
  leave();
  ASSERT_TRUE(run(DeviceData::deleteDevice(hub.id)));
  EXPECT_FALSE(RemoteHubStore::readLayoutRemoteHubId(reloaded(panel.id)).has_value());
}

namespace kx270_road {

SwitchChip* chipNamed(const QList<SwitchChip*>& chips, const QString& name) {
  for (SwitchChip* c : chips)
    if (c->objectName() == name) return c;
  return nullptr;
}

QString fieldOf(const GoformSwitchFake::FormPost& post, const char* name) {
  for (const auto& f : post.fields)
    if (f.first == QLatin1String(name)) return f.second;
  return {};
}

int postsTo(GoformSwitchFake& fake, int unit, const char* path) {
  int n = 0;
  for (const auto& post : fake.unit(unit).posts) n += post.path == QLatin1String(path) ? 1 : 0;
  return n;
}

}  // namespace kx270_road

// A stored KX-270 of two form switches from its tile: a read whose session
// has expired logs in once again; outputs of both switches routed, one
// disconnected and routed elsewhere, each switch ending as the chips show;
// in Input/Output Setup a disabled port renamed (it stays disabled), two
// outputs made inputs by a batch and Fix Input VLANs run; then a save from
// the menu and a reboot that leaves the page.
TEST_F(FamilyRoad, AStoredTwoSwitchFormSwitchRoutesRenamesFixesSavesAndRebootsFromItsTile) {
  using namespace kx270_road;
  GoformSwitchFake fake(DeviceFake::loopbackAddresses(QStringLiteral("127.0.158.1"), 2));
  fake.password = QStringLiteral("admin");
  fake.unit(1).ports[4].disabled = true;
  ASSERT_TRUE(fake.listen());
  DeviceItem d = record("270", QStringLiteral("Stage rack"), fake.address(0));
  Json list = Json::array();
  for (int u : {0, 1})
    list.push_back(Json{{"switchId", u + 1}, {"ipaddr", fake.address(u)}, {"alias", ""}, {"model", "KX-270"}, {"portCount", 28}});
  d.portnamelist = jsonEncode(Json{{"options", {{"switches", list}, {"switchCount", 2}}}});
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  openWindow();
  QPointer<kx270::MainPage> page =
      qobject_cast<kx270::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX270")));
  ASSERT_TRUE(page);
  const std::shared_ptr<kx270::Device> device = page->controller()->device();
  ASSERT_TRUE(device);
  EXPECT_GE(fake.unit(0).logins, 1);
  // The steps below count requests: the timer's polls wait, and writes go 5 ms apart.
  device->pauseTimer = true;
  CommandQueue::Options options = device->commandQueue()->options();
  options.gap = std::chrono::milliseconds(5);
  device->commandQueue()->setOptions(options);
  ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing(); }));
  run(device->getAllSettings(*device));
  run(device->getAllSettings(*device));
  ASSERT_EQ(device->outputPorts.size(), 22U);

  // An expired session: one more login, and the read still lands.
  fake.expireSessions(1);
  const int logins = fake.unit(1).logins;
  const Json portPageBefore = device->settings()["2"]["save/ethernet_vlan_portCfg.asp"];
  run(device->getAllSettings(*device));
  EXPECT_EQ(fake.unit(1).logins, logins + 1);
  EXPECT_EQ(device->settings()["2"]["save/ethernet_vlan_portCfg.asp"], portPageBefore);

  // Route output 12 of switch 1 and output 13 of switch 2 to input 3 of switch 1 (VLAN 30).
  page->controller()->selectTab(0);
  kx270::OperationPage* op = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (op = qobject_cast<kx270::OperationPage*>(page->shownTab())) && op->outputChips().size() == 22; }));
  chipNamed(op->outputChips(), "kx270OutChip11")->click();
  chipNamed(op->outputChips(), "kx270OutChip40")->click();
  chipNamed(op->inputChips(), "kx270InChip2")->click();
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).ports[11].pvid == 30 && fake.unit(1).ports[12].pvid == 30; }));
  // Disconnect the second, then route it to input 2 of switch 2 (VLAN 220).
  chipNamed(op->outputChips(), "kx270OutChip40")->click();
  ASSERT_TRUE(waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  op->unlinkButton()->click();
  ASSERT_TRUE(waitUntil([&] { return fake.unit(1).ports[12].pvid == 1; }));
  chipNamed(op->outputChips(), "kx270OutChip40")->click();
  chipNamed(op->inputChips(), "kx270InChip29")->click();
  ASSERT_TRUE(waitUntil([&] { return fake.unit(1).ports[12].pvid == 220 && !device->commandQueue()->isProcessing(); }));
  // A fresh read: the chips show what the switches hold.
  run(device->getAllSettings(*device));
  ASSERT_TRUE(waitUntil([&] {
    SwitchChip* a = chipNamed(op->outputChips(), "kx270OutChip11");
    SwitchChip* b = chipNamed(op->outputChips(), "kx270OutChip40");
    return a && b && a->shownConnections() == device->parseConnectedPorts(11).join(", ") &&
           b->shownConnections() == device->parseConnectedPorts(40).join(", ") && !a->shownConnections().isEmpty();
  }));
  EXPECT_EQ(device->ports()["11"]["input"], 2);
  EXPECT_EQ(device->ports()["40"]["input"], 29);

  // Input/Output Setup: rename the disabled port 5 of switch 2, batch two outputs into inputs, fix the inputs.
  page->handleMenu(kx270::KebabMenu::portInfo);
  kx270::PortNameChangePage* edit = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    edit = qobject_cast<kx270::PortNameChangePage*>(page->openDialog());
    return edit && !edit->editor().busy() && edit->rowWidgets().size() == 56;
  }));
  multi_switch::WriteTimings t;
  t.debounce = std::chrono::milliseconds(20);
  t.timedSave = std::chrono::seconds(30);
  t.drainPoll = std::chrono::milliseconds(5);
  t.beforeSave = std::chrono::milliseconds(0);
  edit->portEditor().timings = t;
  QTest::keyClicks(edit->rowWidgets()[32].alias, QStringLiteral("Booth"));
  ASSERT_TRUE(waitUntil([&] { return fake.unit(1).ports[4].descp == "Booth"; }));
  EXPECT_TRUE(fake.unit(1).ports[4].disabled);
  edit->rowWidgets()[14].select->click();
  edit->rowWidgets()[15].select->click();
  ASSERT_TRUE(waitUntil([&] { return edit->batchButton()->isEnabled(); }));
  edit->batchButton()->click();
  multi_switch::PortBatchDialog* batch = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (batch = qobject_cast<multi_switch::PortBatchDialog*>(edit->openDialog())) && batch->isVisible(); }));
  batch->typeBox()->setCurrentIndex(batch->typeBox()->findText(QStringLiteral("Input")));
  batch->vlanStartField()->setText(QStringLiteral("150"));
  QSignalSpy handled(edit, &multi_switch::PortTablePage::dialogHandled);
  batch->applyButton()->click();
  ASSERT_TRUE(handled.wait(2000));
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).ports[14].mode == 2 && fake.unit(0).ports[15].pvid == 151; }));
  ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; }));
  for (int u : {0, 1}) fake.unit(u).posts.clear();
  edit->fixButton()->click();
  multi_switch::FixInputsDialog* ask = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (ask = qobject_cast<multi_switch::FixInputsDialog*>(edit->openDialog())) && ask->isVisible(); }));
  ask->fixButton()->click();
  ASSERT_TRUE(handled.wait(3000));
  ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; }));
  EXPECT_EQ(postsTo(fake, 0, "/goform/setVlanCfg"), 1);
  EXPECT_EQ(postsTo(fake, 0, "/goform/setPortVlanCfg"), 13);
  EXPECT_EQ(postsTo(fake, 1, "/goform/setPortVlanCfg"), 11);
  EXPECT_EQ(fieldOf(fake.unit(0).posts.last(), "portMode"), "2");
  EXPECT_EQ(fake.unit(0).ports[15].pvid, 151);
  // Leaving saves what the editor changed.
  const int saves = fake.unit(0).saves;
  startDetached(window().navigator()->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageKX270") && fake.unit(0).saves > saves; }));

  // Save from the menu, then reboot: both switches, and the home page is back.
  const int before = fake.unit(1).saves;
  page->handleMenu(kx270::KebabMenu::saveConfig);
  ASSERT_TRUE(waitUntil([&] { return fake.unit(1).saves > before; }));
  page->handleMenu(kx270::KebabMenu::reboot);
  ConfirmationDialog* confirm = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (ConfirmationDialog* c : window().findChildren<ConfirmationDialog*>())
      if (c->isVisible()) confirm = c;
    return confirm != nullptr;
  }));
  confirm->continueButton()->click();
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/"); }));
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).reboots == 1 && fake.unit(1).reboots == 1; }));
  // The record keeps the names the editor wrote.
  const DeviceItem kept = reloaded(d.id);
  EXPECT_EQ(jsonDecode(kept.portnamelist)["2"]["save/ethernet_port_cfg.asp"]["data"]["ports"][4]["descp"], "Booth");
}

}  // namespace
}  // namespace family_road_test
}  // namespace brelo::test

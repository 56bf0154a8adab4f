// The multi-unit switch pages from their home tiles, through the real window
// offscreen: a stored two-switch KX-734 and a stored two-switch fabric route,
// re-route and unroute (the switches end as the chips show), edit ports by
// hand and in batch, renumber their switches, save and reboot.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/family_road.h"
#include "app/home_list_tap.h"
#include "common/async/start_detached.h"
#include "common/command_queue.h"
#include "common/json.h"
#include "fakes/fabric_switch_fake.h"
#include "feature/devices/kx266/constants.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/ui/main_page.h"
#include "feature/devices/kx266/ui/operation_page.h"
#include "feature/devices/kx266/ui/port_name_change_page.h"
#include "feature/devices/kx266/ui/switch_management_page.h"
#include "feature/devices/kx734/kx734_switches.h"
#include "feature/devices/kx734/ui/main_page.h"
#include "feature/devices/kx734/ui/operation_page.h"
#include "feature/devices/kx734/ui/port_name_change_page.h"
#include "feature/devices/kx734/ui/switch_management_page.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/switch/port_table_page.h"
#include "widgets/switch/switch_management_page.h"

namespace brelo::test {
namespace road_switch_test {

namespace {

SwitchChip* chip(const QList<SwitchChip*>& chips, const QString& name) {
  for (SwitchChip* c : chips)
    if (c->objectName() == name) return c;
  return nullptr;
}

bool idle(CommandQueue* queue) { return !queue->isProcessing() && queue->waitingCount() == 0; }

template <typename T>
T* visible(MainWindow& window) {
  for (T* d : window.findChildren<T*>())
    if (d->isVisible()) return d;
  return nullptr;
}

// "Continue" on the reboot question; the home page is back.
void confirmReboot(MainWindow& window) {
  ConfirmationDialog* confirm = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (confirm = visible<ConfirmationDialog>(window)) != nullptr; }));
  confirm->continueButton()->click();
  ASSERT_TRUE(waitUntil([&] { return window.currentRouteName() == QLatin1String("/"); }));
}

// The batch dialog of a port table page over the rows given, made inputs from `vlanStart`.
void batchIntoInputs(multi_switch::PortTablePage* edit, std::initializer_list<int> rows, const QString& vlanStart) {
  for (int row : rows) edit->rowWidgets()[static_cast<size_t>(row)].select->click();
  ASSERT_TRUE(waitUntil([&] { return edit->batchButton()->isEnabled(); }));
  edit->batchButton()->click();
  multi_switch::PortBatchDialog* batch = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (batch = qobject_cast<multi_switch::PortBatchDialog*>(edit->openDialog())) && batch->isVisible(); }));
  batch->typeBox()->setCurrentIndex(batch->typeBox()->findText(QStringLiteral("Input")));
  batch->vlanStartField()->setText(vlanStart);
  QSignalSpy handled(edit, &multi_switch::PortTablePage::dialogHandled);
  batch->applyButton()->click();
  ASSERT_TRUE(handled.wait(2000));
}

// Switch ids 1 and 2 exchanged on a switch list page, then saved.
void swapSwitchIds(multi_switch::SwitchManagementPage* page) {
  ASSERT_EQ(page->cards().size(), 2);
  page->model().setSwitchIdText(0, QStringLiteral("2"));
  page->model().setSwitchIdText(1, QStringLiteral("1"));
  startDetached(page->save(), QStringLiteral("road switches save"));
}

QStringList commandsOf(const CgiSwitchFake& fake) {
  QStringList out;
  for (const auto& w : fake.writes) out << w.command;
  return out;
}

// A stored KX-734 of two switches from its tile: outputs of both switches
// routed to an input, one re-routed, one unrouted; in Input/Output Setup a
// name typed, two outputs made inputs by a batch, Fix Input VLANs; the switch
// ids exchanged; then a save from the menu and a reboot that leaves the page.
TEST_F(FamilyRoad, AStoredTwoSwitchKx734RoutesEditsPortsRenumbersSavesAndRebootsFromItsTile) {
  kx734::testing::Switches sw(QStringLiteral("127.0.172.1"), 2);
  ASSERT_TRUE(sw.listen());
  DeviceItem d = record("734", QStringLiteral("Lecture hall"), sw[0].address(0));
  d.username = sw[0].user;
  d.password = QString::fromLatin1(sw[0].password);
  Json list = Json::array();
  for (int k : {0, 1})
    list.push_back(Json{{"switchId", k + 1}, {"ipaddr", sw[k].address(0)}, {"alias", ""}, {"model", "KX-734"}, {"portCount", 48}});
  d.portnamelist = jsonEncode(Json{{"options", {{"switches", list}, {"switchCount", 2}}}});
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  openWindow();
  QPointer<kx734::MainPage> page = qobject_cast<kx734::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX734")));
  ASSERT_TRUE(page);
  const std::shared_ptr<kx734::Device> device = page->controller()->device();
  // The steps below count writes: the timer's polls wait, and writes go 5 ms apart.
  device->pauseTimer = true;
  CommandQueue::Options options = device->commandQueue()->options();
  options.gap = std::chrono::milliseconds(5);
  device->commandQueue()->setOptions(options);
  ASSERT_TRUE(waitUntil([&] { return idle(device->commandQueue()); }));
  // A switch whose login the read finds gone logs in again and is read on the next pass.
  run(device->getAllSettings(*device));
  run(device->getAllSettings(*device));
  ASSERT_EQ(device->ports()["50"]["vlanId"], 112);
  for (int k : {0, 1}) sw[k].writes.clear();

  // Output 23 (switch 1) and output 72 (switch 2, port 24) to input 50 (switch 2, VLAN 112).
  page->controller()->selectTab(0);
  kx734::OperationPage* op = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (op = qobject_cast<kx734::OperationPage*>(page->shownTab())) && op->outputChips().size() == 46; }));
  chip(op->outputChips(), QStringLiteral("kx734OutChip23"))->click();
  chip(op->outputChips(), QStringLiteral("kx734OutChip72"))->click();
  chip(op->inputChips(), QStringLiteral("kx734InChip50"))->click();
  ASSERT_TRUE(waitUntil([&] { return sw[0].vlanOf(23) == 112 && sw[1].vlanOf(24) == 112; }));
  // Output 72 re-routed to input 1 (VLAN 11), output 23 unrouted.
  chip(op->outputChips(), QStringLiteral("kx734OutChip72"))->click();
  chip(op->inputChips(), QStringLiteral("kx734InChip1"))->click();
  ASSERT_TRUE(waitUntil([&] { return sw[1].vlanOf(24) == 11; }));
  chip(op->outputChips(), QStringLiteral("kx734OutChip23"))->click();
  ASSERT_TRUE(waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  op->unlinkButton()->click();
  ASSERT_TRUE(waitUntil([&] { return sw[0].vlanOf(23) == 1 && idle(device->commandQueue()); }));
  EXPECT_EQ(commandsOf(sw[0]), (QStringList{"vlan_membershipEdit", "vlan_membershipEdit"}));
  EXPECT_EQ(commandsOf(sw[1]), (QStringList{"vlan_membershipEdit", "vlan_membershipEdit"}));
  run(device->getAllSettings(*device));
  ASSERT_TRUE(waitUntil([&] {
    SwitchChip* a = chip(op->outputChips(), QStringLiteral("kx734OutChip23"));
    SwitchChip* b = chip(op->outputChips(), QStringLiteral("kx734OutChip72"));
    return a && b && a->shownConnections() == device->parseConnectedPorts(23).join(", ") &&
           b->shownConnections() == device->parseConnectedPorts(72).join(", ") && !b->shownConnections().isEmpty();
  }));
  EXPECT_EQ(device->ports()["72"]["input"], 1);
  EXPECT_FALSE(device->ports()["23"].contains("input"));

  // Input/Output Setup: a name, a batch of two outputs into inputs, Fix Input VLANs.
  page->handleMenu(kx734::KebabMenu::portInfo);
  kx734::PortNameChangePage* edit = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    edit = qobject_cast<kx734::PortNameChangePage*>(page->openDialog());
    return edit && !edit->editor().busy() && edit->rowWidgets().size() == 96;
  }));
  multi_switch::WriteTimings t;
  t.debounce = std::chrono::milliseconds(20);
  t.timedSave = std::chrono::seconds(30);
  t.drainPoll = std::chrono::milliseconds(5);
  t.beforeSave = std::chrono::milliseconds(0);
  edit->portEditor().timings = t;
  for (int k : {0, 1}) sw[k].writes.clear();
  QTest::keyClicks(edit->rowWidgets()[5].alias, QStringLiteral("Booth"));
  ASSERT_TRUE(waitUntil([&] { return sw[0].vlanPorts[5].descp == "Booth"; }));
  batchIntoInputs(edit, {30, 31}, QStringLiteral("150"));
  ASSERT_TRUE(waitUntil([&] { return sw[0].vlanPorts[30].mode == 0 && sw[0].vlanPorts[31].mode == 0 && idle(device->commandQueue()); }));
  for (int k : {0, 1}) sw[k].writes.clear();
  edit->fixButton()->click();
  multi_switch::FixInputsDialog* ask = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (ask = qobject_cast<multi_switch::FixInputsDialog*>(edit->openDialog())) && ask->isVisible(); }));
  QSignalSpy fixed(edit, &multi_switch::PortTablePage::dialogHandled);
  ask->fixButton()->click();
  ASSERT_TRUE(fixed.wait(3000));
  ASSERT_TRUE(waitUntil([&] { return idle(device->commandQueue()); }));
  // Each switch makes its input VLANs before any membership: 23 inputs, and on switch 1 the two new ones.
  for (int k : {0, 1}) {
    const QStringList commands = commandsOf(sw[k]);
    ASSERT_FALSE(commands.isEmpty()) << k;
    EXPECT_EQ(commands.first(), "vlan_create") << k;
    EXPECT_EQ(commands.count(QStringLiteral("vlan_create")), 1) << k;
    EXPECT_EQ(commands.count(QStringLiteral("vlan_membershipEdit")), k == 0 ? 25 : 23) << k;
  }
  EXPECT_EQ(sw[0].vlanOf(31), 151);
  const int saves = sw[0].saves;
  startDetached(window().navigator()->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageKX734") && sw[0].saves > saves; }));

  // Switch Management: the two ids exchanged; each switch's cached replies go with it.
  const Json firstBefore = device->settings()["1"];
  page->handleMenu(kx734::KebabMenu::switchManagement);
  kx734::SwitchManagementPage* switches = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (switches = qobject_cast<kx734::SwitchManagementPage*>(page->openDialog())) != nullptr; }));
  swapSwitchIds(switches);
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageKX734"); }));
  EXPECT_EQ(device->settings()["2"], firstBefore);

  // Save from the menu, then reboot both switches; the home page is back.
  const int before0 = sw[0].saves;
  const int before1 = sw[1].saves;
  page->handleMenu(kx734::KebabMenu::saveConfig);
  ASSERT_TRUE(waitUntil([&] { return sw[0].saves > before0 && sw[1].saves > before1; }));
  page->handleMenu(kx734::KebabMenu::reboot);
  confirmReboot(window());
  ASSERT_TRUE(waitUntil([&] { return sw[0].reboots == 1 && sw[1].reboots == 1; }));
  // The record keeps the renumbered list.
  const auto renumbered = [&] {
    const Json kept = jsonDecode(reloaded(d.id).portnamelist);
    if (!kept.contains("options") || kept["options"]["switches"].size() != 2) return false;
    for (const Json& entry : kept["options"]["switches"])
      if (entry["ipaddr"] != Json((multi_switch::lenientInt(entry["switchId"]) == 2 ? sw[0] : sw[1]).address(0))) return false;
    return true;
  };
  EXPECT_TRUE(waitUntil(renumbered));
}

// A stored fabric of two switches from its tile: outputs of both switches
// routed, one re-routed, one unrouted; in Input/Output Setup a name and a
// batch of two outputs into inputs, nothing sent until "Save Changes"; the
// switch ids exchanged in Switch Setup; then a reboot that leaves the page.
TEST_F(FamilyRoad, AStoredTwoSwitchFabricRoutesSavesItsPortEditsRenumbersAndRebootsFromItsTile) {
  FabricSwitchFake fake(QStringLiteral("127.0.173.1"), 2);
  ASSERT_TRUE(fake.listen());
  DeviceItem d = record("266", QStringLiteral("Hall fabric"), fake.address(0));
  Json list = Json::array();
  for (int k : {0, 1})
    list.push_back(Json{{"switchId", k + 1}, {"ipaddr", fake.address(k)}, {"alias", ""}, {"model", "KX-TRVA24P"}, {"portCount", 28}});
  d.savemodelist = jsonEncode(Json{{"options", {{"switches", list}}}});
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  openWindow();
  QPointer<kx266::MainPage> page = qobject_cast<kx266::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX266")));
  ASSERT_TRUE(page);
  const std::shared_ptr<kx266::Device> device = page->controller()->device();
  ASSERT_TRUE(waitUntil([&] { return device->ports().contains("outputs") && device->ports()["outputs"].size() == 24; }));
  device->pauseTimer = true;

  // Output 2 (switch 1, port 14) and output 13 (switch 2, port 13) to input 15 (switch 2, VLAN 104).
  page->controller()->selectTab(0);
  kx266::OperationPage* op = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (op = qobject_cast<kx266::OperationPage*>(page->shownTab())) && op->outputChips().size() == 24; }));
  chip(op->outputChips(), QStringLiteral("kx266OutChip2"))->click();
  chip(op->outputChips(), QStringLiteral("kx266OutChip13"))->click();
  ASSERT_TRUE(waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  chip(op->inputChips(), QStringLiteral("kx266InChip15"))->click();
  ASSERT_TRUE(waitUntil([&] { return fake.outputsOn(0, 104) == QList<int>{14} && fake.outputsOn(1, 104) == QList<int>{13}; }));
  // Output 13 re-routed to input 1 (VLAN 2), output 2 unrouted.
  ASSERT_TRUE(waitUntil([&] { return !op->unlinkButton()->isVisibleTo(op); }));
  chip(op->outputChips(), QStringLiteral("kx266OutChip13"))->click();
  ASSERT_TRUE(waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  chip(op->inputChips(), QStringLiteral("kx266InChip1"))->click();
  ASSERT_TRUE(waitUntil([&] { return fake.port(1, 13).pvid == 2 && !op->unlinkButton()->isVisibleTo(op); }));
  chip(op->outputChips(), QStringLiteral("kx266OutChip2"))->click();
  ASSERT_TRUE(waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  op->unlinkButton()->click();
  ASSERT_TRUE(waitUntil([&] { return fake.port(0, 14).pvid == 1; }));
  EXPECT_EQ(fake.unit(0).sets, (QStringList{"cmd=set&target=ports&select=14&pvid=104", "cmd=set&target=ports&select=14&pvid=1"}));
  EXPECT_EQ(fake.unit(1).sets, (QStringList{"cmd=set&target=ports&select=13&pvid=104", "cmd=set&target=ports&select=13&pvid=2"}));

  // Input/Output Setup: nothing reaches the switches until "Save Changes".
  for (int k : {0, 1}) fake.unit(k).sets.clear();
  page->handleMenu(kx266::KebabMenu::portInfo);
  kx266::PortNameChangePage* edit = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (edit = qobject_cast<kx266::PortNameChangePage*>(page->openDialog())) && edit->rowWidgets().size() == 56; }));
  edit->portEditor().timings = {std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
  EXPECT_EQ(edit->windowTitle(), "Input/Output Setup");
  QTest::keyClicks(edit->rowWidgets()[2].alias, QStringLiteral("Cam"));  // switch 1, port 3
  batchIntoInputs(edit, {40, 41}, QStringLiteral("150"));                 // switch 2, outputs 13 and 14
  EXPECT_TRUE(fake.unit(0).sets.isEmpty() && fake.unit(1).sets.isEmpty());
  EXPECT_TRUE(waitUntil([&] { return edit->summaryLabel()->text().endsWith(QStringLiteral(" \u00B7 3 changed")); }));
  QSignalSpy saved(edit, &multi_switch::PortTablePage::dialogHandled);
  edit->saveButton()->click();
  multi_switch::SwitchRefusalDialog* report = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (report = visible<multi_switch::SwitchRefusalDialog>(window())) != nullptr; }, std::chrono::seconds(8)));
  EXPECT_EQ(report->windowTitle(), "Success");
  report->accept();
  ASSERT_TRUE(saved.wait(2000));
  // Every switch makes the two new input VLANs (and the other switch's) before its port commands.
  const QString vlan = QStringLiteral("cmd=set&target=vlan&select=");
  for (int k : {0, 1}) {
    const QStringList& sets = fake.unit(k).sets;
    const auto firstPort = std::find_if(sets.begin(), sets.end(), [&](const QString& q) { return !q.startsWith(vlan); });
    EXPECT_TRUE(std::all_of(firstPort, sets.end(), [&](const QString& q) { return !q.startsWith(vlan); })) << k;
    EXPECT_TRUE(sets.contains(vlan + QStringLiteral("150&vlanAlias=VLAN150&enabled=true"))) << k;
    EXPECT_EQ(fake.unit(k).saves, 1) << k;
  }
  EXPECT_TRUE(fake.unit(0).sets.contains("cmd=set&target=ports&select=3&portAlias=Cam"));
  EXPECT_EQ(fake.port(1, 13).mode, "access");
  EXPECT_EQ(fake.port(1, 13).pvid, 150);
  EXPECT_EQ(fake.port(1, 14).pvid, 151);
  startDetached(window().navigator()->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageKX266"); }));
  EXPECT_EQ(device->ports()["inputs"].size(), 26U);

  // Switch Setup: the two ids exchanged; the switches are read again and the page stays.
  page->handleMenu(kx266::KebabMenu::switchInfo);
  kx266::SwitchManagementPage* switches = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (switches = qobject_cast<kx266::SwitchManagementPage*>(page->openDialog())) != nullptr; }));
  EXPECT_EQ(switches->windowTitle(), "Switch Setup");
  swapSwitchIds(switches);
  ASSERT_TRUE(waitUntil([&] { return (report = visible<multi_switch::SwitchRefusalDialog>(window())) != nullptr; }, std::chrono::seconds(8)));
  EXPECT_EQ(report->windowTitle(), "Success");
  report->accept();
  EXPECT_EQ(device->switchIpForId(2), fake.address(0));
  // The lowest id is the record's address now; the record is stored.
  EXPECT_EQ(reloaded(d.id).ipaddr, fake.address(1));
  const Json settings = jsonDecode(reloaded(d.id).savemodelist);
  EXPECT_EQ(settings["2"][kx266::kPortsPath]["ports"][2]["portAlias"], "Cam");
  startDetached(window().navigator()->pop(), QStringLiteral("leave switch setup"));
  ASSERT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/MainPageKX266"); }));

  page->handleMenu(kx266::KebabMenu::reboot);
  confirmReboot(window());
  ASSERT_TRUE(waitUntil([&] { return fake.unit(0).reboots == 1 && fake.unit(1).reboots == 1; }));
}

}  // namespace
}  // namespace road_switch_test
}  // namespace brelo::test

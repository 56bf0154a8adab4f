// What the KX-734 operation, inputs and outputs tabs do and the main page's
// lifecycle, without widgets, against two loopback VLAN switches: the
// switches end as the tabs show.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/app_lifecycle.h"
#include "common/json.h"
#include "feature/devices/kx734/kx734_switches.h"
#include "feature/devices/kx734/main_page_controller.h"
#include "feature/devices/kx734/routing_pages.h"

namespace brelo::kx734 {
namespace routing_pages_test {

namespace {

using test::run;
using test::waitUntil;
using testing::Switches;
using testing::readDevice;

int logoutsOf(const test::CgiSwitchFake& fake) {
  int n = 0;
  for (const auto& r : fake.log())
    if (r.what.contains(QStringLiteral("cmd=home_logout"))) ++n;
  return n;
}

bool drained(Device& device) {
  return waitUntil([&] { return !device.commandQueue()->isProcessing() && device.commandQueue()->waitingCount() == 0; });
}

QStringList formsOf(const test::CgiSwitchFake& fake) {
  QStringList out;
  for (const auto& w : fake.writesOf(QStringLiteral("vlan_membershipEdit"))) out << w.form;
  return out;
}

// Switch 1 holds ports 0..47 (inputs 0..22 on VLANs 10.., outputs 23..45),
// switch 2 ports 48..95 (inputs 48..70 on VLANs 110.., outputs 71..93).
TEST(Kx734OperationTab, SelectedOutputsRouteToATappedInputAndUnlinkPutsThemOnVlanOne) {
  Switches sw(QStringLiteral("127.0.164.1"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  Routing routing(device);

  EXPECT_FALSE(tapInputChip(routing, 2));  // nothing selected: nothing sent
  tapOutputChip(routing, 23);
  tapOutputChip(routing, 72);
  tapOutputChip(routing, 24);
  tapOutputChip(routing, 24);  // a second tap deselects
  EXPECT_EQ(device->selectedOutputs, (QList<int>{23, 72}));
  EXPECT_TRUE(tapInputChip(routing, 50));
  EXPECT_TRUE(device->selectedOutputs.isEmpty());
  EXPECT_EQ(device->parseConnectedPorts(50), (QStringList{"P24", "P25"}));
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(formsOf(sw[0]), QStringList{"_ds=1&port=23&A=112UP&_de=1"});
  EXPECT_EQ(formsOf(sw[1]), QStringList{"_ds=1&port=24&A=112UP&_de=1"});
  EXPECT_EQ(sw[0].vlanOf(23), 112);
  EXPECT_EQ(sw[1].vlanOf(24), 112);

  tapOutputChip(routing, 23);
  tapOutputChip(routing, 72);
  unlinkSelected(routing);
  EXPECT_TRUE(device->selectedOutputs.isEmpty());
  EXPECT_FALSE(device->ports()["23"].contains("input"));
  EXPECT_EQ(routedOutputsText(routing, 50), "---");
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(sw[0].vlanOf(23), 1);
  EXPECT_EQ(sw[1].vlanOf(24), 1);
  // The next read agrees with what the tab showed.
  run(device->getAllSettings(*device));
  EXPECT_FALSE(device->ports()["23"].contains("input"));
  EXPECT_FALSE(device->ports()["72"].contains("input"));
}

TEST(Kx734OperationTab, SelectAllTakesHiddenOutputsAndASecondPressClears) {
  Switches sw(QStringLiteral("127.0.164.3"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  Routing routing(device);
  device->ports()["30"]["show"] = false;
  device->updateLists();
  const Json shown = getFilteredOutputs(*device);
  EXPECT_EQ(shown.size() + 1, device->outputList.size());
  for (const Json& e : shown) EXPECT_NE(e["portIndex"], 30);
  EXPECT_EQ(getFilteredInputs(*device).size(), device->inputList.size());

  selectAllOutputs(routing);
  ASSERT_EQ(device->selectedOutputs.size(), 46);
  EXPECT_TRUE(device->selectedOutputs.contains(30));
  selectAllOutputs(routing);
  EXPECT_TRUE(device->selectedOutputs.isEmpty());
  // Select all with one missing fills it again.
  selectAllOutputs(routing);
  device->selectedOutputs.removeOne(30);
  selectAllOutputs(routing);
  EXPECT_EQ(device->selectedOutputs.size(), 46);
  tapInputChip(routing, 0);
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(sw[0].vlanOf(30), 10);  // the hidden output was routed too
  EXPECT_EQ(sw[1].vlanOf(45), 10);
}

TEST(Kx734InputsTab, TheOutputsDialogRoutesAndUnroutesAndSelectAllTakesUnlinkedOutputs) {
  Switches sw(QStringLiteral("127.0.164.5"), 2);
  sw[1].vlanPorts[30].linkup = false;  // port 78
  sw[0].vlanPorts[3].linkup = false;   // input 3
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  Routing routing(device);

  const Json linkedInputs = linkedEntries(routing, device->inputList);
  EXPECT_EQ(linkedInputs.size() + 1, device->inputList.size());
  EXPECT_EQ(linkedEntries(routing, device->outputList).size() + 1, device->outputList.size());
  // Unlinked ports are still offered in the dropdown and the dialog.
  EXPECT_EQ(selectAllItems(routing, true).size(), static_cast<qsizetype>(device->inputList.size()));
  const QList<OutputButton> buttons = outputButtons(routing, 2);
  ASSERT_EQ(buttons.size(), 46);
  EXPECT_EQ(buttons[0].port, 23);
  EXPECT_EQ(buttons.last().port, 93);
  EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const OutputButton& b) { return b.port == 78; }));
  EXPECT_EQ(routedOutputsText(routing, 2), "---");

  toggleOutputForInput(routing, 78, 2);  // routes
  EXPECT_TRUE(outputButtons(routing, 2)[30].routed);
  EXPECT_EQ(routedOutputsText(routing, 2), "P31");
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(sw[1].vlanOf(30), 12);
  toggleOutputForInput(routing, 78, 2);  // unroutes
  EXPECT_FALSE(outputButtons(routing, 2)[30].routed);
  toggleOutputForInput(routing, 78, 2);  // and back
  EXPECT_TRUE(outputButtons(routing, 2)[30].routed);
  toggleOutputForInput(routing, 78, 2);
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(sw[1].vlanOf(30), 1);
  // An unroute has its own key: the route waiting behind the running unroute
  // still goes out, and the last unroute after it.
  EXPECT_EQ(formsOf(sw[1]), (QStringList{"_ds=1&port=30&A=12UP&_de=1", "_ds=1&port=30&A=1UP&_de=1",
                                         "_ds=1&port=30&A=12UP&_de=1", "_ds=1&port=30&A=1UP&_de=1"}));

  routeAllOutputs(routing, 49);
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(sw[1].vlanOf(30), 111);  // the unlinked output too
  EXPECT_EQ(sw[0].vlanOf(23), 111);
  int routed = 0;
  for (const Json& e : device->outputList) routed += currentInputOf(routing, e["portIndex"].get<int>()) == 49;
  EXPECT_EQ(routed, 46);
}

TEST(Kx734OutputsTab, ChoosingTheShownInputStillWritesAndNarrowWindowsLabelByGlobalNumber) {
  Switches sw(QStringLiteral("127.0.164.7"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  Routing routing(device);
  device->ports()["48"]["descp"] = "Camera";
  device->updateLists();
  multi_switch::toggleSwitchIds(*writesOf(device));
  chooseInputForOutput(routing, 23, 1);
  EXPECT_EQ(currentInputOf(routing, 23), 1);
  chooseInputForOutput(routing, 23, 1);
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(formsOf(sw[0]).size(), 2);
  EXPECT_EQ(sw[0].vlanOf(23), 11);
  EXPECT_EQ(currentInputOf(routing, 24), std::nullopt);

  const QList<ChoiceItem> wide = selectAllItems(routing, true);
  const QList<ChoiceItem> narrow = selectAllItems(routing, false);
  ASSERT_EQ(wide.size(), 46);
  EXPECT_EQ(wide[23].value, 48);
  EXPECT_EQ(wide[23].label, "S2|Camera");
  EXPECT_EQ(narrow[23].label, "Camera");
  EXPECT_EQ(wide[24].label, "S2|P2");
  EXPECT_EQ(narrow[24].label, "P50");
}

TEST(Kx734MainPageController, TabsClearTheSelectionAndClosingDropsQueuedWritesAndStoresTheRecord) {
  Switches sw(QStringLiteral("127.0.164.9"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  Routing routing(device);
  device->item.tag = QStringLiteral("Rack B");
  PageContext context;
  MainPageController controller;
  controller.refreshPeriod = std::chrono::hours(1);
  std::vector<DeviceItem> stored;
  controller.recordSaver = [&stored](DeviceItem record) -> QCoro::Task<bool> {
    stored.push_back(record);
    co_return true;
  };
  DeviceRouteArgs args;
  args.device = device;
  args.deviceItem = device->item;
  controller.start(args, &context);
  ASSERT_EQ(controller.device(), device);
  run(device->getAllSettings(*device));

  tapOutputChip(routing, 23);
  const int before = device->refresh.value();
  controller.selectTab(2);
  EXPECT_EQ(controller.tab(), 2);
  EXPECT_TRUE(device->selectedOutputs.isEmpty());
  EXPECT_EQ(device->refresh.value(), before + 1);
  controller.selectTab(3);  // no such tab
  EXPECT_EQ(controller.tab(), 2);

  // Pausing logs out of both switches and stores the settings.
  const int logoutsBefore = logoutsOf(sw[0]) + logoutsOf(sw[1]);
  QSignalSpy handled(&controller, &MainPageController::lifecycleHandled);
  AppLifecycle::instance().notify(AppLifecycleState::paused);
  ASSERT_TRUE(handled.wait(5000));
  EXPECT_EQ(logoutsOf(sw[0]) + logoutsOf(sw[1]), logoutsBefore + 2);
  ASSERT_TRUE(waitUntil([&] { return stored.size() == 1; }));
  EXPECT_EQ(jsonDecode(stored[0].portnamelist)["options"]["switches"].size(), 2);
  AppLifecycle::instance().notify(AppLifecycleState::resumed);
  ASSERT_TRUE(handled.wait(5000));

  // A slow write holds the queue; the waiting ones go with the page.
  sw[0].delays[QStringLiteral("vlan_membershipEdit")] = std::chrono::milliseconds(200);
  device->sendRouting({{23, 1}});
  device->sendRouting({{24, 1}});
  device->sendRouting({{25, 1}});
  multi_switch::toggleSwitchIds(*writesOf(device));
  controller.dispose();
  EXPECT_TRUE(device->commandQueue()->isDisposed());
  ASSERT_TRUE(waitUntil([&] { return stored.size() == 2; }));
  EXPECT_TRUE(jsonDecode(stored[1].portnamelist)["options"]["showSwitchId"].get<bool>());
  EXPECT_TRUE(jsonDecode(stored[1].modenamelist).contains("1"));
  ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing(); }));
  EXPECT_EQ(formsOf(sw[0]).size(), 1);
}

}  // namespace
}  // namespace routing_pages_test
}  // namespace brelo::kx734

// The KX-655 port filter: which ports the pages list, the status page's
// indices and link flags, and the dialog's selections.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"
#include "feature/devices/kx655/port_filter.h"

using namespace brelo;
using namespace brelo::kx655;

namespace port_filter_test {

namespace kx655_filter_test {

std::shared_ptr<Device> demoDevice() {
  auto device = std::make_shared<Device>();
  device->item.ipaddr = "999.999.999.999";
  device->item.kxId = "655";
  device->random = [](int) { return 0; };
  device->init();
  return device;
}

Json panel(int count, const std::vector<int>& up) {
  Json ports = Json::array();
  for (int i = 0; i < count; ++i)
    ports.push_back(Json{{"linkup", std::find(up.begin(), up.end(), i) != up.end()}});
  return Json{{"data", {{"ports", ports}}}};
}

}  // namespace kx655_filter_test
using namespace kx655_filter_test;

TEST(Kx655Filter, HiddenPortsLeaveTheListsNeverFilteredOnesStay) {
  auto device = demoDevice();
  ASSERT_FALSE(device->inputList.isEmpty());
  ASSERT_FALSE(device->outputList.isEmpty());
  const int firstIn = device->inputList.front();
  const int firstOut = device->outputList.front();
  device->ports()[std::to_string(firstIn)].erase("show");  // never filtered
  device->ports()[std::to_string(firstOut)]["show"] = false;
  const QList<int> inputs = getFilteredInputs(*device);
  const QList<int> outputs = getFilteredOutputs(*device);
  EXPECT_EQ(inputs, device->inputList);
  EXPECT_EQ(outputs.size(), device->outputList.size() - 1);
  EXPECT_FALSE(outputs.contains(firstOut));
}

TEST(Kx655Filter, DialogMirrorsSelectionsIntoTheTable) {
  auto device = demoDevice();
  const int firstOut = device->outputList.front();
  device->ports()[std::to_string(firstOut)].erase("show");
  const int before = device->refresh.value();
  {
    FilterDialogState dialog(device);
    EXPECT_TRUE(device->pauseTimer);
    EXPECT_EQ(dialog.inputSelections.size(), static_cast<size_t>(device->inputList.size()));
    EXPECT_EQ(dialog.outputSelections.size(), static_cast<size_t>(device->outputList.size()));
    // Rows run by port number, not by the text order of the keys ("10" < "2").
    const auto rows = dialog.rows(FilterDialogState::Column::inputs);
    ASSERT_EQ(rows.size(), device->inputList.size());
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].key, QString::number(device->inputList[i]));
    const auto outRows = dialog.rows(FilterDialogState::Column::outputs);
    EXPECT_TRUE(outRows.front().checked);  // no flag counts as shown

    dialog.setSelected(FilterDialogState::Column::inputs, rows[1].key, false);
    EXPECT_EQ(device->ports()[rows[1].key.toStdString()]["show"], false);
    dialog.setAll(FilterDialogState::Column::outputs, false);
    EXPECT_TRUE(getFilteredOutputs(*device).isEmpty());
    EXPECT_EQ(device->refresh.value(), before);  // only "Done" redraws the pages
    dialog.done();
  }
  EXPECT_FALSE(device->pauseTimer);
  EXPECT_EQ(device->refresh.value(), before + 1);
  EXPECT_EQ(jsonDecode(device->item.portnamelist), device->ports());
  EXPECT_EQ(getFilteredInputs(*device).size(), device->inputList.size() - 1);
  // Hiding changes no route and the lists keep every output.
  EXPECT_FALSE(device->outputList.isEmpty());
}

TEST(Kx655Filter, StatusIndicesByMode) {
  auto device = demoDevice();
  device->item.ipaddr = "127.0.66.1";  // links from the panel record, not made up
  Json& s = device->settings();
  s["options"]["switches"] = Json::array({switchEntry(1, "127.0.66.1", "Switch1", 24)});
  QList<int> ins, outs, mgmt;
  for (int i = 0; i < device->portCount; ++i) {
    const QString type = parsePortMode(device->ports()[std::to_string(i)]["modetype"]);
    (type == "Input" ? ins : type == "Output" ? outs : mgmt) << i;
  }
  ASSERT_FALSE(mgmt.isEmpty());
  s["1"]["/cgi/get.cgi?cmd=panel_info"] = panel(24, {mgmt.back()});
  s["options"]["showAll"] = false;
  device->ports()[std::to_string(ins.front())]["show"] = false;

  QList<int> all;
  for (int i = 0; i < 24; ++i)
    if (i != ins.front()) all << i;
  EXPECT_EQ(filterDevice("All", *device), all);
  EXPECT_EQ(filterDevice("Input", *device), ins.mid(1));
  EXPECT_EQ(filterDevice("Output", *device), outs);
  EXPECT_EQ(filterDevice("Mgmt", *device), QList<int>{mgmt.back()});
  s["options"]["showAll"] = true;
  EXPECT_EQ(filterDevice("Mgmt", *device), mgmt);
  EXPECT_TRUE(filterDevice("Other", *device).isEmpty());
}

TEST(Kx655Filter, LinkFlagsFollowTheSwitchesPanels) {
  auto device = demoDevice();
  device->item.ipaddr = "127.0.66.1";
  Json& s = device->settings();
  s["options"]["switches"] = Json::array({switchEntry(1, "127.0.66.1", "Switch1", 24),
                                          switchEntry(2, "127.0.66.2", "Switch2", 24)});
  s["1"]["/cgi/get.cgi?cmd=panel_info"] = panel(24, {0});
  s["2"] = Json::object();
  EXPECT_EQ(setLinkupGraphic(*device).size(), 24);
  s["2"]["/cgi/get.cgi?cmd=panel_info"] = panel(24, {1});
  const QList<bool> flags = setLinkupGraphic(*device);
  ASSERT_EQ(flags.size(), 48);
  EXPECT_TRUE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[25]);
  EXPECT_EQ(flags.count(true), 2);
}

TEST(Kx655Filter, DemoLinksAreRoutedOutputsAndTheirInputNumbers) {
  auto device = demoDevice();
  for (int key : device->outputList) device->ports()[std::to_string(key)].erase("input");
  const int out = device->outputList.front();
  device->ports()[std::to_string(out)]["input"] = 2;
  const QList<bool> flags = setLinkupGraphic(*device);
  ASSERT_EQ(flags.size(), device->portCount);
  for (int i = 0; i < flags.size(); ++i) EXPECT_EQ(flags[i], i == out || i == 2) << i;
}

}  // namespace port_filter_test

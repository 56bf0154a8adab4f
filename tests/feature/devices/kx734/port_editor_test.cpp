// The KX-734 port editor's write path against loopback VLAN switches: the
// debounced per-edit writes, refused edits, the timed save after the queue
// drained (and kept when it fails), leaving with a pending edit, Fix Input
// VLANs in its order, a batch, and the switch list saved with its caches.
#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "feature/devices/kx734/kx734_switches.h"
#include "feature/devices/kx734/port_editor.h"
#include "feature/devices/local_model/switch_list_model.h"

namespace brelo::kx734 {
namespace port_editor_test {

namespace {

using multi_switch::kFieldAlias;
using multi_switch::kFieldInputId;
using test::HttpFakeResponse;
using test::run;
using test::waitUntil;
using testing::Switches;
using testing::readDevice;

multi_switch::WriteTimings shortTimings() {
  multi_switch::WriteTimings t;
  t.debounce = std::chrono::milliseconds(40);
  t.timedSave = std::chrono::milliseconds(80);
  t.drainPoll = std::chrono::milliseconds(5);
  t.beforeSave = std::chrono::milliseconds(0);
  return t;
}

QStringList commandsOf(const test::CgiSwitchFake& fake) {
  QStringList out;
  for (const auto& w : fake.writes) out << w.command;
  return out;
}

struct Editor {
  std::shared_ptr<Device> device;
  PageContext page;
  QStringList messages;
  std::unique_ptr<PortEditor> editor;
  explicit Editor(std::shared_ptr<Device> d) : device(std::move(d)), editor(std::make_unique<PortEditor>(device)) {
    editor->timings = shortTimings();
    editor->context = &page;
    QObject::connect(&page, &PageContext::messageRequested, [this](const QString& text, int) { messages << text; });
    run(editor->loadPortNamesAndInitialize());
  }
  multi_switch::PortTableModel& model() { return editor->model(); }
};

bool drained(Device& device) {
  return waitUntil([&] { return !device.commandQueue()->isProcessing() && device.commandQueue()->waitingCount() == 0; });
}

TEST(Kx734PortEditor, TypingANameQueuesOneWriteWithTheFinalTextAndThenOneSave) {
  Switches sw(QStringLiteral("127.0.160.91"), 2);
  ASSERT_TRUE(sw.listen());
  Editor e(readDevice(sw));
  ASSERT_EQ(e.model().rowCount(), 96);
  EXPECT_EQ(e.model().summaryText(), "46 in · 46 out · 4 sw");
  sw[0].writes.clear();
  e.editor->editAlias(30, QStringLiteral("L"));
  e.editor->editAlias(30, QStringLiteral("Lo"));
  e.editor->editAlias(30, QStringLiteral(" Lobby "));
  EXPECT_TRUE(e.model().row(30).changed.contains(kFieldAlias));
  ASSERT_TRUE(waitUntil([&] { return sw[0].saves == 1 && sw[1].saves == 1; }));
  EXPECT_EQ(commandsOf(sw[0]), (QStringList{"port_portEdit", "home_save"}));
  EXPECT_TRUE(sw[0].writes[0].form.startsWith("_ds=1&portList=GE31&descp=Lobby&"));
  EXPECT_EQ(sw[0].vlanPorts[30].descp, "Lobby");
  EXPECT_FALSE(e.model().row(30).changed.contains(kFieldAlias));
  EXPECT_TRUE(waitUntil([&] { return !e.editor->configurationSaveOwed(); }));
  // Refused edits: nothing is patched or queued, the rows keep their marks.
  e.editor->editAlias(31, QStringLiteral("two words"));
  e.editor->editInputId(0, QStringLiteral("10"));
  e.editor->editInputId(1, QStringLiteral("010"));  // the same VLAN as "10"
  e.editor->editInputId(2, QStringLiteral("4095"));
  run(e.editor->flushDebouncedSaves());
  EXPECT_TRUE(e.model().hasError(0, kFieldInputId));
  EXPECT_TRUE(e.model().hasError(1, kFieldInputId));
  EXPECT_TRUE(e.model().hasError(2, kFieldInputId));
  EXPECT_TRUE(e.model().row(31).changed.contains(kFieldAlias));
  EXPECT_EQ(e.device->commandQueue()->waitingCount(), 0);
  EXPECT_FALSE(e.device->commandQueue()->isProcessing());
  EXPECT_EQ(commandsOf(sw[0]).size(), 2);
}

TEST(Kx734PortEditor, AVlanEditCreatesTheSwitchsInputVlansThenSetsTheMembership) {
  Switches sw(QStringLiteral("127.0.160.101"), 2);
  ASSERT_TRUE(sw.listen());
  Editor e(readDevice(sw));
  sw[1].writes.clear();
  // Row 50 is switch 2's input 3 (VLAN 112).
  e.editor->editInputId(50, QStringLiteral(" 900 "));
  ASSERT_TRUE(waitUntil([&] { return sw[1].saves == 1; }));
  EXPECT_EQ(commandsOf(sw[1]), (QStringList{"vlan_create", "vlan_membershipEdit", "home_save"}));
  EXPECT_TRUE(sw[1].writes[0].form.endsWith("%2C900&_de=1"));
  EXPECT_EQ(sw[1].writes[1].form, "_ds=1&port=2&A=900UP&_de=1");
  EXPECT_EQ(sw[1].vlanOf(2), 900);
  EXPECT_EQ(e.device->ports()["50"]["vlanId"], 900);
  EXPECT_TRUE(sw[0].writesOf("vlan_create").empty());
}

TEST(Kx734PortEditor, TheTimedSaveWaitsForTheQueueAndKeepsItsFlagWhenItFails) {
  Switches sw(QStringLiteral("127.0.160.111"), 1);
  ASSERT_TRUE(sw.listen());
  Editor e(readDevice(sw));
  sw[0].writes.clear();
  sw[0].delays[QStringLiteral("vlan_portEdit")] = std::chrono::milliseconds(300);  // longer than the timed save
  sw[0].overrides[QStringLiteral("home_save")] = HttpFakeResponse::text(404, "{}");
  e.editor->chooseType(30, QStringLiteral("Input"));
  ASSERT_TRUE(waitUntil([&] { return !sw[0].writesOf("home_save").empty(); }));
  EXPECT_EQ(commandsOf(sw[0]), (QStringList{"vlan_portEdit", "home_save"}));
  ASSERT_TRUE(waitUntil([&] { return !e.messages.isEmpty(); }));
  EXPECT_TRUE(e.messages.last().startsWith("Error saving configuration: "));
  EXPECT_TRUE(e.editor->configurationSaveOwed());
  // Leaving saves again, now that the switch takes it.
  sw[0].overrides.clear();
  EXPECT_TRUE(run(e.editor->leave()));
  EXPECT_TRUE(run(PortEditor::saveConfigurationAfterChangesComplete(e.device, shortTimings())));
  EXPECT_EQ(sw[0].saves, 1);
  EXPECT_FALSE(e.device->pauseTimer);
}

TEST(Kx734PortEditor, LeavingFlushesAPendingEditAndTheSaveRunsOnWithoutThePage) {
  Switches sw(QStringLiteral("127.0.160.121"), 1);
  ASSERT_TRUE(sw.listen());
  Editor e(readDevice(sw));
  sw[0].writes.clear();
  multi_switch::WriteTimings slow = shortTimings();
  slow.debounce = std::chrono::seconds(30);
  slow.timedSave = std::chrono::seconds(30);
  e.editor->timings = slow;
  sw[0].delays[QStringLiteral("port_portEdit")] = std::chrono::milliseconds(100);
  e.editor->editAlias(5, QStringLiteral("Desk"));
  ASSERT_TRUE(run(e.editor->leave()));
  std::shared_ptr<Device> device = e.device;
  e.editor.reset();  // the page is gone
  EXPECT_TRUE(run(PortEditor::saveConfigurationAfterChangesComplete(device, shortTimings())));
  EXPECT_EQ(commandsOf(sw[0]), (QStringList{"port_portEdit", "home_save"}));
}

TEST(Kx734PortEditor, FixInputVlansCreatesEachSwitchsVlansBeforeAnyMembership) {
  Switches sw(QStringLiteral("127.0.160.131"), 2);
  ASSERT_TRUE(sw.listen());
  Editor e(readDevice(sw));
  for (int k = 0; k < 2; ++k) sw[k].writes.clear();
  // A running command holds the queue while a VLAN change of port 0 waits.
  CommandQueue::Action hold = []() -> QCoro::Task<bool> {
    co_await preciseSleep(std::chrono::milliseconds(100));
    co_return true;
  };
  e.device->commandQueue()->queueCommand(QStringLiteral("hold"), hold);
  e.model().setInputId(0, QStringLiteral("700"));
  run(e.editor->executePortChange(0, kFieldInputId));
  run(e.editor->fixInputVlans());
  EXPECT_EQ(e.messages.last(), "Queued fixes for 46 input ports.");
  EXPECT_FALSE(e.editor->busy());
  ASSERT_TRUE(drained(*e.device));
  QStringList first = commandsOf(sw[0]);
  first.removeAll(QStringLiteral("home_save"));  // the timed save after the VLAN change
  ASSERT_EQ(first.size(), 24);
  EXPECT_EQ(first[0], "vlan_create");
  EXPECT_EQ(first.count("vlan_create"), 1);
  EXPECT_TRUE(sw[0].writes[0].form.endsWith("%2C700&_de=1"));
  EXPECT_EQ(sw[0].writes[1].form, "_ds=1&port=0&A=700UP&_de=1");
  EXPECT_EQ(commandsOf(sw[1])[0], "vlan_create");
  EXPECT_EQ(sw[1].writesOf("vlan_membershipEdit").size(), 23U);
}

// The driver's adapter, but once `refuse` is set a switch's address cannot be had.
class AddresslessAdapter : public Adapter {
 public:
  AddresslessAdapter(Device& device, const bool& refuse) : Adapter(device), m_refuse(refuse) {}
  std::optional<QString> switchAddress(int switchId) const override {
    if (m_refuse) throw std::runtime_error("no switch list");
    return Adapter::switchAddress(switchId);
  }

 private:
  const bool& m_refuse;
};

TEST(Kx734PortEditor, AFailedFixInputVlansIsReportedInTheErrorColourAndSendsNothing) {
  Switches sw(QStringLiteral("127.0.160.161"), 1);
  ASSERT_TRUE(sw.listen());
  std::shared_ptr<Device> device = readDevice(sw);
  bool refuse = false;
  multi_switch::PerEditPortEditor editor(writesOf(device), std::make_unique<AddresslessAdapter>(*device, refuse), nullptr);
  PageContext page;
  editor.context = &page;
  QList<std::pair<QString, MessageKind>> shown;
  QObject::connect(&page, &PageContext::messageRequested,
                   [&](const QString& text, int, MessageKind kind) { shown.append({text, kind}); });
  run(editor.loadPortNamesAndInitialize());
  sw[0].writes.clear();
  refuse = true;
  run(editor.fixInputVlans());
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last().first, "Error fixing inputs: no switch list");
  EXPECT_EQ(shown.last().second, MessageKind::failure);
  EXPECT_FALSE(editor.busy());
  EXPECT_TRUE(sw[0].writes.empty());
}

TEST(Kx734PortEditor, ABatchRetypesAndNumbersAtOnceAndADemoDeviceSendsNothing) {
  Switches sw(QStringLiteral("127.0.160.141"), 1);
  ASSERT_TRUE(sw.listen());
  Editor e(readDevice(sw));
  sw[0].writes.clear();
  e.model().toggleSelected(30, true);
  e.model().toggleSelected(31, true);
  multi_switch::PortTableModel::BatchForm form = e.model().batchForm();
  form.type = QStringLiteral("Input");
  const auto request = e.model().batchRequest(form);
  ASSERT_TRUE(request);
  e.editor->applyBatch(*request);
  EXPECT_EQ(e.messages.last(), "Updated 2 ports.");
  EXPECT_EQ(e.model().row(30).inputId, "33");  // one above the highest input id (32)
  ASSERT_TRUE(waitUntil([&] { return sw[0].saves == 1; }));
  EXPECT_EQ(sw[0].vlanPorts[30].mode, 0);
  EXPECT_EQ(sw[0].vlanPorts[31].mode, 0);
  EXPECT_EQ(sw[0].vlanOf(30), 33);
  EXPECT_EQ(sw[0].vlanOf(31), 34);

  auto demo = std::make_shared<Device>();
  demo->item.ipaddr = QStringLiteral("999.999.999.999");
  demo->init();
  Editor d(demo);
  EXPECT_EQ(d.model().row(3).inputId, "40");
  d.editor->editAlias(3, QStringLiteral("x"));
  run(d.editor->fixInputVlans());
  run(d.editor->flushDebouncedSaves());
  EXPECT_EQ(demo->commandQueue()->waitingCount(), 0);
  EXPECT_TRUE(d.messages.isEmpty());
}

TEST(Kx734SwitchManagement, RenumberedSwitchesKeepTheirDataAndKnownPortCounts) {
  Switches sw(QStringLiteral("127.0.160.151"), 2, 28);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw, 28);
  sw[0].vlanPorts[0].descp = QStringLiteral("A1");
  run(device->fetchPortNames());
  Adapter adapter(*device);
  multi_switch::SwitchListModel list(adapter.switchListConfig());
  list.load(device->settings());
  list.setSwitchIdText(0, QStringLiteral("2"));
  list.setSwitchIdText(1, QStringLiteral("1"));
  ASSERT_FALSE(adapter.applySwitchList(list));
  const Json& entries = device->settings()["options"]["switches"];
  EXPECT_EQ(entries[0]["switchId"], 2);
  EXPECT_EQ(entries[0]["portCount"], 28);
  EXPECT_EQ(entries[1]["portCount"], 28);
  // The first switch's data came along with its new id.
  EXPECT_EQ(device->ports()["0"]["switchId"], 2);
  EXPECT_EQ(device->ports()["0"]["descp"], "A1");
  EXPECT_EQ(device->ports().size(), 56U);
  // A refused list changes nothing.
  list.setSwitchIdText(1, QStringLiteral("2"));
  const Json before = device->settings();
  EXPECT_TRUE(adapter.applySwitchList(list));
  EXPECT_EQ(device->settings(), before);
  // Routes still reach the right switch.
  EXPECT_TRUE(device->sendRouting({{23, 1}}));
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(sw[0].writesOf("vlan_membershipEdit").size(), 1U);
  EXPECT_TRUE(sw[1].writesOf("vlan_membershipEdit").empty());
}

}  // namespace
}  // namespace port_editor_test
}  // namespace brelo::kx734

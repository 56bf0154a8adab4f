#include <gtest/gtest.h>

#include "feature/devices/kx709/unit_dialogs.h"
#include "kx709_fixture.h"

using namespace kx709_test;
using namespace brelo::kx709;
using brelo::test::run;
using brelo::test::waitUntil;

namespace unit_dialogs_test {

namespace {

EditForm nameAndGroup(const QString& name, const QString& groupId) {
  EditForm f;
  f.name = name;
  f.groupId = groupId;
  return f;
}

std::string keysOf(const Json& map) {
  std::string out;
  for (auto it = map.begin(); it != map.end(); ++it) out += it.key() + ",";
  return out;
}

}  // namespace

TEST(Kx709AddDialog, SingleAddressChecks) {
  OfflineDevice o;
  o.add("tx", 1, "Cam", "10.0.0.6");
  EXPECT_EQ(singleAddressProblem(*o.device, QString()), QStringLiteral("Invalid: IP Address"));
  EXPECT_EQ(singleAddressProblem(*o.device, QStringLiteral("10.0.0")), QStringLiteral("Invalid: IP Address"));
  EXPECT_EQ(singleAddressProblem(*o.device, QStringLiteral("10.0.0.6")), QStringLiteral("Duplicated: IP Address"));
  EXPECT_FALSE(singleAddressProblem(*o.device, QStringLiteral("10.0.0.7")));
}

TEST(Kx709AddDialog, RangeChecksCoverEveryAddressOfEitherType) {
  struct Case {
    const char* start;
    const char* end;
    std::optional<QString> startProblem, endProblem;
  };
  const QString invalid = QStringLiteral("Invalid: IP Address");
  const QString dup = QStringLiteral("Duplicated: IP Address");
  const Case cases[] = {
      {"10.0.0.5", "10.0.0.7", dup, std::nullopt},  // a receiver at .6 inside the range
      {"10.0.0.8", "10.0.0.9", std::nullopt, std::nullopt},
      {"10.0.0.9", "10.0.0.8", QStringLiteral("Invalid Range"), QStringLiteral("IP < Start")},
      {"10.0.0.8", "10.0.0.8", std::nullopt, std::nullopt},
      {"10.0.0.8", "10.0.0.10", std::nullopt, dup},  // a transmitter at the end
      {"10.0.0.2", "10.0.0.4", dup, std::nullopt},   // a transmitter inside
      {"10.0.0.9", "10.0.0", std::nullopt, invalid},
      {"", "10.0.0.9", invalid, std::nullopt},
  };
  OfflineDevice o;
  o.add("rx", 1, "Bar", "10.0.0.6");
  o.add("tx", 1, "Cam", "10.0.0.3");
  o.add("tx", 2, "Cam 2", "10.0.0.10");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " - " + c.end);
    const RangeProblems p = rangeProblems(*o.device, QLatin1String(c.start), QLatin1String(c.end));
    EXPECT_EQ(p.start, c.startProblem);
    EXPECT_EQ(p.end, c.endProblem);
  }
}

TEST(Kx709AddDialog, RangeFieldsFollowEachOther) {
  EXPECT_EQ(followRangeField(QStringLiteral("192.168.1"), QStringLiteral("10")), "192.168.1");
  EXPECT_EQ(followRangeField(QStringLiteral("192.168.1."), QStringLiteral("192.168.1")), "192.168.1.");
  EXPECT_EQ(followRangeField(QStringLiteral("192.168.1.4"), QStringLiteral("192.168.1.")), "192.168.1.");
  EXPECT_EQ(followRangeField(QStringLiteral("192.168.1.4"), QStringLiteral("192.168.1.9")), "192.168.1.9");
}

TEST(Kx709AddDialog, SingleAddMakesTheRecordAndQueuesItsNameRequest) {
  OfflineDevice o(false);
  o.add("rx", 4, "A", "10.0.0.1");
  o.add("tx", 9, "B", "10.0.0.2");
  Device& d = *o.device;
  const AddOutcome a = run(addSingleUnit(o.device, QStringLiteral("rx"), QStringLiteral("10.0.0.3")));
  EXPECT_TRUE(a.added);
  EXPECT_TRUE(a.stored);
  const Json& u = o.record("rx", 1);
  EXPECT_EQ(keysOf(u), "ip,name,connected,id,type,groupId,port,device_state,device_stream_type,device_streaming_mode,commandGroup,");
  EXPECT_EQ(u["id"], 5) << "ids count per type";
  EXPECT_EQ(u["name"], "");
  EXPECT_EQ(u["groupId"], -1);
  ASSERT_EQ(d.tcpQueue.size(), 1);
  EXPECT_EQ(d.tcpQueue[0].telnetCommand, "get_device_name");
  EXPECT_EQ(d.tcpQueue[0].port, 9999);
  EXPECT_EQ(d.tcpQueue[0].caller, "getDeviceName");
  EXPECT_EQ(d.tcpQueue[0].unit, rxRef(5));
  EXPECT_EQ(o.saved.size(), 1u);

  d.settings()["networkControlMode"] = "tcp";
  run(addSingleUnit(o.device, QStringLiteral("tx"), QStringLiteral("10.0.0.4")));
  ASSERT_EQ(d.tcpQueue.size(), 2);
  EXPECT_EQ(d.tcpQueue[1].port, 9001);
  EXPECT_EQ(d.tcpQueue[1].caller, "addTxRxSingleGetName");
  EXPECT_FALSE(d.tcpQueue[1].frame.isEmpty());
  EXPECT_EQ(o.record("tx", 1)["id"], 10);

  const AddOutcome dup = run(addSingleUnit(o.device, QStringLiteral("tx"), QStringLiteral("10.0.0.4")));
  EXPECT_FALSE(dup.added);
  EXPECT_EQ(d.units("tx").size(), 2u);

  o.storeResult = false;
  const AddOutcome failed = run(addSingleUnit(o.device, QStringLiteral("tx"), QStringLiteral("10.0.0.5")));
  EXPECT_TRUE(failed.added);
  EXPECT_FALSE(failed.stored);
}

TEST(Kx709AddDialog, DemoSingleAddQueuesNothingAndRangeQueuesFramesInTelnetMode) {
  OfflineDevice o;  // demo: the run sends nothing and keeps its entries
  o.add("tx", 1, "A", "10.0.0.1");
  o.add("tx", 2, "B", "10.0.0.2");
  Device& d = *o.device;
  run(addSingleUnit(o.device, QStringLiteral("tx"), QStringLiteral("10.0.0.9")));
  EXPECT_TRUE(d.tcpQueue.isEmpty());
  d.units("tx").erase(2);

  const AddOutcome a = run(addUnitRange(o.device, QStringLiteral("tx"), QStringLiteral("10.0.0.20"), QStringLiteral("10.0.0.22")));
  EXPECT_TRUE(a.added);
  ASSERT_EQ(d.units("tx").size(), 5u);
  EXPECT_EQ(o.record("tx", 2)["name"], "IPTX3");
  EXPECT_EQ(o.record("tx", 2)["ip"], "10.0.0.20");
  EXPECT_EQ(o.record("tx", 4)["name"], "IPTX5");
  EXPECT_EQ(o.record("tx", 4)["ip"], "10.0.0.22");
  EXPECT_EQ(o.record("tx", 4)["id"], 5);
  ASSERT_EQ(d.tcpQueue.size(), 3);
  for (const QueueEntry& e : d.tcpQueue) {
    EXPECT_EQ(e.port, 9001);
    EXPECT_EQ(e.caller, "addTxRxMultipleGetName");
    EXPECT_TRUE(e.telnetCommand.isEmpty());
    EXPECT_FALSE(e.frame.isEmpty());
  }

  const int before = d.refresh.value();
  EXPECT_FALSE(run(addUnitRange(o.device, QStringLiteral("rx"), QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.8"))).added);
  EXPECT_EQ(d.refresh.value(), before + 1);
  EXPECT_TRUE(d.units("rx").empty());
}

TEST(Kx709EditDialog, FieldChecks) {
  OfflineDevice o;
  o.add("rx", 1, "Bar", "10.0.0.1", -1);
  o.add("tx", 1, "Cam", "10.0.0.2", 3);
  Device& d = *o.device;
  EditForm f = editFormFor(o.record("rx", 0));
  EXPECT_EQ(f.groupId, "");
  EXPECT_EQ(f.name, "Bar");
  EXPECT_EQ(f.ip, "10.0.0.1");
  EXPECT_EQ(editFormFor(o.record("tx", 0)).groupId, "3");
  EXPECT_EQ(editTitle(QStringLiteral("tx")), "Edit Transmitter");
  EXPECT_EQ(editTitle(QStringLiteral("rx")), "Edit Receiver");
  EXPECT_EQ(editProblems(d, f).groupId, QStringLiteral("Required: Group ID"));
  EXPECT_TRUE(editProblems(d, nameAndGroup(QStringLiteral("B"), QStringLiteral("99"))).ok());
  EXPECT_EQ(editProblems(d, nameAndGroup(QString(), QStringLiteral("100"))).groupId, QStringLiteral("Group ID Range: 0-99"));
  EXPECT_EQ(editProblems(d, nameAndGroup(QString(), QStringLiteral("1"))).name, QStringLiteral("Required: Name"));
  EXPECT_TRUE(editProblems(d, nameAndGroup(QString(32, QLatin1Char('n')), QStringLiteral("1"))).ok());
  EXPECT_EQ(editProblems(d, nameAndGroup(QString(33, QLatin1Char('n')), QStringLiteral("1"))).name, QStringLiteral("Limit: 32 characters"));

  struct Case {
    const char* ip;
    const char* subnet;
    const char* gateway;
    std::optional<QString> ipProblem, subnetProblem, gatewayProblem;
  };
  const Case cases[] = {
      {"10.0.0.1", "255.255.255.0", "0.0.0.0", QStringLiteral("IP already exists"), std::nullopt, std::nullopt},
      {"10.0.0.2", "255.255.255.0", "10.0.0.254", QStringLiteral("IP already exists"), std::nullopt, std::nullopt},
      {"", "", "", QStringLiteral("Required: IP Address"), QStringLiteral("Required: Subnet Mask"), QStringLiteral("Required: Gateway")},
      {"10.0.0.300", "0.0.0.0", "10.0", QStringLiteral("Invalid IP Address"), QStringLiteral("Invalid Subnet Mask"),
       QStringLiteral("Invalid Gateway")},
      {"10.0.0.7", "255.255.0.0", "0.0.0.0", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ip);
    EditForm e = nameAndGroup(QStringLiteral("Bar"), QStringLiteral("4"));
    e.ip = QLatin1String(c.ip);
    e.subnet = QLatin1String(c.subnet);
    e.gateway = QLatin1String(c.gateway);
    EXPECT_TRUE(editProblems(d, e).ok()) << "the address fields pass while Debug is off";
    e.debug = true;
    const EditProblems p = editProblems(d, e);
    EXPECT_EQ(p.ip, c.ipProblem);
    EXPECT_EQ(p.subnet, c.subnetProblem);
    EXPECT_EQ(p.gateway, c.gatewayProblem);
  }
}

TEST(Kx709EditDialog, AddressFieldsReachTheRecordOnlyWithDebugSet) {
  // Demo: nothing is queued, and the record in memory takes the edits.
  OfflineDevice o;
  o.add("rx", 1, "Bar", "10.0.0.1", 2);
  EditForm f = editFormFor(o.record("rx", 0));
  f.ip = QStringLiteral("10.0.0.50");
  f.subnet = QStringLiteral("255.255.255.0");
  f.gateway = QStringLiteral("10.0.0.254");
  f.name = QStringLiteral("Bar 2");
  f.nameEdited = true;
  // Debug off with an address typed earlier: only the name changes.
  EditOutcome out = run(saveUnitEdit(o.device, rxRef(1), f));
  EXPECT_TRUE(out.saved);
  EXPECT_EQ(o.record("rx", 0)["name"], "Bar 2");
  EXPECT_EQ(o.record("rx", 0)["ip"], "10.0.0.1");
  EXPECT_FALSE(o.record("rx", 0).contains("subnet"));
  EXPECT_FALSE(o.record("rx", 0).contains("gateway"));
  // Debug on: the address, the mask and the gateway.
  f.debug = true;
  EXPECT_TRUE(run(saveUnitEdit(o.device, rxRef(1), f)).saved);
  EXPECT_EQ(o.record("rx", 0)["ip"], "10.0.0.50");
  EXPECT_EQ(o.record("rx", 0)["subnet"], "255.255.255.0");
  EXPECT_EQ(o.record("rx", 0)["gateway"], "10.0.0.254");
  EXPECT_TRUE(o.device->tcpQueue.isEmpty());
  EXPECT_TRUE(o.device->pauseTimer) << "the devices page clears it when the dialog has closed";

  // A real unit with Debug off: no setIp, so the record keeps its address.
  OfflineDevice p(false);
  p.add("rx", 1, "Bar", "127.0.70.201", 2);
  EditForm g = editFormFor(p.record("rx", 0));
  g.ip = QStringLiteral("127.0.70.202");
  g.subnet = QStringLiteral("255.255.255.0");
  g.gateway = QStringLiteral("0.0.0.0");
  EXPECT_TRUE(run(saveUnitEdit(p.device, rxRef(1), g)).saved);
  EXPECT_EQ(p.record("rx", 0)["ip"], "127.0.70.201");
  EXPECT_FALSE(p.record("rx", 0).contains("subnet"));
  EXPECT_TRUE(p.device->tcpQueue.isEmpty());
}

TEST(Kx709EditDialog, InvalidFormChangesNothingAndAFailedStoreIsReported) {
  OfflineDevice o;
  o.add("rx", 1, "Bar", "10.0.0.1", 2);
  EditForm f = editFormFor(o.record("rx", 0));
  f.name.clear();
  EXPECT_FALSE(run(saveUnitEdit(o.device, rxRef(1), f)).saved);
  EXPECT_EQ(o.record("rx", 0)["name"], "Bar");
  EXPECT_FALSE(o.device->pauseTimer);

  OfflineDevice p(false);
  p.add("rx", 1, "Bar", "127.0.70.201", 2);
  p.storeResult = false;
  const EditOutcome out = run(saveUnitEdit(p.device, rxRef(1), editFormFor(p.record("rx", 0))));
  EXPECT_TRUE(out.saved);
  EXPECT_FALSE(out.stored);
}

TEST(Kx709EditDialog, DeleteRemovesTheAddressFromItsListAndTheGroups) {
  OfflineDevice o;
  o.add("rx", 1, "Bar", "10.0.0.1");
  o.add("rx", 2, "Bar twin", "10.0.0.1");
  o.add("rx", 3, "Patio", "10.0.0.3");
  o.add("tx", 1, "Cam", "10.0.0.1");
  Device& d = *o.device;
  d.settings()["groups"] = Json::array({Json{{"id", 0}, {"receivers", {1, 3}}}, Json{{"id", 1}, {"receivers", {1}}}});
  d.selectedUnits = {rxRef(3)};
  EXPECT_TRUE(run(deleteUnit(o.device, rxRef(1))));
  ASSERT_EQ(d.units("rx").size(), 1u);
  EXPECT_EQ(o.record("rx", 0)["name"], "Patio");
  EXPECT_EQ(d.units("tx").size(), 1u);
  EXPECT_EQ(d.settings()["groups"][0]["receivers"], Json::array({3}));
  EXPECT_EQ(d.settings()["groups"][1]["receivers"], Json::array());
  EXPECT_TRUE(d.selectedUnits.isEmpty());

  EXPECT_TRUE(run(deleteUnit(o.device, UnitRef{QStringLiteral("tx"), 1})));
  EXPECT_EQ(d.settings()["groups"][0]["receivers"], Json::array({3}));
}

// Against loopback units: what each save sends, in each mode.
TEST(Kx709EditDialog, SavesSendTheEditedFieldsInEachMode) {
  UnitsBench b;
  b.listen();
  b.addKnown(0, 1);
  b.fake.unit(0).groupId = 2;
  b.record("rx", 0)["groupId"] = 2;
  EditForm f = editFormFor(b.record("rx", 0));
  f.name = QStringLiteral("Bar");
  f.nameEdited = true;
  run(saveUnitEdit(b.device, rxRef(1), f));
  ASSERT_TRUE(waitUntil([&] { return !b.device->tcpQueueRunning && b.fake.unit(0).telnetLines.size() == 1; }, 5s));
  EXPECT_EQ(b.fake.unit(0).telnetLines, QStringList{QStringLiteral("set_device_name Bar")});

  f.nameEdited = false;
  f.groupId = QStringLiteral("7");
  f.groupIdEdited = true;
  run(saveUnitEdit(b.device, rxRef(1), f));
  ASSERT_TRUE(waitUntil([&] { return !b.device->tcpQueueRunning && b.fake.unit(0).telnetLines.size() == 3; }, 5s));
  EXPECT_EQ(b.fake.unit(0).telnetLines.mid(1), (QStringList{"set_group_id 7", "set_device_name Bar"}));
  EXPECT_EQ(b.fake.unit(0).groupId, 7);

  // Debug in TCP mode: group id, address, DHCP off, the frame reboot and the
  // Telnet reboot; then the record takes the new address.
  b.setMode("tcp");
  f.debug = true;
  f.ip = QStringLiteral("127.0.70.60");
  f.subnet = QStringLiteral("255.255.255.0");
  f.gateway = QStringLiteral("0.0.0.0");
  f.groupId = QStringLiteral("8");
  run(saveUnitEdit(b.device, rxRef(1), f));
  EXPECT_EQ(b.record("rx", 0)["ip"], "127.0.70.60");
  EXPECT_EQ(b.record("rx", 0)["subnet"], "255.255.255.0");
  EXPECT_EQ(b.record("rx", 0)["gateway"], "0.0.0.0");
  ASSERT_TRUE(waitUntil([&] { return b.fake.unit(0).telnetLines.size() == 4 && !b.device->tcpQueueRunning; }, 8s));
  EXPECT_EQ(b.fake.unit(0).frameCommands, (QList<int>{5, 3, 1, 240}));
  EXPECT_EQ(b.fake.unit(0).telnetLines.last(), "reboot");
  run(b.device->closeTcpReplyServer());
}

}  // namespace unit_dialogs_test

// A provisioned job added to the device list: the KX-709 matrix record of a
// KX-755 system, and the switch record of each switch family with its seeds,
// the fabric switch read live from a fake on loopback.
#include "feature/tools/av_bulk_provision/export/device_list_exporter.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "fakes/fabric_switch_fake.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace device_list_export_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::run;
using brelo::test::TempAppDirs;

const QString kSwitch = QStringLiteral("127.0.194.1");

DeviceRegistryEntry row(int port, DeviceRole role, ProvisioningStatus status, std::optional<QString> ip = std::nullopt) {
  DeviceRegistryEntry e;
  e.id = QStringLiteral("%1_%2").arg(port).arg(enumName(role));
  e.role = role;
  e.port = port;
  e.status = status;
  e.assignedIp = ip;
  return e;
}

ProvisionJob job(EndpointProductLine line, SwitchModel model, int ports) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000135");
  init.endpointProductLine = line;
  init.switchModel = model;
  init.portCount = ports;
  init.portPlan = port_plan::defaultPortPlan(ports);
  init.ipPools = IpPoolConfig{QStringLiteral("127.0.194.21"), QStringLiteral("127.0.194.29"),
                              QStringLiteral("127.0.194.31"), QStringLiteral("127.0.194.39")};
  ProvisionJob j(init);
  j.switchIp = QStringLiteral(" ") + kSwitch + QStringLiteral(" ");
  j.switchUsername = QStringLiteral("admin");
  j.switchPassword = QStringLiteral("sw-pass");
  return j;
}

const DeviceItem* deviceTagged(const QString& tag) {
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.tag == tag) return &d;
  return nullptr;
}

class DeviceListExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override { DeviceData::resetForTests(); }

  ProvisionDeviceListImportResult exportJob(const ProvisionJob& j, const QString& tag) {
    ProvisionExportOptions o;
    o.delay = m_waits;
    return run(ProvisionJobDeviceListExporter::importToDeviceList(j, tag, o));
  }
  ProvisionDelay m_waits = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
  TempAppDirs dirs;
};

ProvisionDeviceListImportResult refusal(const QString& message) {
  ProvisionDeviceListImportResult r;
  r.failedCount = 1;
  r.messages << message;
  return r;
}

TEST_F(DeviceListExportTest, RefusalsStoreNothing) {
  DeviceItem rack;
  rack.tag = QStringLiteral("Rack");
  rack.ipaddr = kSwitch;
  ASSERT_TRUE(run(DeviceData::insertDevice(rack)));

  ProvisionJob verified = job(EndpointProductLine::kx861, SwitchModel::kx519, 24);
  verified.registry << row(1, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.21"));
  ProvisionJob unverified = verified;
  unverified.registry[0].status = ProvisioningStatus::provisioned;
  ProvisionJob noModel = verified;
  noModel.switchModel.reset();
  ProvisionJob noAddress = verified;
  noAddress.switchIp = QStringLiteral("  ");

  struct Case {
    const ProvisionJob* job;
    QString tag;
    QString message;
  } cases[] = {
      {&verified, QStringLiteral("  "), QStringLiteral("Tag is required")},
      {&unverified, QStringLiteral("Bench"), QStringLiteral("No verified devices in the registry to export")},
      {&verified, QStringLiteral(" Rack "), QStringLiteral("Tag \"Rack\" already exists")},
      {&noModel, QStringLiteral("Bench"), QStringLiteral("Select a switch model to add the switch to the device list")},
      {&noAddress, QStringLiteral("Bench"), QStringLiteral("Switch IP is required to add the switch to the device list")},
      {&verified, QStringLiteral("Bench"), QStringLiteral("IP 127.0.194.1 is already in your device list (Rack)")},
  };
  for (const Case& c : cases) EXPECT_EQ(exportJob(*c.job, c.tag), refusal(c.message)) << c.message.toStdString();
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
}

TEST_F(DeviceListExportTest, AKx755SystemBecomesOneMatrixRecordAndASecondOneIsNoClash) {
  ProvisionJob j = job(EndpointProductLine::kx755, SwitchModel::kx266, 8);
  j.portPlan[0] = PortPlanEntry{1, PortPlanRole::encoder, QStringLiteral(" Lobby ")};
  j.portPlan[1] = PortPlanEntry{2, PortPlanRole::decoder, std::nullopt};
  j.portPlan[2] = PortPlanEntry{3, PortPlanRole::encoder, std::nullopt};
  j.portPlan[4] = PortPlanEntry{5, PortPlanRole::encoder, QStringLiteral("  ")};
  DeviceRegistryEntry lobby = row(1, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral(" 127.0.194.21 "));
  lobby.multicastGroup = 7;
  lobby.encoderIndex = 1;
  DeviceRegistryEntry third = row(3, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.23"));
  third.encoderIndex = 3;
  j.registry << lobby << row(2, DeviceRole::decoder, ProvisioningStatus::verified)  // the plan's address
             << third << row(5, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.25"))
             << row(4, DeviceRole::encoder, ProvisioningStatus::failed, QStringLiteral("127.0.194.24"));
  ASSERT_TRUE(ProvisionJobDeviceListExporter::exportsIp755Matrix(j));
  EXPECT_EQ(ProvisionJobDeviceListExporter::suggestTag(j), QStringLiteral("IP755 127.0.194.1"));

  const ProvisionDeviceListImportResult result = exportJob(j, QStringLiteral(" AV rack "));
  EXPECT_EQ(result.addedCount, 1);
  EXPECT_EQ(result.failedCount, 0);
  EXPECT_EQ(result.addedTags, QStringList{"AV rack"});
  EXPECT_TRUE(result.messages.isEmpty());
  ASSERT_EQ(DeviceData::allDevices().size(), 1);  // no switch record beside it
  const DeviceItem* d = deviceTagged(QStringLiteral("AV rack"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ipaddr, QStringLiteral("999.999.999.999"));
  EXPECT_EQ(d->kxId, QStringLiteral("709"));
  EXPECT_EQ(d->modelid, 5);
  EXPECT_TRUE(d->modenamelist.isEmpty());
  EXPECT_TRUE(d->portnamelist.isEmpty());

  const Json save = jsonDecode(d->savemodelist);
  ASSERT_EQ(save["tx"].size(), 3u);
  EXPECT_EQ(jsonEncode(save["tx"][0]),
            QStringLiteral("{\"ip\":\"127.0.194.21\",\"name\":\"Lobby\",\"connected\":false,\"id\":1,\"type\":\"tx\","
                           "\"groupId\":7,\"port\":9001,\"device_state\":0,\"device_stream_type\":0,"
                           "\"device_streaming_mode\":0,\"commandGroup\":[]}"));
  // No group: the encoder index; neither: 1. A blank label is no name.
  EXPECT_EQ(save["tx"][1]["groupId"], 3);
  EXPECT_EQ(save["tx"][1]["name"], "TX port 3");
  EXPECT_EQ(save["tx"][2]["groupId"], 1);
  EXPECT_EQ(save["tx"][2]["name"], "TX port 5");
  EXPECT_EQ(save["tx"][2]["id"], 3);
  ASSERT_EQ(save["rx"].size(), 1u);
  EXPECT_EQ(save["rx"][0]["ip"], "127.0.194.31");
  EXPECT_EQ(save["rx"][0]["name"], "RX port 2");
  EXPECT_EQ(save["rx"][0]["commandGroup"], Json::array({0}));
  const QString tail = jsonEncode(save).mid(jsonEncode(save).indexOf(QStringLiteral(",\"groups\"")));
  EXPECT_EQ(tail, QStringLiteral(",\"groups\":[{\"id\":0,\"name\":\"Group 1\",\"color\":\"Blue\",\"icon\":\"TV\","
                                 "\"receivers\":[]}],\"scanParams\":{\"listenDuration\":5,\"multicastHops\":2,"
                                 "\"discovery\":0,\"polling\":0,\"resumePolling\":0},\"networkControlMode\":\"telnet\","
                                 "\"lastScreen\":\"devices\"}"));

  // A second system, or one beside a demo device, carries the same marker
  // address and is added too; only its tag must be new.
  j.switchIp.clear();
  EXPECT_EQ(ProvisionJobDeviceListExporter::suggestTag(j), QStringLiteral("IP755 AV system"));
  EXPECT_EQ(exportJob(j, QStringLiteral("Second rack")).addedCount, 1);
  EXPECT_EQ(exportJob(j, QStringLiteral("AV rack")), refusal(QStringLiteral("Tag \"AV rack\" already exists")));
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
}

TEST_F(DeviceListExportTest, APoeSwitchIsSeededWithItsRolesNamesAndLogin) {
  ProvisionJob j = job(EndpointProductLine::kx861, SwitchModel::kx325, 8);
  j.portPlan[1] = PortPlanEntry{2, PortPlanRole::encoder, QStringLiteral("Lobby")};
  j.portPlan[4] = PortPlanEntry{5, PortPlanRole::decoder, std::nullopt};
  DeviceRegistryEntry enc = row(2, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.21"));
  enc.vlanAfter = 12;
  DeviceRegistryEntry skipped = row(7, DeviceRole::decoder, ProvisioningStatus::skipped);
  skipped.vlanAfter = 9;
  j.registry << enc << skipped;
  EXPECT_EQ(ProvisionJobDeviceListExporter::suggestTag(j), QStringLiteral("Switch 127.0.194.1"));

  const ProvisionDeviceListImportResult result = exportJob(j, QStringLiteral("PoE"));
  EXPECT_EQ(result.addedCount, 1);
  EXPECT_EQ(result.messages,
            QStringList{QString::fromUtf8("Switch port roles and VLANs were seeded — open the device to refresh live status.")});
  const DeviceItem* d = deviceTagged(QStringLiteral("PoE"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ipaddr, kSwitch);
  EXPECT_EQ(d->kxId, QStringLiteral("325"));
  EXPECT_EQ(d->modelid, 11);
  EXPECT_EQ(d->username, QStringLiteral("admin"));
  EXPECT_TRUE(d->savemodelist.isEmpty());

  const Json ports = jsonDecode(d->portnamelist);
  ASSERT_EQ(ports.size(), 8u);
  EXPECT_EQ(jsonEncode(ports["2"]),
            QStringLiteral("{\"switchId\":\"1\",\"portNumber\":2,\"position\":0,\"type\":\"Tx\",\"name\":\"Lobby\","
                           "\"inputs\":[],\"outputs\":[],\"poeEnabled\":false,\"powerDraw\":false,\"isFavorite\":false,"
                           "\"vid\":12}"));
  EXPECT_EQ(ports["5"]["type"], "Rx");
  EXPECT_EQ(ports["5"]["position"], 0);
  EXPECT_EQ(ports["5"]["name"], "Output 1");
  EXPECT_EQ(ports["5"]["vid"], 1);
  EXPECT_EQ(jsonEncode(ports["3"]),
            QStringLiteral("{\"switchId\":\"1\",\"portNumber\":3,\"position\":null,\"type\":\"\",\"name\":\"103\","
                           "\"inputs\":[],\"outputs\":[],\"poeEnabled\":false,\"powerDraw\":false,\"isFavorite\":false}"));
  EXPECT_EQ(ports["7"]["vid"], 9);  // a role-less port with a row keeps its VLAN

  const Json modes = jsonDecode(d->modenamelist);
  EXPECT_EQ(jsonEncode(modes["settings"]),
            QStringLiteral("{\"lastViewed\":\"poe\",\"routingEnabled\":true,\"switchCount\":1,\"inputCount\":1,"
                           "\"outputCount\":1,\"linkPortCount\":0,\"inputs\":[{\"portNumber\":2,\"position\":0,"
                           "\"vid\":12,\"switchId\":\"1\",\"type\":\"Tx\",\"inputs\":[],\"outputs\":[],\"name\":"
                           "\"Lobby\"}],\"outputs\":[{\"portNumber\":5,\"position\":0,\"vid\":1,\"switchId\":\"1\","
                           "\"type\":\"Rx\",\"inputs\":[],\"outputs\":[]}],\"linkPorts\":[]}"));
  const Json& unit = modes["1"];
  EXPECT_EQ(unit["/en/poe_summary.htm"]["port_poe_state"], Json::array({1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(unit["/en/poe_summary.htm"]["MaxPortNo"], 8);
  EXPECT_EQ(unit["/en/poe_summary.htm"]["device_power_info"], Json::array({0, 600000, 20000, 580000}));
  // The switch driver reads its login from this block.
  EXPECT_EQ(unit["settings"]["switchIp"], "127.0.194.1");
  EXPECT_EQ(unit["settings"]["username"], "admin");
  EXPECT_EQ(unit["settings"]["password"], "sw-pass");
  EXPECT_EQ(unit["settings"]["switchPortCount"], 8);
}

TEST_F(DeviceListExportTest, AFabricSwitchThatRefusesTheReadsIsSeededFromThePlan) {
  FabricSwitchFake fabric{kSwitch, 1, 52};
  ASSERT_TRUE(fabric.listen());
  fabric.unit(0).basicAuth = std::pair(QStringLiteral("admin"), QStringLiteral("sw-pass"));
  ProvisionJob j = job(EndpointProductLine::kx755, SwitchModel::kx266, 48);
  j.routingMode = RoutingMode::switchBasedRouting;
  j.portPlan[0] = PortPlanEntry{1, PortPlanRole::encoder, QStringLiteral("Cam")};
  j.portPlan[1] = PortPlanEntry{2, PortPlanRole::decoder, std::nullopt};
  j.portPlan[4] = PortPlanEntry{5, PortPlanRole::encoder, std::nullopt};
  DeviceRegistryEntry cam = row(1, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.21"));
  cam.vlanAfter = 101;
  DeviceRegistryEntry isolated = row(5, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.22"));
  isolated.vlanAfter = 3805;
  DeviceRegistryEntry tv = row(2, DeviceRole::decoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.31"));
  j.registry << cam << isolated << tv;

  const ProvisionDeviceListImportResult result = exportJob(j, QStringLiteral("Fabric"));
  EXPECT_EQ(result.addedCount, 1);
  EXPECT_EQ(result.messages,
            QStringList{QString::fromUtf8("Switch seeded from port plan — open the device once to refresh from hardware.")});
  const DeviceItem* d = deviceTagged(QStringLiteral("Fabric"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->modenamelist, QStringLiteral("{}"));
  EXPECT_EQ(d->password, QStringLiteral("sw-pass"));
  const Json save = jsonDecode(d->savemodelist);
  EXPECT_EQ(jsonEncode(save["options"]),
            QStringLiteral("{\"switchCount\":1,\"switches\":[{\"switchId\":1,\"ipaddr\":\"127.0.194.1\",\"alias\":"
                           "\"Switch1\",\"model\":\"KX-TRVA48P\",\"kxId\":\"266\",\"portCount\":52}]}"));
  const Json& rows = save["1"]["/switch.cgi?cmd=get&target=ports&select=all"]["ports"];
  ASSERT_EQ(rows.size(), 52u);
  EXPECT_EQ(jsonEncode(rows[0]), QStringLiteral("{\"portNumber\":1,\"portAlias\":\"Cam\",\"mode\":\"access\","
                                                "\"jumboFrameSize\":9600,\"pvid\":101,\"taggedVlanIds\":[]}"));
  EXPECT_EQ(rows[1]["mode"], "hybrid");
  EXPECT_EQ(rows[1]["pvid"], 1);
  EXPECT_EQ(rows[4]["pvid"], 3805);  // still isolated: left as the row has it
  EXPECT_EQ(rows[51]["portNumber"], 52);

  const Json& vlans = save["1"]["/switch.cgi?cmd=get&target=vlan&select=all"]["vlans"];
  ASSERT_EQ(vlans.size(), 3u);
  EXPECT_EQ(vlans[0]["vlanId"], 1);
  EXPECT_EQ(vlans[0]["untaggedVlanMembers"].size(), 50u);
  EXPECT_EQ(jsonEncode(vlans[1]), QStringLiteral("{\"vlanId\":101,\"vlanAlias\":\"vlan101\",\"untaggedVlanMembers\":[1],"
                                                 "\"taggedVlanMembers\":[]}"));
  EXPECT_EQ(vlans[2]["vlanId"], 3805);
  EXPECT_EQ(vlans[2]["untaggedVlanMembers"], Json::array({5}));

  const Json names = jsonDecode(d->portnamelist);
  EXPECT_EQ(jsonEncode(names),
            QStringLiteral("{\"inputs\":{\"0\":{\"switchId\":1,\"portNumber\":1,\"inputIndex\":0,\"pvid\":101,"
                           "\"portAlias\":\"Cam\",\"show\":true},\"1\":{\"switchId\":1,\"portNumber\":5,\"inputIndex\":1,"
                           "\"pvid\":3805,\"portAlias\":\"\",\"show\":true}},\"outputs\":{\"0\":{\"switchId\":1,"
                           "\"portNumber\":2,\"outputIndex\":0,\"pvid\":1,\"input\":1,\"portAlias\":\"\",\"show\":true}}}"));
  // Read without credentials, as the device page will first read it.
  for (const auto& r : fabric.log()) EXPECT_TRUE(r.what.startsWith(QStringLiteral("GET /switch.cgi"))) << r.what.toStdString();
  EXPECT_EQ(fabric.log().size(), 1);  // the VLAN table is not asked for once the ports failed
}

TEST_F(DeviceListExportTest, AFabricSwitchReadLiveKeepsItsTablesAndTheJobsCorrections) {
  FabricSwitchFake fabric{kSwitch, 1, 28};
  ASSERT_TRUE(fabric.listen());
  fabric.port(0, 3).alias = QStringLiteral("old");
  ProvisionJob j = job(EndpointProductLine::kx755, SwitchModel::kx627, 24);
  j.routingMode = RoutingMode::switchBasedRouting;
  j.portPlan[2] = PortPlanEntry{3, PortPlanRole::encoder, QStringLiteral("Desk")};
  j.portPlan[13] = PortPlanEntry{14, PortPlanRole::decoder, std::nullopt};
  DeviceRegistryEntry desk = row(3, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.21"));
  desk.vlanAfter = 103;
  j.registry << desk;

  ProvisionDeviceListImportResult result = exportJob(j, QStringLiteral("Live"));
  EXPECT_EQ(result.messages, QStringList{QStringLiteral("Switch added with live port/VLAN snapshot from hardware.")});
  const Json save = jsonDecode(deviceTagged(QStringLiteral("Live"))->savemodelist);
  const Json& rows = save["1"]["/switch.cgi?cmd=get&target=ports&select=all"]["ports"];
  ASSERT_EQ(rows.size(), 28u);
  EXPECT_EQ(rows[2]["portAlias"], "Desk");
  EXPECT_EQ(rows[2]["pvid"], 103);
  EXPECT_EQ(rows[2]["jumboFrameSize"], 9000);  // the switch's own value
  EXPECT_EQ(rows[13]["mode"], "hybrid");
  // The switch's VLAN table as it answered.
  const Json& vlans = save["1"]["/switch.cgi?cmd=get&target=vlan&select=all"]["vlans"];
  EXPECT_EQ(vlans[0]["vlanAlias"], "Management");
  EXPECT_TRUE(vlans[0].contains("untaggedMembers"));
  EXPECT_EQ(save["options"]["switches"][0]["model"], "KX-TRVA24P");
  EXPECT_EQ(save["options"]["switches"][0]["portCount"], 28);
  const Json names = jsonDecode(deviceTagged(QStringLiteral("Live"))->portnamelist);
  EXPECT_EQ(names["inputs"]["0"]["portNumber"], 3);
  EXPECT_EQ(names["outputs"]["0"]["portNumber"], 14);

  // Only the VLAN read fails: the switch's rows, the VLANs planned from them.
  fabric.unit(0).vlanBroken = true;
  j.switchIp = QStringLiteral("127.0.194.1");
  ASSERT_TRUE(run(DeviceData::deleteDevice(deviceTagged(QStringLiteral("Live"))->id)));
  result = exportJob(j, QStringLiteral("Half"));
  EXPECT_EQ(result.messages,
            QStringList{QString::fromUtf8("Switch seeded from port plan — open the device once to refresh from hardware.")});
  ASSERT_TRUE(deviceTagged(QStringLiteral("Half")));
  const Json half = jsonDecode(deviceTagged(QStringLiteral("Half"))->savemodelist);
  EXPECT_EQ(half["1"]["/switch.cgi?cmd=get&target=ports&select=all"]["ports"][2]["jumboFrameSize"], 9000);
  const Json& planned = half["1"]["/switch.cgi?cmd=get&target=vlan&select=all"]["vlans"];
  EXPECT_EQ(planned[0]["vlanId"], 1);
  EXPECT_EQ(planned[0]["vlanAlias"], "vlan1");
  EXPECT_EQ(planned[1]["vlanId"], 2);  // port 1's VLAN on the switch, in row order
  EXPECT_EQ(planned[1]["untaggedVlanMembers"], Json::array({1}));
}

TEST_F(DeviceListExportTest, AnHdmiSwitchGetsItsConnectionOnly) {
  ProvisionJob j = job(EndpointProductLine::kx861, SwitchModel::kx765, 48);
  j.registry << row(1, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("127.0.194.21"));
  const ProvisionDeviceListImportResult result = exportJob(j, QStringLiteral("Hdmi"));
  EXPECT_EQ(result.addedTags, QStringList{"Hdmi"});
  EXPECT_EQ(result.messages, QStringList{QString::fromUtf8(
                                 "Switch added with connection info — open the device once to load port layout from "
                                 "hardware.")});
  const DeviceItem* d = deviceTagged(QStringLiteral("Hdmi"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->kxId, QStringLiteral("765"));
  EXPECT_TRUE(d->modenamelist.isEmpty() && d->portnamelist.isEmpty() && d->savemodelist.isEmpty());

  j.switchIp = QStringLiteral("  ");
  EXPECT_EQ(ProvisionJobDeviceListExporter::suggestTag(j), QStringLiteral("AV switch"));
}

}  // namespace
}  // namespace device_list_export_test
}  // namespace brelo::avbp

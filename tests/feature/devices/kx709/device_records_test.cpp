#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx709/iptv_cmd_codec.h"
#include "kx709_fixture.h"

using namespace kx709_test;
using brelo::DebugLog;
using brelo::kx709::decodeIptvCmd;
using brelo::kx709::FrameArgs;

namespace device_records_test {

namespace {

QByteArray scanDatagram(const QString& name, const QString& ip, int groupId, bool tx, int state = 1) {
  IptvUnitFake fake({ip});
  fake.unit(0).name = name;
  fake.unit(0).groupId = groupId;
  fake.unit(0).transmitter = tx;
  fake.unit(0).deviceState = state;
  return fake.scanReply(0);
}

}  // namespace

TEST(Kx709Records, ANewRecordRunsOnTheDefaults) {
  Device d;
  DebugLog::clearRecent();
  d.loadSaveModeList(QString());
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("no saveModeList present")));
  const Json& s = d.settings();
  EXPECT_TRUE(s["rx"].empty());
  EXPECT_TRUE(s["tx"].empty());
  ASSERT_EQ(s["groups"].size(), 1u);
  EXPECT_EQ(s["groups"][0]["name"], "Group 1");
  EXPECT_EQ(s["scanParams"]["polling"], 0);
  EXPECT_EQ(s["scanParams"]["discovery"], 0);
  EXPECT_EQ(s["networkControlMode"], "telnet");
  EXPECT_EQ(d.ports()["outputs"]["1"]["name"], "Output 1");
  EXPECT_EQ(d.presetCount, 8);
}

TEST(Kx709Records, LoadMergesTopLevelKeysAndSurvivesBadText) {
  Device d;
  d.loadSaveModeList(QStringLiteral(R"({"networkControlMode":"tcp","rx":[{"id":3,"name":"A","ip":"10.0.0.3"}]})"));
  EXPECT_EQ(d.settings()["networkControlMode"], "tcp");
  EXPECT_EQ(d.settings()["rx"][0]["id"], 3);
  EXPECT_EQ(d.settings()["groups"][0]["name"], "Group 1");
  const Json before = d.settings();
  d.loadSaveModeList(QStringLiteral("{not json"));
  EXPECT_EQ(d.settings(), before);
  // A list that is no list falls back to the default one.
  d.loadSaveModeList(QStringLiteral(R"({"tx":"junk"})"));
  EXPECT_TRUE(d.settings()["tx"].is_array());
}

TEST(Kx709Records, StoringTwiceWithoutAChangeWritesOnceAndDemoNever) {
  UnitsBench b;
  EXPECT_TRUE(brelo::test::run(b.device->updateSaveModeList()));
  EXPECT_TRUE(brelo::test::run(b.device->updateSaveModeList()));
  EXPECT_EQ(b.saved.size(), 1u);
  b.device->settings()["lastScreen"] = "groups";
  b.device->item.ipaddr = QStringLiteral("999.999.999.999");
  EXPECT_TRUE(brelo::test::run(b.device->updateSaveModeList()));
  EXPECT_EQ(b.saved.size(), 1u);
}

TEST(Kx709Records, UpdateByIpChangesEveryUnitAtTheAddressOnly) {
  Device d;
  d.units("rx").push_back(unitRecord(1, "A", "10.0.0.1", "rx", 1));
  d.units("tx").push_back(unitRecord(2, "B", "10.0.0.1", "tx", 2));
  d.units("rx").push_back(unitRecord(3, "C", "10.0.0.2", "rx", 3));
  const Json before = d.settings();
  d.updateDeviceByIp(QStringLiteral("10.0.0.1"), std::nullopt);
  EXPECT_EQ(d.settings(), before);
  d.updateDeviceByIp(QStringLiteral("10.0.0.1"), 9, QStringLiteral("N") + QChar(0) + QStringLiteral("ew"));
  EXPECT_EQ(d.units("rx")[0]["groupId"], 9);
  EXPECT_EQ(d.units("tx")[0]["groupId"], 9);
  EXPECT_EQ(d.units("rx")[0]["name"], "New");
  EXPECT_EQ(d.units("rx")[1]["groupId"], 3);
  EXPECT_FALSE(d.units("rx")[0].contains("videoLockStatus"));
}

TEST(Kx709Records, FramesOfTheOperationTable) {
  Device d;
  d.localIp = QStringLiteral("10.9.8.7");
  struct Case {
    const char* op;
    FrameArgs args;
    int id;
    QByteArray payload;
  };
  FrameArgs group;
  group.groupId = 300;
  FrameArgs longName;
  longName.name = QString(40, QLatin1Char('n'));
  FrameArgs shortName;
  shortName.name = QStringLiteral("abc");
  FrameArgs ip;
  ip.ip = QStringLiteral("10.0.0.5");
  ip.subnet = QStringLiteral("255.255.0.0");
  ip.gateway = QStringLiteral("10.0.0.1");
  const std::vector<Case> cases = {
      {"getGroupId", {}, 19, QByteArray(1, '\0')},
      {"setGroupId", group, 5, QByteArray("\x01\x2c", 2)},
      {"getName", {}, 31, QByteArray(1, '\0')},
      {"setDeviceName", longName, 29, QByteArray(32, 'n')},
      {"setName", shortName, 29, QByteArray("abc") + QByteArray(29, '\0')},
      {"setDhcpOff", {}, 1, QByteArray(1, '\0')},
      {"setDhcpOn", {}, 1, QByteArray(1, '\1')},
      {"setIp", ip, 3, QByteArray("\x0a\x00\x00\x05\xff\xff\x00\x00\x0a\x00\x00\x01", 12)},
      {"reboot", {}, 240, QByteArray(1, '\2')},
      {"getDetails", {}, 263, QByteArray(1, '\0')},
  };
  for (const Case& c : cases) {
    const auto decoded = decodeIptvCmd(d.generateTCPCommand(QString::fromLatin1(c.op), c.args));
    ASSERT_TRUE(decoded) << c.op;
    EXPECT_EQ(decoded->commandId, c.id) << c.op;
    EXPECT_EQ(decoded->payload, c.payload) << c.op;
    EXPECT_EQ(decoded->senderIp, QStringLiteral("10.9.8.7"));
  }
  EXPECT_THROW(d.generateTCPCommand(QStringLiteral("fly")), std::invalid_argument);
  FrameArgs badIp;
  badIp.ip = QStringLiteral("ten.0.0.1");
  EXPECT_THROW(d.generateTCPCommand(QStringLiteral("setIp"), badIp), std::invalid_argument);
}

TEST(Kx709Records, FrameNamesTheReplyPort) {
  Device d;
  const QByteArray frame = d.generateTCPCommand(QStringLiteral("getGroupId"));
  EXPECT_EQ(static_cast<quint8>(frame[12]) * 256 + static_cast<quint8>(frame[13]), 51011);
}

TEST(Kx709Records, DiscoveredReplyKeepsTheStoredGroupIdAndRenamesByAddress) {
  Device d;
  d.settings()["networkControlMode"] = "tcp";
  d.units("rx").push_back(unitRecord(4, "Old", "10.0.0.4", "rx", 12));
  const Json r = d.parseUdpMessage(scanDatagram("Bar TV", "10.0.0.4", 99, false), 5);
  EXPECT_EQ(r["groupId"], 12);
  EXPECT_EQ(r["id"], 5);
  EXPECT_EQ(r["type"], "rx");
  EXPECT_EQ(d.units("rx")[0]["name"], "Bar TV");

  // A name with a byte outside the printable range renames nothing.
  DebugLog::clearRecent();
  const Json bad = d.parseUdpMessage(scanDatagram(QString::fromLatin1("Bad\xc8"), "10.0.0.4", 1, false), 6);
  EXPECT_FALSE(bad.empty());
  EXPECT_EQ(d.units("rx")[0]["name"], "Bar TV");
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("device_name contains bs from UDP response, ignore name")));
  EXPECT_TRUE(d.parseUdpMessage(QByteArray("garbage"), 1).empty());
}

}  // namespace device_records_test

// The KX-VI794 provisioner, post-allocate set-up, reclaim and the mvTp
// payloads, against an mvTp unit on loopback.
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/provisioner_vi794.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/vi794_setup.h"
#include "provision_fixture.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/mvtp/vi794_polish.h"
#include "services/mvtp/vi794_schd.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace vi794_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::run;
using brelo::test::UdpPeerFake;

const QString kUnit = QStringLiteral("127.0.184.2");
const QString kPc = QStringLiteral("127.0.184.1");
const QString kChannel = QStringLiteral("aa-bb-cc-dd-ee-ff-00-00");

Json scanAnswer(const QString& ip, bool twoChannels = false) {
  Json a = Json::object();
  a["cmd"] = "scan";
  a["mac"] = "AABBCCDDEEFF";
  a["ip"] = ("[" + ip + "]:0|112").toStdString();
  a["type"] = "24";
  if (twoChannels) a["devices"] = Json::array({Json{{"mac", "aabbccddeeff0001"}}});
  return a;
}

QStringList keysOf(const Json& j) {
  QStringList out;
  for (const auto& [k, v] : j.items()) out << QString::fromStdString(k);
  return out;
}

class Vi794Test : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    for (quint16 p : {13000, 13001, 13002, 13003, 8002, 1180}) ASSERT_EQ(m_unit.bind(QHostAddress(kUnit), p), p);
    m_seams.timings.ackWindow = 400ms;
    m_seams.timings.scanListen = 200ms;
    m_seams.timings.verifyScanListen = 200ms;
    m_seams.delay = m_waits.delay();
    m_seams.ping = m_ping.fn();
  }
  void TearDown() override { LocalIpv4Platform::reset(); }

  static Vi794Network network() {
    Vi794Network n;
    n.commandGroup = n.presenceGroup = n.factoryAddress = n.broadcastAddress = kUnit;
    n.echoWait = 150ms;
    n.sendSettle = 5ms;
    n.schdGap = 10ms;
    return n;
  }
  static Vi794UdpClient client(std::optional<QString> bind = kPc, QString prefix = QStringLiteral("127.0.184.")) {
    return Vi794UdpClient(prefix, bind, network());
  }
  QList<Json> configsOn(quint16 port) const {
    QList<Json> out;
    for (const Json& j : m_unit.decodedOn(port))
      if (j.value("cmd", Json("")) == "config") out << j;
    return out;
  }
  QList<UdpPeerFake::Datagram> mvtpOn(quint16 port) const {
    QList<UdpPeerFake::Datagram> out;
    for (const auto& d : m_unit.datagrams())
      if (d.localPort == port && MvtpCodec::tryDecode(d.data)) out << d;
    return out;
  }

  UdpPeerFake m_unit;
  test::RecordedWaits m_waits;
  test::ScriptedPing m_ping;
  Vi794Seams m_seams;
};

TEST(Vi794Payloads, BuildersKeepTheirKeysAndChannels) {
  const Json ok = Vi794Polish::buildRegisteOk(QStringLiteral("AABBCCDDEEFF"), 12345);
  EXPECT_EQ(jsonEncode(ok), QStringLiteral(R"({"cmd":"registe ok","mac":"aa-bb-cc-dd-ee-ff-00-00","cmd id":12345})"));
  EXPECT_EQ(Vi794Polish::subChannelFor(kChannel), QStringLiteral("aa-bb-cc-dd-ee-ff-00-03"));
  EXPECT_EQ(Vi794Polish::cloudIpcChannelFor(kChannel), QStringLiteral("aa-bb-cc-dd-ee-ff-00-02"));
  EXPECT_EQ(Vi794Polish::subChannelFor(QStringLiteral("ABCD")), QStringLiteral("abcd"));

  const Json net = Vi794Polish::buildNameAndNet(QStringLiteral(" 192.168.0.88 "), kChannel,
                                                QStringLiteral("192.168.0.31"), QStringLiteral("Lobby"));
  EXPECT_EQ(jsonEncode(net),
            QStringLiteral(R"({"cmd":"config","mac":"aa-bb-cc-dd-ee-ff-00-00","params":[{"video channels[0]/name":"Lobby"},)"
                           R"({"additional param/dhcp":0},{"additional param/ip":"[192.168.0.31]:0|112"},)"
                           R"({"additional param/gw":"192.168.0.1"},{"additional param/ip2":"[192.168.5.100]:0|120"},)"
                           R"({"additional param/gw2":"192.168.5.1"},{"additional param/svrip":"[192.168.0.88]|[192.168.0.88]"}]})"));
  const Json linkLocal = Vi794Polish::buildNameAndNet(QString(), kChannel, QStringLiteral("169.254.20.7"), QStringLiteral("D"));
  EXPECT_EQ(linkLocal["params"][3]["additional param/gw"], "169.254.8.1");
  EXPECT_EQ(linkLocal["params"].size(), 6u);  // no server entry without a control address
  EXPECT_EQ(keysOf(Vi794Polish::buildSvripCloudIpc(5, kPc, kChannel)), (QStringList{"cmd", "mac", "params", "cmd id"}));
  EXPECT_EQ(Vi794Polish::buildSetRes1080p60(7, kChannel)["params"][0]["video channels[0]/res"],
            "1920*1080|88|148|44|4|36|5|148500|1920|1080");
  const qint64 id = Vi794PostAllocate::cmdId();
  EXPECT_GE(id, 10000);
  EXPECT_LE(id, 99999);
}

// A unit that never answers, each ping running into its time-out.
Vi794Ping slowDeadPing(int& pings) {
  return [&pings](QString) -> QCoro::Task<bool> {
    ++pings;
    co_await QCoro::sleepFor(std::chrono::milliseconds(25));
    co_return false;
  };
}

TEST(Vi794Payloads, APingWaitEndsAtItsDeadlineWhenPingsAreSlow) {
  int pings = 0;
  test::RecordedWaits waits;
  // 60 tries 1 ms apart would take 1.5 s of pings; the 60 ms bound ends it.
  const bool up = run(vi794AwaitPing(slowDeadPing(pings), waits.delay(), QStringLiteral("127.0.184.2"),
                                     std::chrono::milliseconds(1), std::chrono::milliseconds(60)));
  EXPECT_FALSE(up);
  EXPECT_GE(pings, 1);
  EXPECT_LE(pings, 3);
}

TEST(Vi794Payloads, SchdPairAndItsChannelCheck) {
  const auto [first, second] = Vi794Schd::buildResetPair(kChannel);
  EXPECT_EQ(first.toHex(' '), QByteArray("ff ff 53 43 48 44 01 43 17 00 00 00 aa bb cc dd ee ff 00 00 07 fe fe"));
  EXPECT_EQ(second.toHex(' '), QByteArray("ff ff 53 43 48 44 01 43 17 00 00 00 aa bb cc dd ee ff 00 00 03 fe fe"));
  EXPECT_EQ(Vi794Schd::buildResetPair(QStringLiteral("abc")).first.mid(12, 6).toHex(' '), QByteArray("ab c0 00 00 00 00"));
  EXPECT_EQ(Vi794Schd::buildCommand(kChannel, 7), first);
  EXPECT_EQ(Vi794Schd::buildCommand(kChannel, 0x42).at(Vi794Schd::kOpcodeOffset), '\x42');
  EXPECT_EQ(Vi794Schd::_mac6(QStringLiteral("AA-bb:CC.dd ee-FF-00-01")).toHex(), QByteArray("aabbccddeeff"));
  EXPECT_EQ(Vi794Schd::_mac6(QStringLiteral("1")).toHex(), QByteArray("100000000000"));
  EXPECT_TRUE(Vi794Schd::hasFullMac(QStringLiteral("AABBCCDDEEFF")));
  EXPECT_FALSE(Vi794Schd::hasFullMac(QStringLiteral("abc")));
}

TEST_F(Vi794Test, ShortChannelIdsAreNeverReset) {
  const QString error = run(test::errorOf(client().sendSchdReset(QStringLiteral("abc"), kUnit)));
  EXPECT_TRUE(error.contains(QStringLiteral("12 hex digits"))) << error.toStdString();
  const Vi794ReclaimResult r = run(Vi794Reclaim::run(QStringLiteral("abc"), QStringLiteral("D"), kUnit, kUnit, client(), m_seams));
  EXPECT_TRUE(r.error.value_or(QString()).startsWith(QStringLiteral("Factory reset failed: "))) << r.error->toStdString();
  EXPECT_EQ(m_unit.count(), 0);
}

TEST_F(Vi794Test, PostAllocateSendsTheSetUpInOrderAndAcknowledgesRegistrations) {
  m_unit.answerMvtp(Json(), false);
  m_unit.registerWithServer(QStringLiteral("AABBCCDDEEFF"));
  const Vi794PostAllocateResult r =
      run(Vi794PostAllocate::run(QStringLiteral("AABBCCDDEEFF"), QStringLiteral(" 127.0.184.2 "), client(),
                                 QStringLiteral("Lobby"), m_seams));
  EXPECT_EQ(r.controlIp, kPc);
  EXPECT_EQ(r.registeAcks, 1);
  EXPECT_EQ(r.error, std::nullopt);
  EXPECT_EQ(r.warning, std::nullopt);

  QList<std::tuple<quint16, quint16, QString>> seen;  // unit port, sender port, mac
  for (const auto& d : m_unit.datagrams()) {
    const std::optional<Json> j = MvtpCodec::tryDecode(d.data);
    if (j && (*j)["cmd"] == "config") seen << std::tuple{d.localPort, d.senderPort, jsonString((*j)["mac"])};
  }
  const QString sub = QStringLiteral("aa-bb-cc-dd-ee-ff-00-03");
  const QString cloud = QStringLiteral("aa-bb-cc-dd-ee-ff-00-02");
  EXPECT_EQ(seen, (QList<std::tuple<quint16, quint16, QString>>{{13003, 13013, kChannel},
                                                               {13003, 13011, kChannel},
                                                               {13000, 13011, cloud},
                                                               {13001, 13011, sub},
                                                               {13003, 13011, kChannel},
                                                               {13003, 13011, kChannel}}));
  const QList<Json> on13003 = configsOn(13003);
  EXPECT_EQ(on13003[0]["params"][0]["additional param/svrip"], "[127.0.184.1]|[127.0.184.1]");
  EXPECT_FALSE(on13003[0].contains("cmd id"));
  EXPECT_EQ(on13003[2]["params"][0]["video channels[0]/name"], "Lobby");
  EXPECT_EQ(configsOn(13001)[0]["params"][0]["additional param/svrip"], "[127.0.184.2]|[127.0.184.2]");
  ASSERT_FALSE(m_unit.registeReplies().isEmpty());
  EXPECT_EQ(m_unit.registeReplies().first()["mac"], kChannel.toStdString());
  EXPECT_EQ(m_waits.waits.size(), 6u);  // 50 ms after every send
}

TEST_F(Vi794Test, PostAllocateWithoutALocalAddressSendsNoServerAddress) {
  m_unit.answerMvtp(Json(), false);
  m_unit.registerWithServer(QStringLiteral("AABBCCDDEEFF"));
  DebugLog::clearRecent();
  const Vi794PostAllocateResult r =
      run(Vi794PostAllocate::run(kChannel, kUnit, client(std::nullopt, QStringLiteral("192.168.0.")), std::nullopt, m_seams));
  EXPECT_EQ(r.controlIp, QString());
  EXPECT_EQ(r.registeAcks, 0);
  EXPECT_TRUE(r.warning.value_or(QString()).startsWith(QStringLiteral("No response from 127.0.184.2")));
  const QByteArray all = [this] {
    QByteArray b;
    for (const auto& d : m_unit.datagrams()) b += d.data;
    return b;
  }();
  EXPECT_FALSE(all.contains("svrip"));
  EXPECT_FALSE(all.contains("192.168.0.88"));
  EXPECT_EQ(m_unit.decodedOn(13003).size(), 2);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("server address not sent")));

  const Vi794PostAllocateResult refused = run(Vi794PostAllocate::run(kChannel, QStringLiteral(" "), client(), std::nullopt, m_seams));
  EXPECT_EQ(refused.error, QStringLiteral("channelId and decoderIp required"));
}

TEST_F(Vi794Test, DetectSelectsByChannelAndRefusesSeveralUnits) {
  m_unit.answerMvtp(scanAnswer(kUnit, true));
  AvEndpointProvisionerVi794 many(client(), m_seams);
  EXPECT_EQ(run(test::errorOf(many.detect({DeviceRole::decoder, QString(), std::nullopt}))),
            QStringLiteral("Multiple VI794 units discovered (2); pass expectedMac (mvTp channel id) to select one."));
  const std::optional<EndpointDetection> picked =
      run(many.detect({DeviceRole::decoder, QString(), QStringLiteral("AABBCCDDEEFF0000")}));
  ASSERT_TRUE(picked);
  EXPECT_EQ(*picked, (EndpointDetection{kUnit, kChannel, DeviceRole::decoder}));
  EXPECT_FALSE(run(many.detect({DeviceRole::decoder, QString(), QStringLiteral("112233445566")})));
  // Without an "ip" field the scan takes the sender's address.
  Json bare = scanAnswer(kUnit);
  bare.erase("ip");
  m_unit.answerMvtp(bare);
  AvEndpointProvisionerVi794 one(client(), m_seams);
  EXPECT_EQ(run(one.detect({DeviceRole::decoder, QStringLiteral("127.0.184.9"), std::nullopt}))->ip, kUnit);

}

TEST_F(Vi794Test, SetStaticIpAllocatesThenSetsUpAndRebootTakesTheAddress) {
  m_unit.answerMvtp(scanAnswer(kUnit));
  m_unit.registerWithServer(QStringLiteral("AABBCCDDEEFF"));
  m_ping.downFor = 2;
  AvEndpointProvisionerVi794 p(client(), m_seams);
  EXPECT_EQ(run(test::errorOf(p.setStaticIp(kUnit, false))), QStringLiteral("detect() must run before setStaticIp"));
  ASSERT_TRUE(run(p.detect({DeviceRole::decoder, QString(), std::nullopt})));
  m_unit.clear();
  run(p.setStaticIp(kUnit, true));
  // Unicast to the unit's own address, from 13010.
  const QList<UdpPeerFake::Datagram> first = mvtpOn(13003);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first[0].senderPort, 13010);
  const Json allocate = *MvtpCodec::tryDecode(first[0].data);
  EXPECT_EQ(allocate["params"][1]["additional param/ip"], "[127.0.184.2]:0|112");
  EXPECT_EQ(allocate["mac"], kChannel.toStdString());
  EXPECT_EQ(m_ping.asked, (QStringList{kUnit, kUnit, kUnit}));
  EXPECT_EQ(p.pendingIp(), kUnit);
  run(p.reboot());
  EXPECT_EQ(p.currentIp(), kUnit);
  EXPECT_EQ(p.pendingIp(), std::nullopt);

  // A unit still on the factory /24 is allocated by multicast.
  AvEndpointProvisionerVi794 factory(client(), m_seams);
  factory.adoptDetected({QStringLiteral("192.168.0.77"), QStringLiteral("AABBCCDDEEFF"), DeviceRole::decoder});
  m_unit.clear();
  run(factory.setStaticIp(kUnit, false));
  EXPECT_EQ(mvtpOn(13003).first().senderPort, 13013);
}

TEST_F(Vi794Test, VerifyPingsThenMatchesChannelAndAddress) {
  m_unit.answerMvtp(scanAnswer(QStringLiteral("127.0.184.3")));
  AvEndpointProvisionerVi794 p(client(), m_seams);
  p.adoptDetected({kUnit, kChannel, DeviceRole::decoder});
  m_ping.up = false;
  EXPECT_EQ(run(p.verify({kUnit, kChannel, std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Device not reachable at 127.0.184.2")));
  m_ping.up = true;
  EXPECT_EQ(run(p.verify({kUnit, QStringLiteral("112233445566"), std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Expected channel 11-22-33-44-55-66-00-00, session is ") + kChannel));
  EXPECT_EQ(run(p.verify({kUnit, kChannel, std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Expected 127.0.184.2, scan reports 127.0.184.3")));
  m_unit.answerMvtp(scanAnswer(kUnit));
  EXPECT_EQ(run(p.verify({kUnit, kChannel, std::nullopt})), EndpointVerification::passed());
}

TEST_F(Vi794Test, ReclaimResetsAllocatesAndSetsUp) {
  m_unit.answerMvtp(Json());
  m_unit.registerWithServer(QStringLiteral("AABBCCDDEEFF"));
  const Vi794ReclaimResult r = run(Vi794Reclaim::run(QStringLiteral("AABBCCDDEEFF"), QStringLiteral("Bar"), kUnit,
                                                     kUnit, client(), m_seams));
  EXPECT_EQ(r.error, std::nullopt);
  EXPECT_EQ(r.warning, std::nullopt);
  EXPECT_EQ(r.ip, kUnit);
  EXPECT_EQ(r.registeAcks, 1);
  const auto [first, second] = Vi794Schd::buildResetPair(kChannel);
  EXPECT_EQ(m_unit.rawOn(1180), (QList<QByteArray>{first, second}));
  for (const auto& d : m_unit.datagrams())
    if (d.localPort == 1180) {
      EXPECT_EQ(d.senderPort, 8002);
    }
  // The factory address is awaited, then the target; the allocation is multicast.
  EXPECT_EQ(m_ping.asked, (QStringList{QStringLiteral("192.168.0.200"), kUnit}));
  const QList<UdpPeerFake::Datagram> configs = mvtpOn(13003);
  ASSERT_FALSE(configs.isEmpty());
  EXPECT_EQ(configs[0].senderPort, 13013);
  EXPECT_EQ((*MvtpCodec::tryDecode(configs[0].data))["params"][0]["additional param/dhcp"], 0);
}

TEST_F(Vi794Test, ReclaimAtTheFactoryAddressSkipsTheResetAndWarnsWithoutAnEcho) {
  m_unit.answerMvtp(Json());
  m_unit.setMvtpEcho({false, 0, std::nullopt});
  m_unit.registerWithServer(QStringLiteral("AABBCCDDEEFF"));
  const Vi794ReclaimResult r = run(Vi794Reclaim::run(kChannel, QStringLiteral("Bar"), QStringLiteral("192.168.0.200"),
                                                     kUnit, client(), m_seams));
  EXPECT_TRUE(m_unit.rawOn(1180).isEmpty());
  EXPECT_EQ(r.warning, QString::fromUtf8("Unit may not have left the factory address — confirm connectivity"));

  const Vi794ReclaimResult none = run(Vi794Reclaim::run(kChannel, QStringLiteral("Bar"), QStringLiteral("192.168.0.200"),
                                                        QStringLiteral("127.0.184.7"), client(), m_seams));
  EXPECT_TRUE(none.warning.value_or(QString()).startsWith(QStringLiteral("No response from 127.0.184.7")));
  EXPECT_TRUE(none.warning->endsWith(QString::fromUtf8("; Unit may not have left the factory address — confirm connectivity")));
  EXPECT_EQ(run(Vi794Reclaim::run(kChannel, QString(), QString(), kUnit, client(), m_seams)).error,
            QStringLiteral("channelId, sessionIp, and targetIp required"));
}

TEST_F(Vi794Test, OddSendersAreKeptButLogged) {
  m_unit.answerMvtp(scanAnswer(QStringLiteral("10.9.9.9")));
  DebugLog::clearRecent();
  const QList<Vi794ScanCandidate> found = run(client(kPc, QStringLiteral("192.168.0.")).scan(200ms));
  ASSERT_EQ(found.size(), 1);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Vi794 warning: scan reply from 127.0.184.2")));
  DebugLog::clearRecent();
  run(client(kPc, QStringLiteral("127.0.184.")).scan(200ms));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("Vi794 warning")));
}

}  // namespace
}  // namespace vi794_test
}  // namespace brelo::avbp

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx709/client.h"
#include "feature/devices/kx709/iptv_cmd_codec.h"
#include "kx709_fixture.h"

using namespace kx709_test;
using brelo::DebugLog;
using brelo::test::run;
using brelo::test::waitUntil;
using brelo::kx709::encodeIptvCmd;
using brelo::kx709::QueueEntry;
using brelo::kx709::sendTelnet;
using brelo::kx709::telnetLine;
using brelo::kx709::TelnetTimings;
using Style = IptvUnitFake::TelnetStyle;

namespace device_network_test {

namespace {

void enablePolling(Device& d, bool discovery) {
  d.settings()["scanParams"]["polling"] = 1;
  d.settings()["scanParams"]["discovery"] = discovery ? 1 : 0;
}

// Sends `chunks` to the driver's listener from `from`, one write each; every
// chunk but the last is waited for until the listener holds it, so the
// listener sees them as separate segments.
void sendToListener(const Device& d, const QString& from, const QList<QByteArray>& chunks) {
  QTcpSocket s;
  ASSERT_TRUE(s.bind(QHostAddress(from), 0));
  s.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(d.listeningReplyPort()));
  ASSERT_TRUE(s.waitForConnected(2000));
  for (qsizetype i = 0; i < chunks.size(); ++i) {
    s.write(chunks[i]);
    ASSERT_TRUE(s.waitForBytesWritten(2000));
    if (i + 1 < chunks.size()) {
      ASSERT_TRUE(waitUntil([&] { return d.replyBufferedBytes() >= chunks[i].size(); }, 2s));
    }
  }
  s.disconnectFromHost();
}

QByteArray groupReply(int groupId, const QString& sender) {
  QByteArray p(1, '\0');
  p.append(static_cast<char>(groupId >> 8));
  p.append(static_cast<char>(groupId & 0xFF));
  return encodeIptvCmd(20, p, sender, 51011);
}

}  // namespace

TEST(Kx709Network, TelnetPollReadsEveryUnitsGroupId) {
  UnitsBench b;
  b.listen();
  for (int i = 0; i < 4; ++i) {
    b.fake.unit(i).groupId = 10 + i;
    b.fake.unit(i).transmitter = i >= 2;
    b.addKnown(i, i + 1);
  }
  enablePolling(*b.device, false);
  run(b.device->getAllSettings());
  ASSERT_TRUE(waitUntil([&] { return !b.device->tcpQueueRunning; }, 5s));
  EXPECT_EQ(b.record("rx", 0)["groupId"], 10);
  EXPECT_EQ(b.record("rx", 1)["groupId"], 11);
  EXPECT_EQ(b.record("tx", 0)["groupId"], 12);
  EXPECT_EQ(b.record("tx", 1)["groupId"], 13);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.fake.unit(i).telnetLines, QStringList{QStringLiteral("get_group_id")});
  EXPECT_EQ(b.device->ports()["outputs"]["1"]["faultCounter"], 0);
}

TEST(Kx709Network, TcpPollRepliesReachTheRecordsThroughTheListener) {
  UnitsBench b;
  b.listen();
  b.setMode("tcp");
  for (int i = 0; i < 4; ++i) {
    b.fake.unit(i).groupId = 300 + i;
    b.addKnown(i, i + 1);
  }
  enablePolling(*b.device, false);
  run(b.device->getAllSettings());
  ASSERT_TRUE(waitUntil([&] {
    for (int i = 0; i < 4; ++i)
      if (b.record("rx", i)["groupId"] != 300 + i) return false;
    return true;
  }, 5s));
  EXPECT_TRUE(b.device->tcpReplyServerListening());
  EXPECT_EQ(b.fake.unit(0).frameCommands, QList<int>{19});
  run(b.device->closeTcpReplyServer());
  EXPECT_FALSE(b.device->tcpReplyServerListening());
}

TEST(Kx709Network, NoPollWhileOffOnlyMarksUnitsConnected) {
  UnitsBench b;
  b.listen();
  b.addKnown(0, 1);
  b.record("rx", 0)["connected"] = false;
  run(b.device->getAllSettings());
  EXPECT_EQ(b.record("rx", 0)["connected"], true);
  EXPECT_TRUE(b.device->tcpQueue.isEmpty());
  EXPECT_TRUE(b.fake.log().isEmpty());
}

TEST(Kx709Network, ListenerTakesSplitAndJoinedFramesFromKnownUnitsOnly) {
  UnitsBench b;
  b.addKnown(0, 1);
  b.addKnown(1, 2);
  ASSERT_TRUE(run(b.device->ensureTcpReplyServer()));
  const QString a = b.fake.address(0);
  const QByteArray f = groupReply(41, a);
  sendToListener(*b.device, a, {f.left(11), f.mid(11)});
  ASSERT_TRUE(waitUntil([&] { return b.record("rx", 0)["groupId"] == 41; }, 2s));

  // Two frames in one segment, the second a name; the sender field 0.0.0.0
  // stands for the peer.
  QByteArray name("Lobby");
  name.append(QByteArray(27, '\0'));
  const QByteArray two = groupReply(42, QStringLiteral("0.0.0.0")) + encodeIptvCmd(32, name, a, 51011);
  sendToListener(*b.device, a, {two});
  ASSERT_TRUE(waitUntil([&] { return b.record("rx", 0)["name"] == "Lobby"; }, 2s));
  EXPECT_EQ(b.record("rx", 0)["groupId"], 42);

  // A peer that is no unit of this installation, and a unit naming another unit.
  sendToListener(*b.device, QStringLiteral("127.0.70.50"), {groupReply(77, QStringLiteral("127.0.70.50"))});
  // A name with a control character is refused.
  QByteArray bell("Ro\x07om");
  bell.append(QByteArray(27, '\0'));
  sendToListener(*b.device, a, {groupReply(78, b.fake.address(1)) + encodeIptvCmd(32, bell, a, 51011) + groupReply(43, a)});
  ASSERT_TRUE(waitUntil([&] { return b.record("rx", 0)["groupId"] == 43; }, 2s));
  EXPECT_EQ(b.record("rx", 1)["groupId"], -1);
  EXPECT_EQ(b.record("rx", 0)["name"], "Lobby");
  run(b.device->closeTcpReplyServer());
}

// Whoever holds connections to the listener holds at most its bound: past
// it a newcomer is turned away, and once one goes a unit gets in again.
TEST(Kx709Network, ListenerHoldsABoundedNumberOfConnections) {
  UnitsBench b;
  b.addKnown(0, 1);
  ASSERT_TRUE(run(b.device->ensureTcpReplyServer()));
  std::vector<std::unique_ptr<QTcpSocket>> holders;
  for (int i = 0; i < brelo::kx709::kMaxReplyConnections; ++i) {
    auto s = std::make_unique<QTcpSocket>();
    ASSERT_TRUE(s->bind(QHostAddress(QStringLiteral("127.0.70.60")), 0));
    s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(b.device->listeningReplyPort()));
    holders.push_back(std::move(s));
  }
  ASSERT_TRUE(waitUntil([&] { return b.device->openReplyConnections() == brelo::kx709::kMaxReplyConnections; }, 5s));
  QTcpSocket extra;
  ASSERT_TRUE(extra.bind(QHostAddress(QStringLiteral("127.0.70.61")), 0));
  extra.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(b.device->listeningReplyPort()));
  EXPECT_TRUE(waitUntil([&] { return extra.state() == QAbstractSocket::UnconnectedState; }, 3s));
  EXPECT_EQ(b.device->openReplyConnections(), brelo::kx709::kMaxReplyConnections);
  holders.front()->abort();
  ASSERT_TRUE(waitUntil([&] { return b.device->openReplyConnections() == brelo::kx709::kMaxReplyConnections - 1; }, 3s));
  const QString a = b.fake.address(0);
  sendToListener(*b.device, a, {groupReply(44, a)});
  EXPECT_TRUE(waitUntil([&] { return b.record("rx", 0)["groupId"] == 44; }, 2s));
  run(b.device->closeTcpReplyServer());
}

// The listener takes replies on every local address, so a unit answering the
// address its frame named reaches it whichever was chosen; when the local
// address moves while it listens (the bind preference of the settings page,
// a realignment during discovery), the frames name the new address and the
// replies still come in. Only a loopback address is ever answered to.
TEST(Kx709Network, ListenerTakesRepliesOnEveryLocalAddressAndFollowsAMovedOne) {
  struct Move {
    const char* name;
    const char* address;
    bool unitAnswersThere;  // a loopback address: the unit's own reply goes there
    std::function<void(Device&)> apply;
  };
  const std::vector<Move> moves = {
      {"bind preference", "127.0.70.50", true,
       [](Device& d) { run(d.applyDiscoveryBind(QStringLiteral("127.0.70.50"))); }},
      // Interfaces are never loopback ones: this one is only named, never reached.
      {"realigned for discovery", "192.0.2.51", false, [](Device& d) { run(d.ensureLocalIp(true)); }},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    UnitsBench b;
    FakeNics nics({brelo::PlatformIpv4Interface{QStringLiteral("eth9"), {QStringLiteral("192.0.2.51")}}});
    b.listen();
    b.setMode("tcp");
    b.addKnown(0, 1);
    b.device->settings()["scanParams"] = Json::object();
    b.device->localIp = QStringLiteral("127.0.0.1");
    b.device->replyPort = 0;
    ASSERT_TRUE(run(b.device->ensureTcpReplyServer()));
    const QString a = b.fake.address(0);
    sendToListener(*b.device, a, {groupReply(41, a)});
    EXPECT_TRUE(waitUntil([&] { return b.record("rx", 0)["groupId"] == 41; }, 2s)) << "a reply sent to 127.0.0.1";
    {
      QTcpSocket other;
      other.connectToHost(QHostAddress(QStringLiteral("127.0.70.9")), static_cast<quint16>(b.device->listeningReplyPort()));
      EXPECT_TRUE(other.waitForConnected(2000)) << "another local address";
    }

    move.apply(*b.device);
    ASSERT_EQ(b.device->localIp, QString::fromLatin1(move.address));
    ASSERT_TRUE(b.device->tcpReplyServerListening());
    const std::optional<brelo::kx709::IptvDecoded> frame =
        brelo::kx709::decodeIptvCmd(b.device->generateTCPCommand(QStringLiteral("getGroupId")));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->senderIp, QString::fromLatin1(move.address));
    if (move.unitAnswersThere) {
      b.fake.unit(0).groupId = 42;
      b.device->tcpQueue = {
          b.device->entryFor(brelo::kx709::UnitRef{QStringLiteral("rx"), 1}, QStringLiteral("getGroupId"), QStringLiteral("getGroupId"))};
      run(b.device->processTcpQueue());
      EXPECT_TRUE(waitUntil([&] { return b.record("rx", 0)["groupId"] == 42; }, 3s)) << "the unit's reply to the new address";
    } else {
      sendToListener(*b.device, a, {groupReply(43, a)});
      EXPECT_TRUE(waitUntil([&] { return b.record("rx", 0)["groupId"] == 43; }, 2s)) << "still listening";
    }
    run(b.device->closeTcpReplyServer());
  }
}

// A driver may go while a unit is still connected to its listener, with a
// frame half in, or while the listener is closing: the connections go with
// it and nothing of the driver is touched after it is gone.
TEST(Kx709Network, ADriverGoesSafelyWhileUnitsAreConnected) {
  const QByteArray partial = groupReply(41, QStringLiteral("127.0.70.1")).left(9);
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "listener closed first" : "driver dropped at once");
    auto device = std::make_shared<Device>();
    device->localIp = QStringLiteral("127.0.0.1");
    device->replyPort = 0;
    ASSERT_TRUE(run(device->ensureTcpReplyServer()));
    QList<std::shared_ptr<QTcpSocket>> units;
    for (const char* from : {"127.0.70.1", "127.0.70.2"}) {
      auto s = std::make_shared<QTcpSocket>();
      ASSERT_TRUE(s->bind(QHostAddress(QString::fromLatin1(from)), 0));
      s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(device->listeningReplyPort()));
      ASSERT_TRUE(s->waitForConnected(2000));
      s->write(partial);
      ASSERT_TRUE(s->waitForBytesWritten(2000));
      units << s;
    }
    ASSERT_TRUE(waitUntil([&] { return device->replyBufferedBytes() == 2 * partial.size(); }, 2s));
    if (closeFirst) run(device->closeTcpReplyServer());
    std::weak_ptr<Device> gone = device;
    device.reset();
    EXPECT_TRUE(gone.expired());
    for (const auto& s : units)
      EXPECT_TRUE(waitUntil([&] { return s->state() == QAbstractSocket::UnconnectedState; }, 2s)) << "the driver's end closed";
  }
}

TEST(Kx709Network, DiscoveryFindsTheUnitsWithFreshIdsAndUsesUpItsWindow) {
  UnitsBench b;
  b.listen();
  for (int i = 0; i < 4; ++i) {
    b.fake.unit(i).name = QStringLiteral("Unit %1").arg(i);
    b.fake.unit(i).transmitter = i == 3;
  }
  b.device->units("rx").push_back(unitRecord(5, "Other", "127.0.70.60", "rx"));
  enablePolling(*b.device, true);
  run(b.device->getAllSettings(1, 1));
  ASSERT_EQ(b.device->discoveredUnits.size(), 4u);
  QList<int> ids;
  for (const Json& u : b.device->discoveredUnits) ids << u["id"].get<int>();
  EXPECT_EQ(ids, (QList<int>{6, 7, 8, 9}));
  EXPECT_EQ(b.device->discoveredUnits[3]["type"], "tx");
  EXPECT_FALSE(b.device->udpDiscoveryExhausted);

  // A fifth unit in the second scan of the window gets an id above the waiting ones.
  b.fake.unit(2).name = QStringLiteral("Renamed");
  run(b.device->getAllSettings(1, 1));
  EXPECT_TRUE(b.device->udpDiscoveryExhausted);
  std::set<int> unique;
  for (const Json& u : b.device->discoveredUnits) unique.insert(u["id"].get<int>());
  EXPECT_EQ(unique.size(), b.device->discoveredUnits.size());
  EXPECT_EQ(b.device->discoveredUnits.size(), 5u);
  EXPECT_EQ(b.device->discoveredUnits.back()["id"], 10);

  // The window is used up: the next tick reads group ids instead of scanning.
  b.fake.clearLog();
  run(b.device->getAllSettings(1, 1));
  ASSERT_TRUE(waitUntil([&] { return !b.device->tcpQueueRunning; }, 5s));
  for (const auto& r : b.fake.log()) EXPECT_NE(r.what, QStringLiteral("scan"));
}

TEST(Kx709Network, ScanUpdatesAKnownUnitInPlace) {
  UnitsBench b;
  b.listen();
  b.fake.unit(0).name = QStringLiteral("Lobby");
  b.fake.unit(0).groupId = 55;
  b.fake.unit(0).deviceState = 9;
  b.addKnown(0, 1);
  b.record("rx", 0)["groupId"] = 3;
  b.record("rx", 0)["device_state"] = 0;
  b.record("rx", 0)["connected"] = false;
  b.device->item.ipaddr = QStringLiteral("127.0.70.100");
  run(b.device->udpPolling(1, 1));
  EXPECT_EQ(b.record("rx", 0)["device_state"], 9);
  EXPECT_EQ(b.record("rx", 0)["groupId"], 3);  // the stored one wins in Telnet mode
  EXPECT_EQ(b.record("rx", 0)["connected"], true);
  EXPECT_EQ(b.record("rx", 0)["id"], 1);
  EXPECT_EQ(b.device->discoveredUnits.size(), 3u);
}

TEST(Kx709Network, TelnetExchangeEndings) {
  UnitsBench b;
  b.listen();
  TelnetTimings t = b.device->telnetTimings;
  struct Case {
    Style style;
    const char* command;
    const char* result;
  };
  const std::vector<Case> cases = {
      {Style::normal, "get_group_id", "0"},
      {Style::split, "get_device_name", "IPRX"},
      {Style::wrongCase, "set_group_id 4", "set_group_id\r\nOK\r\n>"},
      {Style::echoOnly, "get_group_id", "get_group_id\r\n"},
      {Style::silent, "get_group_id", "Timeout"},
  };
  for (const Case& c : cases) {
    b.fake.unit(0).telnet = c.style;
    const auto x = run(sendTelnet(b.fake.address(0), 9999, telnetLine(QString::fromLatin1(c.command)),
                                  QStringLiteral("test"), 600ms, {}, t));
    EXPECT_TRUE(x.ok) << c.command;
    EXPECT_EQ(x.text, QString::fromLatin1(c.result)) << int(c.style);
  }
  // Nothing listens on this unit's Telnet port: a fault, not a result.
  const auto refused = run(sendTelnet(QStringLiteral("127.0.70.77"), 9999, telnetLine(QStringLiteral("get_group_id")),
                                      QStringLiteral("test"), 600ms, {}, t));
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.text.startsWith(QStringLiteral("Failed to send data after 1 attempts: ")));
}

TEST(Kx709Network, QueueCountsFaultsMarksUnitsAndRecovers) {
  UnitsBench b;
  b.listen();
  b.device->units("rx").push_back(unitRecord(1, "Gone", "127.0.70.90", "rx"));
  const UnitRef ref{QStringLiteral("rx"), 1};
  for (int i = 0; i < 6; ++i)
    b.device->tcpQueue << b.device->entryFor(ref, QStringLiteral("getGroupId"), QStringLiteral("getGroupId"));
  run(b.device->processTcpQueue());
  EXPECT_EQ(b.device->ports()["outputs"]["1"]["faultCounter"], 6);
  EXPECT_EQ(b.record("rx", 0)["connected"], false);
  EXPECT_EQ(b.device->pollingFaultCount, 6);

  // The unit comes back at an address that answers.
  b.record("rx", 0)["ip"] = b.fake.address(0).toStdString();
  b.device->tcpQueue << b.device->entryFor(ref, QStringLiteral("getGroupId"), QStringLiteral("getGroupId"));
  run(b.device->processTcpQueue());
  EXPECT_EQ(b.record("rx", 0)["connected"], true);
  EXPECT_EQ(b.device->ports()["outputs"]["1"]["faultCounter"], 0);
}

TEST(Kx709Network, AnAddressThatIsNoUnitAddressIsAFault) {
  UnitsBench b;
  b.device->units("rx").push_back(unitRecord(1, "Bad", "10.0.0.256", "rx"));
  b.device->tcpQueue << b.device->entryFor(UnitRef{QStringLiteral("rx"), 1}, QStringLiteral("getGroupId"),
                                           QStringLiteral("getGroupId"));
  run(b.device->processTcpQueue());
  EXPECT_EQ(b.device->ports()["outputs"]["1"]["faultCounter"], 1);
  EXPECT_EQ(b.device->pollingFaultCount, 1);
}

TEST(Kx709Network, EntriesOfOneAddressGoOneAfterAnotherAndAddressesSideBySide) {
  UnitsBench b;
  b.listen();
  b.device->entryGap = 200ms;
  for (int i = 0; i < 3; ++i) b.addKnown(i, i + 1);
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 3; ++i)
      b.device->tcpQueue << b.device->entryFor(UnitRef{QStringLiteral("rx"), i + 1}, QStringLiteral("getGroupId"),
                                               QStringLiteral("getGroupId"));
  run(b.device->processTcpQueue());
  ASSERT_EQ(b.fake.log().size(), 6);
  std::vector<std::chrono::steady_clock::time_point> first, second;
  for (int i = 0; i < 3; ++i) {
    const auto log = b.fake.logOf(i);
    ASSERT_EQ(log.size(), 2);
    first.push_back(log[0].at);
    second.push_back(log[1].at);
    EXPECT_GE(log[1].at - log[0].at, 200ms);
  }
  const auto [lo, hi] = std::minmax_element(first.begin(), first.end());
  EXPECT_LT(*hi - *lo, 150ms);  // the first entries went out together
}

TEST(Kx709Network, DemoRecordSendsNothingAndKeepsTheQueue) {
  UnitsBench b;
  b.listen();
  b.addKnown(0, 1);
  b.device->item.ipaddr = QStringLiteral("999.999.999.999");
  b.device->tcpQueue << b.device->entryFor(UnitRef{QStringLiteral("rx"), 1}, QStringLiteral("getGroupId"),
                                           QStringLiteral("getGroupId"));
  run(b.device->processTcpQueue());
  run(b.device->getAllDeviceGroupIds());
  EXPECT_EQ(b.device->tcpQueue.size(), 1);
  EXPECT_TRUE(b.fake.log().isEmpty());
}

TEST(Kx709Network, EmptyRunClearsThePauseAndBumpsRefresh) {
  UnitsBench b;
  b.device->pauseTimer = true;
  const int before = b.device->refresh.value();
  run(b.device->processTcpQueue());
  EXPECT_FALSE(b.device->pauseTimer);
  EXPECT_FALSE(b.device->tcpQueueRunning);
  EXPECT_EQ(b.device->refresh.value(), before + 1);
}

TEST(Kx709Network, HundredFaultsInThePeriodTurnPollingOff) {
  Device d;
  d.faultPeriod = 60s;
  d.settings()["scanParams"]["polling"] = 1;
  for (int i = 0; i < 99; ++i) d.handlePollingFault();
  EXPECT_EQ(d.settings()["scanParams"]["polling"], 1);
  d.handlePollingFault();
  EXPECT_EQ(d.settings()["scanParams"]["polling"], 0);
  EXPECT_EQ(d.settings()["scanParams"]["resumePolling"], 1);
  EXPECT_EQ(d.pollingFaultCount, 0);

  // The counter goes back to zero when the period runs out.
  Device e;
  e.faultPeriod = 50ms;
  e.handlePollingFault();
  e.handlePollingFault();
  EXPECT_TRUE(waitUntil([&] { return e.pollingFaultCount == 0; }, 2s));
}

TEST(Kx709Network, NamesReadOverTelnetAndANameCannotAddALine) {
  UnitsBench b;
  b.listen();
  b.fake.unit(0).name = QStringLiteral("Kitchen");
  b.addKnown(0, 1);
  b.record("rx", 0)["name"] = "x";
  run(b.device->getAllDeviceNames());
  EXPECT_EQ(b.record("rx", 0)["name"], "Kitchen");

  b.device->tcpQueue << b.device->entryFor(UnitRef{QStringLiteral("rx"), 1}, QStringLiteral("setDeviceName"),
                                           QStringLiteral("rename"), {}, {QStringLiteral("Den\r\nreboot")});
  run(b.device->processTcpQueue());
  EXPECT_EQ(b.fake.unit(0).telnetLines.last(), QStringLiteral("set_device_name Denreboot"));
  EXPECT_FALSE(b.fake.unit(0).telnetLines.contains(QStringLiteral("reboot")));
}

}  // namespace device_network_test

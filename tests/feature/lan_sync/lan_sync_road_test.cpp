// Two installations on loopback: this process and a peer process with its own
// device store. This side finds the peer by discovery, sends its list after
// the peer's user accepts, and the peer sends its list back, which this side's
// user accepts too.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "common/json.h"
#include "data/device_data.h"
#include "fakes/raw_http_client.h"
#include "feature/app_settings/local_sync_controller.h"
#include "feature/app_settings/local_sync_constants.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "services/sync_discovery_io.h"
#include "services/sync_service.h"
#include "support/port_value_cases.h"
#include "support/test_support.h"
#include "support/unread_layout_cases.h"

namespace brelo::test {
namespace lan_sync_road_test {

namespace {

constexpr int kPeerPort = 18281;
constexpr int kOwnPort = 18282;
constexpr quint16 kDiscoveryPort = 18283;

class LanSyncRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override {
    if (m_peer.state() != QProcess::NotRunning) {
      m_peer.kill();
      m_peer.waitForFinished(3000);
    }
    DeviceData::resetForTests();
  }
  void add(const QString& tag, const QString& ip) {
    DeviceItem d;
    d.modelid = 1;
    d.kxId = QStringLiteral("519");
    d.displayName = QStringLiteral("HDMI-port AV network switch");
    d.tag = tag;
    d.ipaddr = ip;
    d.password = QStringLiteral("own-pw");
    d.listorder = int(DeviceData::allDevices().size());
    run(DeviceData::insertDevice(d));
  }
  // Lines the peer has written so far.
  QStringList peerLines() {
    m_out += QString::fromUtf8(m_peer.readAllStandardOutput());
    return m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  std::optional<QString> peerLine(const QString& prefix) {
    for (const QString& l : peerLines())
      if (l.startsWith(prefix)) return l;
    return std::nullopt;
  }

  TempAppDirs m_dirs;
  QTemporaryDir m_peerRoot;
  QProcess m_peer;
  QString m_out;
};

TEST_F(LanSyncRoad, TwoInstancesSendTheirListsToEachOtherWithConfirmation) {
  add(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  add(QStringLiteral("Bar"), QStringLiteral("10.0.0.6"));

  m_peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lan_sync_peer"),
               {QStringLiteral("--root"), m_peerRoot.path(), QStringLiteral("--bind"), QStringLiteral("127.0.0.2"),
                QStringLiteral("--port"), QString::number(kPeerPort), QStringLiteral("--discovery-port"),
                QString::number(kDiscoveryPort), QStringLiteral("--reply-to"), QStringLiteral("127.0.0.1"),
                QStringLiteral("--reply-port"), QString::number(kOwnPort), QStringLiteral("--seed"),
                QStringLiteral("Stage@10.0.0.7")});
  ASSERT_TRUE(m_peer.waitForStarted(5000)) << m_peer.errorString().toStdString();
  ASSERT_TRUE(waitUntil([&] { return peerLine(QStringLiteral("READY")) || peerLine(QStringLiteral("FAILED")); },
                        std::chrono::seconds(10)))
      << m_out.toStdString();
  ASSERT_TRUE(peerLine(QStringLiteral("READY"))) << m_out.toStdString();

  LocalSyncEnvironment env = LocalSyncEnvironment::standard();
  QStringList messages;
  env.message = [&](QString m) { messages << m; };
  env.resolve = [] { return LocalSyncNetworkInfo{QStringLiteral("127.0.0.1"), {QStringLiteral("127.0.0.1")}}; };
  env.scan = [](std::chrono::milliseconds d) {
    return scanForRecipients(d, RecipientScanOptions{QHostAddress(QStringLiteral("127.0.0.2")), kDiscoveryPort,
                                                     QHostAddress(QStringLiteral("127.0.0.1"))});
  };
  env.scanDuration = std::chrono::milliseconds(300);
  env.startServer = [](int port, SyncPayloadHandler h, QString owner) {
    SyncReceiveServerOptions o;
    o.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    return startSyncReceiveServer(port, std::move(h), owner, o);
  };
  // This side answers no discovery: only the peer's responder is asked.
  env.startResponder = [](QString, int) { return true; };
  LocalSyncController own(env);
  QList<IncomingSyncRequest> asked;
  QObject::connect(&own, &LocalSyncController::incomingSyncRequested, &own, [&](const IncomingSyncRequest& r) {
    asked << r;
    own.answerIncoming(true);
  });
  own.portText = QString::number(kOwnPort);
  own.start();
  run(own.toggleReceiving());
  ASSERT_TRUE(own.receiving);

  // Discovery finds the peer's receiver; a tap fills the recipient.
  ASSERT_TRUE(waitUntil([&] { return own.scannedOnce; }));
  ASSERT_EQ(own.recipients.size(), 1);
  EXPECT_EQ(own.recipients[0].text(), QStringLiteral("127.0.0.2:%1").arg(kPeerPort));
  own.fillRecipient(own.recipients[0]);

  run(own.sendConfig());
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.first(), QStringLiteral("Config sent successfully."));

  // The peer asked its user, applied, and sent its list back.
  ASSERT_TRUE(waitUntil([&] { return peerLine(QStringLiteral("DEVICES")).has_value(); }, std::chrono::seconds(15)))
      << m_out.toStdString();
  const std::optional<QString> peerAsk = peerLine(QStringLiteral("ASK "));
  ASSERT_TRUE(peerAsk);
  EXPECT_TRUE(peerAsk->endsWith(QStringLiteral(" 2 upsert_keep_others"))) << peerAsk->toStdString();
  EXPECT_EQ(*peerLine(QStringLiteral("DEVICES")), QStringLiteral("DEVICES Stage,Lobby,Bar"));
  EXPECT_TRUE(peerLine(QStringLiteral("MSG Config sent successfully.")));
  ASSERT_TRUE(m_peer.waitForFinished(5000));
  EXPECT_EQ(m_peer.exitCode(), 0);

  // This side was asked once and now holds the peer's device too.
  ASSERT_TRUE(waitUntil([&] { return messages.size() >= 2; }));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].senderIp.startsWith(QStringLiteral("127."))) << asked[0].senderIp.toStdString();
  EXPECT_EQ(asked[0].deviceCount, 3);
  EXPECT_EQ(messages[1], QStringLiteral("Sync applied (Upsert (keep other devices)): inserted=1, updated=2, skipped=0, failed=0"));
  QStringList tags;
  for (const DeviceItem& d : DeviceData::allDevices()) tags << d.tag;
  EXPECT_EQ(tags, (QStringList{"Lobby", "Bar", "Stage"}));
  own.dispose();
  EXPECT_FALSE(syncReceiveRunning());
}

// A receiver on this side whose user accepts every sync under the replace
// policy (or another one).
struct ReplacingReceiver {
  explicit ReplacingReceiver(DevicePolicy policy = DevicePolicy::replaceAll) : controller(environment(messages)) {
    controller.policy = policy;
    QObject::connect(&controller, &LocalSyncController::incomingSyncRequested, &controller, [this](const IncomingSyncRequest&) {
      ++asked;
      controller.answerIncoming(true);
    });
    controller.portText = QString::number(kOwnPort);
    controller.start();
    run(controller.toggleReceiving());
  }
  ~ReplacingReceiver() { controller.dispose(); }
  static LocalSyncEnvironment environment(QStringList& messages) {
    LocalSyncEnvironment env = LocalSyncEnvironment::standard();
    env.message = [&messages](QString m) { messages << m; };
    env.resolve = [] { return LocalSyncNetworkInfo{QStringLiteral("127.0.0.1"), {QStringLiteral("127.0.0.1")}}; };
    env.scan = [](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> { co_return {}; };
    env.scanPeriod = std::chrono::hours(1);
    env.startServer = [](int port, SyncPayloadHandler h, QString owner) {
      SyncReceiveServerOptions o;
      o.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
      return startSyncReceiveServer(port, std::move(h), owner, o);
    };
    env.startResponder = [](QString, int) { return true; };
    return env;
  }

  QStringList messages;
  int asked = 0;
  LocalSyncController controller;
};

// What a sender to this side's receiver hears when the send fails.
struct SendFailure {
  QString message;
  QString receiverSaid;
};

SendFailure sendReplace(Json devices) {
  SendFailure f;
  try {
    run(sendConfigTo(QStringLiteral("127.0.0.1"), kOwnPort, std::move(devices), SyncPayloadFormat::modern,
                     SyncReceiveOperation::replaceAll));
  } catch (const SyncSendError& e) {
    f.message = e.message();
    f.receiverSaid = e.receiverMessage();
  }
  return f;
}

// A sender (an older build, another tool) that sends an empty list as a
// replace: the receiver's user accepts, the store keeps its list, and the
// sender hears a refusal instead of "Config applied".
TEST_F(LanSyncRoad, AnEmptyReplaceIsRefusedOnTheWire) {
  add(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  ReplacingReceiver receiver;
  ASSERT_TRUE(receiver.controller.receiving);
  const SendFailure failure = sendReplace(Json::array());
  // The sender's error carries the receiver's reason.
  const QString reason = QString::fromUtf8(sync_receive_text::kEmptyReplaceRefused);
  EXPECT_EQ(failure.message, QStringLiteral("Sync failed: 400 Bad Request: ") + reason);
  EXPECT_EQ(failure.receiverSaid, reason);
  EXPECT_EQ(receiver.asked, 1);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Lobby"));
  ASSERT_FALSE(receiver.messages.isEmpty());
  EXPECT_EQ(receiver.messages.last(), reason);
}

// A replace whose devices this build cannot read: the store refuses it, and
// the sender hears that with the reason rather than "Config applied".
TEST_F(LanSyncRoad, AReplaceOfUnreadableDevicesIsRefusedOnTheWire) {
  add(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  ReplacingReceiver receiver;
  ASSERT_TRUE(receiver.controller.receiving);
  Json a = DeviceData::allDevices()[0].toMap();
  a.erase("id");
  a["tag"] = "Stage";
  Json b = a;
  b["tag"] = "Bar";
  const SendFailure failure = sendReplace(Json::array({a, b}));
  EXPECT_TRUE(failure.receiverSaid.startsWith(QStringLiteral("Sync refused: 2 of 2 devices sent cannot be read here (")))
      << failure.receiverSaid.toStdString();
  EXPECT_EQ(failure.message, QStringLiteral("Sync failed: 400 Bad Request: ") + failure.receiverSaid);
  EXPECT_EQ(receiver.asked, 1);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Lobby"));
  ASSERT_FALSE(receiver.messages.isEmpty());
  EXPECT_EQ(receiver.messages.last(), failure.receiverSaid);
}

// An upsert or insert-only of which the receiver could store no device is
// refused with the reason, on the wire and on the receiving page, as a
// refused replace is; one that stored some is answered with its counts, and
// devices skipped as already present are no failure.
TEST_F(LanSyncRoad, AnUpsertOrInsertThatStoresNothingIsRefusedOnTheWire) {
  add(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  ReplacingReceiver receiver(DevicePolicy::automatic);
  ASSERT_TRUE(receiver.controller.receiving);
  const Json present = DeviceData::allDevices()[0].toMap();
  Json noId = present;
  noId.erase("id");
  noId["tag"] = "Stage";
  Json noTag = present;
  noTag.erase("tag");
  noTag["ipaddr"] = "10.0.0.9";
  Json fresh = present;
  fresh["tag"] = "Bar";
  fresh["ipaddr"] = "10.0.0.6";
  struct Case {
    const char* name;
    const char* operation;
    Json devices;
    int status;
    const char* message;  // the answer's message, or how a refusal begins
    int stored;           // devices held afterwards
  };
  const Case cases[] = {
      {"an upsert of unreadable devices", "upsert_keep_others", Json::array({noId, noTag}), 400,
       "Sync refused: 2 of 2 devices sent cannot be read here (", 1},
      {"an insert-only of unreadable devices", "insert_only", Json::array({noId}), 400,
       "Sync refused: 1 of 1 devices sent cannot be read here (", 1},
      {"an insert-only of devices held already", "insert_only", Json::array({present}), 200, "Config applied", 1},
      {"an empty upsert", "upsert_keep_others", Json::array(), 200, "Config applied", 1},
      {"an upsert that stores one of two", "upsert_keep_others", Json::array({fresh, noId}), 200,
       "Config applied in part (upsert_keep_others): inserted=1, updated=0, skipped=0, failed=1. Not applied: 1 "
       "cannot be read here (",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray body = QByteArray::fromStdString(
        jsonEncodeUtf8(Json{{"version", 1}, {"operation", c.operation}, {"devices", c.devices}}));
    const QByteArray request = "POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const std::optional<RawHttpReply> reply = RawHttpClient::exchange(kOwnPort, request, std::chrono::seconds(10));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    const Json answer = Json::parse(reply->body.toStdString());
    EXPECT_EQ(answer["status"], c.status == 200 ? "success" : "error");
    const QString said = jsonString(answer["message"]);
    EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.message))) << said.toStdString();
    if (c.status == 200) {
      // A partial apply names the device that failed.
      const QString whole = QString::fromUtf8(c.message);
      EXPECT_EQ(said, whole.endsWith(QLatin1Char('('))
                          ? whole + DeviceIdentity::syncIdentityKey(noId) + QLatin1Char(')')
                          : whole);
    } else {
      EXPECT_EQ(receiver.messages.last(), said);
    }
    EXPECT_EQ(DeviceData::allDevices().size(), c.stored);
  }

  // The sending page: a refusal shows the receiver's reason; a list the
  // receiver holds already is sent successfully.
  Json unreadable = Json::array({noId});
  const SendFailure failure = [&] {
    SendFailure f;
    try {
      run(sendConfigTo(QStringLiteral("127.0.0.1"), kOwnPort, unreadable, SyncPayloadFormat::modern,
                       SyncReceiveOperation::upsertKeepOthers));
    } catch (const SyncSendError& e) {
      f.message = e.message();
      f.receiverSaid = e.receiverMessage();
    }
    return f;
  }();
  EXPECT_TRUE(failure.receiverSaid.startsWith(QStringLiteral("Sync refused: 1 of 1 devices sent cannot be read here (")))
      << failure.receiverSaid.toStdString();
  LocalSyncEnvironment env = ReplacingReceiver::environment(receiver.messages);
  LocalSyncController sender(env);
  sender.policy = DevicePolicy::insertOnly;
  sender.recipientText = QStringLiteral("127.0.0.1");
  sender.portText = QString::number(kOwnPort);
  sender.start();
  run(sender.sendConfig());
  EXPECT_EQ(receiver.messages.last(), QString::fromUtf8(local_sync_text::kSentOk));
  sender.dispose();
}

// A device whose layout aims a command at a port outside 1..65535 (70536
// would reach port 5000) is refused with the port reader's message: an
// upsert of it alone stores nothing and is answered 400, one beside a good
// device stores only that one, and a replace with it changes nothing.
TEST_F(LanSyncRoad, ADeviceWhoseLayoutAimsAtNoPortIsRefusedOnTheWire) {
  add(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  ReplacingReceiver receiver(DevicePolicy::automatic);
  ASSERT_TRUE(receiver.controller.receiving);
  const Json present = DeviceData::allDevices()[0].toMap();
  const auto withPort = [&](const char* tag, const char* ip, const Json& port) {
    Json row = present;
    row["tag"] = tag;
    row["ipaddr"] = ip;
    const Json command{{"id", "c1"},      {"name", "Route"}, {"type", "custom"}, {"protocol", "udp"},
                       {"target", "127.0.0.61"}, {"port", port},   {"payload", ""}};
    const Json layout{{"version", "1.0.0"}, {"pages", Json::array()}, {"commands", Json::array({command})}};
    row["layoutData"] = jsonEncodeUtf8(layout);
    return row;
  };
  const Json far = withPort("Stage", "10.0.0.6", 70536);
  const Json good = withPort("Bar", "10.0.0.7", 5000);
  const QString refusal = QStringLiteral("command \"c1\": \"port\" is out of range (got: 70536)");
  struct Case {
    const char* name;
    const char* operation;
    Json devices;
    int status;
    QStringList tags;  // the devices held afterwards
  };
  const Case cases[] = {
      {"an upsert of it alone", "upsert_keep_others", Json::array({far}), 400, {"Lobby"}},
      {"an insert-only of it alone", "insert_only", Json::array({far}), 400, {"Lobby"}},
      {"a replace with it", "replace_all", Json::array({good, far}), 400, {"Lobby"}},
      {"an upsert beside a good device", "upsert_keep_others", Json::array({good, far}), 200, {"Lobby", "Bar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray body = QByteArray::fromStdString(
        jsonEncodeUtf8(Json{{"version", 1}, {"operation", c.operation}, {"devices", c.devices}}));
    const QByteArray request = "POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const std::optional<RawHttpReply> reply = RawHttpClient::exchange(kOwnPort, request, std::chrono::seconds(10));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    const QString said = jsonString(Json::parse(reply->body.toStdString())["message"]);
    if (c.status == 400) {
      EXPECT_TRUE(said.startsWith(QStringLiteral("Sync refused: "))) << said.toStdString();
      EXPECT_TRUE(said.contains(refusal)) << said.toStdString();
      EXPECT_EQ(receiver.messages.last(), said);
    } else {
      EXPECT_EQ(said, QStringLiteral("Config applied in part (upsert_keep_others): inserted=1, updated=0, skipped=0, "
                                     "failed=1. Not applied: 1 device(s) hold a layout that cannot be stored here: ") +
                          DeviceIdentity::syncIdentityKey(far) + QStringLiteral(": ") + refusal);
    }
    QStringList tags;
    for (const DeviceItem& d : DeviceData::allDevices()) tags << d.tag;
    EXPECT_EQ(tags, c.tags);
  }
}

// Every port of a synced layout, a command's or a group's, is read as the MCP
// tools read one: 80.0 is 80, and a port that is no port (a text, a fraction,
// a list, 70536.0) refuses the device with the reason instead of "Config
// applied" and a command or group lost when the layout is next read. A
// layout text that is no layout is refused too; a partial apply says which
// device failed and why.
TEST_F(LanSyncRoad, EverySyncedPortIsReadByThePortReader) {
  add(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  ReplacingReceiver receiver(DevicePolicy::automatic);
  ASSERT_TRUE(receiver.controller.receiving);
  const Json present = DeviceData::allDevices()[0].toMap();
  const auto rowWith = [&](const char* tag, const char* ip, const Json& layoutData) {
    Json row = present;
    row["tag"] = tag;
    row["ipaddr"] = ip;
    row["layoutData"] = layoutData;
    return row;
  };
  const auto layoutWith = [](const Json& commandPort, const Json& groupPort) {
    const Json command{{"id", "c1"},      {"name", "Route"}, {"type", "custom"}, {"protocol", "udp"},
                       {"target", "127.0.0.61"}, {"port", commandPort}, {"payload", ""}};
    const Json group{{"id", "g1"}, {"name", "Row"}, {"componentIds", Json::array()}, {"commandTemplate", "R"},
                     {"port", groupPort}};
    return jsonEncodeUtf8(Json{{"version", "1.0.0"},
                               {"pages", Json::array()},
                               {"commands", Json::array({command})},
                               {"buttonGroups", Json::array({group})}});
  };
  const auto post = [](const Json& devices) {
    const QByteArray body = QByteArray::fromStdString(
        jsonEncodeUtf8(Json{{"version", 1}, {"operation", "upsert_keep_others"}, {"devices", devices}}));
    const QByteArray request = "POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return RawHttpClient::exchange(kOwnPort, request, std::chrono::seconds(10));
  };
  int n = 0;
  for (const PortValueCase& c : portValueCases()) {
    for (const bool onGroup : {false, true}) {
      SCOPED_TRACE(c.port.dump() + (onGroup ? " on the group" : " on the command"));
      const QString tag = QStringLiteral("D%1").arg(n);
      const QString ip = QStringLiteral("10.0.1.%1").arg(++n);
      const Json row = rowWith(tag.toUtf8().constData(), ip.toUtf8().constData(),
                               onGroup ? layoutWith(5000, c.port) : layoutWith(c.port, 5000));
      const qsizetype before = DeviceData::allDevices().size();
      const std::optional<RawHttpReply> reply = post(Json::array({row}));
      ASSERT_TRUE(reply);
      const QString said = jsonString(Json::parse(reply->body.toStdString())["message"]);
      if (c.refusal) {
        EXPECT_EQ(reply->status, 400);
        const QString reason = QString::fromLatin1(onGroup ? "buttonGroup \"g1\": \"port\" " : "command \"c1\": \"port\" ") +
                               QString::fromUtf8(c.refusal);
        EXPECT_TRUE(said.contains(reason)) << said.toStdString();
        EXPECT_EQ(DeviceData::allDevices().size(), before);
        continue;
      }
      EXPECT_EQ(reply->status, 200) << said.toStdString();
      EXPECT_EQ(said, QStringLiteral("Config applied"));
      ASSERT_EQ(DeviceData::allDevices().size(), before + 1);
      const kx7::LayoutLoadOutcome read = kx7::loadLayoutOutcomeFromText(DeviceData::allDevices().last().layoutData);
      ASSERT_TRUE(read.model);
      ASSERT_EQ(read.model->commands->size(), 1u);
      ASSERT_EQ(read.model->buttonGroups->size(), 1u);
      EXPECT_EQ((onGroup ? (*read.model->buttonGroups)[0]->port : (*read.model->commands)[0]->port),
                c.stored);
    }
  }
  // A layout text that is no layout would be read as an empty one.
  for (const char* text : {"{not json", "[]", "5"}) {
    SCOPED_TRACE(text);
    const qsizetype before = DeviceData::allDevices().size();
    const std::optional<RawHttpReply> reply = post(Json::array({rowWith("Odd", "10.0.2.1", text)}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    const QString said = jsonString(Json::parse(reply->body.toStdString())["message"]);
    EXPECT_TRUE(said.contains(QStringLiteral("\"layoutData\" is not a layout ("))) << said.toStdString();
    EXPECT_EQ(DeviceData::allDevices().size(), before);
  }
  // Beside a good device: the answer names the one left out and why.
  const Json bad = rowWith("Odd", "10.0.2.2", layoutWith("80", 5000));
  const std::optional<RawHttpReply> reply = post(Json::array({rowWith("Good", "10.0.2.3", layoutWith(80, 80)), bad}));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(jsonString(Json::parse(reply->body.toStdString())["message"]),
            QStringLiteral("Config applied in part (upsert_keep_others): inserted=1, updated=0, skipped=0, failed=1. "
                           "Not applied: 1 device(s) hold a layout that cannot be stored here: ") +
                DeviceIdentity::syncIdentityKey(bad) +
                QStringLiteral(": command \"c1\": \"port\" must be an integer (got: \"80\")"));
}

// A layout the store's strict reader refuses (a canvas side that is a text,
// "NaN", an object, a list or a boolean; a version other than "1.0.0") would
// be stored as sent and read back as one empty default page: every operation
// refuses the device with the reader's words instead of "Config applied", and
// stores nothing. The same layout with numbers is applied and read back whole.
TEST_F(LanSyncRoad, ALayoutTheStoreCannotReadWholeIsRefusedOnTheWire) {
  add(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  ReplacingReceiver receiver(DevicePolicy::automatic);
  ASSERT_TRUE(receiver.controller.receiving);
  const Json present = DeviceData::allDevices()[0].toMap();
  const auto rowWith = [&](const char* tag, const char* ip, const Json& layout) {
    Json row = present;
    row["tag"] = tag;
    row["ipaddr"] = ip;
    row["layoutData"] = jsonEncodeUtf8(layout);
    return row;
  };
  const auto post = [](const char* operation, const Json& devices) {
    const QByteArray body = QByteArray::fromStdString(
        jsonEncodeUtf8(Json{{"version", 1}, {"operation", operation}, {"devices", devices}}));
    const QByteArray request = "POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return RawHttpClient::exchange(kOwnPort, request, std::chrono::seconds(10));
  };
  const QStringList lobbyOnly = {QStringLiteral("Lobby")};
  for (const UnreadLayoutCase& c : unreadLayoutCases()) {
    const Json far = rowWith("Stage", "10.0.3.1", c.layout);
    const QString reason = DeviceIdentity::syncIdentityKey(far) +
                           QStringLiteral(": \"layoutData\" is not a layout the app reads whole (") +
                           QString::fromUtf8(c.reason) + QLatin1Char(')');
    for (const char* operation : {"upsert_keep_others", "insert_only", "replace_all"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + operation);
      const std::optional<RawHttpReply> reply = post(operation, Json::array({far}));
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, 400);
      const QString said = jsonString(Json::parse(reply->body.toStdString())["message"]);
      EXPECT_TRUE(said.contains(reason)) << said.toStdString();
      QStringList tags;
      for (const DeviceItem& d : DeviceData::allDevices()) tags << d.tag;
      EXPECT_EQ(tags, lobbyOnly);
    }
  }
  const std::optional<RawHttpReply> reply = post("upsert_keep_others", Json::array({rowWith("Stage", "10.0.3.1", wholeLayout())}));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(jsonString(Json::parse(reply->body.toStdString())["message"]), QStringLiteral("Config applied"));
  ASSERT_EQ(DeviceData::allDevices().size(), 2);
  const kx7::LayoutLoadOutcome read = kx7::loadLayoutOutcomeFromText(DeviceData::allDevices().last().layoutData);
  EXPECT_FALSE(read.usedLenientRecovery);
  ASSERT_TRUE(read.model);
  ASSERT_EQ(read.model->pages->size(), 1);
  const kx7::OperationPage& page = *read.model->pages->front();
  EXPECT_EQ(page.id, QStringLiteral("p1"));
  EXPECT_EQ(page.canvasWidth, 1280);
  ASSERT_EQ(page.components.size(), 1);
  EXPECT_EQ(page.components.front()->id, QStringLiteral("b1"));
}

}  // namespace
}  // namespace lan_sync_road_test
}  // namespace brelo::test

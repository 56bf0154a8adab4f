#include <gtest/gtest.h>

#include <algorithm>

#include <QSignalSpy>

#include "common/async/cancel_token.h"
#include "common/json.h"
#include "data/device_data.h"
#include "common/async/async_latch.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/app_settings/local_sync_constants.h"
#include "feature/app_settings/local_sync_controller.h"
#include "services/sync_discovery_io.h"
#include "services/sync_service.h"
#include "support/test_support.h"

namespace brelo::test {
namespace local_sync_controller_test {

namespace {

using namespace local_sync_text;

// Stand-ins for every service the page uses, recording what it asked.
struct Services {
  SyncReceiveStatus status;
  bool startResult = true;
  QList<int> serverStarts;
  SyncPayloadHandler handler;
  QList<QString> responderStarts;
  int stops = 0;
  QList<QList<SyncRecipient>> scans;
  bool scanFails = false;
  std::optional<QString> ip = QStringLiteral("127.0.0.1");
  struct Sent {
    QString host;
    int port;
    Json devices;
    SyncPayloadFormat format;
    SyncReceiveOperation op;
  };
  QList<Sent> sent;
  std::optional<QString> sendError;
  QString sendReceiverSaid;  // what the receiver answered with sendError
  QString receiverAnswer;    // what it answered a send that went through
  QStringList messages;
  QString clipboard;
  int homeReloads = 0;

  LocalSyncEnvironment env() {
    LocalSyncEnvironment e;
    e.receiveStatus = [this] { return status; };
    e.scan = [this](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
      if (scanFails) throw std::runtime_error("socket closed");
      co_return scans.isEmpty() ? QList<SyncRecipient>() : scans.takeFirst();
    };
    e.resolve = [this] {
      LocalSyncNetworkInfo i;
      i.primaryIp = ip;
      if (ip) i.allIpv4 = {*ip, QStringLiteral("127.0.0.9")};
      return i;
    };
    e.send = [this](QString host, int port, Json devices, SyncPayloadFormat f, SyncReceiveOperation op) -> QCoro::Task<QString> {
      sent << Sent{host, port, devices, f, op};
      if (sendError) throw SyncSendError(sendError->toStdString(), sendReceiverSaid);
      co_return QString(receiverAnswer);
    };
    e.startServer = [this](int port, SyncPayloadHandler h, QString owner) {
      serverStarts << port;
      if (!startResult) return false;
      handler = std::move(h);
      status = {true, port, owner};
      return true;
    };
    e.stopServer = [this](QString) {
      ++stops;
      status = {};
      return true;
    };
    e.startResponder = [this](QString ip, int port) {
      responderStarts << ip + QLatin1Char(':') + QString::number(port);
      return true;
    };
    e.stopResponder = [] {};
    e.message = [this](QString m) { messages << m; };
    e.copyToClipboard = [this](QString t) { clipboard = t; };
    e.reloadHomeList = [this]() -> QCoro::Task<void> {
      ++homeReloads;
      co_return;
    };
    e.confirmTimeout = std::chrono::milliseconds(150);
    e.scanPeriod = std::chrono::hours(1);
    return e;
  }
};

SyncRecipient recipient(const char* host, int port) { return SyncRecipient{host, port, host, false}; }

class LocalSyncControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    m_controller = std::make_unique<LocalSyncController>(m_services.env());
    m_controller->start();
    ASSERT_TRUE(waitUntil([&] { return m_controller->scannedOnce; }));
  }
  void TearDown() override {
    m_controller.reset();
    DeviceData::resetForTests();
  }
  static DeviceItem device(const QString& tag, const QString& ip) {
    DeviceItem d;
    d.modelid = 1;
    d.kxId = QStringLiteral("519");
    d.displayName = QStringLiteral("HDMI-port AV network switch");
    d.tag = tag;
    d.ipaddr = ip;
    d.password = QStringLiteral("pw");
    run(DeviceData::insertDevice(d));
    return d;
  }
  QString lastMessage() const { return m_services.messages.isEmpty() ? QString() : m_services.messages.last(); }
  // Runs the receive server's callback as a request would.
  QCoro::Task<void> deliver(SyncRequestPayload p) { return m_services.handler(std::move(p), QStringLiteral("127.0.0.2")); }

  TempAppDirs m_dirs;
  Services m_services;
  std::unique_ptr<LocalSyncController> m_controller;
};

TEST_F(LocalSyncControllerTest, BadPortsStartNothingAndSendNothing) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  m_controller->recipientText = QStringLiteral("127.0.0.2");
  for (const char* port : {"0", "65536", "", "abc", " 80x"}) {
    m_controller->portText = QString::fromLatin1(port);
    m_services.messages.clear();
    run(m_controller->toggleReceiving());
    EXPECT_EQ(lastMessage(), QString::fromUtf8(kInvalidPort)) << port;
    run(m_controller->sendConfig());
    EXPECT_EQ(lastMessage(), QString::fromUtf8(kInvalidPort)) << port;
  }
  EXPECT_TRUE(m_services.serverStarts.isEmpty());
  EXPECT_TRUE(m_services.sent.isEmpty());
  EXPECT_FALSE(m_controller->receiving);
}

TEST_F(LocalSyncControllerTest, RecipientMustBeGivenAsDottedAddressAndSomethingMustBeSent) {
  const std::pair<const char*, const char*> cases[] = {
      {"  ", kEnterRecipient}, {"receiver.local", kInvalidRecipient}, {"127.0.0.2/evil?", kInvalidRecipient},
      {"127.0.0.2", kNoDevicesToSend},  // the store is empty
  };
  for (const auto& [text, message] : cases) {
    m_controller->recipientText = QString::fromLatin1(text);
    run(m_controller->sendConfig());
    EXPECT_EQ(lastMessage(), QString::fromUtf8(message)) << text;
  }
  EXPECT_TRUE(m_services.sent.isEmpty());
}

TEST_F(LocalSyncControllerTest, SendPostsTheScopeWithThePolicyOperationAndReportsTheOutcome) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  device(QStringLiteral("Bar"), QStringLiteral("10.0.0.6"));
  m_controller->recipientText = QStringLiteral(" 127.0.0.2 ");
  m_controller->portText = QStringLiteral("9000");
  run(m_controller->sendConfig());
  ASSERT_EQ(m_services.sent.size(), 1);
  EXPECT_EQ(m_services.sent[0].host, QStringLiteral("127.0.0.2"));
  EXPECT_EQ(m_services.sent[0].port, 9000);
  EXPECT_EQ(m_services.sent[0].op, SyncReceiveOperation::upsertKeepOthers);  // "Auto" sends an upsert
  EXPECT_EQ(m_services.sent[0].devices.size(), 2u);
  EXPECT_EQ(m_services.sent[0].devices[0]["password"], "pw");
  EXPECT_EQ(lastMessage(), QString::fromUtf8(kSentOk));
  EXPECT_FALSE(m_controller->sending);

  m_controller->setPolicy(DevicePolicy::insertOnly);
  m_controller->setFormat(SyncPayloadFormat::legacyCompatible);
  m_services.sendError = QStringLiteral("Sync failed: 400 Bad Request");
  run(m_controller->sendConfig());
  EXPECT_EQ(m_services.sent[1].op, SyncReceiveOperation::insertOnly);
  EXPECT_EQ(m_services.sent[1].format, SyncPayloadFormat::legacyCompatible);
  EXPECT_EQ(lastMessage(), QString::fromUtf8(kSendDeclined));
  EXPECT_FALSE(m_controller->sending);

  // A receiver that says why it refused: the user reads its words.
  const QString said = QString::fromUtf8(sync_receive_text::kEmptyReplaceRefused);
  m_services.sendError = QStringLiteral("Sync failed: 400 Bad Request: ") + said;
  m_services.sendReceiverSaid = said;
  run(m_controller->sendConfig());
  EXPECT_EQ(lastMessage(), QString::fromUtf8(kSendRefusedBy) + said);
  EXPECT_FALSE(m_controller->sending);

  // A receiver that applied only part of the list: the user reads its counts,
  // not that everything went well; a plain "Config applied" is success.
  m_services.sendError.reset();
  const QString part = QStringLiteral("Config applied in part (insert_only): inserted=1, updated=0, skipped=0, failed=1");
  m_services.receiverAnswer = part;
  run(m_controller->sendConfig());
  EXPECT_EQ(lastMessage(), QString::fromUtf8(kSentInPart) + part);
  m_services.receiverAnswer = QString::fromLatin1(sync_receive_text::kConfigApplied);
  run(m_controller->sendConfig());
  EXPECT_EQ(lastMessage(), QString::fromUtf8(kSentOk));
}

TEST_F(LocalSyncControllerTest, ScopesSummariesAndMaps) {
  EXPECT_EQ(m_controller->scopeSummary(), QStringLiteral("All devices (0)"));
  m_controller->setScope(SyncSendScope::selected);
  EXPECT_EQ(m_controller->scopeSummary(), QStringLiteral("Selected devices (0)"));
  const DeviceItem a = device(QStringLiteral("Lobby"), QStringLiteral("192.168.1.50"));
  const DeviceItem b = device(QStringLiteral(" "), QString());
  EXPECT_EQ(LocalSyncController::deviceLabel(DeviceData::allDevices()[0]), QStringLiteral("Lobby [192.168.1.50] [ID: 0]"));
  EXPECT_EQ(LocalSyncController::deviceLabel(DeviceData::allDevices()[1]),
            QStringLiteral("HDMI-port AV network switch  [ID: 1]"));
  EXPECT_TRUE(m_controller->buildSelectedDeviceMaps().empty());
  m_controller->setSelectedDevices({1, 7});
  EXPECT_EQ(m_controller->buildSelectedDeviceMaps().size(), 1u);

  m_controller->setScope(SyncSendScope::single);
  EXPECT_EQ(m_controller->singleDevice, 0);  // the first stored device
  EXPECT_EQ(m_controller->scopeSummary(), QStringLiteral("Single: Lobby [192.168.1.50] [ID: 0]"));
  run(DeviceData::deleteDevice(0));
  EXPECT_EQ(m_controller->scopeSummary(), QString::fromUtf8(kSummaryUnavailable));
  EXPECT_TRUE(m_controller->buildSelectedDeviceMaps().empty());
  m_controller->setScope(SyncSendScope::all);
  EXPECT_FALSE(m_controller->singleDevice);
  EXPECT_EQ(m_controller->selectedDevices, (QSet<int>{1, 7}));  // kept across scopes
}

TEST_F(LocalSyncControllerTest, RecipientsAccumulateSortedAndAScanFailureKeepsThem) {
  m_services.scans = {{recipient("127.0.0.9", 8081), recipient("127.0.0.10", 8081)},
                      {recipient("127.0.0.9", 8081), recipient("127.0.0.3", 9000)},
                      {}};
  for (int i = 0; i < 3; ++i) run(m_controller->runAutoRecipientScan());
  QStringList texts;
  for (const SyncRecipient& r : m_controller->recipients) texts << r.text();
  EXPECT_EQ(texts, (QStringList{"127.0.0.10:8081", "127.0.0.3:9000", "127.0.0.9:8081"}));
  m_services.scanFails = true;
  run(m_controller->runAutoRecipientScan());
  EXPECT_EQ(m_controller->recipients.size(), 3);
  EXPECT_EQ(m_controller->lastScanError, QStringLiteral("socket closed"));
  m_services.scanFails = false;
  run(m_controller->runAutoRecipientScan());
  EXPECT_FALSE(m_controller->lastScanError);
  m_controller->fillRecipient(m_controller->recipients[1]);
  EXPECT_EQ(m_controller->recipientText, QStringLiteral("127.0.0.3"));
  EXPECT_EQ(m_controller->portText, QStringLiteral("9000"));
}

// Scan after scan of ever new answers: the list keeps the ones it has and
// takes new ones only up to its bound.
TEST_F(LocalSyncControllerTest, TheRecipientListIsBounded) {
  for (int scan = 0; scan < 3; ++scan) {
    QList<SyncRecipient> answers;
    for (int i = 0; i < 200; ++i) answers << SyncRecipient{QStringLiteral("127.1.%1.%2").arg(scan).arg(i), 8081, QString(), false};
    m_services.scans << answers;
  }
  for (int i = 0; i < 3; ++i) run(m_controller->runAutoRecipientScan());
  EXPECT_EQ(m_controller->recipients.size(), kMaxSyncRecipients);
  EXPECT_TRUE(std::any_of(m_controller->recipients.begin(), m_controller->recipients.end(),
                          [](const SyncRecipient& r) { return r.host == QStringLiteral("127.1.0.199"); }));
}

TEST_F(LocalSyncControllerTest, ReceiveStartsWithDiscoveryAndStopsBoth) {
  run(m_controller->toggleReceiving());
  EXPECT_TRUE(m_controller->receiving);
  EXPECT_EQ(m_services.serverStarts, QList<int>{8081});
  EXPECT_EQ(m_services.responderStarts, QList<QString>{QStringLiteral("127.0.0.1:8081")});
  EXPECT_EQ(m_controller->receiveUrl(), QStringLiteral("http://127.0.0.1:8081/sync-receive"));
  EXPECT_TRUE(m_services.messages.isEmpty());
  run(m_controller->toggleReceiving());
  EXPECT_FALSE(m_controller->receiving);
  EXPECT_EQ(lastMessage(), QString::fromUtf8(kReceivingStopped));
  EXPECT_EQ(m_services.stops, 1);
}

TEST_F(LocalSyncControllerTest, WithoutALocalAddressReceiveRunsWithoutDiscovery) {
  m_services.ip.reset();
  m_controller->loadMyIp();
  EXPECT_EQ(m_controller->myIp, QString::fromUtf8(kUnableToGetIp));
  run(m_controller->toggleReceiving());
  EXPECT_TRUE(m_controller->receiving);
  EXPECT_TRUE(m_services.responderStarts.isEmpty());
  EXPECT_FALSE(m_controller->receiveUrl());
}

TEST_F(LocalSyncControllerTest, StartRefusalsSayWhoHoldsTheServer) {
  struct Case {
    SyncReceiveStatus status;
    bool startResult;
    QString message;
  };
  const Case cases[] = {
      {{true, 8081, QStringLiteral("mcp")}, false,
       QStringLiteral("Receive already running via MCP on port 8081. Stop it with sync_receive_stop first.")},
      {{}, false, QString::fromUtf8(kFailedToStart)},
      {{true, std::nullopt, QStringLiteral("tools")}, false, QStringLiteral("Receive already running (owner: tools). Stop it there first.")},
  };
  for (const Case& c : cases) {
    m_services.status = c.status;
    m_services.startResult = c.startResult;
    run(m_controller->toggleReceiving());
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_FALSE(m_controller->receiving);
  }
  m_services.status = {true, 8081, QStringLiteral("mcp")};
  m_controller->refreshReceiveOwnership();
  EXPECT_TRUE(m_controller->mcpOwnsReceive);
  EXPECT_EQ(m_controller->receiveUrl(), QStringLiteral("http://127.0.0.1:8081/sync-receive (MCP)"));
}

TEST_F(LocalSyncControllerTest, AConfirmedSyncIsAppliedAndReported) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  run(m_controller->toggleReceiving());
  QList<IncomingSyncRequest> asked;
  QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                   [&](const IncomingSyncRequest& r) {
                     asked << r;
                     m_controller->answerIncoming(true);
                   });
  SyncRequestPayload p;
  DeviceItem other = DeviceData::allDevices()[0];
  other.tag = QStringLiteral("Bar");
  p.devices = {other.toMap()};
  run(deliver(p));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].senderIp, QStringLiteral("127.0.0.2"));
  EXPECT_EQ(asked[0].deviceCount, 1);
  EXPECT_EQ(asked[0].operation, SyncReceiveOperation::upsertKeepOthers);
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_EQ(lastMessage(), QStringLiteral("Sync applied (Upsert (keep other devices)): inserted=1, updated=0, skipped=0, failed=0"));
  EXPECT_EQ(m_services.homeReloads, 1);

  // Nothing inserted or updated and no replace: no reload, still the message.
  m_controller->setPolicy(DevicePolicy::insertOnly);
  run(deliver(p));
  EXPECT_EQ(asked.last().operation, SyncReceiveOperation::insertOnly);
  EXPECT_EQ(lastMessage(), QStringLiteral("Sync applied (Insert only (skip matches)): inserted=0, updated=0, skipped=1, failed=0"));
  EXPECT_EQ(m_services.homeReloads, 1);
}

// A layout of one page, as the layout store writes one.
QString panelText(const char* pageName, qint64 epoch) {
  Json doc = {{"version", "1.0.0"}, {"name", "Panel"}, {"canvasWidth", 1920.0}, {"canvasHeight", 1080.0}};
  doc["pages"] = Json::array({{{"id", "p1"}, {"name", pageName}, {"components", Json::array()}}});
  doc["lastModifiedEpochMs"] = epoch;
  return jsonEncode(doc);
}

TEST_F(LocalSyncControllerTest, AConfirmedSyncTakesTheDevicesWriteTurnAndAnnouncesTheLayoutItChanged) {
  LayoutStorage::resetForTests();
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  DeviceItem lobby = DeviceData::allDevices()[0];
  lobby.layoutData = panelText("Stored", 1000);
  ASSERT_TRUE(run(DeviceData::updateDevice(lobby.id, lobby)));
  run(m_controller->toggleReceiving());
  QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                   [this](const IncomingSyncRequest&) { m_controller->answerIncoming(true); });
  // The editor's Save of the layout holds the device's turn, between its
  // check and its write.
  auto gate = std::make_shared<AsyncLatch>();
  bool held = false;
  LayoutStorage::setWriteHoldForTests([&held, gate](int) -> QCoro::Task<void> {
    held = true;
    co_await gate->wait();
  });
  std::shared_ptr<kx7::LayoutModel> edited = kx7::LayoutModel::fromJson(Json::parse(lobby.layoutData.toStdString()));
  edited->pages->at(0)->name = "Saved";
  auto save = LayoutStorage::saveLayoutImmediateIf(lobby, edited, nullptr);
  ASSERT_TRUE(waitUntil([&] { return held; }));
  LayoutStorage::setWriteHoldForTests(nullptr);

  SyncRequestPayload p;
  DeviceItem sent = lobby;
  sent.layoutData = panelText("Synced", 500);
  p.devices = {sent.toMap()};
  const int announced = LayoutStorage::externalLayoutWriteVersion().value();
  auto delivered = deliver(p);
  ASSERT_TRUE(waitUntil([&] { return LayoutStorage::writersWaitingForTurn(lobby.id) > 0; }));
  const auto pageName = [&] {
    return Json::parse(DeviceData::allDevices()[0].layoutData.toStdString())["pages"][0]["name"].get<std::string>();
  };
  EXPECT_EQ(pageName(), "Stored") << "nothing lands between the Save's check and its write";
  gate->open();
  EXPECT_EQ(run(std::move(save)).outcome, VersionedLayoutWrite::Outcome::written);
  run(std::move(delivered));
  EXPECT_EQ(pageName(), "Synced") << "the sync, confirmed after the Save began, lands after it";
  EXPECT_EQ(lastMessage(), QStringLiteral("Sync applied (Upsert (keep other devices)): inserted=0, updated=1, skipped=0, failed=0"));
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), announced + 1) << "an open page hears of it";
  EXPECT_EQ(LayoutStorage::lastExternalWriteDeviceId(), lobby.id);
  LayoutStorage::resetForTests();
}

TEST_F(LocalSyncControllerTest, AutoAppliesALegacyListAsAReplace) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  device(QStringLiteral("Bar"), QStringLiteral("10.0.0.6"));
  run(m_controller->toggleReceiving());
  QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
          [this](const IncomingSyncRequest&) { m_controller->answerIncoming(true); });
  // A replace with one unreadable record changes nothing at all.
  Json broken = DeviceData::allDevices()[1].toMap();
  broken["id"] = "seven";
  EXPECT_THROW(
      run(deliver(SyncRequestPayload::fromUnknownJson(Json::array({DeviceData::allDevices()[0].toMap(), broken})))),
      std::runtime_error);
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Sync refused: 1 of 2 devices sent cannot be read here")))
      << lastMessage().toStdString();

  const SyncRequestPayload legacy =
      SyncRequestPayload::fromUnknownJson(Json::array({DeviceData::allDevices()[1].toMap()}));
  run(deliver(legacy));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Bar"));
  // A replace reloads the home list even when it was refused.
  EXPECT_EQ(m_services.homeReloads, 2);
}

// What a refused sync leaves: the store as it was, and the refusal's text.
TEST_F(LocalSyncControllerTest, DeclinedBusyAndUnansweredSyncsChangeNothing) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  run(m_controller->toggleReceiving());
  SyncRequestPayload replace;
  replace.operation = SyncReceiveOperation::replaceAll;
  auto refusal = [&](SyncRequestPayload p) -> QString {
    try {
      run(deliver(std::move(p)));
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
    return QString();
  };

  auto decline = QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                         [this](const IncomingSyncRequest&) { m_controller->answerIncoming(false); });
  EXPECT_EQ(refusal(replace), QString::fromUtf8(kDeclined));
  QObject::disconnect(decline);

  // Unanswered: declined once the time-out passes, and the dialog is told to close.
  QSignalSpy closed(m_controller.get(), &LocalSyncController::incomingSyncClosed);
  QString busy;
  auto second = QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                        [&](const IncomingSyncRequest&) {
                          // A second sender while the first waits for its answer.
                          busy = refusal(SyncRequestPayload());
                        });
  EXPECT_EQ(refusal(replace), QString::fromUtf8(kDeclined));
  QObject::disconnect(second);
  EXPECT_EQ(busy, QString::fromUtf8(kBusy));
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(m_controller->pendingIncoming());

  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Lobby"));
  EXPECT_EQ(m_services.homeReloads, 0);
}

// A sender that hangs up while its question is shown takes the question with
// it: declined at once, the dialog told to close, and the next sender asked
// rather than told this one is busy.
TEST_F(LocalSyncControllerTest, ASenderThatHangsUpTakesItsQuestionWithIt) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  run(m_controller->toggleReceiving());
  auto gone = std::make_shared<CancelToken>();
  QSignalSpy closed(m_controller.get(), &LocalSyncController::incomingSyncClosed);
  bool stillAsked = true;
  auto hangUp = QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                                 [&](const IncomingSyncRequest&) {
                                   gone->cancel();
                                   stillAsked = m_controller->pendingIncoming().has_value();
                                 });
  SyncRequestPayload upsert;
  upsert.devices.push_back(DeviceData::allDevices()[0].toMap());
  try {
    run(m_services.handler(upsert, SyncSender(QStringLiteral("127.0.0.2"), gone)));
    ADD_FAILURE() << "applied for a sender that had gone";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(kDeclined));
  }
  QObject::disconnect(hangUp);
  EXPECT_FALSE(stillAsked);
  EXPECT_EQ(closed.count(), 1);

  // Gone before it could be asked: not asked at all.
  int asked = 0;
  auto count = QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                                [&](const IncomingSyncRequest&) { ++asked; m_controller->answerIncoming(true); });
  EXPECT_THROW(run(m_services.handler(upsert, SyncSender(QStringLiteral("127.0.0.3"), gone))), std::runtime_error);
  EXPECT_EQ(asked, 0);
  // The next sender is asked and applied.
  run(m_services.handler(upsert, SyncSender(QStringLiteral("127.0.0.4"), std::make_shared<CancelToken>())));
  QObject::disconnect(count);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Sync applied (Upsert (keep other devices))")));
}

// A replace whose devices the store cannot read is accepted by the user but
// refused by the store: the sender hears why, and nothing changes.
TEST_F(LocalSyncControllerTest, AReplaceTheStoreRefusesIsAnsweredWithItsReason) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  m_controller->policy = DevicePolicy::replaceAll;
  run(m_controller->toggleReceiving());
  QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                   [this](const IncomingSyncRequest&) { m_controller->answerIncoming(true); });
  Json readable = DeviceData::allDevices()[0].toMap();
  readable["tag"] = "Stage";
  readable["ipaddr"] = "10.0.0.7";
  Json noId = readable;
  noId.erase("id");
  noId["tag"] = "Bar";
  Json noTag = readable;
  noTag.erase("tag");
  struct Case {
    const char* name;
    Json wire;
    const char* count;
  };
  const Case cases[] = {
      {"an envelope of unreadable devices",
       Json::object({{"version", 1}, {"operation", "replace_all"}, {"devices", Json::array({noId, noTag})}}), "2 of 2"},
      {"a bare list of one unreadable device", Json::array({noId}), "1 of 1"},
      {"one readable, one not", Json::array({readable, noId}), "1 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string refusal;
    try {
      run(deliver(SyncRequestPayload::fromUnknownJson(c.wire)));
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    EXPECT_TRUE(QString::fromStdString(refusal).startsWith(QStringLiteral("Sync refused: ") + c.count +
                                                           QStringLiteral(" devices sent cannot be read here (")))
        << refusal;
    EXPECT_TRUE(QString::fromStdString(refusal).contains(QStringLiteral("nothing was changed"))) << refusal;
    EXPECT_EQ(lastMessage(), QString::fromStdString(refusal));
    ASSERT_EQ(DeviceData::allDevices().size(), 1);
    EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Lobby"));
  }
}

// An empty list under the replace policy is accepted by the user but never
// applied by the store: the sender is refused with the reason, not thanked.
TEST_F(LocalSyncControllerTest, AnEmptyReplaceIsRefusedNotReportedApplied) {
  device(QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"));
  m_controller->policy = DevicePolicy::replaceAll;
  run(m_controller->toggleReceiving());
  QObject::connect(m_controller.get(), &LocalSyncController::incomingSyncRequested, m_controller.get(),
                   [this](const IncomingSyncRequest&) { m_controller->answerIncoming(true); });
  struct Case {
    const char* name;
    Json wire;
  };
  const Case cases[] = {
      {"an envelope with no devices", Json::parse(R"({"version":1,"operation":"replace_all","devices":[]})")},
      {"a bare empty list", Json::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string refusal;
    try {
      run(deliver(SyncRequestPayload::fromUnknownJson(c.wire)));
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal, sync_receive_text::kEmptyReplaceRefused);
    EXPECT_EQ(lastMessage(), QString::fromUtf8(sync_receive_text::kEmptyReplaceRefused));
    ASSERT_EQ(DeviceData::allDevices().size(), 1);
    EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Lobby"));
  }
}

TEST_F(LocalSyncControllerTest, APageThatEndsWhileAskingDeclines) {
  run(m_controller->toggleReceiving());
  SyncPayloadHandler handler = m_services.handler;
  QString refusal;
  bool done = false;
  auto ask = [&]() -> QCoro::Task<void> {
    try {
      co_await handler(SyncRequestPayload(), QStringLiteral("127.0.0.2"));
    } catch (const std::exception& e) {
      refusal = QString::fromUtf8(e.what());
    }
    done = true;
  };
  auto task = ask();
  ASSERT_TRUE(m_controller->pendingIncoming());
  m_controller.reset();
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(refusal, QString::fromUtf8(kDeclined));
  EXPECT_EQ(m_services.stops, 1);  // receive mode ended with the page
  // A late request after the page is gone is refused too.
  EXPECT_THROW(run(handler(SyncRequestPayload(), QStringLiteral("127.0.0.2"))), std::runtime_error);
}

TEST_F(LocalSyncControllerTest, DiagnosticsListTheStateLineByLine) {
  m_services.scanFails = true;
  run(m_controller->runAutoRecipientScan());
  m_controller->copyDiagnostics();
  const QStringList lines = m_services.clipboard.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[1], QStringLiteral("primary_ip: 127.0.0.1"));
  EXPECT_EQ(lines[2], QStringLiteral("all_ipv4: 127.0.0.1, 127.0.0.9"));
  EXPECT_EQ(lines[3], QStringLiteral("sync_http_port: 8081"));
  EXPECT_EQ(lines[4], QStringLiteral("discovery_udp_port: 8082"));
  EXPECT_EQ(lines[5], QStringLiteral("receiving: false"));
  EXPECT_EQ(lines[6], QStringLiteral("mcp_owns_receive: false"));
  EXPECT_EQ(lines[7], QStringLiteral("receive_owner: - port: -"));
  EXPECT_EQ(lines[8], QStringLiteral("discovery_available: true"));
  EXPECT_EQ(lines[9], QStringLiteral("recipients_found: 0"));
  EXPECT_EQ(lines[10], QStringLiteral("last_scan_error: socket closed"));
  EXPECT_FALSE(m_services.clipboard.endsWith(QLatin1Char('\n')));
  EXPECT_EQ(lastMessage(), QString::fromUtf8(kDiagnosticsCopied));
  m_controller->portText = QString();
  EXPECT_TRUE(m_controller->troubleshootingText().contains(QStringLiteral("HTTP port 8081 (sync payload)")));
}

}  // namespace
}  // namespace local_sync_controller_test
}  // namespace brelo::test

namespace brelo {
namespace local_sync_controller_test {

namespace {

// The sender picks its own name; the question shows the address the request
// came from beside it, and the name cannot add lines that pose as the rest
// of the question.
TEST(IncomingSenderLine, ShowsTheAddressBesideAChosenName) {
  EXPECT_EQ(incomingSenderLine(QStringLiteral("Hall desk"), QStringLiteral("127.0.0.2")),
            QStringLiteral("Sender name: Hall desk (sent from 127.0.0.2)"));
  const QString posing = incomingSenderLine(
      QStringLiteral("Your admin\n\nThey will be applied as: insert_only.\n") + QString(200, QLatin1Char('x')),
      QStringLiteral("127.0.0.9"));
  EXPECT_FALSE(posing.contains(QLatin1Char('\n')));
  EXPECT_TRUE(posing.endsWith(QStringLiteral("(sent from 127.0.0.9)")));
  EXPECT_LT(posing.size(), 120);
}

}  // namespace
}  // namespace local_sync_controller_test
}  // namespace brelo

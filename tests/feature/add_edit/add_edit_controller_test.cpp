// The add and edit pages' logic against the real device store.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include "common/async/start_detached.h"
#include "common/user_lock.h"
#include "data/app_data.h"
#include "feature/add_edit/add_edit_constants.h"
#include "feature/add_edit/add_edit_controller.h"
#include "feature/add_edit/add_edit_fixture.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx305/device.h"
#include "common/lock_password.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "support/staggered_timing.h"
#include "support/unanswered_listener.h"

namespace brelo::test {
namespace add_edit_controller_test {

namespace {

using namespace add_edit_text;
using test::UnansweredListener;

// Counts the checks and answers as told, without a socket.
class CountingReach : public ReachabilityCheck {
 public:
  QCoro::Task<bool> reachable(QString host, quint16 port, int) override {
    calls << host + QLatin1Char(':') + QString::number(port);
    co_return answer;
  }
  QStringList calls;
  bool answer = true;
};

class AddEditControllerTest : public AddEditFixture {
 protected:
  void SetUp() override {
    AddEditFixture::SetUp();
    QObject::connect(&context, &PageContext::messageRequested, &context,
                     [this](const QString& text, int) { messages << text; });
  }
  void TearDown() override {
    AddEditController::setReachability(nullptr);
    AddEditController::resetReachPorts();
    AddEditFixture::TearDown();
  }
  std::unique_ptr<AddEditController> open(AddEditKind kind, const QString& kxId, std::optional<DeviceItem> item = {},
                                          bool hasPass = false, QVariantMap extra = {}) {
    auto c = std::make_unique<AddEditController>(kind);
    c->setContext(&context);
    c->settleMs = 0;
    c->reachTimeoutMs = 500;
    RouteArgs args;
    args.product = product(kxId);
    args.mode = item ? QString::fromLatin1(kModeEdit) : QString::fromLatin1(kModeAdd);
    args.item = item;
    args.hasPass = hasPass;
    args.extra = extra;
    run(c->start(args));
    return c;
  }
  static QString lockedData(const QStringList& lockedKeys, const QString& password = QStringLiteral("pin")) {
    Json data = defaultUserLockMap();
    data["installer"]["userLock"] = true;
    data["installer"]["userLockPassword"] = password.toStdString();
    for (const QString& k : lockedKeys) data["installer"]["lockedFunctions"]["deviceProperties"][k.toStdString()]["enabled"] = true;
    return jsonEncode(data);
  }

  PageContext context;
  QStringList messages;
};

TEST_F(AddEditControllerTest, AddressAndNameChecks) {
  store(recordFor("519", "Rack", "127.0.0.9"));
  struct Case {
    const char* ip;
    bool ok;
  } ips[] = {{"192.168.1.10", true}, {"0.1.2.3", false}, {"01.2.3.4", false}, {"256.1.1.1", false},
             {"192.168.1", false},   {"999.999.999.999", false}, {"", false}, {" 192.168.1.10", false}};
  auto c = open(AddEditKind::address, "519", std::nullopt, true);
  c->tag = QStringLiteral("New");
  c->username = c->password = QStringLiteral("x");
  for (const Case& ip : ips) {
    c->ip = QString::fromLatin1(ip.ip);
    const QMap<QString, QString> errors = c->validate();
    EXPECT_EQ(errors.value(add_edit_field::kIp), ip.ok ? QString() : QString::fromLatin1(kInvalidIp)) << ip.ip;
  }
  struct Name {
    const char* name;
    const char* error;
  } names[] = {{"", kRequired}, {"Rack", kNameExists}, {"rack", ""}, {"Rack ", ""}, {"   ", ""},
               {"Ra\tck", kInvalidCharacterInput}, {"Ra\nck", kInvalidCharacterInput}};
  c->ip = QStringLiteral("192.168.1.10");
  for (const Name& n : names) {
    c->tag = QString::fromLatin1(n.name);
    EXPECT_EQ(c->validate().value(add_edit_field::kTag), QString::fromLatin1(n.error)) << n.name;
  }
  c->username.clear();
  EXPECT_EQ(c->validate().value(add_edit_field::kUsername), QString::fromLatin1(kRequired));
}

TEST_F(AddEditControllerTest, SaveInAddModeOnAnEmptyStoreGoesHome) {
  auto c = open(AddEditKind::address, "519", std::nullopt, true);
  QSignalSpy leave(c.get(), &AddEditController::leave);
  EXPECT_FALSE(c->showsResetAppData());
  c->tag = QStringLiteral("Rack");
  c->ip = QStringLiteral("192.168.1.10");
  c->username = QStringLiteral("admin");
  c->password = QStringLiteral("pw");
  EXPECT_TRUE(run(c->save()));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  const DeviceItem saved = DeviceData::allDevices().first();
  EXPECT_EQ(saved.id, 0);
  EXPECT_EQ(saved.listorder, 0);
  EXPECT_EQ(saved.password, QStringLiteral("pw"));
  ASSERT_EQ(leave.size(), 1);
  EXPECT_EQ(leave[0][0].value<AddEditController::Exit>(), AddEditController::Exit::home);
  EXPECT_EQ(messages, QStringList{kSaving});
}

TEST_F(AddEditControllerTest, RefusedWriteStaysOnThePageAndKeepsTheStoredRecord) {
  const DeviceItem before = store(recordFor("519", "Rack", "192.168.1.10"));
  auto c = open(AddEditKind::address, "519", before, false);
  QSignalSpy leave(c.get(), &AddEditController::leave);
  c->tag = QStringLiteral("Renamed");
  DeviceData::devicesBox()->failNextWrite("disk full");
  EXPECT_FALSE(run(c->save()));
  EXPECT_TRUE(leave.isEmpty());
  EXPECT_EQ(messages.last(), QString::fromLatin1(kSaveFailed));
  EXPECT_EQ(stored(before.id)->tag, QStringLiteral("Rack"));
  // The next try goes through.
  EXPECT_TRUE(run(c->save()));
  EXPECT_EQ(stored(before.id)->tag, QStringLiteral("Renamed"));

  // An add that the store refuses keeps no id and stores nothing.
  auto add = open(AddEditKind::noIp, "709");
  add->tag = QStringLiteral("Tx");
  DeviceData::devicesBox()->failNextWrite("disk full");
  EXPECT_FALSE(run(add->save()));
  EXPECT_EQ(add->record().id, -1);
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
}

TEST_F(AddEditControllerTest, EnterInPasswordStoresAndStaysInEditMode) {
  const DeviceItem before = store(recordFor("519", "Rack", "192.168.1.10"));
  auto c = open(AddEditKind::address, "519", before, true);
  QSignalSpy leave(c.get(), &AddEditController::leave);
  c->username = QStringLiteral("u");
  c->password = QStringLiteral("p2");
  run(c->savePasswordEnter());
  EXPECT_TRUE(leave.isEmpty());
  EXPECT_EQ(stored(before.id)->password, QStringLiteral("p2"));
}

TEST_F(AddEditControllerTest, TestReachesALoopbackListenerTwiceAtMost) {
  // The 519 logs in over HTTP: Test asks for an HTTP answer.
  HttpFake device(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  device.onText("GET", "/", 200, "ok");
  ASSERT_TRUE(device.listen());
  AddEditController::setReachPort(QStringLiteral("519"), device.port());
  auto c = open(AddEditKind::address, "519", std::nullopt, false);
  c->tag = QStringLiteral("Rack");
  c->ip = QStringLiteral("127.0.0.1");
  run(c->test());
  EXPECT_EQ(messages.last(), QString::fromLatin1(kConnected));
  ASSERT_FALSE(shell.bars.isEmpty());
  EXPECT_TRUE(shell.bars.first().loadingOverlay);
  EXPECT_EQ(shell.bars.first().text, QString::fromLatin1(kConnecting));
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());  // Test stores nothing

  // Nothing listens any more: two tries, then the connection error.
  const quint16 port = device.port();
  device.close();
  CountingReach counting;
  counting.answer = false;
  AddEditController::setReachability(&counting);
  run(c->test());
  EXPECT_EQ(counting.calls, QStringList(2, QStringLiteral("127.0.0.1:%1").arg(port)));
  EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Network connection error: "))) << messages.last().toStdString();
  AddEditController::setReachability(nullptr);
  run(c->test());
  EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Network connection error: 127.0.0.1 refused the connection")))
      << messages.last().toStdString();
}

QCoro::Task<void> testThen(AddEditController* c, std::function<void()> done);

// Each way a device can fail the Test gets its own words: no answer to the
// connect, a refusal, a connection with nothing said.
TEST_F(AddEditControllerTest, TestSaysWhetherTheConnectWentUnansweredWasRefusedOrTheDeviceStayedSilent) {
  UnansweredListener nobody("127.0.81.1", 80);
  ASSERT_TRUE(nobody.ok());
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.81.3")), 80));
  struct Case {
    const char* name;
    const char* ip;
    QString said;
  };
  const Case cases[] = {
      {"nothing answers the connect", "127.0.81.1",
       QStringLiteral("Network connection error: 127.0.81.1 did not answer the connection on port 80 (HTTP).")},
      {"the connect is refused", "127.0.81.2",
       QStringLiteral("Network connection error: 127.0.81.2 refused the connection on port 80 (HTTP).")},
      {"connected, nothing said", "127.0.81.3",
       QStringLiteral("Network connection error: 127.0.81.3 accepted the connection on port 80 (HTTP) but did not answer.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    auto form = open(AddEditKind::address, "519", std::nullopt, false);
    form->reachTimeoutMs = 300;
    form->settleMs = 0;
    form->tag = QStringLiteral("Unit");
    form->ip = QString::fromLatin1(c.ip);
    run(form->test());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(c.said)) << messages.last().toStdString();
  }
}

TEST_F(AddEditControllerTest, CancelEndsATestAtOnceAndItsLateResultIsDropped) {
  UnansweredListener nobody("127.0.81.4", 80);
  ASSERT_TRUE(nobody.ok());
  auto form = open(AddEditKind::address, "519", std::nullopt, false);
  form->reachTimeoutMs = 400;
  form->settleMs = 0;
  form->tag = QStringLiteral("Unit");
  form->ip = QStringLiteral("127.0.81.4");
  bool finished = false;
  startDetached(testThen(form.get(), [&] { finished = true; }), QStringLiteral("test"));
  ASSERT_FALSE(shell.bars.isEmpty());
  const AppShell::GlobalBar overlay = shell.bars.last();
  ASSERT_TRUE(overlay.loadingOverlay);
  EXPECT_EQ(overlay.actionText, QStringLiteral("Cancel"));
  ASSERT_TRUE(overlay.onTap);
  overlay.onTap();
  ASSERT_TRUE(waitUntil([&] { return finished; }, std::chrono::seconds(5)));
  EXPECT_TRUE(messages.isEmpty()) << messages.last().toStdString();
}

QCoro::Task<void> testThen(AddEditController* c, std::function<void()> done) {
  co_await c->test();
  done();
}

TEST_F(AddEditControllerTest, TestPausesItsStatedSecondBeforeAnswering) {
  EXPECT_EQ(AddEditController(AddEditKind::address).settleMs, 1000);
  CountingReach counting;  // answers at once
  AddEditController::setReachability(&counting);
  std::vector<std::unique_ptr<AddEditController>> controllers;
  for (int i = 0; i < 6; ++i) {
    controllers.push_back(open(AddEditKind::address, "519", std::nullopt, false));
    controllers.back()->settleMs = kTestSettleMs;
    controllers.back()->tag = QStringLiteral("Rack");
    controllers.back()->ip = QStringLiteral("127.0.0.1");
  }
  size_t next = 0;
  expectStatedWaits({{"pause after the check", std::chrono::milliseconds(1000),
                      [&](std::function<void()> done) -> std::shared_ptr<void> {
                        startDetached(testThen(controllers.at(next++).get(), std::move(done)), QStringLiteral("test"));
                        return nullptr;
                      }}});
  EXPECT_EQ(messages.count(QString::fromLatin1(kConnected)), 6);
}

// The first probe answers only after three times the wait it is given (a
// device that answers late), with nothing found; the second at once.
class LateThenAnsweringReach : public ReachabilityCheck {
 public:
  QCoro::Task<bool> reachable(QString, quint16, int) override { co_return false; }
  QCoro::Task<net::LinkFailure> probe(QString, net::LinkProbe, int timeoutMs) override {
    if (++probes == 1) {
      co_await preciseSleep(std::chrono::milliseconds(3 * timeoutMs));
      co_return net::LinkFailure::noAnswer;
    }
    co_return net::LinkFailure::none;
  }
  int probes = 0;
};

// Each attempt of Test gets its whole time and the overlay says it per
// attempt: a silent device is asked twice, each time for the full wait, and
// the pause after the check keeps its length.
TEST_F(AddEditControllerTest, EachTestAttemptGetsItsWholeTimeAndTheOverlaySaysIt) {
  QTcpServer silent;  // takes the connection and never says anything
  ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.81.5")), 80));
  int connections = 0;
  QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
    while (silent.nextPendingConnection()) ++connections;
  });
  std::vector<std::unique_ptr<AddEditController>> forms;
  for (int i = 0; i < 3; ++i) {
    forms.push_back(open(AddEditKind::address, "519", std::nullopt, false));
    forms.back()->reachTimeoutMs = 300;
    forms.back()->settleMs = kTestSettleMs;
    forms.back()->tag = QStringLiteral("Unit");
    forms.back()->ip = QStringLiteral("127.0.81.5");
  }
  size_t next = 0;
  expectStatedWaits({{"unanswered test", std::chrono::milliseconds(2 * 300 + kTestSettleMs),
                      [&](std::function<void()> done) -> std::shared_ptr<void> {
                        startDetached(testThen(forms.at(next++).get(), std::move(done)), QStringLiteral("test"));
                        return nullptr;
                      }}},
                    3, std::chrono::milliseconds(7), std::chrono::milliseconds(250));
  EXPECT_EQ(connections, 6) << "two attempts each";
  ASSERT_FALSE(shell.bars.isEmpty());
  EXPECT_EQ(shell.bars.first().detail,
            QStringLiteral("Trying 127.0.81.5 on port 80 (HTTP). A device that does not answer takes up to 1 s per attempt."));
  ASSERT_EQ(messages.size(), 3);
  for (const QString& m : messages)
    EXPECT_TRUE(m.startsWith(QStringLiteral("Network connection error: 127.0.81.5 accepted the connection on port 80 "
                                            "(HTTP) but did not answer.")))
        << m.toStdString();
}

// A first attempt that answers late is waited for, and the second is still
// made: a device found on it is connected.
TEST_F(AddEditControllerTest, TestMakesItsSecondAttemptAfterALateFirstOne) {
  LateThenAnsweringReach late;
  AddEditController::setReachability(&late);
  auto form = open(AddEditKind::address, "519", std::nullopt, false);
  form->reachTimeoutMs = 200;
  form->settleMs = 0;
  form->tag = QStringLiteral("Unit");
  form->ip = QStringLiteral("127.0.81.6");
  run(form->test());
  AddEditController::setReachability(nullptr);
  EXPECT_EQ(late.probes, 2);
  EXPECT_EQ(messages, QStringList{QString::fromLatin1(kConnected)});
}

// Test asks the session the model's driver opens, and says what happened:
// a Telnet-only unit is asked on its Telnet port and must speak first; a
// closed port and a silent one each get their own advice.
TEST_F(AddEditControllerTest, TestAsksTheModelsOwnPortAndProtocol) {
  QStringList queued;
  QObject::connect(&context, &PageContext::messageQueued, &context, [&](const QString& text, int) { queued << text; });
  QTcpServer telnet;
  ASSERT_TRUE(telnet.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
  bool greets = true;
  QObject::connect(&telnet, &QTcpServer::newConnection, &telnet, [&] {
    while (QTcpSocket* s = telnet.nextPendingConnection()) {
      if (greets) s->write(QByteArray("\xff\xfd\x01", 3));  // IAC DO ECHO: a Telnet unit's first words
    }
  });
  const quint16 telnetPort = telnet.serverPort();
  kx305::Device::loginOptions().port = telnetPort;
  QTcpServer closedProbe;
  ASSERT_TRUE(closedProbe.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
  const quint16 closedPort = closedProbe.serverPort();
  closedProbe.close();
  struct Case {
    const char* name;
    const char* kxId;
    bool greets;
    std::optional<quint16> portOverride;
    QString advice;  // empty: connected
  };
  const Case cases[] = {
      {"Telnet unit that greets", "305", true, std::nullopt, QString()},
      {"Telnet unit that stays silent", "305", false, std::nullopt,
       QStringLiteral("127.0.0.1 accepted the connection on port %1 (Telnet) but did not answer").arg(telnetPort)},
      {"HTTP unit with a closed port", "519", true, closedPort,
       QStringLiteral("127.0.0.1 refused the connection on port %1 (HTTP)").arg(closedPort)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    greets = c.greets;
    messages.clear();
    queued.clear();
    shell.bars.clear();
    AddEditController::resetReachPorts();
    if (c.portOverride) AddEditController::setReachPort(QString::fromLatin1(c.kxId), *c.portOverride);
    auto form = open(AddEditKind::address, c.kxId, std::nullopt, false);
    form->tag = QStringLiteral("Unit");
    form->ip = QStringLiteral("127.0.0.1");
    run(form->test());
    ASSERT_FALSE(shell.bars.isEmpty());
    EXPECT_TRUE(shell.bars.first().detail.startsWith(QStringLiteral("Trying 127.0.0.1 on port"))) << shell.bars.first().detail.toStdString();
    if (c.advice.isEmpty()) {
      EXPECT_EQ(messages.last(), QString::fromLatin1(kConnected));
      EXPECT_TRUE(queued.isEmpty());
    } else {
      EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Network connection error: ") + c.advice))
          << messages.last().toStdString();
      EXPECT_TRUE(queued.isEmpty());
    }
  }
  kx305::Device::loginOptions() = kx305::LoginOptions{};
}

// An AV-over-IP unit record is asked where its driver talks to the units:
// plain TCP on the Telnet port, where a unit waits silently for a command.
TEST_F(AddEditControllerTest, TestAsksAnAvOverIpUnitOnItsControlPort) {
  const QHostAddress unit(QStringLiteral("127.0.79.9"));
  QTcpServer control;
  ASSERT_TRUE(control.listen(unit, 9999));
  auto form = open(AddEditKind::address, "709", std::nullopt, false);
  form->tag = QStringLiteral("Units");
  form->ip = unit.toString();
  run(form->test());
  ASSERT_FALSE(shell.bars.isEmpty());
  EXPECT_TRUE(shell.bars.first().detail.startsWith(QStringLiteral("Trying 127.0.79.9 on port 9999 (TCP).")))
      << shell.bars.first().detail.toStdString();
  EXPECT_EQ(messages.last(), QString::fromLatin1(kConnected));
}

TEST_F(AddEditControllerTest, TestOnANegativeModelIdTriesNothing) {
  CountingReach counting;
  AddEditController::setReachability(&counting);
  DeviceItem odd = store(recordFor("519", "Odd", "127.0.0.1"));
  odd.kxId = QStringLiteral("-5");
  auto c = open(AddEditKind::address, "519", odd, false);
  run(c->test());
  EXPECT_TRUE(counting.calls.isEmpty());
  EXPECT_EQ(messages.last(), QStringLiteral("Network connection error"));
}

TEST_F(AddEditControllerTest, LockedRecordRefusesDeleteAndReset) {
  DeviceItem locked = recordFor("436", "Locked", "192.168.1.20");
  locked.data = lockedData({});
  locked = store(locked);
  auto c = open(AddEditKind::address, "436", locked, true);
  shell.confirmAnswer = true;
  run(c->remove());
  EXPECT_EQ(messages.last(), QString::fromLatin1(kLockedDelete));
  run(c->resetAppData());
  EXPECT_EQ(messages.last(), QString::fromLatin1(kLockedReset));
  EXPECT_TRUE(shell.confirmations.isEmpty());
  EXPECT_TRUE(stored(locked.id).has_value());
}

TEST_F(AddEditControllerTest, DeleteAsksFirst) {
  const DeviceItem d = store(recordFor("519", "Rack", "192.168.1.10"));
  auto c = open(AddEditKind::address, "519", d, false);
  QSignalSpy leave(c.get(), &AddEditController::leave);
  shell.confirmAnswer = false;
  run(c->remove());
  EXPECT_EQ(shell.confirmations, QStringList{kAskDelete});
  EXPECT_TRUE(stored(d.id).has_value());
  EXPECT_TRUE(leave.isEmpty());
  shell.confirmAnswer = true;
  run(c->remove());
  EXPECT_FALSE(stored(d.id).has_value());
  EXPECT_EQ(leave.size(), 1);
}

TEST_F(AddEditControllerTest, ResetAppDataEmptiesTheKindData) {
  DeviceItem d = recordFor("709", "Tx");
  d.modenamelist = QStringLiteral("a");
  d.portnamelist = QStringLiteral("b");
  d.savemodelist = QStringLiteral("c");
  d.data = QStringLiteral(R"({"x":1})");
  d = store(d);
  auto c = open(AddEditKind::noIp, "709", d);
  c->landscape = false;
  run(c->resetAppData());
  const DeviceItem after = *stored(d.id);
  EXPECT_TRUE(after.modenamelist.isEmpty() && after.portnamelist.isEmpty() && after.savemodelist.isEmpty() &&
              after.data.isEmpty());
  EXPECT_EQ(after.tag, QStringLiteral("Tx"));
  // Portrait: no message on the no-address page.
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AddEditControllerTest, FieldLockingFollowsTheWorkingLockData) {
  DeviceItem d = recordFor("436", "Locked", "192.168.1.20");
  d.data = lockedData({QStringLiteral("tag")}, lock_password::protect(QStringLiteral("pin"), 1000));
  d.username = QStringLiteral("u");
  d.password = QStringLiteral("p");
  d = store(d);
  auto c = open(AddEditKind::address, "436", d, true);
  EXPECT_TRUE(c->userLocked());
  EXPECT_FALSE(c->fieldEditable(add_edit_field::kTag));
  EXPECT_TRUE(c->fieldEditable(add_edit_field::kIp));
  EXPECT_TRUE(c->fieldEditable(add_edit_field::kLogin));
  EXPECT_TRUE(c->needsUnlock());
  EXPECT_TRUE(c->checkUnlock(QStringLiteral("pin")));
  EXPECT_FALSE(c->checkUnlock(QStringLiteral("PIN")));
  // A locked name is still validated and saved as it is.
  EXPECT_TRUE(run(c->save()));
  EXPECT_EQ(stored(d.id)->tag, QStringLiteral("Locked"));

  // The editor's Cancel changes nothing; its result unlocks at once.
  auto again = open(AddEditKind::address, "436", *stored(d.id), true);
  again->takeEditorResult(std::nullopt);
  EXPECT_TRUE(again->userLocked());
  Json open = jsonDecode(d.data);
  open["installer"]["userLock"] = false;
  again->takeEditorResult(jsonEncode(open));
  EXPECT_FALSE(again->userLocked());
  EXPECT_TRUE(again->fieldEditable(add_edit_field::kTag));
}

TEST_F(AddEditControllerTest, PlainStoredLockPasswordStillUnlocks) {
  DeviceItem d = recordFor("709", "Old");
  d.data = lockedData({QStringLiteral("loginDetails")}, QStringLiteral("1234"));
  d = store(d);
  auto c = open(AddEditKind::noIp, "709", d, true);
  EXPECT_TRUE(c->checkUnlock(QStringLiteral("1234")));
  EXPECT_FALSE(c->checkUnlock(QStringLiteral("12345")));
  EXPECT_TRUE(c->fieldEditable(add_edit_field::kTag));
  EXPECT_FALSE(c->fieldEditable(add_edit_field::kLogin));
  // Unreadable data counts as a wrong password.
  DeviceItem broken = recordFor("709", "Broken");
  broken.data = QStringLiteral("{not json");
  auto b = open(AddEditKind::noIp, "709", store(broken));
  EXPECT_FALSE(b->userLocked());
  EXPECT_FALSE(b->checkUnlock(QString()));
}

TEST_F(AddEditControllerTest, NoIpRecordWithEmptyDataHasNoDefaultLocks) {
  auto c = open(AddEditKind::noIp, "709");
  EXPECT_FALSE(c->userLocked());
  EXPECT_FALSE(c->showsIpField());
  EXPECT_FALSE(c->showsLoginFields());
  EXPECT_TRUE(c->showsUserLockButton());
  EXPECT_TRUE(c->fieldEditable(add_edit_field::kTag));
}

TEST_F(AddEditControllerTest, PairingTvsNameTheirBrandAndTheWordOfTheirPrompt) {
  const struct {
    const char* kxId;
    const char* find;
    const char* tap;
  } cases[] = {{"-11", "Use Find Samsung TVs (recent/saved first), or enter the IP manually",
                "On first open, look at the TV and tap Allow when prompted"},
               {"-12", "Use Find LG TVs (recent/saved first), or enter the IP manually",
                "On first open, look at the TV and tap Accept when prompted"}};
  for (const auto& c : cases) {
    auto page = open(AddEditKind::remote, QString::fromLatin1(c.kxId));
    EXPECT_EQ(page->setupSteps(),
              (QStringList{QStringLiteral("TV must be on and on the same network"), QString::fromLatin1(c.find),
                           QString::fromLatin1(c.tap), QStringLiteral("Pairing is saved for next time"),
                           QStringLiteral("Use Power On / Off (network standby required for On)")}))
        << c.kxId;
  }
}

TEST_F(AddEditControllerTest, ControlPanelSaveWritesTheLayoutEntry) {
  const DeviceItem sw = store(recordFor("519", "Rack", "192.168.1.10"));
  const DeviceItem hub = store(recordFor("-13", "Hub"));
  auto c = open(AddEditKind::layout, "-2");
  c->tag = QStringLiteral("Panel");
  c->memberIds = {sw.id, 77};
  c->hubId = hub.id;
  // A lock set in add mode stays beside the layout entry.
  Json lock = defaultUserLockMap();
  c->takeEditorResult(jsonEncode(lock));
  ASSERT_TRUE(run(c->save()));
  const Json data = dataOf(DeviceData::allDevices().last());
  EXPECT_EQ(data["layout"].dump(), Json({{"modenamelist", nullptr}, {"portnamelist", nullptr}, {"savemodelist", nullptr},
                                         {"deviceList", {sw.id, 77}}, {"remoteHubId", hub.id}}).dump());
  EXPECT_TRUE(data.contains("installer"));

  // A hub id that names no stored hub is dropped when the page opens and on save.
  DeviceItem panel = DeviceData::allDevices().last();
  Json stale = dataOf(panel);
  stale["layout"]["remoteHubId"] = 999;
  panel.data = jsonEncode(stale);
  run(DeviceData::updateDevice(panel.id, panel));
  auto edit = open(AddEditKind::layout, "-2", panel);
  EXPECT_FALSE(edit->hubId.has_value());
  EXPECT_EQ(edit->memberIds, (QList<int>{sw.id, 77}));
  ASSERT_TRUE(run(edit->save()));
  EXPECT_FALSE(dataOf(*stored(panel.id))["layout"].contains("remoteHubId"));
}

TEST_F(AddEditControllerTest, RemoteHubSaveClaimsAndSetsDefaults) {
  const DeviceItem r1 = store(recordFor("-10", "R1", "192.168.1.51"));
  const DeviceItem r2 = store(recordFor("-11", "R2", "192.168.1.52"));
  DeviceItem other = recordFor("-13", "Other");
  other.data = QStringLiteral(R"({"memberIds":[%1]})").arg(r2.id);
  other = store(other);

  auto add = open(AddEditKind::hub, "-13");
  EXPECT_EQ(add->record().data, QStringLiteral(R"({"memberIds":[]})"));
  add->tag = QStringLiteral("Living");
  add->memberIds = {r1.id, r2.id};
  ASSERT_TRUE(run(add->save()));
  const DeviceItem hub = *stored(add->record().id);
  EXPECT_EQ(RemoteHubStore::memberIdsOf(hub), (QList<int>{r1.id, r2.id}));
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(hub), r1.id);  // the first member
  EXPECT_TRUE(hub.ipaddr.isEmpty());
  EXPECT_TRUE(RemoteHubStore::memberIdsOf(*stored(other.id)).isEmpty());

  // Un-starring the default stores no default.
  auto edit = open(AddEditKind::hub, "-13", hub);
  EXPECT_EQ(edit->defaultMemberId, r1.id);
  edit->applyMemberChange(member_selection::toggleDefault(edit->memberConfig(), edit->defaultMemberId, r1.id));
  ASSERT_TRUE(run(edit->save()));
  EXPECT_FALSE(dataOf(*stored(hub.id)).contains("defaultMemberId"));

  // Removing every member leaves the hub empty and without a default.
  auto empty = open(AddEditKind::hub, "-13", *stored(hub.id));
  empty->memberIds.clear();
  empty->defaultMemberId.reset();
  ASSERT_TRUE(run(empty->save()));
  EXPECT_TRUE(RemoteHubStore::memberIdsOf(*stored(hub.id)).isEmpty());
  EXPECT_FALSE(RemoteHubStore::defaultMemberIdOf(*stored(hub.id)).has_value());
}

TEST_F(AddEditControllerTest, WebLinkAndDanteStoreNoAddress) {
  struct Case {
    const char* typed;
    const char* stored;
    const char* error;
  } cases[] = {{"192.168.1.60/setup", "http://192.168.1.60/setup", ""},
               {"https://192.168.1.60/a", "https://192.168.1.60/a", ""},
               {"   ", "", kRequired},
               {"http://", "", "Enter a valid http or https URL"}};
  for (const Case& k : cases) {
    auto c = open(AddEditKind::webLink, "-3");
    c->tag = QString::fromLatin1(k.typed).trimmed().isEmpty() ? QStringLiteral("Blank") : QString::fromLatin1(k.typed);
    c->webUrl = QString::fromLatin1(k.typed);
    const bool saved = run(c->save());
    EXPECT_EQ(saved, QString::fromLatin1(k.error).isEmpty()) << k.typed;
    EXPECT_EQ(c->errors().value(add_edit_field::kWebUrl), QString::fromLatin1(k.error)) << k.typed;
    if (saved) {
      const DeviceItem d = *stored(c->record().id);
      EXPECT_EQ(dataOf(d)["webUrl"], k.stored);
      EXPECT_EQ(dataOf(d)["openMode"], "external");
      EXPECT_TRUE(d.ipaddr.isEmpty());
      EXPECT_EQ(open(AddEditKind::webLink, "-3", d)->webUrl, QString::fromLatin1(k.stored));
    }
  }
  DeviceItem dante = recordFor("-15", "Dante", "192.168.1.9");
  dante.data = QStringLiteral(R"({"own":true})");
  dante = store(dante);
  auto d = open(AddEditKind::dante, "-15", dante);
  ASSERT_TRUE(run(d->save()));
  EXPECT_TRUE(stored(dante.id)->ipaddr.isEmpty());
  EXPECT_EQ(stored(dante.id)->data, dante.data);
  shell.confirmAnswer = false;
  run(d->remove());
  EXPECT_EQ(shell.confirmations.last(), QString::fromLatin1(kAskDeleteDante));
}

TEST_F(AddEditControllerTest, RemoteDefaultsComeFromTheSetting) {
  auto noPass = open(AddEditKind::remote, "-10");
  EXPECT_TRUE(noPass->username.isEmpty());
  EXPECT_TRUE(noPass->password.isEmpty());
  auto decoder = open(AddEditKind::remote, "-19");
  EXPECT_EQ(decoder->username, QStringLiteral("admin"));
  EXPECT_EQ(decoder->password, QString::fromLatin1(kDefaultPasswordFallback));
  run(AppData::set(QString::fromLatin1(kDefaultPasswordKey), QStringLiteral("site-pass")));
  auto configured = open(AddEditKind::remote, "-20");
  EXPECT_EQ(configured->password, QStringLiteral("site-pass"));
  EXPECT_EQ(configured->title(), QStringLiteral("Vorrin-857 TR4NDI"));
  // Switching the decoder model changes the record's model fields.
  configured->selectDecoderModel(product("-19"));
  EXPECT_EQ(configured->record().kxId, QStringLiteral("-19"));
  EXPECT_EQ(configured->record().modelid, product("-19").id);
  EXPECT_EQ(configured->title(), QStringLiteral("Vorrin-4716 K7LITE"));
}

// The password App Settings keeps for new devices is filled in on every add
// form of a product that logs in; an edit keeps the record's own.
TEST_F(AddEditControllerTest, NewDevicesThatLogInStartWithTheDefaultPassword) {
  run(AppData::set(QString::fromLatin1(kDefaultPasswordKey), QStringLiteral("site-pass")));
  struct Case {
    AddEditKind kind;
    const char* kxId;
    bool hasPass;
    bool edit;
    const char* password;
  } cases[] = {
      {AddEditKind::address, "519", true, false, "site-pass"},
      {AddEditKind::noIp, "709", true, false, "site-pass"},
      {AddEditKind::address, "519", false, false, ""},
      {AddEditKind::address, "519", true, true, "own"},
      {AddEditKind::remote, "-19", true, false, "site-pass"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.kxId) + (k.edit ? " edit" : " add"));
    std::optional<DeviceItem> item;
    if (k.edit) {
      DeviceItem d = recordFor(k.kxId, "Own", "192.168.1.10");
      d.username = QStringLiteral("admin");
      d.password = QStringLiteral("own");
      item = store(d);
    }
    EXPECT_EQ(open(k.kind, k.kxId, item, k.hasPass)->password, QString::fromLatin1(k.password));
  }
}

// A message under a field goes (or changes) as soon as the user's change
// removes (or changes) its cause; typing never adds one to a field.
TEST_F(AddEditControllerTest, FieldMessagesFollowTheirCauseOnceShown) {
  store(recordFor("519", "Rack", "127.0.0.9"));
  auto c = open(AddEditKind::address, "519", std::nullopt, true);
  c->username.clear();
  c->password.clear();
  QSignalSpy shown(c.get(), &AddEditController::errorsChanged);
  const QMap<QString, QString> first = c->validate();
  EXPECT_EQ(first.keys(), (QStringList{"ipaddr", "password", "tag", "username"}));
  c->tag = QStringLiteral("Rack");
  c->recheckField(add_edit_field::kTag);
  EXPECT_EQ(c->errors().value(add_edit_field::kTag), QString::fromLatin1(kNameExists));
  c->tag = QStringLiteral("Rack 2");
  c->recheckField(add_edit_field::kTag);
  EXPECT_FALSE(c->errors().contains(add_edit_field::kTag));
  c->ip = QStringLiteral("192.168.1");  // not yet an address
  c->recheckField(add_edit_field::kIp);
  EXPECT_EQ(c->errors().value(add_edit_field::kIp), QString::fromLatin1(kInvalidIp));
  c->ip = QStringLiteral("192.168.1.10");
  c->recheckField(add_edit_field::kIp);
  EXPECT_FALSE(c->errors().contains(add_edit_field::kIp));
  c->username = QStringLiteral("admin");
  c->recheckField(add_edit_field::kUsername);
  EXPECT_EQ(c->errors().keys(), QStringList{"password"});
  // Emptying a field that shows nothing adds nothing while typing.
  c->username.clear();
  c->recheckField(add_edit_field::kUsername);
  EXPECT_EQ(c->errors().keys(), QStringList{"password"});
  EXPECT_EQ(shown.count(), 5);  // the validation and the four changes
  // Save checks the whole form again.
  EXPECT_FALSE(run(c->save()));
  EXPECT_EQ(c->errors().keys(), (QStringList{"password", "username"}));
}

// A message kept from the page before (a device that did not answer) is
// closed when the form opens, so it does not cover the footer's Save.
TEST_F(AddEditControllerTest, AKeptMessageFromBeforeIsClosedWhenTheFormOpens) {
  AppShell::GlobalBar kept;
  kept.text = QStringLiteral("Could not connect to 192.168.1.10");
  kept.untilDismissed = true;
  shell.showGlobalBar(kept);
  ASSERT_TRUE(shell.globalBarShowing());
  const DeviceItem d = store(recordFor("519", "Rack", "192.168.1.10"));
  auto c = open(AddEditKind::address, "519", d, true);
  EXPECT_FALSE(shell.globalBarShowing());
}

TEST_F(AddEditControllerTest, RemoteAddressChecksAndPairingOnAddressChange) {
  const DeviceItem lounge = store(recordFor("-10", "Lounge", "192.168.1.50"));
  struct Case {
    const char* kxId;
    bool forgets;
  } kinds[] = {{"-10", false}, {"-11", true}, {"-12", true}, {"-14", true}, {"-16", true}, {"-17", true}, {"-18", false}};
  int n = 0;
  for (const Case& k : kinds) {
    ++n;
    DeviceItem d = recordFor(QString::fromLatin1(k.kxId), QStringLiteral("TV%1").arg(n), QStringLiteral("192.168.2.%1").arg(n));
    d.data = QStringLiteral(R"({"pairToken":"t","appleTvPort":49153,"note":1})");
    d = store(d);
    auto c = open(AddEditKind::remote, QString::fromLatin1(k.kxId), d);
    c->ip = QStringLiteral("192.168.1.50");
    EXPECT_FALSE(run(c->save()));
    EXPECT_EQ(c->errors().value(add_edit_field::kIp), QStringLiteral("IP already used by Lounge.")) << k.kxId;
    c->ip = QStringLiteral("192.168.3.%1").arg(n);
    ASSERT_TRUE(run(c->save())) << k.kxId;
    const Json data = dataOf(*stored(d.id));
    EXPECT_EQ(!data.contains("pairToken"), k.forgets) << k.kxId;
    // Only the Apple TV record loses its stored port.
    EXPECT_EQ(data.contains("appleTvPort"), QString::fromLatin1(k.kxId) != QLatin1String("-17")) << k.kxId;
    EXPECT_EQ(data["note"], 1) << k.kxId;
  }
  (void)lounge;
}

TEST_F(AddEditControllerTest, DecoderUnitChannelAndWakeOnLan) {
  auto c = open(AddEditKind::remote, "-18");
  c->tag = QStringLiteral("Unit");
  c->ip = QStringLiteral("192.168.1.70");
  c->mac = Vi794ChannelInput::formatChannelInput(QStringLiteral("0A:1B:2C:3D:4E:5F"));
  EXPECT_EQ(c->mac, QStringLiteral("0a-1b-2c-3d-4e-5f"));
  ASSERT_TRUE(run(c->save()));
  const DeviceItem unit = *stored(c->record().id);
  EXPECT_EQ(dataOf(unit)["decoderChannel"], "0a-1b-2c-3d-4e-5f-00-00");
  EXPECT_EQ(dataOf(unit)["macAddress"], "0a:1b:2c:3d:4e:5f");
  auto edit = open(AddEditKind::remote, "-18", unit);
  EXPECT_EQ(edit->mac, QStringLiteral("0a-1b-2c-3d-4e-5f-00-00"));
  edit->mac.clear();
  ASSERT_TRUE(run(edit->save()));
  EXPECT_FALSE(dataOf(*stored(unit.id)).contains("decoderChannel"));
  EXPECT_FALSE(dataOf(*stored(unit.id)).contains("macAddress"));
  // A short channel is kept under both keys.
  auto shortOne = open(AddEditKind::remote, "-18", *stored(unit.id));
  shortOne->mac = QStringLiteral("ab-cd");
  ASSERT_TRUE(run(shortOne->save()));
  EXPECT_EQ(dataOf(*stored(unit.id))["decoderChannel"], "ab-cd");
  EXPECT_EQ(dataOf(*stored(unit.id))["macAddress"], "ab-cd");

  auto tcl = open(AddEditKind::remote, "-14");
  EXPECT_TRUE(tcl->showsWakeOnLan());
  tcl->tag = QStringLiteral("TCL");
  tcl->ip = QStringLiteral("192.168.1.71");
  tcl->mac = QStringLiteral(" AA:BB:CC:DD:EE:FF ");
  tcl->wolEnabled = false;
  ASSERT_TRUE(run(tcl->save()));
  const Json data = dataOf(*stored(tcl->record().id));
  EXPECT_EQ(data["macAddress"], "aa:bb:cc:dd:ee:ff");
  EXPECT_EQ(data["wolEnabled"], false);
}

TEST_F(AddEditControllerTest, RemoteOpenedByTheHubReturnsTheRecord) {
  auto c = open(AddEditKind::remote, "-10", std::nullopt, false, {{QString::fromLatin1(kReturnToCaller), true}});
  QSignalSpy leave(c.get(), &AddEditController::leave);
  c->tag = QStringLiteral("Roku");
  c->ip = QStringLiteral("192.168.1.80");
  ASSERT_TRUE(run(c->save()));
  ASSERT_EQ(leave.size(), 1);
  EXPECT_EQ(leave[0][0].value<AddEditController::Exit>(), AddEditController::Exit::returnRecord);
  EXPECT_EQ(leave[0][1].value<DeviceItem>().id, DeviceData::allDevices().first().id);
}

}  // namespace
}  // namespace add_edit_controller_test
}  // namespace brelo::test

// The TCL ADB client against a loopback daemon on 127.0.119.x port 5555: the
// first connect's approval prompt and the stored key that skips it next
// time, denial and a stalled prompt, single-flight connects, a dispose during
// the handshake, a corrupt stored key, the in-memory record, shell commands
// (keys, the escaped text, app launches, power, the hardware id) and a cut
// shell stream.
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "data/store_fixture.h"
#include "fakes/adb_daemon_fake.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/tcl/tcl_adb_client.h"
#include "support/test_support.h"

namespace brelo {
namespace tcl_adb_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using Approval = test::AdbDaemonFake::Approval;

QString failureOf(QCoro::Task<void>&& task) {
  try {
    run(std::move(task));
  } catch (const RemoteError& e) {
    return e.message();
  }
  return QStringLiteral("no failure");
}

class TclAdb : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.119.2"))));
    DebugLog::clearRecent();
    item = record(QStringLiteral("Den TCL"));
    item.kxId = QStringLiteral("-14");
    item.ipaddr = tv.host();
    ASSERT_TRUE(run(DeviceData::insertDevice(item)));
  }
  std::unique_ptr<TclAdbClient> make() {
    auto c = std::make_unique<TclAdbClient>(tv.host(), [this] { return &item; });
    c->handshakeTimeout = 800ms;
    c->attemptBudget = 3s;
    return c;
  }
  DeviceItem reload() {
    run(DeviceData::getAllDevice());
    return RemoteHubStore::findById(item.id).value_or(DeviceItem());
  }
  test::AdbDaemonFake tv;
  DeviceItem item;
};

TEST_F(TclAdb, FirstConnectPromptsThenTheStoredKeyIsAccepted) {
  auto a = make();
  run(a->connect());
  EXPECT_TRUE(a->connected());
  EXPECT_EQ(tv.prompts, 1);
  ASSERT_TRUE(RemotePairStore::readAdbKey(item).has_value());
  EXPECT_TRUE(RemotePairStore::readAdbKeyApproved(item));
  const DeviceItem saved = reload();
  EXPECT_EQ(RemotePairStore::readAdbKey(saved), RemotePairStore::readAdbKey(item));
  EXPECT_TRUE(RemotePairStore::readAdbKeyApproved(saved));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TclAdbClient: generated new key fp=")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TclAdbClient: _persistKeyPair dbWrite=true id=")));
  // No line carries the private exponent.
  for (const QString& line : DebugLog::recent())
    EXPECT_FALSE(line.contains(RemotePairStore::readAdbKey(item)->value(QStringLiteral("d"))));
  run(a->dispose());

  auto b = make();
  run(b->connect());
  EXPECT_EQ(tv.prompts, 1);
  EXPECT_EQ(tv.acceptedSignatures, 1);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TclAdbClient: restored key fp=")));
}

TEST_F(TclAdb, DenialAndStalledPromptFailWithTheTexts) {
  const QString failed =
      QStringLiteral("ADB connect failed at 127.0.119.2:5555. Enable network debugging and allow this app on the TV.");
  tv.approval = Approval::deny;
  auto a = make();
  EXPECT_EQ(failureOf(a->connect()), failed);
  EXPECT_FALSE(a->connected());
  tv.approval = Approval::stall;
  auto b = make();
  EXPECT_EQ(failureOf(b->connect()), failed);
  EXPECT_FALSE(RemotePairStore::readAdbKeyApproved(item));
  // The budget ends an attempt that outlasts it.
  auto c = make();
  c->handshakeTimeout = 3s;
  c->attemptBudget = 300ms;
  EXPECT_EQ(failureOf(c->connect()), QStringLiteral("ADB attempt timed out at 127.0.119.2:5555."));
  EXPECT_FALSE(c->connected());
}

TEST_F(TclAdb, ConcurrentConnectsShareOneAttemptAndDisposeCancels) {
  tv.approval = Approval::stall;
  auto c = make();
  c->handshakeTimeout = 4s;
  int done = 0;
  QStringList failures;
  auto attempt = [](TclAdbClient* c, int* done, QStringList* failures) -> QCoro::Task<void> {
    try {
      co_await c->connect();
    } catch (const RemoteError& e) {
      *failures << e.message();
    }
    ++*done;
  };
  startDetached(attempt(c.get(), &done, &failures), QStringLiteral("first"));
  startDetached(attempt(c.get(), &done, &failures), QStringLiteral("second"));
  ASSERT_TRUE(test::waitUntil([&] { return tv.prompts == 1; }));
  tv.pressAllow();
  ASSERT_TRUE(test::waitUntil([&] { return done == 2; }));
  EXPECT_TRUE(failures.isEmpty());
  EXPECT_EQ(tv.handshakes, 1);
  run(c->dispose());

  // A dispose while the handshake waits: the late success is dropped.
  tv.allowedModuli.clear();
  done = 0;
  startDetached(attempt(c.get(), &done, &failures), QStringLiteral("third"));
  ASSERT_TRUE(test::waitUntil([&] { return tv.prompts == 2; }));
  run(c->dispose());
  tv.pressAllow();
  ASSERT_TRUE(test::waitUntil([&] { return done == 1; }));
  EXPECT_EQ(failures, QStringList{"ADB connect cancelled"});
  EXPECT_FALSE(c->connected());
}

TEST_F(TclAdb, CorruptStoredKeyIsReplacedAndApprovalDropped) {
  AdbKeyMap bad{{"n", "abcd"}, {"e", "10001"}, {"d", "not-hex"}, {"p", "0b"}, {"q", "0d"}};
  RemotePairStore::writeAdbKey(item, bad);
  RemotePairStore::writeAdbKeyApproved(item);
  tv.approval = Approval::deny;
  auto c = make();
  EXPECT_NE(failureOf(c->connect()), QStringLiteral("no failure"));
  ASSERT_TRUE(RemotePairStore::readAdbKey(item).has_value());
  EXPECT_NE(RemotePairStore::readAdbKey(item)->value("n"), QStringLiteral("abcd"));
  EXPECT_FALSE(RemotePairStore::readAdbKeyApproved(item));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TclAdbClient: stored key corrupted, generating new identity")));
}

TEST_F(TclAdb, UnstoredRecordStaysInMemory) {
  const int storedId = item.id;
  item.id = -1;
  tv.outputs.insert("getprop ro.serialno", "unknown");
  tv.outputs.insert("getprop ro.boot.serialno", "");
  tv.outputs.insert("settings get secure android_id", "null");
  tv.outputs.insert("cat /sys/class/net/eth0/address", "02:00:00:00:00:00");
  tv.outputs.insert("cat /sys/class/net/wlan0/address", "AA:BB:CC:00:11:22\n");
  auto c = make();
  run(c->connect());
  ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readTvHwId(item).has_value(); }));
  EXPECT_EQ(RemotePairStore::readTvHwId(item), QStringLiteral("mac:aa:bb:cc:00:11:22"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TclAdbClient: _persistKeyPair skipped \u2014 not persisted id=-1")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TclAdbClient: _markKeyApproved in-memory only id=-1")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TclAdbClient: captureHwId id=mac:aa:bb:cc:00:11:22 (in-memory only)")));
  run(DeviceData::getAllDevice());
  const std::optional<DeviceItem> stored = RemoteHubStore::findById(storedId);
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(RemotePairStore::readAdbKey(*stored).has_value());
}

TEST_F(TclAdb, ShellCommandsInIssueOrder) {
  RemotePairStore::writeTvHwId(item, QStringLiteral("ser:abcdef123"));  // no capture reads
  ASSERT_TRUE(run(DeviceData::updateDevice(item.id, item)));
  tv.outputs.insert("dumpsys power", "Display Power: state=ON\n");
  auto c = make();
  EXPECT_EQ(run(c->readPowerOn()), std::nullopt);  // not connected: no traffic
  run(c->connect());
  run(c->sendKey(RemoteKey::info));
  run(c->sendText(QStringLiteral("a &b")));
  run(c->sendText(QStringLiteral("x\"$`\\y\nz'(;)|<>")));
  run(c->launchApp(QStringLiteral("com.netflix.ninja")));
  run(c->launchApp(QStringLiteral("https://example.com/a b")));
  EXPECT_EQ(run(c->readPowerOn()), true);
  EXPECT_EQ(tv.commands,
            (QStringList{"input keyevent 165", "input text \"a%s&b\"", "input text \"x\\\"\\$\\`\\\\y z'(;)|<>\"",
                         "monkey -p \"com.netflix.ninja\" -c android.intent.category.LAUNCHER 1 || monkey -p "
                         "\"com.netflix.ninja\" -c android.intent.category.LEANBACK_LAUNCHER 1",
                         "am start -a android.intent.action.VIEW -d \"https://example.com/a b\"", "dumpsys power"}));
  tv.outputs.insert("dumpsys power", "nothing useful");
  EXPECT_EQ(run(c->readPowerOn()), std::nullopt);
}

TEST_F(TclAdb, HardwareIdPrefersSerialAndKeepsAStoredSerial) {
  RemotePairStore::writeTvHwId(item, QStringLiteral("mac:aa:bb:cc:dd:ee:ff"));
  ASSERT_TRUE(run(DeviceData::updateDevice(item.id, item)));
  tv.outputs.insert("getprop ro.serialno", "unknown");
  tv.outputs.insert("getprop ro.boot.serialno", "TCL65C845X1");
  auto c = make();
  run(c->connect());
  ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readTvHwId(item) == QStringLiteral("ser:tcl65c845x1"); }));
  ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readTvHwId(reload()).has_value(); }));
  EXPECT_EQ(RemotePairStore::readTvHwId(reload()), QStringLiteral("ser:tcl65c845x1"));
  run(c->dispose());
  tv.commands.clear();
  auto again = make();
  run(again->connect());
  run(again->sendKeyCode(3));
  EXPECT_EQ(tv.commands, QStringList{"input keyevent 3"});  // a serial is stored: no reads
}

TEST_F(TclAdb, DaemonWithoutChecksumsIsUnderstood) {
  tv.zeroChecksums = true;
  tv.outputs.insert("dumpsys power", "mWakefulness=Asleep");
  auto c = make();
  run(c->connect());
  EXPECT_EQ(run(c->readPowerOn()), false);
}

TEST_F(TclAdb, CutShellMarksTheClientDisconnected) {
  RemotePairStore::writeTvHwId(item, QStringLiteral("ser:abcdef123"));
  ASSERT_TRUE(run(DeviceData::updateDevice(item.id, item)));
  auto c = make();
  run(c->connect());
  tv.cutShell = true;
  const QString failure = failureOf(c->sendKeyCode(19));
  EXPECT_TRUE(failure.startsWith(QStringLiteral("ADB shell failed: "))) << failure.toStdString();
  EXPECT_FALSE(c->connected());
  EXPECT_EQ(failureOf(c->sendKeyCode(19)), QStringLiteral("TCL ADB not connected"));
  tv.cutShell = false;
  run(c->connect());
  run(c->sendKeyCode(20));
  EXPECT_EQ(tv.commands.last(), QStringLiteral("input keyevent 20"));
}

}  // namespace
}  // namespace tcl_adb_client_test
}  // namespace brelo

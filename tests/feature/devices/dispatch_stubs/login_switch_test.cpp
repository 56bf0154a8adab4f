#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include "common/debug_log.h"
#include "common/login_switch.h"
#include "common/secret_store.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/local_model/sx_login_driver.h"
#include "fakes/http_fake.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

using namespace brelo;

namespace login_switch_test {

namespace login_switch_test {

DeviceItem record(const QString& kxId, const QString& address) {
  DeviceItem item;
  item.id = 42;
  item.kxId = kxId;
  item.ipaddr = address;
  item.tag = "Desk";
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("hunter2-secret");
  return item;
}

// Records what the seams were asked, and in which order.
class DispatchSeams : public ::testing::Test {
 protected:
  void SetUp() override {
    LoginDispatch::setHttpGet([this](QUrl url) -> QCoro::Task<int> {
      events << "get " + url.toString();
      if (getThrows) throw std::runtime_error("Connection refused");
      co_return status;
    });
    LoginDispatch::setRemoteRelease([this](int id) -> QCoro::Task<void> {
      events << QStringLiteral("release %1").arg(id);
      co_return;
    });
    SxLoginDriver::setSxLogin([this](DeviceItem item, SxLoginParams p) -> QCoro::Task<ConnResult> {
      events << "sx " + item.kxId + " " + p.successStatus + " " + (p.base64Encrypt ? "b64" : "plain") + " " +
                    p.statusNameOrPassError;
      co_return sxResult;
    });
  }
  void TearDown() override {
    LoginDispatch::setHttpGet({});
    LoginDispatch::setRemoteRelease({});
    SxLoginDriver::setSxLogin({});
  }
  QStringList events;
  int status = 200;
  bool getThrows = false;
  ConnResult sxResult = ConnResult::success;
};

}  // namespace login_switch_test
using namespace login_switch_test;

TEST(LoginDispatchTable, CoversEveryModelIdOnce) {
  const QStringList expected = {"519", "765", "709", "702", "332", "222", "579", "435", "551", "325", "254",
                                "209", "990", "939", "436", "305", "503", "799", "586", "275", "575", "965",
                                "655", "778", "266", "627", "574", "371", "734", "270", "-2",  "-3",  "-10",
                                "-11", "-12", "-13", "-14", "-16", "-15", "-17", "-18", "-19", "-20"};
  QStringList ids;
  for (const auto& row : loginDispatchTable()) {
    ids << row.modelId;
    if (row.modelId == "709") {
      EXPECT_FALSE(row.make);
      continue;
    }
    ASSERT_TRUE(row.make) << row.modelId.toStdString();
    DriverPtr d = row.make();
    ASSERT_TRUE(d);
    // A driver lists its lockable functions, or says it has none.
    try {
      EXPECT_TRUE(d->userLockableMap().is_object());
    } catch (const DriverHasNoLockableMap&) {
    }
  }
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 43);
  // Ids that share a class build the same class.
  auto make = [&](const char* id) {
    for (const auto& row : loginDispatchTable())
      if (row.modelId == id) return row.make();
    return DriverPtr();
  };
  EXPECT_EQ(typeid(*make("266")), typeid(*make("627")));
  EXPECT_EQ(typeid(*make("-14")), typeid(*make("-16")));
  EXPECT_NE(typeid(*make("-14")), typeid(*make("-17")));
}

TEST_F(DispatchSeams, MarkersNeverReachTheNetwork) {
  for (const char* address : {kDemoAddress, kNoAddress}) {
    for (const char* id : {"519", "10000", "702", "-2"}) {
      const LoginOutcome out = test::run(loginSwitch(record(id, address)));
      EXPECT_EQ(out.result, ConnResult::success) << id;
      EXPECT_FALSE(out.device) << id;
    }
    const LoginOutcome fabric = test::run(loginSwitch(record("266", address)));
    EXPECT_EQ(fabric.result, ConnResult::success);
    auto driver = std::dynamic_pointer_cast<kx266::Device>(fabric.device);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->item.ipaddr, address);
    EXPECT_EQ(test::run(loginGeneric(record("10000", address))), ConnResult::success);
  }
  EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
}

TEST_F(DispatchSeams, MarkersAreComparedExactly) {
  const LoginOutcome out = test::run(loginSwitch(record("10000", QStringLiteral(" ") + kDemoAddress)));
  // Not the marker, and not a usable host either: fails without a request.
  EXPECT_EQ(out.result, ConnResult::failed);
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(DispatchSeams, RemoteKindsReleaseTheirPooledControllerFirst) {
  const LoginOutcome out = test::run(loginSwitch(record("-10", kDemoAddress)));
  EXPECT_EQ(out.result, ConnResult::success);
  EXPECT_FALSE(out.device);
  EXPECT_EQ(events, QStringList{"release 42"});
  events.clear();
  test::run(loginSwitch(record("-13", "127.0.0.1")));
  test::run(loginSwitch(record("-15", "127.0.0.1")));
  EXPECT_TRUE(events.isEmpty());  // the hub and the Dante controller keep theirs
  const LoginOutcome roku = test::run(loginSwitch(record("-10", "127.0.0.1")));
  EXPECT_EQ(roku.result, ConnResult::success);
  ASSERT_TRUE(roku.device);
  EXPECT_EQ(roku.device->item.id, 42);
}

TEST_F(DispatchSeams, Model709NeverBuildsADriver) {
  for (const char* address : {"127.0.0.1", kDemoAddress, ""}) {
    const LoginOutcome out = test::run(loginSwitch(record("709", address)));
    EXPECT_EQ(out.result, ConnResult::success);
    EXPECT_FALSE(out.device);
  }
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(DispatchSeams, GenericLoginNeedsA200AtTheRoot) {
  const std::pair<int, ConnResult> cases[] = {
      {200, ConnResult::success}, {404, ConnResult::failed}, {401, ConnResult::failed}, {302, ConnResult::failed}};
  for (const auto& [code, expected] : cases) {
    status = code;
    events.clear();
    const LoginOutcome out = test::run(loginSwitch(record("10000", "127.0.0.1")));
    EXPECT_EQ(out.result, expected) << code;
    EXPECT_FALSE(out.device);
    EXPECT_EQ(events, QStringList{"get http://127.0.0.1/"});
  }
  getThrows = true;
  DebugLog::clearRecent();
  EXPECT_EQ(test::run(loginSwitch(record("10000", "127.0.0.1"))).result, ConnResult::failed);
  EXPECT_TRUE(DebugLog::contains("Connection refused"));
  EXPECT_TRUE(DebugLog::contains("loginSwitch(10000) loginGeneric"));
}

TEST_F(DispatchSeams, DriverResultComesWithTheDriver) {
  sxResult = ConnResult::nameOrPassError;
  DebugLog::clearRecent();
  const LoginOutcome out = test::run(loginSwitch(record("702", "127.0.0.1")));
  EXPECT_EQ(out.result, ConnResult::nameOrPassError);
  ASSERT_TRUE(out.device);
  EXPECT_EQ(out.device->item.tag, "Desk");
  EXPECT_EQ(events, QStringList{"sx 702 1 b64 0"});
  EXPECT_TRUE(DebugLog::contains("loginSwitch(702) found"));
  EXPECT_FALSE(DebugLog::contains("hunter2"));
}

TEST_F(DispatchSeams, SxFamiliesUseTheirOwnStatuses) {
  const std::pair<const char*, const char*> cases[] = {
      {"702", "sx 702 1 b64 0"}, {"435", "sx 435 1 b64 0"}, {"503", "sx 503 1 b64 0"},
      {"586", "sx 586 1 b64 0"}, {"778", "sx 778 1 b64 0"}, {"799", "sx 799 1 b64 0"},
      {"965", "sx 965 0 b64 6"}, {"222", "sx 222 0 plain 1"}, {"579", "sx 579 0 plain 6"},
  };
  for (const auto& [id, expected] : cases) {
    events.clear();
    test::run(loginSwitch(record(id, "127.0.0.1")));
    EXPECT_EQ(events, QStringList{expected});
  }
}

TEST_F(DispatchSeams, ADriverThatRaisesReachesTheCaller) {
  // The Sx login raising inside a driver's login is not swallowed by the dispatch.
  SxLoginDriver::setSxLogin([](DeviceItem, SxLoginParams) -> QCoro::Task<ConnResult> {
    throw std::runtime_error("driver exploded");
    co_return ConnResult::success;
  });
  auto caller = [](DeviceItem item) -> QCoro::Task<QString> {
    try {
      co_await loginSwitch(item);
    } catch (const std::exception& e) {
      co_return QString::fromUtf8(e.what());
    }
    co_return QString();
  };
  EXPECT_EQ(test::run(caller(record("702", "127.0.0.1"))), "driver exploded");
}

TEST_F(DispatchSeams, PendingFamiliesRefuseToOpen) {
  const LoginOutcome out = test::run(loginSwitch(record("575", "127.0.0.1")));
  EXPECT_EQ(out.result, ConnResult::failed);
  ASSERT_TRUE(out.device);
  EXPECT_TRUE(events.isEmpty());
  // The KX-734 driver carries a command queue from construction.
  for (const auto& row : loginDispatchTable()) {
    if (row.modelId == "734") {
      EXPECT_TRUE(row.make()->commandQueue());
    }
  }
}

// The real path: the shared HTTP service and the Sx login against loopback devices.
class DispatchOnLoopback : public ::testing::Test {
 protected:
  void SetUp() override { SharedHttpService::setBaseTimeout(std::chrono::milliseconds(300)); }
  void TearDown() override { SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout); }
};

TEST_F(DispatchOnLoopback, GenericLoginAnswersByStatus) {
  test::HttpFake ok(QHostAddress("127.0.42.2"));
  ASSERT_TRUE(ok.listen());
  ok.onText("GET", "/", 200, "hello");
  EXPECT_EQ(test::run(loginSwitch(record("10000", "127.0.42.2"))).result, ConnResult::success);
  ASSERT_EQ(ok.requestCount(), 1);
  EXPECT_EQ(ok.requests()[0].path, "/");

  test::HttpFake refusing(QHostAddress("127.0.42.3"));
  ASSERT_TRUE(refusing.listen());
  refusing.onText("GET", "/", 401, "no");
  EXPECT_EQ(test::run(loginSwitch(record("10000", "127.0.42.3"))).result, ConnResult::failed);

  test::HttpFake silent(QHostAddress("127.0.42.4"));
  ASSERT_TRUE(silent.listen());
  silent.on("GET", "/", [](const test::HttpFakeRequest&) {
    test::HttpFakeResponse r;
    r.silent = true;
    return r;
  });
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(test::run(loginSwitch(record("10000", "127.0.42.4"))).result, ConnResult::failed);
  EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(DispatchOnLoopback, SxDriverLogsInWithoutLoggingCredentials) {
  test::HttpFake device(QHostAddress("127.0.42.5"));
  ASSERT_TRUE(device.listen());
  test::SxLoginConfig config;
  config.password = QStringLiteral("hunter2-secret");
  device.enableSxLogin(config);
  DebugLog::clearRecent();
  const LoginOutcome good = test::run(loginSwitch(record("799", "127.0.42.5")));
  EXPECT_EQ(good.result, ConnResult::success);
  ASSERT_TRUE(good.device);
  EXPECT_EQ(good.device->userLockableMap()["presets"]["clearMode"]["name"], "Clear Preset");
  DeviceItem wrong = record("799", "127.0.42.5");
  wrong.password = QStringLiteral("wrong-secret");
  EXPECT_EQ(test::run(loginSwitch(wrong)).result, ConnResult::nameOrPassError);
  for (const QString& line : DebugLog::recent()) {
    EXPECT_FALSE(line.contains("hunter2") || line.contains("wrong-secret") || line.contains("aHVudGVy"))
        << line.toStdString();
  }
}

TEST_F(DispatchSeams, AStoredPasswordThatCannotBeUnsealedIsNeverSent) {
  test::TempAppDirs dirs;
  SecretStore::resetCache();
  SecretStore::resetUnreadable();
  const QString sealed = SecretStore::protect(QStringLiteral("hunter2-secret"));
  // The key file is lost: the record keeps its password sealed.
  ASSERT_TRUE(QFile::remove(QDir(dirs.support()).filePath(SecretStore::kKeyFileName)));
  SecretStore::resetCache();
  ASSERT_EQ(SecretStore::open(sealed).state, SecretState::unreadable);
  // An Sx family (its login seam would record the try), the RSA web login
  // and the switch fabric, each at a loopback address nothing answers on.
  for (const char* id : {"702", "519", "266"}) {
    SCOPED_TRACE(id);
    events.clear();
    DeviceItem item = record(id, "127.0.0.1");
    item.password = sealed;
    const LoginOutcome out = test::run(loginSwitch(item));
    EXPECT_EQ(out.result, ConnResult::nameOrPassError);
    EXPECT_EQ(out.error, QString::fromLatin1(kMsgPasswordUnreadable));
    EXPECT_FALSE(out.device);
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
  }
  // A readable password goes on to the login as before, with no message.
  events.clear();
  const LoginOutcome ok = test::run(loginSwitch(record("702", "127.0.0.1")));
  EXPECT_EQ(ok.result, ConnResult::success);
  EXPECT_TRUE(ok.error.isEmpty());
  EXPECT_EQ(events, QStringList{"sx 702 1 b64 0"});
  SecretStore::resetUnreadable();
  SecretStore::resetCache();
}

}  // namespace login_switch_test

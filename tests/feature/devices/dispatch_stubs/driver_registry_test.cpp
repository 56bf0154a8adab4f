// The driver registry answers every model id as the per-module tables before
// it did: the class the dispatch and the user lock build, whether the
// dispatch builds one at all, the lock editor and the remote kinds.
#include <typeindex>

#include <gtest/gtest.h>

#include <QSet>

#include "common/debug_log.h"
#include "common/login_switch.h"
#include "common/socket_support.h"
#include "common/user_lock.h"
#include "feature/devices/driver_registry.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx204/device.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx275/device.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx332/device.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx435/device.h"
#include "feature/devices/kx436/device.h"
#include "feature/devices/kx503/device.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx575/device.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx702/device.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/remotes/appletv/device.h"
#include "feature/devices/remotes/dante/device.h"
#include "feature/devices/remotes/hub/device.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/roku/device.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/vorrin4716/device.h"
#include "feature/devices/remotes/vorrin857/device.h"
#include "feature/devices/web_shortcut/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace driver_registry_test {

namespace driver_registry_test {

// What each id gave before the registry, read off the dispatch table, the
// user lock's constructor and editor lists and the remote-kind list.
struct Known {
  const char* id;
  std::type_index cls;
  bool dispatchBuilds;  // false: the dispatch answers success without a driver
  bool markerBuilds;    // a driver even for the demo / no-address markers
  bool lockLists;       // the user lock builds it to read its functions
  bool lockEditor;
  bool remote;
};

template <typename T>
std::type_index cls() {
  return std::type_index(typeid(T));
}

const std::vector<Known>& knownModels() {
  static const std::vector<Known> rows = {
      {"519", cls<kx519::Device>(), true, false, true, false, false},
      {"765", cls<kx519::Device>(), true, false, true, false, false},
      {"709", cls<kx709::Device>(), false, false, true, true, false},
      {"702", cls<kx702::Device>(), true, false, true, false, false},
      {"332", cls<kx332::Device>(), true, false, true, false, false},
      {"222", cls<kx222::Device>(), true, false, true, false, false},
      {"579", cls<kx579::Device>(), true, false, true, false, false},
      {"435", cls<kx435::Device>(), true, false, true, false, false},
      {"551", cls<kx551::Device>(), true, false, true, false, false},
      {"325", cls<kx325::Device>(), true, false, true, false, false},
      {"254", cls<kx325::Device>(), true, false, true, false, false},
      {"209", cls<kx990::Device>(), true, false, false, false, false},
      {"990", cls<kx990::Device>(), true, false, true, false, false},
      {"939", cls<kx990::Device>(), true, false, false, false, false},
      {"436", cls<kx436::Device>(), true, false, true, true, false},
      {"305", cls<kx305::Device>(), true, false, true, true, false},
      {"503", cls<kx503::Device>(), true, false, true, false, false},
      {"799", cls<kx799::Device>(), true, false, true, true, false},
      {"586", cls<kx586::Device>(), true, false, true, false, false},
      {"275", cls<kx275::Device>(), true, false, true, false, false},
      {"575", cls<kx575::Device>(), true, false, true, false, false},
      {"965", cls<kx965::Device>(), true, false, true, false, false},
      {"655", cls<kx655::Device>(), true, false, true, false, false},
      {"778", cls<kx778::Device>(), true, false, true, false, false},
      {"266", cls<kx266::Device>(), true, true, false, false, false},
      {"627", cls<kx266::Device>(), true, true, false, false, false},
      {"574", cls<kx371::Device>(), true, false, true, true, false},
      {"371", cls<kx371::Device>(), true, false, true, true, false},
      {"734", cls<kx734::Device>(), true, false, true, true, false},
      {"270", cls<kx270::Device>(), true, false, true, true, false},
      {"-2", cls<kx7::Device>(), true, false, true, true, false},
      {"-3", cls<web_shortcut::Device>(), true, false, false, false, false},
      {"-10", cls<remotes::roku::Device>(), true, false, false, false, true},
      {"-11", cls<remotes::samsung::Device>(), true, false, false, false, true},
      {"-12", cls<remotes::lg::Device>(), true, false, false, false, true},
      {"-13", cls<remotes::hub::Device>(), true, false, false, false, false},
      {"-14", cls<remotes::tcl::Device>(), true, false, false, false, true},
      {"-16", cls<remotes::tcl::Device>(), true, false, false, false, true},
      {"-15", cls<remotes::dante::Device>(), true, false, false, false, false},
      {"-17", cls<remotes::appletv::Device>(), true, false, false, false, true},
      {"-18", cls<kx204::Device>(), true, false, true, true, true},
      {"-19", cls<remotes::vorrin4716::Device>(), true, false, true, true, true},
      {"-20", cls<remotes::vorrin857::Device>(), true, false, true, true, true},
  };
  return rows;
}

const DispatchEntry* entryOf(const std::vector<DispatchEntry>& table, const QString& id) {
  for (const DispatchEntry& e : table)
    if (e.modelId == id) return &e;
  return nullptr;
}

DeviceItem modelRecord(const QString& kxId, const QString& address) {
  DeviceItem item;
  item.id = 7;
  item.kxId = kxId;
  item.ipaddr = address;
  return item;
}

// Uninstalls the registry for one test and puts it back afterwards.
class WithoutRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelRegistry::install(nullptr);
    DebugLog::clearRecent();
    LoginDispatch::setHttpGet([this](QUrl url) -> QCoro::Task<int> {
      events << "get " + url.toString();
      co_return 200;
    });
    LoginDispatch::setRemoteRelease([this](int id) -> QCoro::Task<void> {
      events << QStringLiteral("release %1").arg(id);
      co_return;
    });
  }
  void TearDown() override {
    LoginDispatch::setHttpGet({});
    LoginDispatch::setRemoteRelease({});
    installDriverRegistry();
  }
  QStringList events;
};

}  // namespace driver_registry_test
using namespace driver_registry_test;

TEST(DriverRegistry, EveryKnownIdAnswersAsBefore) {
  const auto& dispatch = loginDispatchTable();
  const auto& lock = deviceConstructors();
  ASSERT_EQ(dispatch.size(), knownModels().size());
  for (const Known& k : knownModels()) {
    SCOPED_TRACE(k.id);
    const QString id = QString::fromLatin1(k.id);
    const DispatchEntry* d = entryOf(dispatch, id);
    ASSERT_TRUE(d);
    EXPECT_EQ(bool(d->make), k.dispatchBuilds);
    if (d->make) {
      EXPECT_EQ(std::type_index(typeid(*d->make())), k.cls);
    }

    const DispatchEntry* l = entryOf(lock, id);
    EXPECT_EQ(l != nullptr, k.lockLists);
    if (l) {
      EXPECT_EQ(std::type_index(typeid(*l->make())), k.cls);
    }
    EXPECT_EQ(isUserLockSupported(modelRecord(id, "127.0.0.1")), k.lockEditor);
    EXPECT_EQ(userLockSupportedIds().contains(id), k.lockEditor);

    EXPECT_EQ(RemoteHubStore::isRemoteKxId(id), k.remote);
    EXPECT_EQ(remoteKindIds().contains(id), k.remote);

    // The markers never reach a device; only the switch fabric gets its driver.
    const LoginOutcome marker = test::run(loginSwitch(modelRecord(id, kDemoAddress)));
    EXPECT_EQ(marker.result, ConnResult::success);
    ASSERT_EQ(marker.device != nullptr, k.markerBuilds);
    if (marker.device) {
      EXPECT_EQ(std::type_index(typeid(*marker.device)), k.cls);
      EXPECT_EQ(marker.device->item.ipaddr, kDemoAddress);
    }
  }
  EXPECT_EQ(lock.size(), 30u);
  EXPECT_EQ(userLockSupportedIds().size(), 12);
  EXPECT_EQ(remoteKindIds(), (QStringList{"-10", "-11", "-12", "-14", "-16", "-17", "-18", "-19", "-20"}));
}

TEST(DriverRegistry, IdsAreUniqueAndEveryRowBuildsADriver) {
  QSet<QString> seen;
  qsizetype count = 0;
  for (const ModelRow& row : driverRegistry().rows()) {
    ASSERT_FALSE(row.modelIds.isEmpty());
    ASSERT_TRUE(row.make) << row.modelIds.join(',').toStdString();
    EXPECT_TRUE(row.make());
    for (const QString& id : row.modelIds) {
      EXPECT_FALSE(seen.contains(id)) << id.toStdString();
      seen.insert(id);
      ++count;
    }
  }
  EXPECT_EQ(count, 43);
  EXPECT_EQ(qsizetype(driverRegistry().dispatchEntries().size()), count);
}

TEST(DriverRegistry, UnknownIdsHaveNoRowAndGetNoDriver) {
  LoginDispatch::setHttpGet([](QUrl) -> QCoro::Task<int> { co_return 404; });
  for (const char* id : {"10000", "", "-1", "7650", " 519", "519 "}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(driverRegistry().find(QString::fromLatin1(id)), nullptr);
    const LoginOutcome out = test::run(loginSwitch(modelRecord(QString::fromLatin1(id), "127.0.0.1")));
    EXPECT_EQ(out.result, ConnResult::failed);
    EXPECT_FALSE(out.device);
    EXPECT_FALSE(isUserLockSupported(modelRecord(QString::fromLatin1(id), "127.0.0.1")));
    EXPECT_FALSE(RemoteHubStore::isRemoteKxId(QString::fromLatin1(id)));
  }
  LoginDispatch::setHttpGet({});
}

TEST(DriverRegistry, ARepeatedIdKeepsItsFirstRow) {
  DebugLog::clearRecent();
  const ModelRegistry twice({
      {{"1", "2"}, [] { return DriverPtr(std::make_shared<kx702::Device>()); }, DispatchDriver::afterLogin,
       UserLockSupport::none, false},
      {{"2"}, [] { return DriverPtr(std::make_shared<kx709::Device>()); }, DispatchDriver::none,
       UserLockSupport::editor, true},
  });
  const ModelRow* row = twice.find("2");
  ASSERT_TRUE(row);
  EXPECT_EQ(row, &twice.rows()[0]);
  EXPECT_EQ(twice.dispatchEntries().size(), 2u);
  EXPECT_TRUE(twice.userLockEntries().empty());
  EXPECT_TRUE(twice.remoteKindIds().isEmpty());
  EXPECT_TRUE(DebugLog::contains("model id 2 is listed twice"));
}

TEST_F(WithoutRegistry, EveryIdIsUnknownAndItIsLogged) {
  // A driver family takes the generic login like an unknown id, and a
  // remote kind keeps its pooled controller.
  for (const char* id : {"702", "-10", "10000"}) {
    events.clear();
    const LoginOutcome out = test::run(loginSwitch(modelRecord(QString::fromLatin1(id), "127.0.0.1")));
    EXPECT_EQ(out.result, ConnResult::success) << id;
    EXPECT_FALSE(out.device) << id;
    EXPECT_EQ(events, QStringList{"get http://127.0.0.1/"}) << id;
  }
  EXPECT_FALSE(test::run(loginSwitch(modelRecord("266", kDemoAddress))).device);
  EXPECT_TRUE(loginDispatchTable().empty());
  EXPECT_TRUE(remoteKindIds().isEmpty());
  EXPECT_TRUE(DebugLog::contains("loginSwitch: no driver registry installed"));
  // Logged once, not per login.
  qsizetype lines = 0;
  for (const QString& line : DebugLog::recent()) lines += line.contains("no driver registry installed");
  EXPECT_EQ(lines, 1);

  const DeviceItem panel = modelRecord("-2", "127.0.0.1");
  EXPECT_FALSE(isUserLockSupported(panel));
  EXPECT_TRUE(fetchDeviceSpecificUserLockableMap(panel).empty());
  EXPECT_TRUE(deviceConstructors().empty());
  EXPECT_FALSE(RemoteHubStore::isRemoteKxId("-10"));

  installDriverRegistry();
  EXPECT_TRUE(RemoteHubStore::isRemoteKxId("-10"));
  EXPECT_TRUE(isUserLockSupported(panel));
}

}  // namespace driver_registry_test

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/user_lock.h"

using namespace brelo;

namespace user_lock_test {

namespace {
DeviceItem lockRecord(const QString& kxId, const Json& data) {
  DeviceItem item;
  item.kxId = kxId;
  item.data = data.is_null() ? QString() : jsonEncode(data);
  return item;
}

Json installer(bool userLock, const Json& lockedFunctions) {
  return Json{{"installer", {{"userLockPassword", "pw"}, {"userLock", userLock}, {"lockedFunctions", lockedFunctions}}}};
}
}  // namespace

TEST(UserLock, SupportedKindsHaveLockableFunctions) {
  for (const auto& row : deviceConstructors()) {
    DeviceItem item;
    item.kxId = row.modelId;
    const Json map = fetchDeviceSpecificUserLockableMap(item);
    EXPECT_EQ(!map.empty(), isUserLockSupported(item)) << row.modelId.toStdString();
    for (auto g = map.begin(); g != map.end(); ++g) {
      for (auto f = g->begin(); f != g->end(); ++f) {
        EXPECT_EQ((*f)["parent"], g.key());
        EXPECT_EQ((*f)["enabled"], false);
        EXPECT_TRUE((*f)["name"].is_string());
      }
    }
  }
  EXPECT_EQ(deviceConstructors().size(), 30u);
  for (const char* absent : {"209", "939", "266", "627", "-3", "-10", "-13", "-17"}) {
    DeviceItem item;
    item.kxId = absent;
    EXPECT_TRUE(fetchDeviceSpecificUserLockableMap(item).empty()) << absent;
  }
  DeviceItem panel;
  panel.kxId = "-2";
  const Json map = fetchDeviceSpecificUserLockableMap(panel);
  EXPECT_EQ(map["layout"]["lockEditToggle"]["name"], "Lock/Edit Toggle");
  EXPECT_EQ(map["deviceProperties"]["httpSessions"]["name"], "HTTP Sessions");
}

TEST(UserLock, ADriverWithoutALockableMapIsLogged) {
  const struct {
    const char* kxId;
    bool logged;
  } cases[] = {{"519", true}, {"655", true}, {"990", true}, {"-2", false}, {"734", false}, {"209", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kxId);
    DebugLog::clearRecent();
    DeviceItem item;
    item.kxId = QString::fromLatin1(c.kxId);
    const Json map = fetchDeviceSpecificUserLockableMap(item);
    EXPECT_EQ(map.empty(), c.logged || !isUserLockSupported(item));
    EXPECT_EQ(DebugLog::contains(QStringLiteral("fetchDeviceSpecificUserLockableMap error: this driver has no userLockableMap")),
              c.logged);
  }
}

TEST(UserLock, Checks) {
  struct Case {
    const char* what;
    const char* kxId;
    Json data;
    const char* key;
    bool allowed;
  } cases[] = {
      {"empty data", "734", Json(), "tag", true},
      {"web link data", "-3", Json{{"webUrl", "http://x"}, {"openMode", "external"}}, "tag", true},
      {"merged entry of a missing group", "734",
       installer(true, Json{{"deviceProperties", {{"tag", {{"name", "Tag"}, {"enabled", false}}}}}}), "portInfo", true},
      {"ticked entry", "734", installer(true, Json{{"ports", {{"portInfo", {{"enabled", true}}}}}}), "portInfo", false},
      {"ticked but lock off", "734", installer(false, Json{{"ports", {{"portInfo", {{"enabled", true}}}}}}),
       "portInfo", true},
      {"misspelt key", "734", installer(true, Json{{"ports", {{"portInfo", {{"enabled", true}}}}}}), "portInf0", true},
      {"lock stored as text", "734",
       Json{{"installer", {{"userLock", "true"}, {"lockedFunctions", {{"ports", {{"portInfo", {{"enabled", true}}}}}}}}}},
       "portInfo", true},
      {"enabled of the wrong kind", "734", installer(true, Json{{"ports", {{"portInfo", {{"enabled", "yes"}}}}}}),
       "portInfo", true},
      {"last group wins", "-2",
       installer(true, Json{{"a", {{"k", {{"enabled", true}}}}}, {"b", {{"k", {{"enabled", false}}}}}}), "k", true},
      {"common key", "519", installer(true, Json{{"deviceProperties", {{"ipaddr", {{"enabled", true}}}}}}), "ipaddr",
       false},
      {"data not a map", "734", Json::array({1, 2}), "portInfo", true},
      {"installer not a map", "734", Json{{"installer", 5}}, "portInfo", true},
  };
  for (const auto& c : cases) EXPECT_EQ(checkUserLock(lockRecord(c.kxId, c.data), c.key), c.allowed) << c.what;
  DeviceItem broken;
  broken.kxId = "734";
  broken.data = "{not json";
  EXPECT_TRUE(checkUserLock(broken, "portInfo"));
}

TEST(UserLock, RefusalLinesShareOneBudget) {
  resetUserLockLogBudget();
  DebugLog::clearRecent();
  const DeviceItem locked = lockRecord("734", installer(true, Json{{"ports", {{"portInfo", {{"enabled", true}}}}}}));
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(checkUserLock(locked, "portInfo"));
  int lines = 0;
  for (const QString& l : DebugLog::recent()) lines += l.contains("checkUserLock: portInfo is locked") ? 1 : 0;
  EXPECT_EQ(lines, 10);
  EXPECT_FALSE(DebugLog::contains("\"pw\""));
  resetUserLockLogBudget();
}

TEST(UserLock, DefaultsAreNotChanged) {
  const Json before = defaultUserLockMap();
  checkUserLock(lockRecord("-2", Json()), "lockEditToggle");
  EXPECT_EQ(defaultUserLockMap(), before);
  EXPECT_EQ(before["installer"]["lockedFunctions"]["deviceProperties"]["loginDetails"]["name"], "Login Details");
  EXPECT_EQ(commonSelectedList(), (QStringList{"tag", "ipaddr", "loginDetails"}));
}

}  // namespace user_lock_test

// Discovered hosts: display texts, the cache form, and the per-model cache in
// the preferences (expiry, bad text, the 24-host limit, merging, drops).
#include <gtest/gtest.h>

#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/store_fixture.h"
#include "feature/devices/remotes/discovery/remote_discovered_host.h"
#include "support/test_support.h"

namespace brelo {
namespace remote_discovered_host_test {

namespace {

using test::run;
using Host = RemoteDiscoveredHost;
using S = RemoteDiscoverySource;

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-12-16T12:00:00.000Z"), Qt::ISODateWithMs);

Host host(const QString& ip, std::optional<QString> name = {}, std::optional<QString> serial = {}) {
  Host h;
  h.kxId = QStringLiteral("-10");
  h.ip = ip;
  h.name = name;
  h.serial = serial;
  return h;
}

QString cacheText(const QList<Json>& entries) {
  Json a = Json::array();
  for (const Json& e : entries) a.push_back(e);
  return jsonEncode(a);
}

TEST(RemoteDiscoveredHost, SubtitleJoinsItsPartsAndNamesTheSearchState) {
  Host h = host(QStringLiteral("192.168.1.50"), QStringLiteral("Lounge"), QStringLiteral(" YN00AB "));
  h.port = 8060;
  h.model = QStringLiteral("Ultra");
  h.existingTag = QStringLiteral("Den Roku");
  h.sources = {S::cached, S::probed};
  h.reachable = true;
  EXPECT_EQ(h.subtitle(), QStringLiteral("192.168.1.50:8060 \u00b7 YN00AB \u00b7 Ultra \u00b7 in app as Den Roku \u00b7 reachable"));
  h.sources = {S::saved, S::cached};
  h.reachable.reset();
  EXPECT_EQ(h.subtitle(), QStringLiteral("192.168.1.50:8060 \u00b7 YN00AB \u00b7 Ultra \u00b7 in app as Den Roku \u00b7 recent"));
  h.reachable = false;
  h.model = h.name;  // a model equal to the name is not repeated
  EXPECT_EQ(h.subtitle(), QStringLiteral("192.168.1.50:8060 \u00b7 YN00AB \u00b7 in app as Den Roku \u00b7 recent \u00b7 not responding"));
}

TEST(RemoteDiscoveredHost, LabelFallsBackFromNameToModelToAddress) {
  struct Row {
    std::optional<QString> name, model;
    const char* label;
  };
  for (const Row& r : {Row{QStringLiteral(" Den "), QStringLiteral("X"), "Den"}, Row{QStringLiteral("  "), QStringLiteral(" X "), "X"},
                       Row{std::nullopt, QStringLiteral(" "), "10.0.0.9"}, Row{std::nullopt, std::nullopt, "10.0.0.9"}}) {
    Host h = host(QStringLiteral("10.0.0.9"), r.name);
    h.model = r.model;
    EXPECT_EQ(h.displayLabel(), QLatin1String(r.label));
  }
  Host h = host(QStringLiteral("10.0.0.9"));
  EXPECT_FALSE(h.isAlreadyAdded());
  h.existingTag = QString();
  EXPECT_FALSE(h.isAlreadyAdded());
  h.existingTag = QStringLiteral("saved");
  EXPECT_TRUE(h.isAlreadyAdded());
  EXPECT_EQ(remoteDiscoverySourceText(S::mvtp), QStringLiteral("RemoteDiscoverySource.mvtp"));
}

TEST(RemoteDiscoveredHost, CopyWithAlwaysReplacesReachableAndOnlyTheGivenFields) {
  Host h = host(QStringLiteral("10.0.0.9"), QStringLiteral("A"));
  h.existingTag = QStringLiteral("tag");
  h.reachable = true;
  h.lastSeen = kNow;
  const Host c = h.copyWith(std::nullopt, {.port = 8001, .model = QStringLiteral("M")});
  EXPECT_FALSE(c.reachable);
  EXPECT_EQ(c.port, 8001);
  EXPECT_EQ(c.model, QStringLiteral("M"));
  EXPECT_EQ(c.name, QStringLiteral("A"));
  EXPECT_EQ(c.existingTag, QStringLiteral("tag"));
  EXPECT_EQ(c.lastSeen, kNow);
}

TEST(RemoteDiscoveredHost, CacheFormKeepsItsKeyOrderAndStampsTheWriteTime) {
  Host h = host(QStringLiteral("10.0.0.9"), QStringLiteral("A"), QStringLiteral("S"));
  h.port = 8060;
  h.model = QStringLiteral("M");
  h.existingTag = QStringLiteral("tag");
  h.reachable = true;
  h.lastSeen = kNow.addDays(-3);
  EXPECT_EQ(jsonEncode(h.toCacheJson(kNow)),
            QStringLiteral(R"({"ip":"10.0.0.9","port":8060,"name":"A","model":"M","serial":"S","lastSeen":"2026-12-16T12:00:00.000Z"})"));
  EXPECT_EQ(jsonEncode(host(QStringLiteral("10.0.0.9")).toCacheJson(kNow)),
            QStringLiteral(R"({"ip":"10.0.0.9","lastSeen":"2026-12-16T12:00:00.000Z"})"));
  const Host back = Host::fromCacheJson(h.toCacheJson(kNow), QStringLiteral("-11"));
  EXPECT_EQ(back.kxId, QStringLiteral("-11"));
  EXPECT_EQ(back.sources, RemoteDiscoverySources{S::cached});
  EXPECT_EQ(back.lastSeen, kNow);
  EXPECT_FALSE(back.existingTag);
  EXPECT_FALSE(back.reachable);
  EXPECT_THROW(Host::fromCacheJson(Json{{"ip", "10.0.0.9"}, {"name", 5}}, "-10"), std::runtime_error);
}

TEST(RemoteDiscoveryCache, MergeKeyNamesADecoderByItsChannel) {
  Host d = host(QStringLiteral("192.168.0.200"), std::nullopt, QStringLiteral(" AA:BB:CC:DD:EE:0F "));
  EXPECT_EQ(RemoteDiscoveryCache::mergeKey("-18", d), QStringLiteral("ch:aa-bb-cc-dd-ee-0f-00-00"));
  EXPECT_EQ(RemoteDiscoveryCache::mergeKey("-10", d), QStringLiteral("ip:192.168.0.200"));
  d.serial = QStringLiteral("  ");
  EXPECT_EQ(RemoteDiscoveryCache::mergeKey("-18", d), QStringLiteral("ip:192.168.0.200"));
}

TEST(RemoteDiscoveryCache, LoadKeepsAddressedHostsOfTheLastThirtyDays) {
  const QString exactly30 = kNow.addSecs(-remote_discovery::kCacheMaxAgeSeconds).toString(Qt::ISODateWithMs);
  const QString older = kNow.addSecs(-remote_discovery::kCacheMaxAgeSeconds).addMSecs(-1).toString(Qt::ISODateWithMs);
  const QString text = cacheText({
      Json{{"ip", "10.0.0.1"}, {"lastSeen", exactly30}},
      Json{{"ip", "10.0.0.2"}, {"lastSeen", older}},
      Json{{"ip", "10.0.0.3"}},
      Json{{"ip", "10.0.0.4"}, {"lastSeen", "yesterday"}},
      Json{{"ip", "10.0.0.256"}},
      Json{{"ip", "roku.local"}},
      Json{{"name", "no address"}},
      Json("not an object"),
      Json{{"ip", "10.0.0.5"}, {"lastSeen", "2026-12-16T13:00:00+01:00"}},
  });
  QStringList ips;
  for (const Host& h : RemoteDiscoveryCache::parse(text, "-10", kNow)) ips << h.ip;
  EXPECT_EQ(ips, (QStringList{"10.0.0.1", "10.0.0.3", "10.0.0.4", "10.0.0.5"}));
  EXPECT_EQ(RemoteDiscoveryCache::parse(text, "-10", kNow).last().lastSeen, kNow);
}

TEST(RemoteDiscoveryCache, BadTextOrAFieldOfTheWrongTypeGivesNoHosts) {
  for (const char* bad : {"", "  ", "not json", "{\"ip\":\"10.0.0.1\"}", "42", "[1,2", "null"})
    EXPECT_TRUE(RemoteDiscoveryCache::parse(QString::fromLatin1(bad), "-10", kNow).isEmpty()) << bad;
  // One entry with a field of the wrong type spoils the whole model's text,
  // wherever it stands among good entries.
  const Json good1{{"ip", "10.0.0.1"}, {"name", "Den"}};
  const Json good2{{"ip", "10.0.0.2"}, {"port", 8060}};
  const QList<Json> spoilers = {Json{{"ip", "10.0.0.3"}, {"port", "8060"}}, Json{{"ip", "10.0.0.3"}, {"port", 80.5}},
                                Json{{"ip", 7}}, Json{{"ip", "10.0.0.3"}, {"name", 12}},
                                Json{{"ip", "10.0.0.3"}, {"model", true}}, Json{{"ip", "10.0.0.3"}, {"serial", Json::array()}}};
  for (const Json& spoiler : spoilers) {
    for (const QList<Json>& order : {QList<Json>{spoiler, good1, good2}, QList<Json>{good1, good2, spoiler}})
      EXPECT_TRUE(RemoteDiscoveryCache::parse(cacheText(order), "-10", kNow).isEmpty()) << spoiler.dump();
  }
  // A "lastSeen" that is no text only reads as absent.
  EXPECT_EQ(RemoteDiscoveryCache::parse(cacheText({good1, Json{{"ip", "10.0.0.4"}, {"lastSeen", 5}}}), "-10", kNow).size(), 2);
}

TEST(RemoteDiscoveryCache, RememberOverASpoiledTextKeepsOnlyTheNewHosts) {
  const QString spoiled =
      cacheText({Json{{"ip", "10.0.0.1"}, {"name", "Den"}}, Json{{"ip", "10.0.0.2"}, {"port", "8060"}}});
  const QList<Host> back = RemoteDiscoveryCache::parse(
      RemoteDiscoveryCache::merged(spoiled, "-10", {host(QStringLiteral("10.0.0.9"), QStringLiteral("Lounge"))}, {}, kNow),
      "-10", kNow);
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back[0].ip, QStringLiteral("10.0.0.9"));
}

TEST(RemoteDiscoveryCache, RememberKeepsTwentyFourNamedFirstThenBySerialAndAddress) {
  QList<Host> found;
  for (int i = 0; i < 30; ++i) {
    Host h = host(QStringLiteral("10.0.1.%1").arg(i));
    if (i % 3 == 0) h.name = QStringLiteral("TV %1").arg(i);
    found << h;
  }
  found[4].serial = QStringLiteral("A");
  found[5].serial = QStringLiteral("B");
  const Json out = jsonParseStrict(RemoteDiscoveryCache::merged({}, "-10", found, {}, kNow).toStdString());
  ASSERT_EQ(out.size(), 24u);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(out[i].contains("name")) << i;
  // Named hosts by address text ("10.0.1.0" < "10.0.1.12" < "10.0.1.15" < "10.0.1.18" < "10.0.1.21" ...).
  EXPECT_EQ(out[0]["ip"], "10.0.1.0");
  EXPECT_EQ(out[1]["ip"], "10.0.1.12");
  // Then the unnamed ones without a serial, then the serials in order.
  EXPECT_EQ(out[10]["ip"], "10.0.1.1");
  for (const Json& e : out) EXPECT_EQ(e["lastSeen"], "2026-12-16T12:00:00.000Z");
}

TEST(RemoteDiscoveryCache, RememberFillsAbsentFieldsFromTheCachedEntry) {
  Host old = host(QStringLiteral("10.0.0.1"), QStringLiteral("Old"), QStringLiteral("S1"));
  old.model = QStringLiteral("Ultra");
  old.port = 8060;
  const QString stored = RemoteDiscoveryCache::merged({}, "-10", {old}, {}, kNow);
  Host again = host(QStringLiteral("10.0.0.1"), QStringLiteral("New"));
  const QList<Host> back =
      RemoteDiscoveryCache::parse(RemoteDiscoveryCache::merged(stored, "-10", {again}, {}, kNow), "-10", kNow);
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back[0].name, QStringLiteral("New"));
  EXPECT_EQ(back[0].model, QStringLiteral("Ultra"));
  EXPECT_EQ(back[0].serial, QStringLiteral("S1"));
  EXPECT_EQ(back[0].port, 8060);
  // Dropped first, then added fresh: nothing of the old entry survives.
  const QList<Host> dropped = RemoteDiscoveryCache::parse(
      RemoteDiscoveryCache::merged(stored, "-10", {host(QStringLiteral("10.0.0.1"))}, {"10.0.0.1"}, kNow), "-10", kNow);
  ASSERT_EQ(dropped.size(), 1);
  EXPECT_FALSE(dropped[0].name);
  EXPECT_FALSE(dropped[0].model);
  EXPECT_FALSE(dropped[0].port);
  // Addresses that are not dotted IPv4 never reach the cache.
  EXPECT_EQ(RemoteDiscoveryCache::merged({}, "-10", {host(QString()), host(QStringLiteral("tv.local"))}, {}, kNow),
            QStringLiteral("[]"));
}

TEST(RemoteDiscoveryCache, ADecoderAtANewAddressReplacesItsEntry) {
  const QString stored =
      RemoteDiscoveryCache::merged({}, "-18", {host(QStringLiteral("192.168.0.200"), {}, QStringLiteral("AA:BB:CC:DD:EE:FF"))}, {}, kNow);
  const QList<Host> back = RemoteDiscoveryCache::parse(
      RemoteDiscoveryCache::merged(stored, "-18", {host(QStringLiteral("10.0.0.40"), {}, QStringLiteral("aabbccddeeff"))}, {}, kNow),
      "-18", kNow);
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back[0].ip, QStringLiteral("10.0.0.40"));
}

using RemoteDiscoveryCacheStore = test::StoreTest;

TEST_F(RemoteDiscoveryCacheStore, RememberWritesThePreferenceAndLoadReadsItBack) {
  open();
  Host a = host(QStringLiteral("10.0.0.1"), QStringLiteral("Den"));
  a.reachable = true;
  a.sources = {S::ssdp, S::probed};
  Host b = host(QStringLiteral("10.0.0.2"));
  // Two remembers started together run one after the other.
  run([](Host a, Host b) -> QCoro::Task<void> {
    auto first = RemoteDiscoveryCache::remember("-10", {a});
    auto second = RemoteDiscoveryCache::remember("-10", {b});
    co_await std::move(first);
    co_await std::move(second);
  }(a, b));
  const QList<Host> loaded = run(RemoteDiscoveryCache::load("-10"));
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].name, QStringLiteral("Den"));
  EXPECT_EQ(loaded[0].sources, RemoteDiscoverySources{S::cached});
  EXPECT_FALSE(loaded[0].reachable);
  EXPECT_TRUE(loaded[0].lastSeen);
  EXPECT_TRUE(AppData::getNow(QStringLiteral("remote_discovery_cache_-10")));
  EXPECT_TRUE(run(RemoteDiscoveryCache::load("-11")).isEmpty());
}

}  // namespace
}  // namespace remote_discovered_host_test
}  // namespace brelo

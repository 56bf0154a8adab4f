#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/app_data.h"
#include "data/box_value_codec.h"
#include "data/product_data.h"
#include "store_fixture.h"

namespace brelo::test {
namespace device_store_test {

namespace {

using Store = StoreTest;

TEST_F(Store, NewIdsFollowTheLargestKey) {
  open();
  DeviceItem a = record("a");
  ASSERT_TRUE(run(DeviceData::insertDevice(a)));
  EXPECT_EQ(a.id, 0);
  QList<DeviceItem> batch{record("b", 0, 1), record("c", 0, 5)};
  batch = run(DeviceData::insertDevices(batch));
  ASSERT_EQ(batch.size(), 2);
  DeviceItem d = record("d");
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  EXPECT_EQ(d.id, 6);
  EXPECT_EQ(ids(), (QList<int>{0, 1, 5, 6}));
}

TEST_F(Store, InsertMovesATakenListOrderToTheEnd) {
  open();
  run(AppData::set("listorder_densified_v1", "true"));
  QList<DeviceItem> batch{record("a", 0), record("b", 1), record("c", 4)};
  run(DeviceData::insertDevices(batch));
  DeviceItem d = record("d", 1);
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  EXPECT_EQ(d.listorder, 5);
  // Within one batch later items avoid earlier ones too.
  QList<DeviceItem> more{record("e", 7), record("f", 7)};
  more = run(DeviceData::insertDevices(more));
  EXPECT_EQ(more[0].listorder, 7);
  EXPECT_EQ(more[1].listorder, 8);
}

TEST_F(Store, UpdateWithoutIdStoresUnderANewId) {
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  DeviceItem b = record("b");
  ASSERT_TRUE(run(DeviceData::updateDevice(-1, b)));
  EXPECT_EQ(b.id, 1);
  const auto stored = DeviceData::devicesBox()->get(qint64(1));
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["id"], 1);
}

TEST_F(Store, UpdateWithoutRefreshPatchesMemoryOnly) {
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  const int version = DeviceData::deviceListVersion().value();
  // A record the box holds but the list does not show yet (a reload is due)
  // joins the list.
  DeviceData::devicesBox()->put(qint64(42), record("stored", 3, 42).toMap());
  DeviceItem ghost = record("ghost", 3, 42);
  ASSERT_TRUE(run(DeviceData::updateDevice(42, ghost, false)));
  EXPECT_EQ(ids(), (QList<int>{0, 42}));
  // One the box does not hold is refused, in memory too.
  DeviceItem stray = record("stray", 4, 43);
  EXPECT_FALSE(run(DeviceData::updateDevice(43, stray, false)));
  EXPECT_EQ(ids(), (QList<int>{0, 42}));
  EXPECT_FALSE(DeviceData::devicesBox()->get(qint64(43)).has_value());
  a.layoutData = "{\"pages\":[]}";
  a.tag = "renamed";
  ASSERT_TRUE(run(DeviceData::updateDevice(a.id, a, false)));
  EXPECT_EQ(DeviceData::allDevices()[0].layoutData, a.layoutData);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, "a") << "other fields wait for the next reload";
  EXPECT_EQ(DeviceData::deviceListVersion().value(), version);
  run(DeviceData::getAllDevice());
  EXPECT_EQ(DeviceData::allDevices()[0].tag, "renamed");
}

TEST_F(Store, UpdateKeepsTheStoredOrderOnACollisionAtZero) {
  open();
  run(AppData::set("listorder_densified_v1", "true"));
  QList<DeviceItem> batch{record("a", 0), record("b", 3)};
  batch = run(DeviceData::insertDevices(batch));
  DeviceItem copy = DeviceData::allDevices()[1];
  copy.listorder = 0;
  ASSERT_TRUE(run(DeviceData::updateDevice(copy.id, copy)));
  EXPECT_EQ(copy.listorder, 3);
}

TEST_F(Store, UnreadableRowsAreSkippedAndKept) {
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  DebugLog::clearRecent();
  Json noTag = a.toMap();
  noTag.erase("tag");
  noTag["id"] = 3;
  // The raw map is stored as given; the reload that follows still reads the box.
  DeviceData::devicesBox()->put(qint64(3), record("three", 0, 3).toMap());
  ASSERT_TRUE(run(DeviceData::updateDeviceFromMap(3, noTag)));
  DeviceData::devicesBox()->put(qint64(4), Json("not a map"));
  Json wrongKind = a.toMap();
  wrongKind["id"] = 5;
  wrongKind["listorder"] = "first";
  DeviceData::devicesBox()->put(qint64(5), wrongKind);
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  EXPECT_EQ(ids(), (QList<int>{0}));
  EXPECT_TRUE(DebugLog::contains("Error parsing device item: "));
  EXPECT_EQ(DeviceData::devicesBox()->count(), 4) << "unreadable rows stay stored";
  // A later reload skips them again, and a new record still gets a fresh id.
  DeviceItem b = record("b");
  ASSERT_TRUE(run(DeviceData::insertDevice(b)));
  EXPECT_EQ(b.id, 6);
}

TEST_F(Store, PasswordsAreProtectedAtRest) {
  open();
  DeviceItem a = record("a");
  a.password = QString("hunter2-unique");
  run(DeviceData::insertDevice(a));
  const auto stored = DeviceData::devicesBox()->get(qint64(a.id));
  ASSERT_TRUE(stored);
  const QString raw = jsonString((*stored)["password"]);
  EXPECT_TRUE(SecretStore::isProtected(raw));
  DeviceData::close();
  QFile f(BoxStore::dataFilePath(DeviceData::kDevicesBox));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("hunter2-unique"));
  f.close();
  DeviceData::resetForTests();
  open();
  run(DeviceData::getAllDevice());
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].password, QString("hunter2-unique"));
  // A value written before protection existed still reads as plain text.
  Json legacy = a.toMap();
  legacy["id"] = 9;
  legacy["password"] = "plain";
  DeviceData::devicesBox()->put(qint64(9), legacy);
  run(DeviceData::getAllDevice());
  EXPECT_EQ(DeviceData::allDevices().back().password, QString("plain"));
  // Raw map writes are protected too; list-order writes keep the protected value.
  Json raw2 = a.toMap();
  raw2["id"] = 10;
  raw2["password"] = "from-map";
  DeviceData::devicesBox()->put(qint64(10), legacy);
  ASSERT_TRUE(run(DeviceData::updateDeviceFromMap(10, raw2)));
  EXPECT_TRUE(SecretStore::isProtected(jsonString((*DeviceData::devicesBox()->get(qint64(10)))["password"])));
  DeviceData::updateListOrder(DeviceData::allDevices());
  run(DeviceData::getAllDevice());
  EXPECT_EQ(DeviceData::allDevices().back().password, QString("from-map"));
}

TEST_F(Store, ListOrderWritesChangeOnlyTheOrderOfEachStoredValue) {
  open();
  const auto box = DeviceData::devicesBox();
  auto storedBytes = [&] {
    std::map<qint64, std::string> out;
    box->forEachStoredValue([&](const BoxKey& key, const std::uint8_t* data, size_t size, const QString&) {
      out[std::get<qint64>(key)] = std::string(reinterpret_cast<const char*>(data), size);
    });
    return out;
  };
  auto bytesOf = [](std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(char(c));
    return s;
  };
  // Enough records for the one-read path: most as written, with members this
  // build does not know; one in a form the codec reads but never writes (a
  // key twice, a number in a longer form); one unreadable.
  QList<DeviceItem> records;
  std::vector<std::pair<BoxKey, std::string>> raw;
  for (int i = 0; i < 20; ++i) {
    DeviceItem d = record(QString("d%1").arg(i), i, i);
    Json m = d.toMap();
    if (i % 2) m["fromANewerBuild"] = Json::parse(R"({"x":[1,2.5,null]})");
    if (i == 3) m.erase(DeviceKeys::kListorder);
    raw.emplace_back(qint64(i), box_codec::encode(m));
    records.push_back(d);
  }
  raw[18].second = bytesOf({0xA3, 0x63, 't', 'a', 'g', 0x61, 'a', 0x63, 't', 'a', 'g', 0x61, 'b', 0x69, 'l', 'i', 's', 't',
                            'o', 'r', 'd', 'e', 'r', 0x18, 0x02});
  raw[19].second = raw[17].second.substr(0, 10);
  box->putAllEncoded(raw);
  const std::map<qint64, std::string> before = storedBytes();
  for (DeviceItem& d : records) d.listorder = 100 + 19 - d.listorder;
  DeviceData::updateListOrder(records);
  const std::map<qint64, std::string> after = storedBytes();
  ASSERT_EQ(after.size(), size_t(20));
  for (int i = 0; i < 19; ++i) {
    const std::string& was = before.at(i);
    Json expected = box_codec::decode(reinterpret_cast<const std::uint8_t*>(was.data()), was.size());
    expected[DeviceKeys::kListorder] = 100 + 19 - i;
    EXPECT_EQ(after.at(i), box_codec::encode(expected)) << i;
  }
  const std::string& replaced = after.at(19);
  const Json back = box_codec::decode(reinterpret_cast<const std::uint8_t*>(replaced.data()), replaced.size());
  EXPECT_EQ(back["tag"], "d19") << "an unreadable value is replaced by the record";
  EXPECT_EQ(back[DeviceKeys::kListorder], 100);
  // A failed write leaves every stored value as it was and is raised.
  for (DeviceItem& d : records) d.listorder += 1000;
  box->failAfterWrites(5);
  EXPECT_THROW(DeviceData::updateListOrder(records), BoxError);
  EXPECT_EQ(storedBytes(), after);
}

TEST_F(Store, DamagedFileIsQuarantinedAndWithoutANewBoxTheStoreRunsInMemory) {
  BoxStore::init(AppPaths::documentsDir());
  {
    QFile f(BoxStore::dataFilePath(DeviceData::kDevicesBox));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
  }
  // Not even a new, empty box can be created in its place.
  BoxStore::setOpenFailure(DeviceData::kDevicesBox, "disk full");
  DebugLog::clearRecent();
  open();
  EXPECT_TRUE(DeviceData::storageFallbackMode().value());
  const QStringList files = QDir(AppPaths::documentsDir()).entryList(QDir::Files);
  EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const QString& n) {
    return n.startsWith("devices.sqlite.corrupt-");
  })) << files.join(", ").toStdString();
  EXPECT_FALSE(files.contains("devices.sqlite"));
  EXPECT_TRUE(DebugLog::contains("Quarantined "));
  EXPECT_TRUE(DebugLog::contains("the damaged box files were quarantined"));
  // Fallback: nothing is stored, preferences read as absent.
  DeviceItem a = record("a");
  EXPECT_FALSE(run(DeviceData::insertDevice(a)));
  EXPECT_FALSE(run(DeviceData::getAllDevice()));
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
  EXPECT_TRUE(run(DeviceData::insertDevices({record("b")})).isEmpty());
  EXPECT_FALSE(run(DeviceData::updateDevice(0, a)));
  EXPECT_FALSE(run(DeviceData::deleteDevice(0)));
  run(AppData::set("k", "v"));
  EXPECT_FALSE(run(AppData::get("k")).has_value());
  EXPECT_THROW(DeviceData::updateListOrder({record("x", 0, 1)}), std::logic_error);
}

TEST_F(Store, BoxesLockedByAnotherProcessAreLeftInPlace) {
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  DeviceData::resetForTests();
  // Another holder of the lock (a second instance, a sync client).
  const QByteArray lock = BoxStore::lockFilePath(DeviceData::kDevicesBox).toLocal8Bit();
  const int fd = ::open(lock.constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  DeviceData::setRetryDelays({5, 10, 20});
  DebugLog::clearRecent();
  QElapsedTimer t;
  t.start();
  open();
  EXPECT_GE(t.elapsed(), 35);
  ::close(fd);
  EXPECT_TRUE(DeviceData::storageFallbackMode().value());
  EXPECT_TRUE(DebugLog::contains("attempt 4 of 4"));
  EXPECT_TRUE(DebugLog::contains("still locked by another process"));
  EXPECT_TRUE(QFile::exists(BoxStore::dataFilePath(DeviceData::kDevicesBox)));
  const QStringList files = QDir(AppPaths::documentsDir()).entryList(QDir::Files);
  for (const QString& f : files) EXPECT_FALSE(f.contains(".corrupt-")) << f.toStdString();
}

TEST_F(Store, OpenRetriesThenSucceedsAndHealthChecksAnOpenStore) {
  BoxStore::setOpenFailure(DeviceData::kDevicesBox, "busy");
  DeviceData::setRetryDelays({0, 0, 0});
  int attempts = 0;
  DebugLog::setObserver([&](const QString& line) {
    if (line.contains("opening the device store failed")) {
      if (++attempts == 2) BoxStore::setOpenFailure(DeviceData::kDevicesBox, QString());
    }
  });
  open();
  DebugLog::setObserver(nullptr);
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(DeviceData::storageFallbackMode().value());
  ASSERT_TRUE(DeviceData::devicesBox());
  // Already open: only the health check runs and the handle is kept.
  auto before = DeviceData::devicesBox();
  open();
  EXPECT_EQ(DeviceData::devicesBox(), before);
}

TEST_F(Store, DeleteReloadsAndKeepsTheHighestIdGivenOut) {
  open();
  QList<DeviceItem> batch{record("a"), record("b"), record("c")};
  run(DeviceData::insertDevices(batch));
  ASSERT_TRUE(run(DeviceData::deleteDevice(2)));
  EXPECT_EQ(ids(), (QList<int>{0, 1}));
  DeviceItem d = record("d");
  run(DeviceData::insertDevice(d));
  EXPECT_EQ(d.id, 3) << "buttons and preferences may still name id 2";
}

// A page's save that lands after its device was deleted: the device stays
// deleted, and the device added next never takes its id.
TEST_F(Store, ALateSaveOfADeletedDeviceIsRefusedAndItsIdIsNotGivenAgain) {
  open();
  QList<DeviceItem> batch{record("a"), record("b"), record("c")};
  batch = run(DeviceData::insertDevices(batch));
  DeviceItem late = batch[2];
  late.layoutData = "{\"pages\":[]}";
  ASSERT_TRUE(run(DeviceData::deleteDevice(late.id)));
  DebugLog::clearRecent();
  struct Save {
    const char* what;
    std::function<bool()> save;
  };
  const std::vector<Save> saves{
      {"update", [&] { DeviceItem copy = late; return run(DeviceData::updateDevice(copy.id, copy)); }},
      {"update in memory", [&] { DeviceItem copy = late; return run(DeviceData::updateDevice(copy.id, copy, false)); }},
      {"update from a map", [&] { return run(DeviceData::updateDeviceFromMap(late.id, late.toMap())); }},
  };
  for (const Save& s : saves) {
    SCOPED_TRACE(s.what);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(ids(), (QList<int>{0, 1}));
    EXPECT_FALSE(DeviceData::devicesBox()->get(qint64(late.id)).has_value());
  }
  EXPECT_TRUE(DebugLog::contains("the store holds no such device"));
  // The next device gets a new id, and the late save cannot overwrite it.
  DeviceItem d = record("d");
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  EXPECT_EQ(d.id, 3);
  for (const Save& s : saves) EXPECT_FALSE(s.save()) << s.what;
  ASSERT_EQ(ids(), (QList<int>{0, 1, 3}));
  EXPECT_EQ(DeviceData::allDevices()[2].tag, "d");
  // An id never stored is refused the same way; -1 still adds.
  DeviceItem stray = record("stray", 0, 7);
  EXPECT_FALSE(run(DeviceData::updateDevice(7, stray)));
  DeviceItem added = record("added");
  ASSERT_TRUE(run(DeviceData::updateDevice(-1, added)));
  EXPECT_EQ(added.id, 4);
}

TEST_F(Store, TheHighestIdGivenOutOutlivesARestartAndAReplace) {
  open();
  QList<DeviceItem> batch{record("a"), record("b"), record("c"), record("d")};
  batch = run(DeviceData::insertDevices(batch));
  ASSERT_TRUE(run(DeviceData::deleteDevice(3)));
  DeviceData::resetForTests();
  open();
  run(DeviceData::getAllDevice());
  DeviceItem e = record("e");
  ASSERT_TRUE(run(DeviceData::insertDevice(e)));
  EXPECT_EQ(e.id, 4);
  // A replace-all leaves ids 0 and 1; 2 and 4 were given out all the same.
  Json rows = Json::array({record("x", 0, 0).toMap(), record("y", 1, 1).toMap()});
  ASSERT_TRUE(run(DeviceData::applySyncedConfig(rows)));
  EXPECT_EQ(ids(), (QList<int>{0, 1}));
  QList<DeviceItem> more{record("f"), record("g")};
  more = run(DeviceData::insertDevices(more));
  ASSERT_EQ(more.size(), 2);
  EXPECT_EQ(more[0].id, 5);
  EXPECT_EQ(more[1].id, 6);
}

TEST_F(Store, AStoreWithoutTheMarkStartsFromItsLargestId) {
  // Records that an older build wrote: nothing but the records themselves.
  open();
  std::vector<std::pair<BoxKey, Json>> rows{{qint64(2), record("a", 0, 2).toMap()}, {qint64(9), record("b", 1, 9).toMap()}};
  DeviceData::devicesBox()->putAll(rows);
  DeviceData::resetForTests();
  open();
  run(DeviceData::getAllDevice());
  DeviceItem c = record("c");
  ASSERT_TRUE(run(DeviceData::insertDevice(c)));
  EXPECT_EQ(c.id, 10);
  EXPECT_EQ(ids(), (QList<int>{2, 9, 10}));
}

TEST_F(Store, DeletingAHubMemberRemovesItFromTheHub) {
  open();
  DeviceItem remote = record("tv");
  remote.kxId = "-10";
  DeviceItem hub = record("hub");
  hub.kxId = "-13";
  QList<DeviceItem> batch{remote, hub};
  batch = run(DeviceData::insertDevices(batch));
  DeviceItem storedHub = batch[1];
  storedHub.data = QString("{\"memberIds\":[%1,99],\"name\":\"x\"}").arg(batch[0].id);
  run(DeviceData::updateDevice(storedHub.id, storedHub));
  ASSERT_TRUE(run(DeviceData::deleteDevice(batch[0].id)));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].data, "{\"memberIds\":[99],\"name\":\"x\"}");
}

// --- list order repair at reload ---

TEST_F(Store, FirstReloadRenumbersOnceAndSetsTheFlag) {
  open();
  std::vector<std::pair<BoxKey, Json>> rows;
  for (int id : {2, 4, 7}) rows.emplace_back(qint64(id), record("r", 0, id).toMap());
  DeviceData::devicesBox()->putAll(rows);
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  EXPECT_EQ(ids(), (QList<int>{2, 4, 7}));
  EXPECT_EQ(orders(), (QList<int>{0, 1, 2}));
  EXPECT_EQ((*DeviceData::devicesBox()->get(qint64(7)))["listorder"], 2);
  EXPECT_EQ(run(AppData::get("listorder_densified_v1")), QString("true"));
}

TEST_F(Store, AfterTheFlagOnlyDuplicatesAreRepaired) {
  open();
  run(AppData::set("listorder_densified_v1", "true"));
  std::vector<std::pair<BoxKey, Json>> rows{{qint64(1), record("a", 0, 1).toMap()},
                                            {qint64(8), record("b", 2, 8).toMap()},
                                            {qint64(3), record("c", 5, 3).toMap()}};
  DeviceData::devicesBox()->putAll(rows);
  run(DeviceData::getAllDevice());
  EXPECT_EQ(orders(), (QList<int>{0, 5, 2})) << "gaps stay (key order 1, 3, 8)";
  DeviceData::devicesBox()->put(qint64(3), record("c", 2, 3).toMap());
  run(DeviceData::getAllDevice());
  EXPECT_EQ(ids(), (QList<int>{1, 3, 8}));
  EXPECT_EQ(orders(), (QList<int>{0, 1, 2}));
}

TEST_F(Store, ManualOrderNumbersVisibleThenHiddenHubMembers) {
  open();
  run(AppData::set("listorder_densified_v1", "true"));
  DeviceItem a = record("A", 0), b = record("B", 1), c = record("C", 2), d = record("D", 3), hub = record("Hub", 4);
  b.kxId = "-10";
  hub.kxId = "-13";
  QList<DeviceItem> batch{a, b, c, d, hub};
  batch = run(DeviceData::insertDevices(batch));
  DeviceItem storedHub = batch[4];
  storedHub.data = QString("{\"memberIds\":[%1]}").arg(batch[1].id);
  run(DeviceData::updateDevice(storedHub.id, storedHub));
  // The home list shows D, A, C, Hub (B lives inside the hub); 77 is unknown.
  DeviceItem ghost = record("ghost", 0, 77);
  run(DeviceData::applyManualHomeOrder({batch[3], batch[0], ghost, batch[2], storedHub}));
  QStringList order;
  for (const DeviceItem& r : DeviceData::allDevices()) order << r.tag + ":" + QString::number(r.listorder);
  EXPECT_EQ(order, (QStringList{"D:0", "A:1", "C:2", "Hub:3", "B:4"}));
  run(DeviceData::getAllDevice());
  DeviceData::sortAllDevicesByListOrder();
  EXPECT_EQ(DeviceData::allDevices()[0].tag, "D") << "written to the box";
}

TEST_F(Store, ConcurrentReloadsShareOneLoad) {
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  int versionBefore = DeviceData::deviceListVersion().value();
  auto t1 = DeviceData::getAllDevice();
  auto t2 = DeviceData::getAllDevice();
  EXPECT_TRUE(run(std::move(t1)));
  EXPECT_TRUE(run(std::move(t2)));
  EXPECT_EQ(DeviceData::deviceListVersion().value(), versionBefore + 1);
}

// A waiter belongs to the load it joined: when a fresh load starts while that
// one still runs (the store was reset under it), both finish and the waiter
// resumes once, with its own load's outcome.
TEST_F(Store, AWaiterResumesOnceWhenAnotherLoadFinishesFirst) {
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  auto first = DeviceData::getAllDevice();
  auto waiter = DeviceData::getAllDevice();
  DeviceData::resetForTests();
  auto second = DeviceData::getAllDevice();
  EXPECT_FALSE(run(std::move(second))) << "the reset store is closed";
  EXPECT_FALSE(run(std::move(first)));
  EXPECT_FALSE(run(std::move(waiter)));
  open();
  EXPECT_TRUE(run(DeviceData::getAllDevice()));
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
}

// --- catalogue check ---

QList<ProductItem> catalogue(std::initializer_list<std::tuple<int, const char*, const char*, const char*>> entries) {
  QList<ProductItem> out;
  for (auto [id, kx, alt, name] : entries) {
    ProductItem p;
    p.id = id;
    p.kxId = kx;
    p.kxIdAlt = alt;
    p.displayName = name;
    out << p;
  }
  return out;
}

TEST_F(Store, CatalogueCheckRepairsButNeverDeletes) {
  open();
  DeviceItem ok = record("ok"), unknown = record("unknown"), twice = record("twice"), stale = record("stale"),
             legacy = record("legacy");
  ok.modelid = 1;
  unknown.modelid = 50;
  twice.modelid = 2;
  stale.modelid = 3;
  stale.kxIdAlt = "old";
  legacy.modelid = 4;
  legacy.kxId = "10000";
  legacy.displayName = "Panel";
  QList<DeviceItem> batch{ok, unknown, twice, stale, legacy};
  run(DeviceData::insertDevices(batch));
  const auto products = catalogue({{1, "519", "", "HDMI-port AV network switch"},
                                   {2, "702", "", "Matrix"},
                                   {2, "703", "", "Matrix"},
                                   {3, "519", "765", "Renamed switch"},
                                   {4, "-2", "", "Panel"}});
  DebugLog::clearRecent();
  run(DeviceData::checkDbEntries(DeviceData::allDevices(), products));
  run(DeviceData::getAllDevice());
  ASSERT_EQ(DeviceData::allDevices().size(), 5);
  const auto& all = DeviceData::allDevices();
  EXPECT_EQ(all[3].kxIdAlt, "765");
  EXPECT_EQ(all[3].displayName, "Renamed switch");
  EXPECT_EQ(all[4].kxId, "-2");
  EXPECT_TRUE(DebugLog::contains("checkDbEntries - Error getting device with product modelId: 50"));
  EXPECT_TRUE(DebugLog::contains("checkDbEntries - Migrated kxId from 10000 to -2 for device 4"));
  EXPECT_TRUE(DebugLog::contains("checkDbEntries - Missing kxIdAlt has been added"));
  EXPECT_TRUE(DebugLog::contains("checkDbEntries - All data is correct for device 0"));
}

TEST_F(Store, CatalogueCheckKeepsInDevelopmentDevicesAndFailedSaves) {
  open();
  DeviceItem dev = record("dev");
  dev.modelid = 9;
  dev.kxId = "10000";
  dev.displayName = "In development";
  DeviceItem stale = record("stale");
  stale.modelid = 1;
  stale.displayName = "old";
  QList<DeviceItem> batch{dev, stale};
  run(DeviceData::insertDevices(batch));
  const auto products = catalogue({{9, "10000", "", "In development"}, {1, "519", "", "New"}});
  DeviceData::devicesBox()->failNextWrite("disk full");
  run(DeviceData::checkDbEntries(DeviceData::allDevices(), products));
  run(DeviceData::getAllDevice());
  ASSERT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_EQ(DeviceData::allDevices()[0].kxId, "10000");
  EXPECT_EQ(DeviceData::allDevices()[1].displayName, "old") << "the failed save left it as stored";
  EXPECT_TRUE(DebugLog::contains("checkDbEntries - unable to update device: "));
}

}  // namespace
}  // namespace device_store_test
}  // namespace brelo::test

#include "feature/devices/kx7/persistence/layout_storage.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/stored_layout_text.h"
#include "feature/devices/kx7/connections/http/http_test_helpers.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "layout_store_fake.h"
#include "support/test_support.h"

namespace brelo::test {
namespace layout_storage_test {

namespace {

using kx7::LayoutModel;
using Outcome = LayoutStoreFake::Outcome;

// A document with that name whose one variable "v" holds the name as its
// run-time value.
std::shared_ptr<LayoutModel> doc(const QString& name, qint64 epoch = 0) {
  std::shared_ptr<LayoutModel> m = LayoutModel::empty();
  m->name = name;
  m->lastModifiedEpochMs = epoch;
  m->variables->push_back(std::make_shared<kx7::LayoutVariable>("v", "Value", kx7::VariableType::string,
                                                                kx7::makeJsonPtr(Json(name.toStdString()))));
  return m;
}

// The run-time value a debounced save queues.
const QStringList kValue{QStringLiteral("v")};

void setValue(LayoutModel& model, const char* value) { model.variables->at(0)->setValue(Json(value)); }

// The compact text this store writes for a document with that name and epoch.
QString textOf(const QString& name, qint64 epoch) { return jsonEncode(doc(name, epoch)->toJson()); }

QString nameIn(const QString& text) {
  const Json j = Json::parse(text.toStdString());
  return QString::fromStdString(j.value("name", std::string()));
}

// The stored value of the variable "v".
QString valueIn(const QString& text) {
  const Json j = Json::parse(text.toStdString());
  for (const Json& v : j.value("variables", Json::array()))
    if (v.value("id", std::string()) == "v" && v.value("value", Json()).is_string())
      return QString::fromStdString(v["value"].get<std::string>());
  return {};
}

class LayoutStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A new store fake and empty state; loops of cases call it per case.
  void fresh(int debounceMs = 20) {
    store.reset();
    LayoutStorage::resetForTests();
    LayoutStorage::setDebounceMs(debounceMs);
    DeviceData::resetForTests();
    DebugLog::clearRecent();
    store = std::make_unique<LayoutStoreFake>();
  }
  void TearDown() override {
    store.reset();
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
  }

  static DeviceItem& addDevice(int id, const QString& layout) {
    DeviceItem d;
    d.id = id;
    d.kxId = "-2";
    d.tag = "Panel " + QString::number(id);
    d.layoutData = layout;
    DeviceData::allDevices().push_back(d);
    return DeviceData::allDevices().back();
  }
  static DeviceItem* row(int id) {
    for (DeviceItem& d : DeviceData::allDevices())
      if (d.id == id) return &d;
    return nullptr;
  }
  bool waitLanded(int count) {
    return waitUntil([&] { return store->landed.size() >= count; });
  }
  // The flush has run (or found nothing to do) once the pending save is gone
  // or a write was tried.
  bool waitFlushTried(int attempts) {
    return waitUntil([&] { return store->attempts.size() >= attempts; });
  }

  std::unique_ptr<LayoutStoreFake> store;
};

TEST_F(LayoutStorageTest, DebouncedSavesOfABurstAreWrittenOncePerDeviceWithTheDocumentAsItIsAtTheFlush) {
  addDevice(1, textOf("one", 100));
  addDevice(2, textOf("two", 100));
  auto a = doc("a1");
  auto b = doc("b1");
  LayoutStorage::saveLayout(*row(1), a, kValue);
  LayoutStorage::saveLayout(*row(1), a, kValue);
  LayoutStorage::saveLayout(*row(2), b, kValue);
  LayoutStorage::saveLayout(*row(1), a, kValue);
  setValue(*a, "a-final");  // changed after the last save, before the flush
  a->name = QString("unsaved name");  // the document itself is not written
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());

  ASSERT_TRUE(waitLanded(2));
  ASSERT_EQ(store->attempts.size(), 2);
  EXPECT_EQ(store->attempts[0].id, 1);  // in the order first queued
  EXPECT_EQ(valueIn(store->attempts[0].text), "a-final");
  EXPECT_EQ(nameIn(store->attempts[0].text), "one") << "the values go onto the stored layout";
  EXPECT_EQ(valueIn(store->attempts[1].text), "b1");
  EXPECT_EQ(row(1)->layoutData, store->attempts[0].text);
  // A version above the stored one, read where every writer's version is read.
  EXPECT_GT(LayoutStorage::storedLayoutEpochMs(store->attempts[0].text), 100);
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
}

TEST_F(LayoutStorageTest, DebouncedSaveNeverCreatesAStoredLayout) {
  addDevice(1, QString());
  LayoutStorage::saveLayout(*row(1), doc("x"), kValue);
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  run(LayoutStorage::flushAll());
  EXPECT_TRUE(store->attempts.isEmpty());
  EXPECT_TRUE(row(1)->layoutData.isEmpty());
}

TEST_F(LayoutStorageTest, RunTimeValuesGoOntoWhateverIsStoredAtTheFlushWhicheverItsEpoch) {
  struct Case {
    const char* name;
    QString before;  // stored when the save is queued
    QString after;   // put there by another writer before the flush
  };
  // Another writer's indented text: its epoch is not within the last 64 characters.
  const QString indented = "{\n  \"lastModifiedEpochMs\": 100,\n  \"name\": \"other writer\",\n  \"variables\": [{\"id\": "
                           "\"v\", \"name\": \"Value\", \"type\": \"string\", \"value\": \"theirs\"}],\n  \"note\": \"" +
                           QString(80, QChar('x')) + "\"\n}";
  const std::vector<Case> cases = {
      {"epochs differ", textOf("old", 100), textOf("external", 200)},
      {"same epoch, other content", textOf("old", 100), textOf("rewritten", 100)},
      {"an older epoch", textOf("old", 300), textOf("synced", 200)},
      {"stored epoch unreadable", textOf("old", 100), indented},
      {"queued epoch unreadable", indented, textOf("external", 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    addDevice(1, c.before);
    LayoutStorage::saveLayout(*row(1), doc("mine"), kValue);
    row(1)->layoutData = c.after;
    run(LayoutStorage::flushAll());
    ASSERT_EQ(store->landed.size(), 1);
    EXPECT_EQ(valueIn(row(1)->layoutData), "mine");
    EXPECT_EQ(nameIn(row(1)->layoutData), nameIn(c.after)) << "the other writer's layout stays";
    EXPECT_FALSE(DebugLog::contains("skipping stale"));
    EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  }
}

TEST_F(LayoutStorageTest, StoredEpochIsReadFromTheTextsTail) {
  const QString padding(200, QChar('x'));
  struct Case {
    QString text;
    qint64 epoch;
  };
  const std::vector<Case> cases = {
      {QString(), 0},
      {"{\"lastModifiedEpochMs\":1734}", 1734},
      {"{\"lastModifiedEpochMs\" :  42 }", 42},
      {"{\"a\":\"" + padding + "\",\"lastModifiedEpochMs\":987654321}", 987654321},
      {"{\"lastModifiedEpochMs\":5,\"a\":\"" + padding + "\"}", 0},  // beyond the last 64 characters
      {"{\"lastModifiedEpochMs\":\"5\"}", 0},
      {"{\"lastModifiedEpochMs\":99999999999999999999999}", 0},  // no valid integer
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutStorage::storedLayoutEpochMs(c.text), c.epoch) << c.text.left(40).toStdString();
}

TEST_F(LayoutStorageTest, FailedFlushKeepsTheSaveQueuedAndPutsTheOldTextBack) {
  struct Case {
    Outcome outcome;
    const char* line;
  };
  for (const Case& c :
       {Case{Outcome::refuse, "LayoutStorage: updateDevice failed for device 1, keeping layout queued for retry"},
        Case{Outcome::raise, "LayoutStorage: flush failed for device 1, save kept pending: disk unplugged"}}) {
    fresh();
    const QString old = textOf("old", 100);
    addDevice(1, old);
    store->failNext(c.outcome);
    LayoutStorage::saveLayout(*row(1), doc("new"), kValue);
    ASSERT_TRUE(waitUntil([&] { return DebugLog::contains(c.line); })) << c.line;
    EXPECT_EQ(row(1)->layoutData, old);
    EXPECT_TRUE(LayoutStorage::hasPendingSaves());
    run(LayoutStorage::flushAll());
    ASSERT_EQ(store->landed.size(), 1);
    EXPECT_EQ(valueIn(row(1)->layoutData), "new");
    EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  }
}

TEST_F(LayoutStorageTest, FlushOfAMissingDeviceKeepsItsSaveUntilCleared) {
  DeviceItem gone;
  gone.id = 9;
  gone.layoutData = textOf("old", 100);
  LayoutStorage::saveLayout(gone, doc("new"), kValue);
  run(LayoutStorage::flushAll());
  EXPECT_TRUE(DebugLog::contains("LayoutStorage: flush failed for device 9, save kept pending: Device not found: 9"));
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());
  LayoutStorage::clearPendingForDevice(9);
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  EXPECT_TRUE(store->attempts.isEmpty());
}

TEST_F(LayoutStorageTest, ImmediateSavesWhileAWriteRunsWriteOnlyTheNewestDocument) {
  addDevice(1, textOf("old", 100));
  auto gate = store->holdNext();
  auto first = LayoutStorage::saveLayoutImmediate(*row(1), doc("d1"));
  ASSERT_TRUE(waitFlushTried(1));
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());  // only a running write
  auto second = LayoutStorage::saveLayoutImmediate(*row(1), doc("d2"));
  auto third = LayoutStorage::saveLayoutImmediate(*row(1), doc("d3"));
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());
  gate->open();
  EXPECT_TRUE(run(std::move(first)));
  EXPECT_TRUE(run(std::move(second)));
  EXPECT_TRUE(run(std::move(third)));
  ASSERT_EQ(store->attempts.size(), 2);
  EXPECT_EQ(nameIn(store->attempts[1].text), "d3");
  EXPECT_EQ(nameIn(row(1)->layoutData), "d3");
  EXPECT_EQ(store->maxInFlight, 1);
}

TEST_F(LayoutStorageTest, ExternalTextIsInTheRecordAtOnceAndAnnouncedWhenDurable) {
  addDevice(1, textOf("old", 100));
  const QString external = textOf("from tool", 300);
  auto gate = store->holdNext();
  auto write = LayoutStorage::saveLayoutJsonCoalesced(*row(1), external);
  EXPECT_EQ(row(1)->layoutData, external);
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), 0);
  gate->open();
  EXPECT_TRUE(run(std::move(write)));
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), 1);
  EXPECT_EQ(LayoutStorage::lastExternalWriteDeviceId(), 1);
  EXPECT_EQ(store->stored(1), external);
}

// A text written on condition of the version waits for its turn in the
// chain: a document queued before it is written first and makes it stale.
TEST_F(LayoutStorageTest, VersionedTextWaitsItsTurnAndIsRefusedWhenAWriteBeforeItMovedTheVersion) {
  addDevice(1, textOf("old", 100));
  auto gate = store->holdNext();
  auto running = LayoutStorage::saveLayoutJsonCoalesced(*row(1), textOf("running", 200));
  ASSERT_TRUE(waitFlushTried(1));
  const auto editor = doc("editor", 200);
  auto queued = LayoutStorage::saveLayoutImmediate(*row(1), editor);
  auto versioned = LayoutStorage::saveLayoutJsonIfVersion(*row(1), textOf("from tool", 201), 200);
  EXPECT_EQ(nameIn(row(1)->layoutData), "running");  // the text enters at its turn
  gate->open();
  const VersionedLayoutWrite outcome = run(std::move(versioned));
  EXPECT_TRUE(run(std::move(queued)));
  EXPECT_TRUE(run(std::move(running)));
  EXPECT_EQ(outcome.outcome, VersionedLayoutWrite::Outcome::stale);
  EXPECT_EQ(outcome.currentEpochMs, editor->lastModifiedEpochMs);
  EXPECT_EQ(nameIn(store->stored(1)), "editor");
  EXPECT_EQ(nameIn(row(1)->layoutData), "editor");
  EXPECT_EQ(store->attempts.size(), 2);

  // At the version it was made from, it is written and announced.
  const int announced = LayoutStorage::externalLayoutWriteVersion().value();
  const VersionedLayoutWrite again = run(
      LayoutStorage::saveLayoutJsonIfVersion(*row(1), textOf("from tool", 900), editor->lastModifiedEpochMs));
  EXPECT_EQ(again.outcome, VersionedLayoutWrite::Outcome::written);
  EXPECT_EQ(nameIn(store->stored(1)), "from tool");
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), announced + 1);

  // A failed store write is reported as such.
  store->failNext();
  const VersionedLayoutWrite failed = run(LayoutStorage::saveLayoutJsonIfVersion(*row(1), textOf("lost", 901), 900));
  EXPECT_EQ(failed.outcome, VersionedLayoutWrite::Outcome::failed);
  EXPECT_EQ(nameIn(row(1)->layoutData), "from tool");
}

// Whichever way a layout is written, the passwords of its HTTP connections
// go to the credential store and never into the stored text.
TEST_F(LayoutStorageTest, HttpPasswordsOfALayoutNeverReachTheStore) {
  const auto withPassword = [](const QString& name) {
    Json layout = doc(name, 500)->toJson();
    layout["metadata"] = {{"designTarget", "ipad_air"},
                          {"httpConnections",
                           {{"127.0.0.2:80",
                             {{"host", "127.0.0.2"}, {"port", 80}, {"basicAuthUsername", "admin"},
                              {"basicAuthPassword", "s3cret"}}}}}};
    return layout;
  };
  using Write = std::function<void(const Json&)>;
  const std::pair<const char*, Write> ways[] = {
      {"external text", [&](const Json& l) { EXPECT_TRUE(run(LayoutStorage::saveLayoutJsonCoalesced(*row(1), jsonEncode(l)))); }},
      {"versioned text",
       [&](const Json& l) {
         EXPECT_EQ(run(LayoutStorage::saveLayoutJsonIfVersion(*row(1), jsonEncode(l), 100)).outcome,
                   VersionedLayoutWrite::Outcome::written);
       }},
      {"document", [&](const Json& l) {
         std::shared_ptr<LayoutModel> model = LayoutModel::fromJson(l);
         EXPECT_TRUE(run(LayoutStorage::saveLayoutImmediate(*row(1), model)));
       }},
      {"run-time values over a stored text that holds one", [&](const Json& l) {
         row(1)->layoutData = jsonEncode(l);
         LayoutStorage::saveLayout(*row(1), doc("value"), kValue);
         run(LayoutStorage::flushAll());
       }},
  };
  for (const auto& [way, write] : ways) {
    fresh();
    auto credentials = std::make_shared<kx7::test::MemoryCredentialStore>();
    kx7::HttpConnectionManager::instance().setCredentialStore(credentials);
    addDevice(1, textOf("old", 100));
    write(withPassword(way));
    const QString stored = store->stored(1);
    EXPECT_FALSE(stored.isEmpty()) << way;
    EXPECT_FALSE(stored.contains("s3cret")) << way << ": " << stored.toStdString();
    EXPECT_FALSE(row(1)->layoutData.contains("s3cret")) << way;
    Json metadata = Json::parse(stored.toStdString(), nullptr, false).value("metadata", Json());
    EXPECT_EQ(metadata["designTarget"], "ipad_air") << way;
    EXPECT_EQ(metadata["httpConnections"]["127.0.0.2:80"],
              Json({{"host", "127.0.0.2"}, {"port", 80}, {"basicAuthUsername", "admin"}}))
        << way;
    EXPECT_EQ(credentials->values[QStringLiteral("http:127.0.0.2:80:basicAuthPassword")], "s3cret") << way;
    kx7::HttpConnectionManager::resetForTests();
  }
}

TEST_F(LayoutStorageTest, FailedExternalWriteAnnouncesNothingAndTheRecordGoesBack) {
  struct Case {
    Outcome outcome;
    bool logsFailure;
  };
  for (const Case& c : {Case{Outcome::refuse, false}, Case{Outcome::raise, true}}) {
    fresh();
    const QString old = textOf("old", 100);
    addDevice(1, old);
    store->failNext(c.outcome);
    EXPECT_FALSE(run(LayoutStorage::saveLayoutJsonCoalesced(*row(1), textOf("from tool", 300))));
    EXPECT_EQ(row(1)->layoutData, old);
    EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), 0);
    EXPECT_FALSE(LayoutStorage::lastExternalWriteDeviceId().has_value());
    EXPECT_EQ(DebugLog::contains("LayoutStorage: durable layout write FAILED for device 1 (layout NOT persisted, "),
              c.logsFailure);
  }
}

TEST_F(LayoutStorageTest, ExternalTextReplacedByADocumentBeforeItsWriteIsNeverWritten) {
  addDevice(1, textOf("old", 100));
  auto gate = store->holdNext();
  auto running = LayoutStorage::saveLayoutImmediate(*row(1), doc("d0"));
  ASSERT_TRUE(waitFlushTried(1));
  auto external = LayoutStorage::saveLayoutJsonCoalesced(*row(1), textOf("from tool", 300));
  auto replacing = LayoutStorage::saveLayoutImmediate(*row(1), doc("d1"));
  gate->open();
  EXPECT_TRUE(run(std::move(running)));
  EXPECT_TRUE(run(std::move(external)));
  EXPECT_TRUE(run(std::move(replacing)));
  ASSERT_EQ(store->attempts.size(), 2);
  EXPECT_EQ(nameIn(store->attempts[1].text), "d1");
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), 0);
}

TEST_F(LayoutStorageTest, FailedChainWriteLeavesLaterQueuedWritesForTheNextCall) {
  addDevice(1, textOf("old", 100));
  auto gate = store->holdNext(Outcome::refuse);
  auto failing = LayoutStorage::saveLayoutImmediate(*row(1), doc("d0"));
  ASSERT_TRUE(waitFlushTried(1));
  auto waiting = LayoutStorage::saveLayoutImmediate(*row(1), doc("d1"));
  gate->open();
  EXPECT_FALSE(run(std::move(failing)));
  EXPECT_TRUE(run(std::move(waiting)));  // joined the failed drain, then drained its own document
  EXPECT_EQ(nameIn(store->stored(1)), "d1");
  EXPECT_FALSE(DebugLog::contains("LayoutStorage: immediate save FAILED"));  // a refusal is no error
}

// A document that encodes but whose write fails is logged as a failed
// durable write, as a text's is; "immediate save FAILED" is for a document
// that cannot be encoded.
TEST_F(LayoutStorageTest, AFailedWriteOfADocumentIsLoggedAsAFailedDurableWrite) {
  addDevice(1, textOf("old", 100));
  store->failNext(Outcome::raise);
  EXPECT_FALSE(run(LayoutStorage::saveLayoutImmediate(*row(1), doc("d0"))));
  EXPECT_TRUE(DebugLog::contains("LayoutStorage: durable layout write FAILED for device 1 (layout NOT persisted, "));
  EXPECT_FALSE(DebugLog::contains("LayoutStorage: immediate save FAILED"));
}

TEST_F(LayoutStorageTest, DocumentWithoutAJsonFormIsNeverWritten) {
  const QString old = textOf("old", 100);
  addDevice(1, old);
  auto bad = doc("bad");
  bad->canvasWidth = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(run(LayoutStorage::saveLayoutImmediate(*row(1), bad)));
  EXPECT_TRUE(DebugLog::contains("LayoutStorage: immediate save FAILED for device 1 (layout NOT persisted, JsonError): "));
  bad->variables->at(0)->setValue(Json(std::numeric_limits<double>::quiet_NaN()));
  LayoutStorage::saveLayout(*row(1), bad, kValue);
  run(LayoutStorage::flushAll());
  EXPECT_TRUE(DebugLog::contains("LayoutStorage: flush failed for device 1, save kept pending: Failed to encode JSON"));
  EXPECT_TRUE(store->attempts.isEmpty());
  EXPECT_EQ(row(1)->layoutData, old);
}

// ---- interleavings of the debounced flush and the write chain ----

TEST_F(LayoutStorageTest, SaveQueuedWhileItsDeviceIsBeingWrittenSurvivesThatWrite) {
  struct Case {
    const char* name;
    Outcome firstWrite;
  };
  for (const Case& c : {Case{"write succeeds", Outcome::ok}, Case{"write refused", Outcome::refuse}}) {
    SCOPED_TRACE(c.name);
    fresh();
    addDevice(1, textOf("old", 100));
    auto gate = store->holdNext(c.firstWrite);
    auto page = doc("p1");
    LayoutStorage::saveLayout(*row(1), page, kValue);
    ASSERT_TRUE(waitFlushTried(1));
    // Queued while the first text is in flight: a newer value of the same page.
    setValue(*page, "p2");
    LayoutStorage::saveLayout(*row(1), page, kValue);
    gate->open();
    run(LayoutStorage::flushAll());
    EXPECT_FALSE(DebugLog::contains("skipping stale"));
    EXPECT_EQ(valueIn(store->stored(1)), "p2");
    EXPECT_EQ(valueIn(row(1)->layoutData), "p2");
    EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  }
}

TEST_F(LayoutStorageTest, FlushAndChainOfOneDeviceWriteOneAtATimeInCallOrder) {
  addDevice(1, textOf("old", 100));
  // A debounced write in flight, then an external text: the text lands
  // last, and takes the run-time value along.
  auto gate = store->holdNext();
  LayoutStorage::saveLayout(*row(1), doc("page"), kValue);
  ASSERT_TRUE(waitFlushTried(1));
  const QString external = textOf("from tool", 400);
  auto write = LayoutStorage::saveLayoutJsonCoalesced(*row(1), external);
  gate->open();
  EXPECT_TRUE(run(std::move(write)));
  ASSERT_EQ(store->landed.size(), 2);
  EXPECT_EQ(nameIn(store->stored(1)), "from tool");
  EXPECT_EQ(valueIn(store->stored(1)), "page");

  // A document write in flight, then a debounced save: the debounced one lands last.
  auto gate2 = store->holdNext();
  auto immediate = LayoutStorage::saveLayoutImmediate(*row(1), doc("edit"));
  ASSERT_TRUE(waitFlushTried(3));
  LayoutStorage::saveLayout(*row(1), doc("runtime"), kValue);
  gate2->open();
  EXPECT_TRUE(run(std::move(immediate)));
  ASSERT_TRUE(waitLanded(4));
  EXPECT_EQ(nameIn(store->landed[2].text), "edit");
  EXPECT_EQ(nameIn(store->landed[3].text), "edit");
  EXPECT_EQ(valueIn(store->landed[3].text), "runtime");
  EXPECT_EQ(valueIn(row(1)->layoutData), "runtime");
  EXPECT_EQ(store->maxInFlight, 1);
}

TEST_F(LayoutStorageTest, RunTimeValuesQueuedBeforeAnExternalTextAreWrittenOntoIt) {
  addDevice(1, textOf("old", 100));
  LayoutStorage::saveLayout(*row(1), doc("page"), kValue);
  const QString external = textOf("from tool", 200);
  EXPECT_TRUE(run(LayoutStorage::saveLayoutJsonCoalesced(*row(1), external)));
  EXPECT_TRUE(LayoutStorage::hasPendingSaves()) << "the value is not dropped";
  EXPECT_EQ(LayoutStorage::pendingRuntimeVariableIds(1), kValue);
  run(LayoutStorage::flushAll());
  ASSERT_EQ(store->landed.size(), 2);
  EXPECT_EQ(nameIn(row(1)->layoutData), "from tool");
  EXPECT_EQ(valueIn(row(1)->layoutData), "page");
  EXPECT_GT(LayoutStorage::storedLayoutEpochMs(row(1)->layoutData), 200);
}

TEST_F(LayoutStorageTest, ClearingADeviceDropsEverythingQueuedAndShowsWhatIsStored) {
  const QString old = textOf("old", 100);
  addDevice(1, old);
  auto gate = store->holdNext();
  auto running = LayoutStorage::saveLayoutImmediate(*row(1), doc("d0"));
  ASSERT_TRUE(waitFlushTried(1));
  auto external = LayoutStorage::saveLayoutJsonCoalesced(*row(1), textOf("from tool", 300));
  LayoutStorage::saveLayout(*row(1), doc("page"), kValue);
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());

  LayoutStorage::clearPendingForDevice(1);
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  EXPECT_EQ(row(1)->layoutData, old);  // the dropped text was never stored
  gate->open();
  EXPECT_TRUE(run(std::move(running)));  // the write that already ran goes on
  EXPECT_TRUE(run(std::move(external)));
  run(LayoutStorage::flushAll());
  ASSERT_EQ(store->attempts.size(), 1);
  EXPECT_EQ(nameIn(row(1)->layoutData), "d0");
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), 0);
}

TEST_F(LayoutStorageTest, ClearingForADemoRecordLeavesTheStoredDeviceOfItsIdAlone) {
  fresh(60 * 1000);  // the timer never fires in this test
  addDevice(1, textOf("old", 100));
  auto gate = store->holdNext();
  auto running = LayoutStorage::saveLayoutImmediate(*row(1), doc("d0"));
  ASSERT_TRUE(waitFlushTried(1));
  auto queued = LayoutStorage::saveLayoutImmediate(*row(1), doc("d1"));
  LayoutStorage::saveLayout(*row(1), doc("runtime"), kValue);
  DeviceItem demo = *row(1);  // demo ids come from the asset list and may match a stored device
  demo.ipaddr = kDemoAddress;
  DeviceItem unstored = *row(1);
  unstored.id = -1;
  for (const DeviceItem& other : {demo, unstored}) LayoutStorage::clearPendingForDevice(other);
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());
  gate->open();
  EXPECT_TRUE(run(std::move(running)));
  EXPECT_TRUE(run(std::move(queued)));
  ASSERT_EQ(store->landed.size(), 2);
  EXPECT_EQ(nameIn(store->stored(1)), "d1");

  // The stored record itself drops what is queued for it.
  LayoutStorage::saveLayout(*row(1), doc("runtime again"), kValue);
  LayoutStorage::clearPendingForDevice(*row(1));
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
}

TEST_F(LayoutStorageTest, AVersionedWriteIsPendingUntilItEndsAndFlushAllWaitsForIt) {
  addDevice(1, textOf("old", 100));
  auto gate = store->holdNext();
  auto running = LayoutStorage::saveLayoutImmediate(*row(1), doc("edit", 150));
  ASSERT_TRUE(waitFlushTried(1));
  const qint64 editEpoch = LayoutStorage::storedLayoutEpochMs(row(1)->layoutData);
  // Waiting for its turn behind a running write, then writing itself.
  auto versioned = LayoutStorage::saveLayoutJsonIfVersion(*row(1), textOf("from tool", editEpoch + 1), editEpoch);
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());
  auto toolGate = store->holdNext();
  gate->open();
  EXPECT_TRUE(run(std::move(running)));
  ASSERT_TRUE(waitFlushTried(2));
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());
  bool flushed = false;
  auto flush = [](bool& done) -> QCoro::Task<void> {
    co_await LayoutStorage::flushAll();
    done = true;
  }(flushed);
  EXPECT_FALSE(flushed);
  toolGate->open();
  run(std::move(flush));
  EXPECT_EQ(nameIn(store->stored(1)), "from tool");
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  EXPECT_EQ(run(std::move(versioned)).outcome, VersionedLayoutWrite::Outcome::written);
}

TEST_F(LayoutStorageTest, FlushAllWritesQueuedSavesAtOnceAndWaitsForRunningChains) {
  fresh(60 * 1000);  // the timer never fires in this test
  addDevice(1, textOf("old", 100));
  addDevice(2, textOf("old", 100));
  auto gate = store->holdNext();
  auto running = LayoutStorage::saveLayoutImmediate(*row(2), doc("edit"));
  ASSERT_TRUE(waitFlushTried(1));
  LayoutStorage::saveLayout(*row(1), doc("runtime"), kValue);
  auto flush = LayoutStorage::flushAll();
  ASSERT_TRUE(waitLanded(1));  // device 1 needs no timer
  EXPECT_EQ(valueIn(row(1)->layoutData), "runtime");
  gate->open();
  run(std::move(flush));
  EXPECT_EQ(nameIn(row(2)->layoutData), "edit");
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  EXPECT_TRUE(run(std::move(running)));
}

TEST_F(LayoutStorageTest, BurstOfAThousandSavesWritesAFewTimesAndTheLastTextWins) {
  addDevice(1, textOf("old", 100));
  auto page = doc("v0");
  std::vector<QCoro::Task<bool>> immediate;
  for (int i = 0; i < 1000; ++i) {
    page->name = "v" + QString::number(i);
    if (i % 2 == 0) {
      LayoutStorage::saveLayout(*row(1), page, kValue);
    } else {
      immediate.push_back(LayoutStorage::saveLayoutImmediate(*row(1), page));
    }
    if (i % 250 == 0) QCoreApplication::processEvents();
  }
  for (auto& t : immediate) EXPECT_TRUE(run(std::move(t)));
  run(LayoutStorage::flushAll());
  EXPECT_LE(store->attempts.size(), 6);
  EXPECT_EQ(nameIn(store->stored(1)), "v999");
  EXPECT_EQ(nameIn(row(1)->layoutData), "v999");
}

// ---- the real device store ----

class LayoutStorageDeviceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
    DeviceData::setRetryDelays({0, 0, 0});
    LayoutStorage::resetForTests();
    LayoutStorage::setDebounceMs(10);
    run(DeviceData::initDatabase());
  }
  void TearDown() override {
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
    SecretStore::resetCache();
  }
  static int insert(const QString& tag, const QString& layout) {
    DeviceItem d;
    d.kxId = "-2";
    d.tag = tag;
    d.layoutData = layout;
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.tag == tag) return r.id;
    return -1;
  }
  static DeviceItem record(int id) {
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.id == id) return r;
    return {};
  }

  TempAppDirs m_dirs;
};

// With the app's store hooks, records written by other writers (an insert,
// a received sync) keep their layout's HTTP passwords out of the store too.
TEST_F(LayoutStorageDeviceStoreTest, RecordsOfEveryWriterKeepLayoutPasswordsOutOfTheStore) {
  auto credentials = std::make_shared<kx7::test::MemoryCredentialStore>();
  kx7::HttpConnectionManager::instance().setCredentialStore(credentials);
  setStoredLayoutText([](QString text) { return kx7::layoutTextWithoutPasswords(std::move(text)); });
  const auto layoutWith = [](const char* password) {
    Json layout = doc("L", 100)->toJson();
    layout["metadata"] = {{"httpConnections",
                           {{"127.0.0.2:80",
                             {{"host", "127.0.0.2"}, {"port", 80}, {"basicAuthUsername", "admin"},
                              {"basicAuthPassword", password}}}}}};
    return jsonEncode(layout);
  };
  const int id = insert("inserted", layoutWith("first-secret"));
  ASSERT_GE(id, 0);
  DeviceItem synced = record(id);
  synced.layoutData = layoutWith("synced-secret");
  const SyncApplyResult applied =
      run(DeviceData::applySyncedDevices(Json::array({synced.toMap()}), SyncReceiveOperation::upsertKeepOthers));
  EXPECT_EQ(applied.failed, 0);
  run(DeviceData::getAllDevice());
  const QString stored = record(id).layoutData;
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_FALSE(stored.contains("secret")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("admin")) << stored.toStdString();
  EXPECT_EQ(credentials->values[QStringLiteral("http:127.0.0.2:80:basicAuthPassword")], "synced-secret");
  setStoredLayoutText(nullptr);
  kx7::HttpConnectionManager::resetForTests();
}

TEST_F(LayoutStorageDeviceStoreTest, WritesGoThroughTheDeviceStore) {
  const int id = insert("panel", textOf("old", 100));
  ASSERT_GE(id, 0);
  EXPECT_TRUE(run(LayoutStorage::saveLayoutImmediate(record(id), doc("edited"))));
  ASSERT_TRUE(run(DeviceData::getAllDevice()));  // read back from the box
  EXPECT_EQ(nameIn(record(id).layoutData), "edited");
}

TEST_F(LayoutStorageDeviceStoreTest, DeletingADeviceDropsItsQueuedWrites) {
  const int id = insert("panel", textOf("old", 100));
  LayoutStorage::saveLayout(record(id), doc("dead device's layout"), kValue);
  ASSERT_TRUE(LayoutStorage::hasPendingSaves());
  EXPECT_TRUE(run(DeviceData::deleteDevice(id)));
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());

  const int added = insert("new panel", textOf("its own", 100));
  ASSERT_GE(added, 0);
  EXPECT_NE(added, id);  // a deleted device's id is not handed out again
  run(LayoutStorage::flushAll());
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  EXPECT_FALSE(DeviceData::devicesBox()->get(qint64(id)).has_value()) << "the deleted device stays deleted";
  EXPECT_EQ(nameIn(record(added).layoutData), "its own");
}

TEST_F(LayoutStorageDeviceStoreTest, DemoRecordsAndRecordsWithoutAnIdAreNeverWritten) {
  const int id = insert("panel", textOf("old", 100));
  ASSERT_GE(id, 0);
  DeviceItem demo;
  demo.id = id;  // demo ids come from the asset list and may match a stored device
  demo.kxId = "-2";
  demo.tag = "Demo Control Panel";
  demo.ipaddr = kDemoAddress;
  EXPECT_FALSE(run(LayoutStorage::saveLayoutImmediate(demo, doc("demo edits"))));
  EXPECT_FALSE(run(LayoutStorage::saveLayoutJsonCoalesced(demo, textOf("demo text", 200))));
  LayoutStorage::saveLayout(demo, doc("demo values"), kValue);
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  run(LayoutStorage::flushAll());
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  EXPECT_EQ(record(id).tag, "panel");
  EXPECT_EQ(nameIn(record(id).layoutData), "old");

  // A page opened without a record has none to write into: no device appears.
  DeviceItem unstored;
  unstored.kxId = "-2";
  EXPECT_FALSE(run(LayoutStorage::saveLayoutImmediate(unstored, doc("page without a record"))));
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
}

}  // namespace
}  // namespace layout_storage_test
}  // namespace brelo::test

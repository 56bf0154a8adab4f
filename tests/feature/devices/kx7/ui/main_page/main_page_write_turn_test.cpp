// Every writer of a device's layout takes the device's one write turn: a
// run-time value set in run mode is never lost beside another writer, the
// open page takes what every door writes, and the editor's Save checks and
// writes inside one turn, so nothing lands between the two.
#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>

#include "common/app_lifecycle.h"
#include "common/debug_log.h"
#include "main_page_fixture.h"

namespace brelo::kx7::main_page_test {
namespace main_page_write_turn_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

// Page "p1" with the listed buttons and a boolean variable "v" (a toggle's).
QString panel(const QStringList& components, bool value, qint64 epoch, const QString& pageName = "One") {
  Json items = Json::array();
  for (const QString& id : components)
    items.push_back({{"type", "button"}, {"id", id}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
  Json doc = {{"version", "1.0.0"}, {"name", "Panel"}, {"canvasWidth", 1920.0}, {"canvasHeight", 1080.0}};
  doc["pages"] = Json::array({{{"id", "p1"}, {"name", pageName}, {"components", items}}});
  doc["variables"] = Json::array({{{"id", "v"}, {"name", "Toggle"}, {"type", "boolean"}, {"value", value}}});
  doc["lastModifiedEpochMs"] = epoch;
  return jsonEncode(doc);
}

// The ways another writer's layout reaches the record.
enum class Door { mcp, records };

class MainPageWriteTurnTest : public MainPageTest {
 protected:
  void SetUp() override {
    MainPageTest::SetUp();
    // The flushes run when the test says.
    LayoutStorage::setDebounceMs(60 * 1000);
    DebugLog::clearRecent();
  }
  void TearDown() override {
    LayoutStorage::setWriteHoldForTests(nullptr);
    MainPageTest::TearDown();
  }

  static QString storedNow() {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == kDeviceId) return d.layoutData;
    return {};
  }
  static Json storedJson() { return Json::parse(storedNow().toStdString()); }
  static Json storedValue() { return storedJson()["variables"][0]["value"]; }
  static LayoutVariablePtr toggle(MainPageController& page) { return page.layout()->variables->at(0); }
  static bool shownValue(MainPageController& page) {
    const JsonPtr& value = toggle(page)->value();
    return value && value->is_boolean() && value->get<bool>();
  }

  // An MCP tool writes through the layout store; a LAN sync, the web page's
  // submit and a raw import write whole records in every device's turn.
  static QCoro::Task<void> writeElsewhere(Door door, DeviceItem record, QString text) {
    if (door == Door::mcp) {
      co_await LayoutStorage::saveLayoutJsonCoalesced(record, text);
      co_return;
    }
    auto write = [text]() -> QCoro::Task<void> {
      for (DeviceItem& d : DeviceData::allDevices())
        if (d.id == kDeviceId) d.layoutData = text;
      co_return;
    };
    co_await LayoutStorage::writeRecordsInTurn(write);
  }
};

TEST_F(MainPageWriteTurnTest, ATapBeforeAnOutsideWriteStaysOnThePageAndIsStoredOntoThatWrite) {
  struct Case {
    const char* name;
    Door door;
    qint64 epoch;  // of the outside layout (0: a moment from now); the stored one is 1000
  };
  const Case cases[] = {{"an MCP tool", Door::mcp, 0},
                        {"a LAN sync, web submit or raw import", Door::records, 0},
                        {"a web row edited by hand, keeping the epoch", Door::records, 1000},
                        {"a LAN sync of an older copy", Door::records, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView v;
    MainPageController& page = open(putRecord(panel({"a"}, false, 1000)), v);
    toggle(page)->setValue(Json(true));  // the tap: the toggle shows On
    ASSERT_TRUE(LayoutStorage::hasPendingSaves());

    // Inside the debounce another writer adds a component to the layout it read.
    const qint64 epoch = c.epoch ? c.epoch : QDateTime::currentMSecsSinceEpoch() + 60 * 1000;
    run(writeElsewhere(c.door, page.record(), panel({"a", "added"}, false, epoch)));
    ASSERT_TRUE(waitUntil([&] { return page.layout()->pages->at(0)->components.size() == 2; }))
        << "the open page takes the outside write";
    EXPECT_TRUE(shownValue(page)) << "the toggle keeps showing On";

    run(LayoutStorage::flushAll());
    EXPECT_EQ(storedJson()["pages"][0]["components"].size(), 2u) << "the other writer's work stays";
    EXPECT_EQ(storedValue(), true) << "the tap is stored";

    // Every later tap is stored as well.
    for (const bool tap : {false, true, false}) {
      toggle(page)->setValue(Json(tap));
      run(LayoutStorage::flushAll());
      EXPECT_EQ(storedValue(), tap);
      EXPECT_EQ(storedJson()["pages"][0]["components"].size(), 2u);
    }
    EXPECT_FALSE(DebugLog::contains("skipping stale pending save"));
    EXPECT_TRUE(v.asked.isEmpty()) << v.asked.join('\n').toStdString();
    page.dispose();
    run(LayoutStorage::flushAll());
  }
}

TEST_F(MainPageWriteTurnTest, ATapAfterAnOutsideWriteIsStoredOntoIt) {
  FakeView v;
  MainPageController& page = open(putRecord(panel({"a"}, false, 1000)), v);
  run(writeElsewhere(Door::records, page.record(), panel({"a", "added"}, false, 1000, "Edited by hand")));
  ASSERT_TRUE(waitUntil([&] { return page.layout()->pages->at(0)->name == "Edited by hand"; }));
  toggle(page)->setValue(Json(true));
  run(LayoutStorage::flushAll());
  EXPECT_EQ(storedJson()["pages"][0]["name"], "Edited by hand");
  EXPECT_EQ(storedValue(), true);
  EXPECT_GT(storedJson()["lastModifiedEpochMs"].get<qint64>(), 1000) << "the version moves with the value";
}

TEST_F(MainPageWriteTurnTest, TheSavesCheckAndWriteAreOneTurnAndWritesLandInTheOrderAccepted) {
  enum class Sync { afterTheClick, beforeTheClick };
  for (const Sync when : {Sync::afterTheClick, Sync::beforeTheClick}) {
    const bool after = when == Sync::afterTheClick;
    SCOPED_TRACE(after ? "a sync accepted after the Save's click" : "a sync accepted just before the click");
    FakeView v;
    v.conflictAnswer = LayoutConflictChoice::keepEditing;
    const QString original = panel({"a"}, false, 1000);
    MainPageController& page = open(putRecord(original), v);
    page.globalEditController().enterEditMode();
    page.ensureEditSession();
    page.layout()->pages->at(0)->name = "Mine";
    page.markLayoutDirty();
    const QString synced = panel({"a", "synced"}, false, 500, "Synced");

    auto gate = std::make_shared<AsyncLatch>();
    std::optional<QCoro::Task<bool>> save;
    std::optional<QCoro::Task<void>> sync;
    if (after) {
      // The Save is held between its check and its write.
      bool held = false;
      LayoutStorage::setWriteHoldForTests([&held, gate](int) -> QCoro::Task<void> {
        held = true;
        co_await gate->wait();
      });
      save.emplace(page.edit().persistLayout(true));
      ASSERT_TRUE(waitUntil([&] { return held; }));
      LayoutStorage::setWriteHoldForTests(nullptr);
      sync.emplace(writeElsewhere(Door::records, page.record(), synced));
      QCoreApplication::processEvents();
      EXPECT_EQ(storedNow(), original) << "nothing lands between the Save's check and its write";
      gate->open();
    } else {
      // The sync holds the turn (its list is still being written) when the
      // user clicks Save: the Save's first look sees the old layout.
      auto write = [gate, synced]() -> QCoro::Task<void> {
        co_await gate->wait();
        for (DeviceItem& d : DeviceData::allDevices())
          if (d.id == kDeviceId) d.layoutData = synced;
      };
      sync.emplace(LayoutStorage::writeRecordsInTurn(write));
      save.emplace(page.edit().persistLayout(true));
      QCoreApplication::processEvents();
      EXPECT_TRUE(v.asked.isEmpty());
      gate->open();
    }
    const bool saved = run(std::move(*save));
    run(std::move(*sync));
    if (after) {
      EXPECT_TRUE(saved);
      EXPECT_TRUE(v.asked.isEmpty()) << "nothing had changed when the Save's turn came";
      EXPECT_EQ(storedNow(), synced) << "the sync, accepted later, lands after the Save";
      EXPECT_EQ(writesOf(kDeviceId), 1);
      EXPECT_TRUE(waitUntil([&] { return page.layout()->pages->at(0)->name == "Synced"; }))
          << "the saved page takes the sync";
    } else {
      EXPECT_FALSE(saved);
      ASSERT_EQ(v.asked.size(), 1) << "the Save asks about the sync it did not see before";
      EXPECT_TRUE(v.asked[0].startsWith(QStringLiteral("conflict:"))) << v.asked[0].toStdString();
      EXPECT_EQ(storedNow(), synced) << "keep editing writes nothing";
      EXPECT_TRUE(page.edit().isDirty());
      EXPECT_EQ(page.layout()->pages->at(0)->name, "Mine");
    }
    page.dispose();
    run(LayoutStorage::flushAll());
  }
}

TEST_F(MainPageWriteTurnTest, TheRecordWrittenWhenTheAppGoesToTheBackgroundCarriesTheLayoutAsStored) {
  QList<DeviceItem> saved;
  PageLifecycle::setRecordSaver([&saved](DeviceItem record, bool) -> QCoro::Task<bool> {
    saved << record;
    co_return true;
  });
  FakeView v;
  MainPageController& page = open(putRecord(panel({"a"}, false, 1000)), v);
  toggle(page)->setValue(Json(true));
  run(LayoutStorage::flushAll());
  run(writeElsewhere(Door::records, page.record(), panel({"a", "added"}, true, 1000, "Synced")));
  ASSERT_TRUE(waitUntil([&] { return page.layout()->pages->at(0)->name == "Synced"; }));
  toggle(page)->setValue(Json(false));
  run(LayoutStorage::flushAll());
  const QString stored = storedNow();
  QSignalSpy handled(&page, &MainPageController::lifecycleHandled);
  AppLifecycle::instance().notify(AppLifecycleState::paused);
  ASSERT_TRUE(handled.count() > 0 || handled.wait(5000));
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].layoutData, stored) << "not the layout the page first read";
  AppLifecycle::instance().notify(AppLifecycleState::resumed);
}

}  // namespace

}  // namespace main_page_write_turn_test
}  // namespace brelo::kx7::main_page_test

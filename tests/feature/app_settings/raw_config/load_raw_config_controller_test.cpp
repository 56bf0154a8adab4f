// The raw configuration import: parsing, preview, filter, and the apply
// through the store's sync apply with the message of each outcome.
#include "feature/app_settings/raw_config/load_raw_config_controller.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "raw_config_fixture.h"
#include "support/port_value_cases.h"
#include "support/unread_layout_cases.h"

namespace brelo::test {
namespace load_raw_config_controller_test {

namespace load_raw_config_controller_test {

namespace {

using raw_config::LoadRawConfigController;
using RawImport = RawConfigTest;

QString mapsText(const QList<DeviceItem>& list) {
  Json a = Json::array();
  for (const DeviceItem& d : list) a.push_back(d.toMap());
  return QString::fromStdString(a.dump());
}

TEST(RawImportPreview, NamesEachKindOfInput) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
    SyncReceiveOperation mode;
    const char* preview;
    bool error;
  };
  const char* two = R"([{"tag":"Hall A"},{"tag":"Bar"}])";
  const Case cases[] = {
      {"  ", "", "", SyncReceiveOperation::upsertKeepOthers, "Preview: paste JSON to estimate matched devices", false},
      {"5", "", "", SyncReceiveOperation::upsertKeepOthers, "Preview: invalid root (must be array or object)", true},
      {"[1]", "", "", SyncReceiveOperation::upsertKeepOthers,
       "Preview: invalid JSON (Invalid: item at index 0 is not an object)", true},
      {"[]", "", "", SyncReceiveOperation::upsertKeepOthers,
       "Preview: 0 matched of 0 parsed (insert new + update matched)", true},
      {R"({"tag":"x"})", "", "", SyncReceiveOperation::insertOnly,
       "Preview: 1 matched of 1 parsed (insert only (skip existing))", false},
      {two, "tag", "HALL", SyncReceiveOperation::replaceAll, "Preview: 1 matched of 2 parsed (upsert matched only)", false},
      {two, "tag", "", SyncReceiveOperation::replaceAll,
       "Preview: 2 matched of 2 parsed (replace entire device list (destructive))", false},
      {two, "tag", "zzz", SyncReceiveOperation::upsertKeepOthers, "Preview: 0 matched of 2 parsed (upsert matched only)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadRawConfigController page;
    page.setJsonText(c.text);
    page.setFilterKey(c.key);
    page.setFilterValue(c.value);
    page.setMode(c.mode);
    const raw_config::Preview p = page.previewSummary();
    EXPECT_EQ(p.text, c.preview);
    EXPECT_EQ(p.error, c.error);
  }
  LoadRawConfigController bad;
  bad.setJsonText("[{");
  EXPECT_TRUE(bad.previewSummary().text.startsWith("Preview: invalid JSON ("));
}

TEST(RawImportMessages, UserTextOfAResult) {
  SyncApplyResult r{SyncReceiveOperation::insertOnly, 1, 2, 3, 4};
  EXPECT_EQ(raw_config::toUserMessage(r), "Sync applied (Insert only (skip existing)): inserted=1, updated=2, skipped=3, failed=4");
}

TEST_F(RawImport, InputErrorsLeaveThePageOpenAndTheStoreUnchanged) {
  store({device(0, "Hall")});
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "Paste JSON configuration"},
      {"5", "Invalid: root must be a JSON array or object"},
      {"[1]", "Invalid JSON: Invalid: item at index 0 is not an object"},
      {"[]", "No devices matched the current filter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadRawConfigController page;
    int applied = 0;
    QObject::connect(&page, &LoadRawConfigController::applied, [&] { ++applied; });
    page.setJsonText(c.text);
    run(page.onLoad());
    EXPECT_EQ(page.message, QString(c.message));
    EXPECT_FALSE(page.loading);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(tags(), QStringList({"Hall"}));
  }
}

TEST_F(RawImport, ModesFiltersAndTheirMessages) {
  store({device(0, "Hall"), device(1, "Bar")});
  DeviceItem renamed = device(0, "Hall");
  renamed.displayName = "Renamed";
  DeviceItem fresh = device(7, "Foyer");
  DeviceItem hallB = device(9, "hall b");
  struct Case {
    const char* name;
    QString text;
    QString key, value;
    SyncReceiveOperation mode;
    QString success;
    QStringList tags;
  };
  const Case cases[] = {
      {"insert only, all known", mapsText({device(0, "Hall"), device(1, "Bar")}), "", "",
       SyncReceiveOperation::insertOnly, "Processed 2 matched item(s) (parsed: 2): inserted=0, skipped=2.",
       {"Hall", "Bar"}},
      {"one object upserted", QString::fromStdString(renamed.toMap().dump()), "", "",
       SyncReceiveOperation::upsertKeepOthers,
       "Applied to 1 matched item(s) (parsed: 1): inserted=0, updated=1, skipped=0.", {"Hall", "Bar"}},
      {"a filter forces upsert", mapsText({fresh, hallB}), "tag", "HALL", SyncReceiveOperation::replaceAll,
       "Applied to 1 matched item(s) (parsed: 2): inserted=1, updated=0, skipped=0.", {"Hall", "Bar", "hall b"}},
      {"replace all", mapsText({fresh}), "", "", SyncReceiveOperation::replaceAll,
       "Replaced ENTIRE device list with 1 item(s) (parsed: 1).", {"Foyer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadRawConfigController page;
    QString applied;
    int reloads = 0;
    page.reloadHome = [&]() -> QCoro::Task<void> {
      ++reloads;
      co_return;
    };
    QObject::connect(&page, &LoadRawConfigController::applied, [&](QString t) { applied = t; });
    page.setJsonText(c.text);
    page.setFilterKey(c.key);
    page.setFilterValue(c.value);
    page.setMode(c.mode);
    EXPECT_EQ(page.showReplaceWarning(), c.mode == SyncReceiveOperation::replaceAll && c.key.isEmpty());
    run(page.onLoad());
    EXPECT_FALSE(page.message) << page.message->toStdString();
    EXPECT_EQ(applied, c.success);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(tags(), c.tags);
  }
}

TEST_F(RawImport, AnImportedLayoutIsAnnouncedToItsOpenPage) {
  LayoutStorage::resetForTests();
  const auto panel = [](const char* pageName, qint64 epoch) {
    Json doc = {{"version", "1.0.0"}, {"name", "Panel"}, {"canvasWidth", 1920.0}, {"canvasHeight", 1080.0}};
    doc["pages"] = Json::array({{{"id", "p1"}, {"name", pageName}, {"components", Json::array()}}});
    doc["lastModifiedEpochMs"] = epoch;
    return jsonEncode(doc);
  };
  DeviceItem hall = device(0, "Hall");
  hall.layoutData = panel("Stored", 1000);
  store({hall, device(1, "Bar")});
  const int announced = LayoutStorage::externalLayoutWriteVersion().value();
  DeviceItem imported = hall;
  imported.layoutData = panel("Imported", 400);
  DeviceItem bar = device(1, "Bar");
  bar.displayName = "Renamed, no layout";
  LoadRawConfigController page;
  page.setJsonText(mapsText({imported, bar}));
  run(page.onLoad());
  EXPECT_FALSE(page.message);
  EXPECT_EQ(DeviceData::allDevices()[0].layoutData, imported.layoutData);
  // Only the device whose layout changed is announced.
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), announced + 1);
  EXPECT_EQ(LayoutStorage::lastExternalWriteDeviceId(), 0);
  LayoutStorage::resetForTests();
}

TEST_F(RawImport, FailedItemsAreReportedAndTheHomeIsNotReloaded) {
  store({device(0, "Hall")});
  struct Case {
    const char* name;
    const char* text;
    SyncReceiveOperation mode;
    const char* message;
  };
  const Case cases[] = {
      {"a sync envelope is no device", R"({"version":1,"operation":"upsert_keep_others","devices":[]})",
       SyncReceiveOperation::upsertKeepOthers,
       "Apply had failures (Insert new + update matched): matched=1, parsed=1, inserted=0, updated=0, skipped=0, failed=1."},
      {"a refused replace", R"([{"tag":"no id"},{"tag":"x"}])", SyncReceiveOperation::replaceAll,
       "Apply had failures (Replace entire device list (destructive)): matched=2, parsed=2, inserted=0, updated=0, skipped=0, failed=2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadRawConfigController page;
    int reloads = 0;
    page.reloadHome = [&]() -> QCoro::Task<void> {
      ++reloads;
      co_return;
    };
    page.setJsonText(c.text);
    page.setMode(c.mode);
    run(page.onLoad());
    EXPECT_EQ(page.message, QString(c.message));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(tags(), QStringList({"Hall"}));
  }
}

// A device whose layout aims a command at a port outside 1..65535 (70536
// would reach port 5000) is refused with the port reader's message: a
// replace with it changes nothing, an upsert stores only the others.
TEST_F(RawImport, ADeviceWhoseLayoutAimsAtNoPortIsRefused) {
  store({device(0, "Hall")});
  DeviceItem far = device(7, "Foyer");
  const Json command{{"id", "c1"},      {"name", "Route"}, {"type", "custom"}, {"protocol", "udp"},
                     {"target", "127.0.0.61"}, {"port", 70536},   {"payload", ""}};
  far.layoutData = QString::fromStdString(
      Json{{"version", "1.0.0"}, {"pages", Json::array()}, {"commands", Json::array({command})}}.dump());
  const DeviceItem fresh = device(8, "Bar");
  const QString reason = QStringLiteral(
      "1 device(s) hold a layout that cannot be stored here: 10.0.0.7|foyer|503: command \"c1\": \"port\" is out of "
      "range (got: 70536)");
  struct Case {
    const char* name;
    SyncReceiveOperation mode;
    QString message;
    QStringList tags;
  };
  const Case cases[] = {
      {"a replace", SyncReceiveOperation::replaceAll,
       QStringLiteral("Not applied: ") + reason + ". Nothing was changed.", {"Hall"}},
      {"an upsert", SyncReceiveOperation::upsertKeepOthers,
       QStringLiteral("Apply had failures (Insert new + update matched): matched=2, parsed=2, inserted=1, updated=0, "
                      "skipped=0, failed=1. ") + reason + ".",
       {"Hall", "Bar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadRawConfigController page;
    int applied = 0;
    QObject::connect(&page, &LoadRawConfigController::applied, [&] { ++applied; });
    page.setJsonText(mapsText({fresh, far}));
    page.setMode(c.mode);
    run(page.onLoad());
    EXPECT_EQ(page.message, c.message);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(tags(), c.tags);
  }
}

// Every port of an imported layout is read as the MCP tools read one: 80.0 is
// 80 and the command and group survive the next read; a port that is no port
// leaves the device out with the reason beside the counts, as does a layout
// text that is no layout.
TEST_F(RawImport, EveryImportedPortIsReadByThePortReader) {
  store({device(0, "Hall")});
  const auto layoutWith = [](const Json& commandPort, const Json& groupPort) {
    const Json command{{"id", "c1"},      {"name", "Route"}, {"type", "custom"}, {"protocol", "udp"},
                       {"target", "127.0.0.61"}, {"port", commandPort}, {"payload", ""}};
    const Json group{{"id", "g1"}, {"name", "Row"}, {"componentIds", Json::array()}, {"commandTemplate", "R"},
                     {"port", groupPort}};
    return QString::fromStdString(Json{{"version", "1.0.0"},
                                       {"pages", Json::array()},
                                       {"commands", Json::array({command})},
                                       {"buttonGroups", Json::array({group})}}
                                      .dump());
  };
  int n = 10;
  for (const PortValueCase& c : portValueCases()) {
    for (const bool onGroup : {false, true}) {
      SCOPED_TRACE(c.port.dump() + (onGroup ? " on the group" : " on the command"));
      ++n;
      DeviceItem d = device(n, QStringLiteral("D%1").arg(n));
      d.layoutData = onGroup ? layoutWith(5000, c.port) : layoutWith(c.port, 5000);
      const QStringList before = tags();
      LoadRawConfigController page;
      int applied = 0;
      QObject::connect(&page, &LoadRawConfigController::applied, [&] { ++applied; });
      page.setJsonText(mapsText({d}));
      page.setMode(SyncReceiveOperation::upsertKeepOthers);
      run(page.onLoad());
      if (c.refusal) {
        ASSERT_TRUE(page.message);
        EXPECT_TRUE(page.message->startsWith(QStringLiteral("Apply had failures"))) << page.message->toStdString();
        EXPECT_TRUE(page.message->endsWith(QString::fromLatin1(onGroup ? ": buttonGroup \"g1\": \"port\" "
                                                                       : ": command \"c1\": \"port\" ") +
                                           QString::fromUtf8(c.refusal) + QLatin1Char('.')))
            << page.message->toStdString();
        EXPECT_EQ(applied, 0);
        EXPECT_EQ(tags(), before);
        continue;
      }
      EXPECT_FALSE(page.message) << page.message->toStdString();
      EXPECT_EQ(applied, 1);
      ASSERT_EQ(tags().size(), before.size() + 1);
      const kx7::LayoutLoadOutcome read = kx7::loadLayoutOutcomeFromText(DeviceData::allDevices().last().layoutData);
      ASSERT_EQ(read.model->commands->size(), 1u);
      ASSERT_EQ(read.model->buttonGroups->size(), 1u);
      EXPECT_EQ((onGroup ? (*read.model->buttonGroups)[0]->port : (*read.model->commands)[0]->port), c.stored);
    }
  }
  for (const char* text : {"{not json", "[]", "5"}) {
    SCOPED_TRACE(text);
    ++n;
    DeviceItem d = device(n, QStringLiteral("Odd%1").arg(n));
    d.layoutData = QString::fromLatin1(text);
    const QStringList before = tags();
    LoadRawConfigController page;
    page.setJsonText(mapsText({d}));
    run(page.onLoad());
    ASSERT_TRUE(page.message);
    EXPECT_TRUE(page.message->contains(QStringLiteral("\"layoutData\" is not a layout ("))) << page.message->toStdString();
    EXPECT_EQ(tags(), before);
  }
}

// A layout the store's strict reader refuses would be stored as sent and read
// back as one empty default page: the import leaves the device out with the
// reader's words, in every mode, and the same layout with numbers is stored
// and read back whole.
TEST_F(RawImport, ALayoutTheStoreCannotReadWholeIsLeftOut) {
  store({device(0, "Hall")});
  int n = 40;
  for (const UnreadLayoutCase& c : unreadLayoutCases()) {
    for (const SyncReceiveOperation mode : {SyncReceiveOperation::upsertKeepOthers, SyncReceiveOperation::insertOnly,
                                            SyncReceiveOperation::replaceAll}) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(int(mode)));
      ++n;
      DeviceItem d = device(n, QStringLiteral("D%1").arg(n));
      d.layoutData = QString::fromStdString(c.layout.dump());
      const QStringList before = tags();
      LoadRawConfigController page;
      int applied = 0;
      QObject::connect(&page, &LoadRawConfigController::applied, [&] { ++applied; });
      page.setJsonText(mapsText({d}));
      page.setMode(mode);
      run(page.onLoad());
      ASSERT_TRUE(page.message);
      EXPECT_TRUE(page.message->contains(QStringLiteral(": \"layoutData\" is not a layout the app reads whole (") +
                                         QString::fromUtf8(c.reason) + QLatin1Char(')')))
          << page.message->toStdString();
      EXPECT_EQ(applied, 0);
      EXPECT_EQ(tags(), before);
    }
  }
  DeviceItem d = device(++n, QStringLiteral("Whole"));
  d.layoutData = QString::fromStdString(wholeLayout().dump());
  LoadRawConfigController page;
  page.setJsonText(mapsText({d}));
  page.setMode(SyncReceiveOperation::upsertKeepOthers);
  run(page.onLoad());
  EXPECT_FALSE(page.message) << page.message->toStdString();
  const kx7::LayoutLoadOutcome read = kx7::loadLayoutOutcomeFromText(DeviceData::allDevices().last().layoutData);
  EXPECT_FALSE(read.usedLenientRecovery);
  ASSERT_EQ(read.model->pages->size(), 1);
  EXPECT_EQ(read.model->pages->front()->id, QStringLiteral("p1"));
  EXPECT_EQ(read.model->pages->front()->components.size(), 1);
}

TEST_F(RawImport, AnEmptyReplaceNeverWipesTheStore) {
  store({device(0, "Hall"), device(1, "Bar")});
  const SyncApplyResult r = run(DeviceData::applySyncedDevices(Json::array(), SyncReceiveOperation::replaceAll));
  EXPECT_EQ(r.inserted, 0);
  EXPECT_EQ(tags(), QStringList({"Hall", "Bar"}));
}

}  // namespace
}  // namespace load_raw_config_controller_test
}  // namespace load_raw_config_controller_test
}  // namespace brelo::test

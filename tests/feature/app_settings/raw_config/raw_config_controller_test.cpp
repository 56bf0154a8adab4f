// The raw configuration export: filter and scope, labels, raw view, copy and
// the exported file.
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "common/app_paths.h"
#include "feature/app_settings/raw_config/raw_config_controller.h"
#include "raw_config_fixture.h"

namespace brelo::test {
namespace raw_config_controller_test {

namespace raw_config_controller_test {

namespace {

using raw_config::RawConfigController;
using RawExport = RawConfigTest;

struct Messages {
  explicit Messages(RawConfigController& c) {
    QObject::connect(&c, &RawConfigController::message, [this](QString t, int s) {
      texts << t;
      seconds << s;
    });
  }
  QStringList texts;
  QList<int> seconds;
};

TEST(RawConfigLabels, NameExtrasAndFallbacks) {
  struct Case {
    const char* map;
    const char* label;
  };
  const Case cases[] = {
      {R"({"id":3,"tag":"hall-1","kxId":"503","displayName":"Hall"})", "Hall · id 3 · kx 503 · tag hall-1"},
      {R"({"id":7,"tag":"","kxId":"503","displayName":""})", "Device 7 · id 7 · kx 503"},
      {R"({"id":8,"tag":" Bar ","kxId":"","displayName":""})", "Bar · id 8"},
      {R"({"id":9,"tag":"Same","kxid":"12","kxId":"99","displayname":"Same","displayName":"Other"})",
       "Same · id 9 · kx 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(raw_config::labelFor(Json::parse(c.map)), c.label) << c.map;
}

TEST(RawConfigFile, NameStampAndEncoding) {
  EXPECT_EQ(raw_config::exportFileName(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 3))),
            "brelo-raw-config-20260304-090503.json");
  const std::vector<Json> maps{Json::parse(R"({"id":1,"password":"p","listorder":null})")};
  EXPECT_EQ(raw_config::encodeMaps(maps), "[\n  {\n    \"id\": 1,\n    \"password\": \"p\",\n    \"listorder\": null\n  }\n]");
  EXPECT_EQ(Json::parse(raw_config::encodeMaps(maps, true).toStdString())[0]["password"], "");
}

TEST_F(RawExport, EmptyListRefusesEverything) {
  RawConfigController c;
  Messages m(c);
  EXPECT_EQ(c.scopeLine(), "0 device(s) in local list (no filter)");
  EXPECT_EQ(c.listHeader(), "No devices in scope");
  run(c.copyAll());
  run(c.exportToFile());
  run(c.enterRawJsonMode());
  EXPECT_EQ(m.texts, QStringList({"Nothing to copy — scope is empty", "Nothing to export — scope is empty",
                                  "No devices in current scope"}));
  EXPECT_TRUE(QDir(AppPaths::downloadsDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(RawExport, FilterIsACaseInsensitiveContainsAfterThePause) {
  QList<DeviceItem> list;
  for (int id : {1, 2, 10, 21}) list << device(id, QStringLiteral("Tag%1").arg(id));
  list << device(5, "hall", "");
  store(list);
  RawConfigController c(nullptr, 30);
  c.setFilterKey("id");
  c.setFilterText(" 1 ");
  EXPECT_EQ(c.hintLine(), "Updating scope after you pause typing…");
  EXPECT_EQ(c.scope().size(), 5u) << "nothing commits while typing";
  ASSERT_TRUE(waitUntil([&] { return c.committedText() == "1"; }));
  EXPECT_EQ(c.hintLine(), "Applies to export, copy, and raw JSON");
  QStringList ids;
  for (const Json& m : c.scope()) ids << QString::number(m["id"].get<int>());
  EXPECT_EQ(ids, QStringList({"1", "10", "21"}));
  EXPECT_EQ(c.scopeLine(), "3 of 5 device(s) match “id contains 1”");

  c.setFilterKey("displayname");
  c.setFilterText("D");
  c.submitFilter();
  EXPECT_EQ(c.scope().size(), 4u) << "an empty display name matches no value";
  EXPECT_EQ(c.scopeLine(), "4 of 5 device(s) match “Display name contains D”");
  c.clearFilter();
  EXPECT_EQ(c.scope().size(), 5u);
}

TEST_F(RawExport, ListShowsFortyOfALargerScopeAndTheExportHoldsAll) {
  QList<DeviceItem> list;
  for (int id = 0; id < 41; ++id) list << device(id, QStringLiteral("T%1").arg(id));
  store(list);
  RawConfigController c;
  Messages m(c);
  c.exportDirectory = [this] { return m_dirs.root() + "/out"; };
  QDir().mkpath(m_dirs.root() + "/out");
  c.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 3)); };
  EXPECT_EQ(c.listHeader(), "Matching devices (first 40 of 41)");
  EXPECT_EQ(c.labels().size(), 40);
  // A second export while the first runs is ignored.
  auto first = c.exportToFile();
  EXPECT_TRUE(c.exporting());
  run(c.exportToFile());
  run(std::move(first));
  EXPECT_FALSE(c.exporting());
  const QString path = m_dirs.root() + "/out/brelo-raw-config-20260304-090503.json";
  EXPECT_EQ(c.lastExportPath, QDir::toNativeSeparators(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const Json written = Json::parse(file.readAll().toStdString());
  ASSERT_EQ(written.size(), 41u);
  EXPECT_EQ(written[0]["password"], "pw-0") << "the file carries the stored password";
  EXPECT_EQ(written[0], DeviceData::allDevices()[0].toMap());
  ASSERT_EQ(m.texts.size(), 1);
  EXPECT_TRUE(m.texts[0].startsWith("Saved ") && m.texts[0].endsWith(" characters to " + QDir::toNativeSeparators(path)));
  EXPECT_EQ(m.seconds[0], 6);

  c.setOmitPasswords(true);
  run(c.exportToFile());
  QFile again(path);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_FALSE(again.readAll().contains("pw-"));
}

TEST_F(RawExport, AnUnwritableDirectoryReportsTheFailure) {
  store({device(0, "A")});
  RawConfigController c;
  Messages m(c);
  c.exportDirectory = [this] { return m_dirs.root() + "/missing/dir"; };
  run(c.exportToFile());
  ASSERT_EQ(m.texts.size(), 1);
  EXPECT_TRUE(m.texts[0].startsWith("Export failed: "));
  EXPECT_FALSE(c.exporting());
}

TEST_F(RawExport, RawViewMasksPasswordsAndAFilterChangeLeavesIt) {
  store({device(0, "A"), device(1, "B")});
  RawConfigController c;
  Messages m(c);
  run(c.enterRawJsonMode());
  ASSERT_TRUE(c.rawMode());
  EXPECT_FALSE(c.rawText().contains("pw-0"));
  EXPECT_TRUE(c.rawText().contains("\"password\": \"***\""));
  EXPECT_EQ(m.texts.last(), QStringLiteral("Loaded raw JSON for 2 device(s) (%1 characters)").arg(c.rawText().size()));
  c.setFilterText("B");
  c.submitFilter();
  EXPECT_FALSE(c.rawMode());
  EXPECT_TRUE(c.rawText().isEmpty());
}

TEST_F(RawExport, LargeCopiesAskFirstAtTheThreshold) {
  store({device(0, "A")});
  RawConfigController probe;
  const qsizetype base = probe.encodeFullFiltered().size();
  for (qsizetype target : {qsizetype(400000), qsizetype(399999)}) {
    SCOPED_TRACE(target);
    DeviceItem d = DeviceData::allDevices()[0];
    d.layoutData = QString(target - base, 'x');
    run(DeviceData::updateDevice(d.id, d));
    RawConfigController c;
    ASSERT_EQ(c.encodeFullFiltered().size(), target);
    int asked = 0;
    QString copied;
    c.askLargeCopy = [&](QString title, QString) -> QCoro::Task<bool> {
      ++asked;
      EXPECT_EQ(title, "Large clipboard copy");
      co_return false;
    };
    c.setClipboard = [&](QString t) { copied = t; };
    run(c.copyAll());
    EXPECT_EQ(asked, target >= 400000 ? 1 : 0);
    EXPECT_EQ(copied.isEmpty(), target >= 400000) << "a declined copy changes nothing";
  }
}

}  // namespace
}  // namespace raw_config_controller_test
}  // namespace raw_config_controller_test
}  // namespace brelo::test

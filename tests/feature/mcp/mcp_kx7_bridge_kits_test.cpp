#include <limits>

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/storage/layout_store_fake.h"
#include "feature/devices/kx7/layout_kits/layout_kit_local_store_io.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_kx7_bridge_kits_test {

namespace {

using test::run;

const char* kIndex = R"({"kits": [
  {"id": "proj", "title": "Projector TCP", "description": "Power and input", "tags": ["projector", "4x4"],
   "asset": "kits/proj.json", "vendor": "Acme", "category": "Projector", "commandCount": 7},
  {"id": "mx", "title": "Matrix", "tags": ["matrix"], "asset": "kits/mx.json", "deviceFamily": "Switcher"}
]})";

// Two slices b and a; minimal and custom enabled, full not.
const char* kKit = R"({"breloLayoutKit": 1, "id": "mx", "title": "Matrix", "folderName": "Matrix",
  "commands": [{"id": "a1", "name": "A1", "line": "A1"}, {"id": "b1", "name": "B1", "line": "B1"}],
  "slices": [{"id": "b", "commandIds": ["b1"]}, {"id": "a", "commandIds": ["a1"]}],
  "supportedImports": {"default": "minimal", "modes": {"minimal": {"enabled": true},
    "full": {"enabled": false}, "custom": {"enabled": true, "sliceIds": ["a"]}}}})";

struct Thrown {
  QString message;
  std::optional<QString> code;
  Json details;
};

template <typename F>
std::optional<Thrown> thrownBy(F&& f) {
  try {
    f();
  } catch (const McpToolException& e) {
    return Thrown{e.error, e.code, e.details ? *e.details : Json()};
  }
  return std::nullopt;
}

class Kx7BridgeKits : public ::testing::Test {
 protected:
  kx7::LayoutKitCatalogRepository repository() {
    return kx7::LayoutKitCatalogRepository(
        [this](const QString& path) -> QString {
          if (path.endsWith(QLatin1String("index.json"))) return index;
          if (path == QLatin1String("kits/mx.json")) return kKit;
          if (assets.contains(path)) return assets.value(path);
          throw std::runtime_error("no asset " + path.toStdString());
        },
        dirs.documents());
  }
  QStringList ids(const Json& rows) {
    QStringList out;
    for (const Json& r : rows) out << jsonString(r["id"]);
    return out;
  }

  test::TempAppDirs dirs;
  QString index = kIndex;
  QHash<QString, QString> assets;
};

TEST_F(Kx7BridgeKits, FiltersOfTheKitList) {
  AppKx7McpBridge bridge(repository());
  struct Case {
    std::optional<QString> category, query, tag;
    QStringList ids;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, {"proj", "mx"}},
      {" projector ", std::nullopt, std::nullopt, {"proj"}},
      {std::nullopt, std::nullopt, "4X4", {"proj"}},
      {std::nullopt, std::nullopt, "4x", {}},               // a whole tag, not a part
      {std::nullopt, "power and", std::nullopt, {"proj"}},  // one substring
      {std::nullopt, "power input", std::nullopt, {}},      // not two words
      {std::nullopt, "switcher", std::nullopt, {"mx"}},  // the device family counts
      {"", "", "", {"proj", "mx"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ids(run(bridge.listLayoutKits(c.category, c.query, c.tag))), c.ids)
        << c.category.value_or("-").toStdString() << "|" << c.query.value_or("-").toStdString() << "|"
        << c.tag.value_or("-").toStdString();

  const Json rows = run(bridge.listLayoutKits(std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(rows[0].dump(),
            R"({"id":"proj","title":"Projector TCP","description":"Power and input","tags":["projector","4x4"],)"
            R"("asset":"kits/proj.json","vendor":"Acme","category":"Projector","commandCount":7})");
  EXPECT_EQ(rows[1].dump(), R"({"id":"mx","title":"Matrix","tags":["matrix"],"asset":"kits/mx.json","deviceFamily":"Switcher"})");
}

TEST_F(Kx7BridgeKits, AnUnreadableCatalogIsAToolError) {
  index = R"({"kits": [{"id": "x", "commandCount": "many"}]})";
  AppKx7McpBridge bridge(repository());
  const auto t = thrownBy([&] { run(bridge.listLayoutKits(std::nullopt, std::nullopt, std::nullopt)); });
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->message.startsWith("layout kit catalog unreadable: ")) << t->message.toStdString();
  EXPECT_EQ(t->code, "kit_catalog_error");
}

// A kit with an origin, a toggle edge without command and a pack; the index
// claims 7 commands, the kit has 2.
const char* kProjKit = R"({"breloLayoutKit": 1, "id": "proj", "title": "Projector TCP", "folder": {"name": "Projector"},
  "commands": [{"id": "on", "name": "Power on", "line": "PWR ON"}, {"id": "in", "name": "Input", "line": "IN {{n}}"}],
  "slices": [{"id": "power", "commandIds": ["on", null], "cell": "toggle", "origin": {"x": 10, "y": 20}},
             {"id": "input", "commandIds": ["in"]}],
  "packs": [{"id": "basic", "title": "Basic", "commandIds": ["on"]}],
  "supportedImports": {"default": "full", "modes": {"minimal": {"enabled": true},
    "full": {"enabled": true, "allowGridOverrides": true}, "custom": {"enabled": false, "sliceIds": ["input"]}}}})";

TEST_F(Kx7BridgeKits, OneKitInBothViews) {
  assets.insert("kits/proj.json", kProjKit);
  AppKx7McpBridge bridge(repository());

  const Json detail = run(bridge.getLayoutKit("proj", std::nullopt, std::nullopt));
  const char* off = R"("allowSliceSelection":false,"allowGridOverrides":false,"allowCellTypeOverrides":false)";
  EXPECT_EQ(detail.dump(),
            std::string(R"({"id":"proj","title":"Projector TCP","description":"Power and input","tags":["projector","4x4"],)"
                        R"("asset":"kits/proj.json","vendor":"Acme","category":"Projector","commandCount":2,)"
                        R"("folderName":"Projector","supportedImports":{"default":"full","modes":["minimal","full"],)"
                        R"("modeConfigs":{"minimal":{"enabled":true,)") +
                off + R"(},"full":{"enabled":true,"allowSliceSelection":false,"allowGridOverrides":true,)"
                      R"("allowCellTypeOverrides":false},"custom":{"enabled":false,"sliceIds":["input"],)" +
                off +
                R"(}}},"slices":[{"id":"power","commandIds":["on",null],"origin":{"x":10.0,"y":20.0}},)"
                R"({"id":"input","commandIds":["in"]}],"packs":[{"id":"basic","title":"Basic","commandIds":["on"]}]})");

  // Without a count in the index the kit's own is appended.
  const Json mx = run(bridge.getLayoutKit("mx", std::nullopt, std::nullopt));
  EXPECT_EQ(mx.back(), 2);
  EXPECT_EQ(mx["commandCount"], 2);

  const Json api = run(bridge.getLayoutKit("proj", QString("input"), QString("api")));
  EXPECT_EQ(api["view"], "api");
  EXPECT_EQ(api["query"], "input");
  ASSERT_EQ(api["commands"].size(), 1u);
  EXPECT_EQ(api["commands"][0]["tokens"], Json::array({"n"}));

  // Only the exact word selects the api view.
  const Json capitals = run(bridge.getLayoutKit("proj", std::nullopt, QString("API")));
  EXPECT_FALSE(capitals.contains("view"));
  EXPECT_EQ(capitals["folderName"], "Projector");

  EXPECT_TRUE(run(bridge.getLayoutKit("zz", std::nullopt, QString("api"))).is_null());
  EXPECT_TRUE(run(bridge.getLayoutKit("PROJ", std::nullopt, std::nullopt)).is_null());  // ids are exact
}

TEST_F(Kx7BridgeKits, UnloadableKitsAreToolErrors) {
  // Covers a bad version too: the kit reader reports it as a format error.
  const char* const broken[] = {R"({"breloLayoutKit": 1, "id": "proj", )",
                                R"({"breloLayoutKit": 2, "id": "proj", "title": "P", "commands": [], "slices": []})"};
  for (const char* asset : broken) {
    assets.insert("kits/proj.json", asset);
    AppKx7McpBridge bridge(repository());
    for (const QString& view : {QString(), QString("api")}) {
      const auto t = thrownBy([&] { run(bridge.getLayoutKit("proj", std::nullopt, view)); });
      ASSERT_TRUE(t) << asset;
      const QString lead = "get_layout_kit: invalid kit asset (proj): ";
      EXPECT_TRUE(t->message.startsWith(lead)) << t->message.toStdString();
      EXPECT_GT(t->message.size(), lead.size()) << "the reader's message follows";
      EXPECT_EQ(t->code, "kit_load_error") << asset;
      EXPECT_EQ(t->details, (Json{{"kit_id", "proj"}}));
    }
  }

  // An asset the reader cannot find is not a kit error: it passes through as it is.
  assets.clear();
  AppKx7McpBridge bridge(repository());
  EXPECT_THROW(
      {
        try {
          run(bridge.getLayoutKit("proj", std::nullopt, std::nullopt));
        } catch (const McpToolException&) {
          ADD_FAILURE() << "turned into a tool error";
        }
      },
      std::runtime_error);
}

// Reads fail from the given read on, so a kit can be listed and then fail to load.
struct FailingReads : kx7::LayoutKitFileOps {
  QByteArray read(const QString& path) override {
    if (++reads >= failFrom) throw kx7::LayoutKitFileError("read failed", path);
    return LayoutKitFileOps::read(path);
  }
  int reads = 0;
  int failFrom = std::numeric_limits<int>::max();
};

TEST_F(Kx7BridgeKits, ALocalKitThatFailsToLoadIsAValidationError) {
  auto ops = std::make_shared<FailingReads>();
  kx7::LayoutKitCatalogRepository kits(
      [this](const QString& path) -> QString {
        if (path.endsWith(QLatin1String("index.json"))) return index;
        throw std::runtime_error("no asset " + path.toStdString());
      },
      dirs.documents(), ops);
  QString text = kKit;
  kits.saveLocalKit("loc", text.replace(R"("id": "mx")", R"("id": "loc")"));
  AppKx7McpBridge bridge(std::move(kits));
  ASSERT_EQ(ids(run(bridge.listLayoutKits(std::nullopt, std::nullopt, std::nullopt))), (QStringList{"proj", "mx", "loc"}));

  ops->failFrom = ops->reads + 2;  // the listing reads it, loading it fails
  const auto t = thrownBy([&] { run(bridge.getLayoutKit("loc", std::nullopt, std::nullopt)); });
  ASSERT_TRUE(t);
  EXPECT_EQ(t->code, "kit_validation");
  EXPECT_TRUE(t->message.startsWith("get_layout_kit: ")) << t->message.toStdString();
  EXPECT_TRUE(t->message.contains("read failed")) << t->message.toStdString();
  EXPECT_EQ(t->details, (Json{{"kit_id", "loc"}}));
}

TEST(Kx7BridgePresets, ListAndBuild) {
  AppKx7McpBridge bridge;
  const Json all = run(bridge.listComponentPresets(std::nullopt));
  QStringList allIds;
  for (const Json& r : all) allIds << jsonString(r["id"]);
  EXPECT_EQ(allIds, (QStringList{"dpad5", "dpad4", "numpad12", "numpad10", "transport", "volume", "matrix",
                                 "tv_mosaic_1plus3"}));
  const Json scenes = run(bridge.listComponentPresets(" scene "));
  ASSERT_FALSE(scenes.empty());
  for (const Json& r : scenes) EXPECT_EQ(r["kind"], "scene");
  EXPECT_TRUE(run(bridge.listComponentPresets("Scene")).empty());  // case matters

  Kx7PresetRequest request;
  request.presetId = "dpad5";
  request.originX = 100;
  request.originY = 50;
  const Json built = run(bridge.buildComponentPreset(request));
  EXPECT_EQ(built["preset_id"], "dpad5");
  QSet<QString> componentIds;
  for (const Json& id : built["component_ids"]) componentIds.insert(jsonString(id));
  EXPECT_EQ(componentIds.size(), qsizetype(built["components"].size()));
  for (const QString& id : componentIds) EXPECT_TRUE(id.startsWith("c_")) << id.toStdString();

  struct Bad {
    QString preset;
    std::optional<qint64> rows, columns;
    QString code;
  };
  const Bad bad[] = {{"nope", std::nullopt, std::nullopt, "unknown_preset"}, {"matrix", 20, 20, "invalid_matrix_size"}};
  for (const Bad& b : bad) {
    request.presetId = b.preset;
    request.rows = b.rows;
    request.columns = b.columns;
    const auto t = thrownBy([&] { run(bridge.buildComponentPreset(request)); });
    ASSERT_TRUE(t) << b.preset.toStdString();
    EXPECT_EQ(t->code, b.code);
    EXPECT_TRUE(t->message.startsWith("insert_component_preset: ")) << t->message.toStdString();
  }
  request.presetId = "nope";
  request.rows.reset();
  request.columns.reset();
  const auto unknown = thrownBy([&] { run(bridge.buildComponentPreset(request)); });
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->message, "insert_component_preset: unknown preset_id \"nope\"");
  EXPECT_EQ(unknown->details["knownIds"].size(), 8u);

  request.presetId = "matrix";
  request.rows = 16;
  request.columns = 16;
  EXPECT_EQ(run(bridge.buildComponentPreset(request))["preset_id"], "matrix");
}

class Kx7BridgeKitImport : public Kx7BridgeKits {
 protected:
  void SetUp() override {
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
    kx7::CommandExecutor::resetForTests();
    store = std::make_unique<test::LayoutStoreFake>();
    DeviceItem d;
    d.id = 7;
    d.kxId = "-2";
    d.ipaddr = "127.0.0.1";
    d.layoutData = R"({"version":"1.0.0","name":"L","lastModifiedEpochMs":1000,)"
                   R"("pages":[{"id":"p1","name":"Main","components":[]}]})";
    DeviceData::allDevices().push_back(d);
  }
  void TearDown() override {
    run(LayoutStorage::flushAll());
    store.reset();
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
    kx7::CommandExecutor::resetForTests();
  }
  Kx7KitImport request(const QString& mode = "minimal") {
    Kx7KitImport r;
    r.destination = "canvasAndLibrary";
    r.deviceId = "7";
    r.kitId = "mx";
    r.mode = mode;
    r.pageId = "p1";
    return r;
  }
  std::unique_ptr<test::LayoutStoreFake> store;
};

TEST_F(Kx7BridgeKitImport, DryRunAndRealImportWriteOnceOrNotAtAll) {
  AppKx7McpBridge bridge(repository());
  const QString before = DeviceData::allDevices().front().layoutData;

  Kx7KitImport dry = request("nonsense");
  dry.dryRun = true;
  dry.expectedVersion = 1;  // stale, but a dry run does not compare
  const Json preview = run(bridge.importLayoutKit(dry));
  EXPECT_EQ(preview["mode"], "nonsense");  // imported as minimal, reported as given
  EXPECT_EQ(preview["dry_run"], true);
  EXPECT_EQ(preview["saved"], false);
  EXPECT_EQ(preview["lastModifiedEpochMs"], 1000);
  EXPECT_GT(preview["commandCount"].get<int>(), 0);
  EXPECT_TRUE(store->attempts.isEmpty());
  EXPECT_EQ(DeviceData::allDevices().front().layoutData, before);

  Kx7KitImport stale = request();
  stale.expectedVersion = 1;
  const auto conflict = thrownBy([&] { run(bridge.importLayoutKit(stale)); });
  ASSERT_TRUE(conflict);
  EXPECT_EQ(conflict->code, "layout_conflict");
  EXPECT_EQ(conflict->message, "layout_conflict: layout changed since this mutation started (expected "
                               "lastModifiedEpochMs=1, current=1000). Re-run kx7_get_layout and retry.");
  EXPECT_TRUE(store->attempts.isEmpty());

  Kx7KitImport real = request();
  real.expectedVersion = 1000;
  const Json done = run(bridge.importLayoutKit(real));
  EXPECT_EQ(done["saved"], true);
  ASSERT_EQ(store->attempts.size(), 1);
  EXPECT_EQ(store->attempts.front().text, jsonString(done["layoutJson"]));
  const Json written = Json::parse(store->attempts.front().text.toStdString());
  EXPECT_EQ(written["lastModifiedEpochMs"], done["lastModifiedEpochMs"]);
  EXPECT_GT(done["lastModifiedEpochMs"].get<qint64>(), 1000);
  EXPECT_EQ(preview["commandCount"], done["commandCount"]);
}

TEST_F(Kx7BridgeKitImport, RefusedRequests) {
  AppKx7McpBridge bridge(repository());
  struct Case {
    const char* name;
    Kx7KitImport request;
    QString message;
    std::optional<QString> code;
  };
  Kx7KitImport unknownKit = request();
  unknownKit.kitId = "zz";
  Kx7KitImport badId = request();
  badId.deviceId = "7x";
  Kx7KitImport otherDevice = request();
  otherDevice.deviceId = "8";
  Kx7KitImport missingPage = request();
  missingPage.pageId = "p9";
  Kx7KitImport slicesNotCustom = request();
  slicesNotCustom.sliceIds = QStringList{"a"};
  Kx7KitImport emptySlices = request("custom");
  emptySlices.sliceIds = QStringList{};
  Kx7KitImport unknownSlices = request("custom");
  unknownSlices.sliceIds = QStringList{"a", "zz"};
  const Case cases[] = {
      {"bad id", badId, "device_id must be numeric (got: 7x)", std::nullopt},
      {"other device", otherDevice, "Unknown device: 8", std::nullopt},
      {"unknown kit", unknownKit, "Unknown layout kit \"zz\"", std::nullopt},
      {"mode off", request("full"), "import_layout_kit: mode \"full\" is not enabled for kit \"mx\"", "mode_not_enabled"},
      {"page", missingPage, "import_layout_kit: unknown page \"p9\" on device 7", std::nullopt},
      {"slices without custom", slicesNotCustom,
       "import_layout_kit: slice_ids requires mode:custom (got mode:\"minimal\")", "invalid_slice_ids"},
      {"empty slices", emptySlices,
       "import_layout_kit: custom mode slice_ids must be non-empty when set (omit slice_ids to use the kit custom "
       "defaults)",
       "missing_slice_ids"},
      {"unknown slices", unknownSlices, "import_layout_kit: unknown slice_ids: zz", "unknown_slice_ids"},
  };
  for (const Case& c : cases) {
    const auto t = thrownBy([&] { run(bridge.importLayoutKit(c.request)); });
    ASSERT_TRUE(t) << c.name;
    EXPECT_EQ(t->message, c.message) << c.name;
    EXPECT_EQ(t->code, c.code) << c.name;
    if (QString(c.name) == "unknown slices") {
      EXPECT_EQ(t->details, (Json{{"missingIds", {"zz"}}, {"knownIds", {"a", "b"}}}));
    }
    if (QString(c.name) == "mode off") {
      EXPECT_EQ(t->details, (Json{{"kit_id", "mx"}, {"mode", "full"}, {"enabledModes", {"minimal", "custom"}}}));
    }
  }
  EXPECT_TRUE(store->attempts.isEmpty());

  // A library-only import needs no page.
  Kx7KitImport library = request();
  library.destination = "libraryOnly";
  library.pageId.reset();
  library.dryRun = true;
  EXPECT_EQ(run(bridge.importLayoutKit(library))["page_id"], nullptr);
}

}  // namespace
}  // namespace mcp_kx7_bridge_kits_test
}  // namespace brelo

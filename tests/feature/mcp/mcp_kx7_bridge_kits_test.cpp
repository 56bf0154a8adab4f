#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace brelo {
namespace {

using test::run;

const char* kIndex = R"({"kits": [
  {"id": "proj", "title": "Projector TCP", "description": "Power and input", "tags": ["projector", "4x4"],
   "asset": "kits/proj.json", "vendor": "Acme", "category": "Projector", "commandCount": 7},
  {"id": "mx", "title": "Matrix", "tags": ["matrix"], "asset": "kits/mx.json", "deviceFamily": "Switcher"}
]})";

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

}  // namespace
}  // namespace brelo

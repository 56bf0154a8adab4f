// Preset geometry, the catalogue and the preset JSON the MCP tools insert.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/component_presets.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "generator_test_support.h"

namespace brelo::kx7 {
namespace component_presets_test {

namespace {

QList<std::pair<double, double>> positions(const ComponentPresetResult& r) {
  QList<std::pair<double, double>> out;
  for (const auto& c : r.components) out.push_back({c->x, c->y});
  return out;
}

std::pair<double, double> bounds(const QList<ComponentPtr>& cs) {
  double w = 0, h = 0;
  for (const auto& c : cs) {
    w = std::max(w, c->x + c->width);
    h = std::max(h, c->y + c->height);
  }
  return {w, h};
}

TEST(ComponentPresets, BuiltPresetsMatchTheirCatalogueCountsAndFootprints) {
  for (const auto& entry : componentPresetCatalog()) {
    SCOPED_TRACE(entry.id.toStdString());
    const auto built = buildComponentPresetSync(entry.id, gentest::countingIds(), std::nullopt);
    EXPECT_EQ(built.components.size(), entry.componentCount);
    EXPECT_EQ(bounds(built.components), std::make_pair(entry.footprintWidth, entry.footprintHeight));
    // The group's id is made after every component's.
    EXPECT_EQ(built.group->id, QStringLiteral("c%1").arg(entry.id == "tv_mosaic_1plus3" ? 13 : entry.componentCount + 1));
  }
}

TEST(ComponentPresets, DpadAndNumberPadCellsSitOnThe51UnitPitch) {
  const auto dpad = buildDpad5(gentest::countingIds());
  EXPECT_EQ(positions(dpad), (QList<std::pair<double, double>>{{51, 0}, {0, 51}, {51, 51}, {102, 51}, {51, 102}}));
  EXPECT_EQ(dpad.group->gridColumns, 3);
  EXPECT_EQ(*dpad.group->customLabelIds, *dpad.group->componentIds);
  const auto pad = buildNumpad12(gentest::countingIds());
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(pad.components[9])->text, QStringLiteral("*"));
  EXPECT_EQ(positions(pad).mid(9), (QList<std::pair<double, double>>{{0, 153}, {51, 153}, {102, 153}}));
  const auto volume = buildVolume(gentest::countingIds());
  EXPECT_EQ(positions(volume), (QList<std::pair<double, double>>{{0, 0}, {0, 43}, {0, 86}}));
  EXPECT_EQ(volume.group->gridColumns, 1);
  const auto transport = buildTransport(gentest::countingIds());
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(transport.components[1])->text, QStringLiteral("▶\uFE0F"));
  EXPECT_FALSE(transport.group->gridColumns);
}

TEST(ComponentPresets, MosaicStreamsShareTheirDropdownsVariableAndStayOutOfTheGroup) {
  const auto mosaic = buildTvMosaic1Plus3(gentest::countingIds());
  ASSERT_EQ(mosaic.components.size(), 8);
  // Per tile: variable id, stream id, dropdown id.
  EXPECT_EQ(mosaic.components[0]->id, QStringLiteral("c2"));
  EXPECT_EQ(mosaic.components[1]->id, QStringLiteral("c3"));
  auto main = std::dynamic_pointer_cast<DropdownWithLabelComponent>(mosaic.components[1]);
  ASSERT_TRUE(main);
  EXPECT_EQ(main->variableId, QStringLiteral("c1"));
  EXPECT_EQ(main->y, 364);
  EXPECT_EQ(mosaic.components[6]->zIndex, 14);
  EXPECT_EQ(*mosaic.group->componentIds, (QStringList{"c3", "c6", "c9", "c12"}));
  EXPECT_EQ(mosaic.group->originalLayouts->size(), 4u);
}

TEST(ComponentPresets, UnknownIdsFailWithTheirMessage) {
  try {
    buildComponentPresetSync(QStringLiteral("nope"), gentest::countingIds(), std::nullopt);
    FAIL() << "no error";
  } catch (const ComponentPresetArgumentError& e) {
    EXPECT_STREQ(e.what(), "Unknown component preset \"nope\"");
  }
  EXPECT_THROW(buildComponentPresetJson(QStringLiteral("nope"), gentest::countingIds()), ComponentPresetArgumentError);
}

TEST(ComponentPresetJson, DefaultMatrixIsTwoByTwoDropdownButtons) {
  const Json j = buildComponentPresetJson(QStringLiteral("matrix"), gentest::countingIds());
  ASSERT_EQ(j["components"].size(), 4u);
  const QList<std::pair<double, double>> expected{{0, 0}, {148, 0}, {0, 64}, {148, 64}};
  const QStringList labels{"R0 C0", "R0 C1", "R1 C0", "R1 C1"};
  for (int i = 0; i < 4; ++i) {
    const Json& c = j["components"][i];
    EXPECT_EQ(c["x"].get<double>(), expected[i].first);
    EXPECT_EQ(c["y"].get<double>(), expected[i].second);
    EXPECT_EQ(c["width"].get<double>(), 140);
    EXPECT_EQ(c["label"].get<std::string>(), labels[i].toStdString());
    EXPECT_EQ(c["options"].size(), 8u);
    EXPECT_EQ(c["options"][0].get<std::string>(), "1");
  }
  EXPECT_EQ(j["group"]["name"].get<std::string>(), "Preset: Matrix 2×2 (1-8)");
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"preset_id", "kind", "requiresCommandBind", "group_id", "component_ids",
                                            "components", "group"}));
}

TEST(ComponentPresetJson, MatrixSizeIsBoundedTo256Cells) {
  struct Case {
    qint64 rows, columns;
    bool ok;
  };
  for (const Case c : {Case{16, 16, true}, Case{16, 17, false}, Case{0, 5, false}, Case{-1, -1, false},
                       Case{1LL << 32, 1LL << 32, false}, Case{256, 1, true}}) {
    ComponentPresetJsonArgs a;
    a.rows = c.rows;
    a.columns = c.columns;
    if (c.ok) {
      EXPECT_EQ(buildComponentPresetJson(QStringLiteral("matrix"), gentest::countingIds(), a)["components"].size(),
                size_t(c.rows * c.columns));
    } else {
      try {
        buildComponentPresetJson(QStringLiteral("matrix"), gentest::countingIds(), a);
        ADD_FAILURE() << c.rows << "x" << c.columns << " accepted";
      } catch (const ComponentPresetArgumentError& e) {
        EXPECT_STREQ(e.what(), preset_text::kInvalidMatrix);
      }
    }
  }
}

TEST(ComponentPresetJson, OriginOptionsAndSharedCommandAreApplied) {
  ComponentPresetJsonArgs a;
  a.originX = 100;
  a.originY = 50;
  a.options = QStringList{"x", "y"};
  a.sharedCommandId = QStringLiteral("route");
  const Json j = buildComponentPresetJson(QStringLiteral("tv_mosaic_1plus3"), gentest::countingIds(), a);
  EXPECT_EQ(j["components"][0]["x"].get<double>(), 100);
  EXPECT_EQ(j["components"][1]["y"].get<double>(), 50 + 364);
  EXPECT_EQ(j["components"][1]["options"], Json::parse(R"(["x","y"])"));
  EXPECT_EQ(j["components"][7]["options"], Json::parse(R"(["x","y"])"));
  EXPECT_EQ(j["group"]["optionsList"], Json::parse(R"(["x","y"])"));
  const std::string mainId = j["components"][1]["id"].get<std::string>();
  EXPECT_EQ(j["group"]["originalLayouts"][mainId]["y"].get<double>(), 414);
  EXPECT_EQ(j["sharedCommandId"].get<std::string>(), "route");

  a.sharedCommandId = QString();
  const Json k = buildComponentPresetJson(QStringLiteral("dpad4"), gentest::countingIds(), a);
  EXPECT_FALSE(k.contains("sharedCommandId"));
  EXPECT_TRUE(k["group"]["sharedCommandId"].is_null());
}

TEST(ComponentPresetCatalog, OnlyTheMatrixRowNeedsMatrixArguments) {
  for (const auto& e : componentPresetCatalog()) {
    const Json j = e.toJson();
    EXPECT_EQ(j.contains("needsMatrixArgs"), e.id == QLatin1String("matrix")) << e.id.toStdString();
  }
  EXPECT_EQ(componentPresetCatalog().last().toJson().dump(),
            R"j({"id":"tv_mosaic_1plus3","label":"TV Mosaic (1 large + 3 small)","kind":"scene","componentCount":8,)j"
            R"j("footprint":{"width":852.0,"height":496.0},"requiresCommandBind":false})j");
}

// The palette's eight presets: each carries its id, in catalogue order, and
// a picture of its own.
TEST(ComponentPresets, ThePaletteEntriesCarryTheCatalogueIdsAndTheirOwnIcons) {
  const QList<PalettePresetDefinition> presets = componentPresets(nullptr);
  const std::vector<std::pair<const char*, PaletteIcon>> expected = {
      {"dpad5", PaletteIcon::controlPad},      {"dpad4", PaletteIcon::gamePad},
      {"numpad12", PaletteIcon::dialPad},      {"numpad10", PaletteIcon::codeBox},
      {"transport", PaletteIcon::fastForward}, {"volume", PaletteIcon::volumeUp},
      {"matrix", PaletteIcon::grid3x3},        {"tv_mosaic_1plus3", PaletteIcon::television}};
  ASSERT_EQ(presets.size(), qsizetype(expected.size()));
  const auto& catalog = componentPresetCatalog();
  for (qsizetype i = 0; i < presets.size(); ++i) {
    SCOPED_TRACE(expected[size_t(i)].first);
    EXPECT_EQ(presets[i].id, QString::fromLatin1(expected[size_t(i)].first));
    EXPECT_EQ(presets[i].id, catalog[i].id);
    EXPECT_TRUE(presets[i].icon == expected[size_t(i)].second);
  }
}

}  // namespace
}  // namespace component_presets_test
}  // namespace brelo::kx7

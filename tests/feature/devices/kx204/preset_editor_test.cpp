// The preset editor's panes, starters and saving, and the list's row text.
#include <gtest/gtest.h>

#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/preset_editor_model.h"

namespace brelo::kx204 {
namespace preset_editor_test {

namespace {

using namespace kx204_test;

TEST(Kx204PresetEditor, ANewPresetIsOneFullPaneOnTheGivenCanvas) {
  PresetEditorModel m(Vi794Canvas::p720, std::nullopt, 1734170000123);
  EXPECT_EQ(m.id(), QStringLiteral("preset_1734170000123"));
  EXPECT_EQ(m.canvas, Vi794Canvas(Vi794Canvas::p720));
  EXPECT_EQ(m.starterId(), QStringLiteral("full"));
  EXPECT_FALSE(m.isFreeform());
  QString message;
  EXPECT_FALSE(m.save(&message));
  EXPECT_EQ(message, QStringLiteral("Name is required"));
  m.name = QStringLiteral("  Stage ");
  const std::optional<Vi794ScenePreset> p = m.save(&message);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->label, QStringLiteral("Stage"));
  EXPECT_EQ(p->starterTemplateId, QStringLiteral("full"));
}

TEST(Kx204PresetEditor, PanesRenumberKeepSourcesAndFramesClamp) {
  PresetEditorModel m(Vi794Canvas::p1080, std::nullopt, 1);
  m.applyStarter(QStringLiteral("grid_3x3"));
  m.setSource(1, QStringLiteral("a"));
  m.setSource(3, QStringLiteral("c"));
  m.applyStarter(QStringLiteral("grid_2x2"));  // panes 1..4 keep their sources
  EXPECT_EQ(m.paneSlots().value(3), QStringLiteral("c"));
  EXPECT_FALSE(m.isFreeform());

  m.setFrac(2, FracRect{-1, 0.5, 1.5, 0.25});
  EXPECT_EQ(m.cells()[1].frac, (FracRect{0, 0.5, 1, 0.25}));
  EXPECT_TRUE(m.isFreeform());
  m.setFrac(2, FracRect{0.5, 0, 0.5, 0.5});
  EXPECT_FALSE(m.isFreeform());  // back to the starter's geometry

  m.removePane(2);
  ASSERT_EQ(m.cells().size(), 3);
  EXPECT_EQ(m.cells()[1].index, 2);
  EXPECT_EQ(m.paneSlots().value(2), QStringLiteral("c"));
  EXPECT_TRUE(m.isFreeform());
  m.addPane();
  EXPECT_EQ(m.cells().last().index, 4);
  EXPECT_EQ(m.cells().last().frac, (FracRect{0.05, 0.05, 0.4, 0.4}));

  m.name = QStringLiteral("Free");
  const std::optional<Vi794ScenePreset> p = m.save(nullptr);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->starterTemplateId);
  EXPECT_EQ(vi794PresetSubtitle(*p), QStringLiteral("1080p · Custom · 4 panes"));
  EXPECT_EQ(m.paneLabel(m.cells()[0], {tx("a")}), QStringLiteral("a"));
  EXPECT_EQ(m.paneLabel(m.cells()[1], {}), QStringLiteral("c"));  // a hidden or deleted source shows its id
  EXPECT_EQ(m.paneLabel(m.cells()[2], {}), QStringLiteral("Pane 3"));

  PresetEditorModel one(Vi794Canvas::p1080, std::nullopt, 1);
  one.removePane(1);
  EXPECT_EQ(one.cells().size(), 1);  // the last pane stays
  EXPECT_EQ(vi794PresetSubtitle(Vi794ScenePreset::fromCatalog(QStringLiteral("x"), QStringLiteral("X"), Vi794LayoutCatalog::full())),
            QStringLiteral("4K · Fullscreen · 1 pane"));
}

}  // namespace
}  // namespace preset_editor_test
}  // namespace brelo::kx204

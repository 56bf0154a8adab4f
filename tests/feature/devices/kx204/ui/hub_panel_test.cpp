// The hub's scene card: its recipes reach the hub page's callbacks, the
// library is saved to the hub first, and empty libraries send nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/ui/hub_vi794_scene_panel.h"
#include "support/test_support.h"
#include "widgets/field_frame.h"

namespace brelo::kx204 {
namespace hub_panel_test {

namespace {

using namespace kx204_test;

struct PanelBench {
  PanelBench(QList<Vi794Source> library, QList<DeviceItem> targets) {
    hubSources = std::move(library);
    HubVi794ScenePanel::Config c;
    c.hub.id = 13;
    c.hub.kxId = QStringLiteral("-13");
    c.targets = std::move(targets);
    c.sourcesOf = [this](const DeviceItem&) { return hubSources; };
    c.writeSources = [this](DeviceItem&, const QList<Vi794Source>& s) { written << s; };
    c.provisionToMembers = [this](QList<DeviceItem> members, QList<Vi794Source>) -> QCoro::Task<int> {
      co_return int(members.size());
    };
    c.onApplyScene = [this](SceneRecipe r) -> QCoro::Task<void> {
      recipes << r;
      co_return;
    };
    c.onSourcesChanged = [this]() -> QCoro::Task<void> {
      ++saves;
      co_return;
    };
    panel = std::make_unique<HubVi794ScenePanel>(c);
    QObject::connect(panel.get(), &HubVi794ScenePanel::messageRequested, panel.get(), [this](const QString& m) { messages << m; });
  }
  QList<Vi794Source> hubSources;
  QList<QList<Vi794Source>> written;
  QList<SceneRecipe> recipes;
  QStringList messages;
  int saves = 0;
  std::unique_ptr<HubVi794ScenePanel> panel;
};

DeviceItem decoder(int id, bool withChannel = true) {
  DeviceItem d = hubRecord();
  d.id = id;
  if (!withChannel) Vi794ScenePersistence::setDecoderChannel(d, QString());
  return d;
}

TEST(HubScenePanel, ApplyLayoutSendsTheLibraryInOrderAfterSavingIt) {
  PanelBench b({tx("a"), tx("b"), tx("c")}, {decoder(1), decoder(2, false)});
  EXPECT_EQ(b.panel->vi794Count(), 2);
  EXPECT_EQ(b.panel->missingChannelCount(), 1);
  EXPECT_EQ(b.panel->canvas(), Vi794Canvas(Vi794Canvas::p1080));
  test::run(b.panel->applyIndexedLayout());
  ASSERT_EQ(b.recipes.size(), 1);
  EXPECT_EQ(b.recipes[0].templateId, QStringLiteral("grid_2x2"));
  EXPECT_EQ(b.recipes[0].paneSlots, (SlotMap{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")},
                                             {4, std::nullopt}}));
  EXPECT_EQ(b.recipes[0].sources.size(), 3);
  EXPECT_EQ(b.written.size(), 1);
  EXPECT_EQ(b.saves, 1);

  b.panel->chooseTemplate(QStringLiteral("pip_ltr"));
  test::run(b.panel->applyLayoutOnly());
  EXPECT_TRUE(b.recipes.last().sources.isEmpty());
  EXPECT_EQ(b.saves, 1);  // the layout alone does not save the library
  test::run(b.panel->provisionSourcesOnly());
  EXPECT_EQ(b.messages.last(), QStringLiteral("Copied 3 source(s) to 2 device(s)"));
  EXPECT_FALSE(b.panel->busy());
}

// "Template" is a dense drop-down field that carries its own label.
TEST(HubScenePanel, TheTemplateIsADenseFieldCarryingItsLabel) {
  PanelBench b({tx("a")}, {decoder(1)});
  auto* combo = b.panel->findChild<QComboBox*>(QStringLiteral("hubVi794Template"));
  ASSERT_NE(combo, nullptr);
  auto* field = qobject_cast<FieldFrame*>(combo->parentWidget());
  ASSERT_NE(field, nullptr) << "the drop-down stands in a field frame";
  EXPECT_EQ(field->fieldStyle(), theme::FieldStyle::outlinedDense);
  EXPECT_EQ(field->label(), QStringLiteral("Template"));
  EXPECT_TRUE(field->labelFloats());
}

TEST(HubScenePanel, EmptyLibrariesAndNoDecodersSendNothing) {
  PanelBench b({}, {decoder(1)});
  test::run(b.panel->applyIndexedLayout());
  test::run(b.panel->applyFullscreenFirst());
  test::run(b.panel->provisionSourcesOnly());
  EXPECT_EQ(b.messages, (QStringList{QStringLiteral("Add sources first"), QStringLiteral("Add at least one source"),
                                     QStringLiteral("Add sources first")}));
  EXPECT_TRUE(b.recipes.isEmpty());
  EXPECT_EQ(b.saves, 0);

  DeviceItem roku;
  roku.kxId = QStringLiteral("-10");
  PanelBench none({tx("a")}, {roku});
  EXPECT_EQ(none.panel->vi794Count(), 0);
  EXPECT_FALSE(none.panel->actionsEnabled());
  auto* apply = none.panel->findChild<QPushButton*>(QStringLiteral("hubVi794ApplyLayout"));
  ASSERT_TRUE(apply);
  EXPECT_FALSE(apply->isEnabled());
}

}  // namespace
}  // namespace hub_panel_test
}  // namespace brelo::kx204

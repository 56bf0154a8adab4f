// The layout favourites bar and the staged apply bar, offscreen.
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QLabel>

#include <gtest/gtest.h>

#include "widgets/field_frame.h"
#include "widgets/remote_scene/remote_scene_bars.h"

namespace brelo {
namespace remote_scene_bars_test {

namespace {

const QList<RemoteLayoutCatalogItem> kAll = {{"quad", "2\u00d72", true}, {"single", "Single", true}, {"mine", "Lobby", false}};

RemoteLayoutFavoriteBar::Config favorites(std::optional<QString> selected, bool compact, QStringList* picked) {
  RemoteLayoutFavoriteBar::Config c;
  c.favorites = {kAll[0], kAll[2]};
  c.all = kAll;
  c.selectedId = std::move(selected);
  c.compact = compact;
  c.menuTooltip = QStringLiteral("All layouts");
  c.dropdownLabel = QStringLiteral("Preset");
  c.customHint = QStringLiteral("Custom (unsaved)");
  c.onSelected = [picked](const RemoteLayoutCatalogItem& i) { *picked << i.id; };
  return c;
}

TEST(RemoteLayoutFavoriteBar, PicksOtherLayoutsOnlyAndShowsACustomOne) {
  QStringList picked;
  RemoteLayoutFavoriteBar regular(favorites(QStringLiteral("quad"), false, &picked));
  ASSERT_EQ(regular.chips().size(), 2);
  EXPECT_TRUE(regular.chips()[0]->isChecked());
  regular.chips()[0]->click();  // already current: nothing
  regular.chips()[1]->click();
  EXPECT_EQ(picked, QStringList{"mine"});
  EXPECT_EQ(regular.dropdown()->currentText(), QStringLiteral("2\u00d72"));
  EXPECT_EQ(regular.dropdown()->itemText(2), QStringLiteral("Lobby (saved)"));
  // A dense outlined field: its label floats in the gap of the top border,
  // and the drop-down inside draws no fill of its own under it.
  regular.resize(360, 120);
  regular.show();
  QCoreApplication::processEvents();
  FieldFrame* field = regular.dropdownField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->fieldStyle(), theme::FieldStyle::outlinedDense);
  EXPECT_EQ(field->label(), QStringLiteral("Preset"));
  EXPECT_EQ(field->editor(), regular.dropdown());
  EXPECT_TRUE(field->labelFloats());
  EXPECT_LT(field->labelRect().top(), field->outlineRect().top());
  const QImage shot = regular.grab().toImage();
  const QPoint insideField = field->mapTo(&regular, field->outlineRect().center().toPoint() - QPoint(60, 0));
  const QPoint aboveOutline = field->mapTo(&regular, QPoint(1, 1));
  EXPECT_EQ(shot.pixelColor(insideField).rgb(), shot.pixelColor(aboveOutline).rgb()) << "the field is not filled";
  RemoteLayoutFavoriteBar custom(favorites(QStringLiteral("gone"), false, &picked));
  EXPECT_EQ(custom.dropdown()->currentIndex(), -1);
  EXPECT_EQ(custom.dropdown()->placeholderText(), QStringLiteral("Custom (unsaved)"));
  EXPECT_FALSE(custom.chips()[0]->isChecked());
  RemoteLayoutFavoriteBar compact(favorites(QStringLiteral("quad"), true, &picked));
  ASSERT_NE(compact.menuButton(), nullptr);
  EXPECT_EQ(compact.menuButton()->toolTip(), QStringLiteral("All layouts"));
  const QList<QAction*> entries = compact.menuButton()->menu()->actions();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_TRUE(entries[0]->isChecked());
  entries[1]->trigger();
  EXPECT_EQ(picked.last(), QStringLiteral("single"));
  auto off = favorites(QStringLiteral("quad"), true, &picked);
  off.enabled = false;
  RemoteLayoutFavoriteBar disabled(off);
  EXPECT_FALSE(disabled.menuButton()->isEnabled());
  EXPECT_FALSE(disabled.chips()[1]->isEnabled());
  const qsizetype before = picked.size();
  disabled.select(kAll[1]);
  EXPECT_EQ(picked.size(), before);
}

TEST(RemoteStagedApplyBar, ButtonsFollowTheStagedCountAndBusyState) {
  struct Row {
    int pending;
    bool busy;
    bool discard, apply;
    const char* tip;
    double tint;
  };
  for (const Row& r : {Row{0, false, false, true, "Apply current layout again", 0.06},
                       Row{-2, false, false, true, "Apply current layout again", 0.06},
                       Row{3, true, false, false, "Long-press to apply again", 0.12},
                       Row{1, false, true, true, "Long-press to apply again", 0.12}}) {
    RemoteStagedApplyBar::Config c;
    c.pendingCount = r.pending;
    c.busy = r.busy;
    RemoteStagedApplyBar bar(c);
    EXPECT_EQ(bar.discardButton()->isEnabled(), r.discard) << r.pending;
    EXPECT_EQ(bar.applyButton()->isEnabled(), r.apply) << r.pending;
    EXPECT_EQ(bar.applyButton()->toolTip(), QLatin1String(r.tip)) << r.pending;
    EXPECT_EQ(bar.tint(), r.tint) << r.pending;
  }
  int applied = 0, discarded = 0;
  RemoteStagedApplyBar::Config c;
  c.pendingCount = 2;
  c.onApply = [&applied] { ++applied; };
  c.onDiscard = [&discarded] { ++discarded; };
  RemoteStagedApplyBar bar(c);
  bar.show();
  QTest::mouseClick(bar.applyButton(), Qt::LeftButton);
  bar.discardButton()->click();
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(discarded, 1);
}

}  // namespace
}  // namespace remote_scene_bars_test
}  // namespace brelo

// The source chip bar's filter and the visibility dialog's outcome, offscreen.
#include <cstdlib>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "widgets/remote_scene/remote_source_chips.h"

namespace brelo {
namespace remote_source_chips_test {

namespace {

const QList<RemoteSourceChipItem> kItems = {{"enc-1", "Camera 1", "10.0.0.21"},
                                            {"s2", "Lectern", ""},
                                            {"s3", "Lobby", "rtsp://10.0.0.9/Encoder"}};

QStringList labels(const QList<RemoteSourceChipItem>& items) {
  QStringList out;
  for (const auto& i : items) out << i.label;
  return out;
}

TEST(RemoteSourceChipBar, FiltersByLabelDetailOrIdInAnyCase) {
  using B = RemoteSourceChipBar;
  EXPECT_EQ(labels(B::filterItems(kItems, QStringLiteral("   "))), labels(kItems));
  EXPECT_EQ(labels(B::filterItems(kItems, QStringLiteral(" ENC "))), (QStringList{"Camera 1", "Lobby"}));
  EXPECT_TRUE(B::filterItems(kItems, QStringLiteral("zzz")).isEmpty());
}

TEST(RemoteSourceChipBar, ShowsChipsByTheCallersQueryAndTheEmptyText) {
  QStringList tapped, typed;
  RemoteSourceChipBar::Config c;
  c.items = kItems;
  c.query = QStringLiteral("lob");
  c.emptyText = QStringLiteral("No matching sources");
  c.onTap = [&tapped](const QString& id) { tapped << id; };
  c.onQueryChanged = [&typed](const QString& q) { typed << q; };
  RemoteSourceChipBar unfiltered(c);  // without the filter a query does nothing
  EXPECT_EQ(unfiltered.chips().size(), 3);
  EXPECT_EQ(unfiltered.chips()[1]->toolTip(), QStringLiteral("Lectern"));
  unfiltered.chips()[0]->click();
  EXPECT_EQ(tapped, QStringList{"enc-1"});
  c.showFilter = true;
  RemoteSourceChipBar bar(c);
  ASSERT_EQ(bar.chips().size(), 1);
  // Typing alone does not filter: the caller rebuilds with the new query.
  bar.filterField()->setText(QStringLiteral("zzz"));
  EXPECT_EQ(typed, QStringList{"zzz"});
  EXPECT_EQ(bar.chips().size(), 1);
  c.query = QStringLiteral("zzz");
  bar.setConfig(c);
  EXPECT_TRUE(bar.chips().isEmpty());
  EXPECT_FALSE(bar.emptyLabel()->isHidden());
  EXPECT_EQ(bar.emptyLabel()->text(), QStringLiteral("No matching sources"));
  // A caller that clears the filter is reflected in the field.
  c.query.clear();
  bar.setConfig(c);
  EXPECT_EQ(bar.filterField()->text(), QString());
  EXPECT_EQ(bar.chips().size(), 3);
}

// Centred runs share their spare width on both sides; start runs sit left.
TEST(RemoteSourceChipBar, CentredRunsSitMidwayAndStartRunsAtTheLeft) {
  for (const Qt::Alignment a : {Qt::Alignment(Qt::AlignHCenter), Qt::Alignment(Qt::AlignLeft)}) {
    RemoteSourceChipBar::Config c;
    c.items = kItems;
    c.alignment = a;
    RemoteSourceChipBar bar(c);
    bar.resize(700, 120);
    bar.show();
    bar.layout()->activate();
    for (QPushButton* chip : bar.chips()) chip->parentWidget()->layout()->activate();
    const QList<QPushButton*> chips = bar.chips();
    ASSERT_EQ(chips.size(), 3);
    const QWidget* area = chips[0]->parentWidget();
    const int left = chips.front()->geometry().left();
    const int right = area->width() - 1 - chips.back()->geometry().right();
    if (a & Qt::AlignHCenter) {
      EXPECT_GT(left, 0);
      EXPECT_LE(std::abs(left - right), 1) << left << " vs " << right;
    } else {
      EXPECT_EQ(left, 0);
    }
    EXPECT_EQ(chips[1]->geometry().left(), chips[0]->geometry().right() + 1 + 4) << "4 apart";
  }
}

TEST(RemoteSourceVisibilityDialog, ApplyReturnsEveryIdAndCancelNothing) {
  const QList<RemoteSourceVisibilityRow> rows = {{"a", "Camera 1", true, "10.0.0.21"}, {"b", "Lobby", false, ""},
                                                 {"a", "Camera 1 again", false, ""}};
  RemoteSourceVisibilityDialog unchanged(rows);
  EXPECT_FALSE(unchanged.boxes()[0]->isChecked());  // the later row with the same id won
  unchanged.applyButton()->click();
  ASSERT_TRUE(unchanged.outcome());
  EXPECT_EQ(*unchanged.outcome(), (RemoteSourceVisibility{{"a", false}, {"b", false}}));
  RemoteSourceVisibilityDialog all(rows);
  all.selectAllButton()->click();
  all.boxes()[1]->setChecked(false);
  all.applyButton()->click();
  EXPECT_EQ(*all.outcome(), (RemoteSourceVisibility{{"a", true}, {"b", false}}));
  RemoteSourceVisibilityDialog none(rows);
  none.selectNoneButton()->click();
  none.applyButton()->click();
  EXPECT_EQ(*none.outcome(), (RemoteSourceVisibility{{"a", false}, {"b", false}}));
  RemoteSourceVisibilityDialog cancelled(rows);
  cancelled.selectAllButton()->click();
  cancelled.cancelButton()->click();
  EXPECT_FALSE(cancelled.outcome());
  RemoteSourceVisibilityDialog empty({});
  empty.applyButton()->click();
  EXPECT_EQ(*empty.outcome(), RemoteSourceVisibility{});
}

// The list takes the dialog's whole width, as its title and button row do,
// so an address is cut only where the dialog ends.
TEST(RemoteSourceVisibilityDialog, ListSpansTheDialogAtEveryWidth) {
  const QList<RemoteSourceVisibilityRow> rows = {{"a", "Stage camera", true, "rtsp://viewer:****@10.0.0.40:554/live/main"}};
  for (int width : {400, 460, 640}) {
    SCOPED_TRACE(width);
    RemoteSourceVisibilityDialog dialog(rows);
    dialog.resize(width, dialog.sizeHint().height());
    dialog.show();
    ASSERT_EQ(dialog.width(), width);
    const auto* list = dialog.findChild<QScrollArea*>();
    ASSERT_NE(list, nullptr);
    const int listRight = list->mapTo(&dialog, QPoint(list->width(), 0)).x();
    const QPushButton* apply = dialog.applyButton();
    EXPECT_EQ(listRight, apply->mapTo(&dialog, QPoint(apply->width(), 0)).x());
    const QCheckBox* row = dialog.boxes().first();
    EXPECT_GE(row->mapTo(&dialog, QPoint(row->width(), 0)).x(), listRight - list->verticalScrollBar()->sizeHint().width());
  }
}

}  // namespace
}  // namespace remote_source_chips_test
}  // namespace brelo

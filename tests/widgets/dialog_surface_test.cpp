// Lists and scroll areas inside dialogs and sheets show the surface they sit
// on by the theme's rule, with no call of their own; a fill the look gives
// stays, and so do lists outside dialogs and a drop-down's popup.
#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "widgets/check_list_row.h"
#include "widgets/dialog_surface.h"
#include "widgets/theme.h"

namespace brelo {
namespace {

struct Lists {
  QScrollArea* scroll;
  QListWidget* list;
};

Lists addLists(QWidget* host) {
  auto* col = new QVBoxLayout(host);
  auto* scroll = new QScrollArea(host);
  scroll->setWidgetResizable(true);
  scroll->setWidget(new QWidget);
  auto* list = new QListWidget(host);
  list->addItem(QStringLiteral("Lobby"));
  col->addWidget(scroll);
  col->addWidget(list);
  return {scroll, list};
}

bool filled(const Lists& l) {
  return l.scroll->viewport()->autoFillBackground() || l.scroll->widget()->autoFillBackground() ||
         l.list->viewport()->autoFillBackground();
}

TEST(DialogSurface, ListsInDialogsAndSheetsShowTheSurfaceAndOthersKeepTheirFill) {
  theme::applyTheme(*qApp);
  QDialog dialog;
  const Lists inDialog = addLists(&dialog);
  QWidget window;
  auto* sheet = new QWidget(&window);
  markDialogSurface(sheet);
  const Lists inSheet = addLists(sheet);
  QWidget page;
  const Lists onPage = addLists(&page);
  QDialog kept;
  const Lists own = addLists(&kept);
  keepOwnFill(own.list->viewport());
  QWidget* tintedPage = own.scroll->widget();
  QPalette tinted = tintedPage->palette();
  tinted.setColor(tintedPage->backgroundRole(), theme::kSurfaceContainerHighest);
  tintedPage->setPalette(tinted);
  for (QWidget* w : {static_cast<QWidget*>(&dialog), &window, &page, static_cast<QWidget*>(&kept)}) w->show();
  EXPECT_FALSE(filled(inDialog));
  EXPECT_FALSE(filled(inSheet));
  EXPECT_TRUE(onPage.scroll->widget()->autoFillBackground());
  EXPECT_TRUE(onPage.list->viewport()->autoFillBackground());
  EXPECT_TRUE(own.scroll->widget()->autoFillBackground()) << "a palette of its own";
  EXPECT_TRUE(own.list->viewport()->autoFillBackground()) << "marked as its own fill";
  EXPECT_FALSE(own.scroll->viewport()->autoFillBackground());

  // A page set on a shown scroll area (setWidget fills it) is unfilled too.
  inDialog.scroll->setWidget(new QWidget);
  EXPECT_FALSE(inDialog.scroll->widget()->autoFillBackground());

  // A drop-down's list is a window of its own and keeps the menu's fill.
  auto* combo = new QComboBox(&dialog);
  combo->addItems({QStringLiteral("Auto"), QStringLiteral("Replace")});
  dialog.layout()->addWidget(combo);
  combo->showPopup();
  EXPECT_FALSE(insideDialogSurface(combo->view()));
  EXPECT_TRUE(insideDialogSurface(combo));
  combo->hidePopup();
}

TEST(CheckListRow, TitleAndMutedSubtitleAreCutToTheRowAndAPressAnywhereToggles) {
  theme::applyTheme(*qApp);
  const QString address = QStringLiteral("rtsp://viewer:secret@10.0.0.40:554/live/stream-main-very-long-path");
  CheckListRow row(QStringLiteral("Stage camera"), address);
  row.resize(200, row.sizeHint().height());
  row.show();
  EXPECT_EQ(row.title(), "Stage camera");
  EXPECT_EQ(row.subtitle(), address);
  EXPECT_LT(row.minimumSizeHint().width(), 200) << "narrows below its text";
  EXPECT_EQ(row.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored) << "never widens its list";
  EXPECT_GT(row.sizeHint().height(), QFontMetrics(row.font()).height()) << "two lines";
  EXPECT_EQ(CheckListRow::subtitleColour(), theme::withOpacity(theme::kOnSurface, 0.6));
  // The subtitle is drawn muted: its brightest pixels are the muted grey over
  // the window behind the row, the title's are white.
  const QImage image = row.grab().toImage();
  const QFontMetrics titleMetrics(row.font());
  QFont small = row.font();
  small.setPointSizeF(theme::points(theme::kBodySmall));
  const int subHeight = QFontMetrics(small).height();
  const int subTop = (image.height() - titleMetrics.height() - subHeight) / 2 + titleMetrics.height();
  auto brightest = [&](int top, int bottom) {
    int most = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 32; x < image.width(); ++x) most = std::max(most, image.pixelColor(x, y).red());
    return most;
  };
  const int behind = image.pixelColor(image.width() - 1, 0).red();
  const double a = CheckListRow::subtitleColour().alphaF();
  const int expected = qRound(a * 255 + (1 - a) * behind);
  EXPECT_NEAR(brightest(subTop + 1, subTop + subHeight), expected, 3);
  EXPECT_EQ(brightest(0, subTop - 4), 255);
  // A press on the text toggles, as on the box.
  EXPECT_FALSE(row.isChecked());
  row.click();
  EXPECT_TRUE(row.isChecked());
}

}  // namespace
}  // namespace brelo

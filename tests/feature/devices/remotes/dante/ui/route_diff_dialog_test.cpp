// The route diff dialog: each row's words read on the dialog's surface.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include "feature/devices/remotes/dante/ui/dante_route_sheets_ui.h"
#include "support/test_support.h"
#include "support/theme_applied.h"
#include "widgets/theme.h"

namespace brelo::remotes::dante {
namespace route_diff_dialog_test {

namespace {

TEST(DanteRouteDiffDialog, EveryKindOfRowReadsOnTheDialog) {
  const brelo::test::ThemeApplied themed;
  const DanteRouteMap base{{"Amp|1", {"Amp", 1, "Box", "Mic 1", std::nullopt}},
                           {"Amp|2", {"Amp", 2, "Box", "Mic 2", std::nullopt}},
                           {"Amp|3", {"Amp", 3, "Box", "Mic 3", std::nullopt}}};
  const DanteRouteMap cur{{"Amp|1", {"Amp", 1, "Box", "Mic 1", std::nullopt}},
                          {"Amp|2", {"Amp", 2, "Box", "Mic 7", std::nullopt}},
                          {"Amp|4", {"Amp", 4, "Box", "Mic 4", std::nullopt}}};
  std::unique_ptr<QDialog> dialog(buildRouteDiffDialog(nullptr, DanteRouteDiff::compare(base, cur)));
  dialog->show();
  QApplication::processEvents();
  auto* list = dialog->findChild<QListWidget*>(QStringLiteral("danteDiffList"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4);
  // The dialog as drawn, the list's empty lower corner its surface.
  const QImage image = dialog->grab().toImage();
  const QPoint origin = list->viewport()->mapTo(dialog.get(), QPoint(0, 0));
  const QRect viewport(origin, list->viewport()->size());
  const QColor surface = image.pixelColor(viewport.right() - 4, viewport.bottom() - 4);
  for (int i = 0; i < list->count(); ++i) {
    SCOPED_TRACE(list->item(i)->text().toStdString());
    const QRect row = list->visualItemRect(list->item(i)).translated(origin).intersected(viewport);
    ASSERT_FALSE(row.isEmpty());
    double best = 1;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x <= row.right(); ++x)
        best = std::max(best, theme::contrastRatio(image.pixelColor(x, y), surface));
    EXPECT_GE(best, theme::kMinTextContrast) << "on " << surface.name().toStdString();
  }
}

}  // namespace
}  // namespace route_diff_dialog_test
}  // namespace brelo::remotes::dante

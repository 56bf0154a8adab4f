#include "widgets/page_controls/entry_menu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "widgets/theme.h"

namespace brelo {

QIcon menuCheckBoxIcon(bool on) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(on ? theme::kPrimary : theme::kOnSurface, 2));
  p.setBrush(on ? QBrush(theme::kPrimary) : Qt::NoBrush);
  p.drawRoundedRect(QRectF(2, 2, 16, 16), 3, 3);
  if (on) {
    p.setPen(QPen(theme::kOnPrimary, 2.2));
    p.drawPolyline(QPolygonF({QPointF(5.5, 10.5), QPointF(8.5, 13.5), QPointF(14.5, 6.5)}));
  }
  return QIcon(pixmap);
}

QMenu* newEntryMenu(QWidget* parent, const QString& objectName, int entryHeight) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(objectName);
  menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(entryHeight));
  return menu;
}

QAction* addMenuEntry(QMenu* menu, const QString& label, std::optional<bool> checked, int data) {
  QAction* a = menu->addAction(label);
  if (checked) {
    a->setCheckable(true);
    a->setChecked(*checked);
    a->setIcon(menuCheckBoxIcon(*checked));
    a->setIconVisibleInMenu(true);
  }
  a->setData(data);
  return a;
}

void openManualInBackground(const QString& kxId, const QString& task) {
  auto open = [task](const PdfManual& manual) {
    if (AppShell* shell = AppShell::instance()) startDetached(shell->openPdfViewer(manual.path, manual.title), task);
  };
  startDetached(getPdf(kxId, open), task);
}

}  // namespace brelo

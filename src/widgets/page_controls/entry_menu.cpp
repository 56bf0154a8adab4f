#include "widgets/page_controls/entry_menu.h"

#include <cmath>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

// The box glyphs draw their box across 18 px of a 24-px em; the filled square
// across 12 px of 24, so at 30/18 of the box it fills the tick's cut-out and
// stays inside the box's rounded corners.
constexpr double kBoxOfEm = 18.0 / 24.0;
constexpr double kSquareUnderBox = 30.0 / 18.0;

void paintCentred(QPainter& painter, ushort glyph, const QRectF& box, double em, const QColor& colour) {
  const int size = int(std::lround(em));
  const QRectF square(box.center().x() - size / 2.0, box.center().y() - size / 2.0, size, size);
  paintGlyph(painter, glyph, square, size, colour);
}

}  // namespace

void paintCheckBox(QPainter& painter, const QRectF& box, bool on, const QColor& tick) {
  const double side = std::min(box.width(), box.height());
  if (on) {
    paintCentred(painter, kIconStop, box, side * kSquareUnderBox, tick);
    paintCentred(painter, kIconCheckBox, box, side / kBoxOfEm, theme::kPrimary);
  } else {
    paintCentred(painter, kIconCheckBoxOutlineBlank, box, side / kBoxOfEm, theme::kOnSurface);
  }
}

QIcon menuCheckBoxIcon(bool on) {
  // An 18-px box in the 20-px icon, ticked in the on-primary colour.
  constexpr int kIconSide = 20;
  constexpr int kBoxSide = 18;
  QPixmap pixmap(kIconSide * 2, kIconSide * 2);
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double inset = (kIconSide - kBoxSide) / 2.0;
  paintCheckBox(p, QRectF(inset, inset, kBoxSide, kBoxSide), on, theme::kOnPrimary);
  p.end();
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

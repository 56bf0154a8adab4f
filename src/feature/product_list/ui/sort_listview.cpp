#include "feature/product_list/ui/sort_listview.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include "feature/product_list/product_list_controller.h"
#include "feature/product_list/ui/catalogue_widgets.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kSortEntryPoints = 15;
constexpr int kSortEntryMargin = 8;
constexpr int kSortTickBoxSize = 18;
}  // namespace

SortMenuPanel::SortMenuPanel(ProductListController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

QSize SortMenuPanel::sizeHint() const {
  return QSize(kWidth, kEntryHeight * int(ProductListController::sortMenuEntries().size()));
}

QRect SortMenuPanel::entryRect(int index) const { return QRect(0, index * kEntryHeight, width(), kEntryHeight); }

QRect SortMenuPanel::tickBoxRect(int index) const {
  const QRect r = entryRect(index);
  return QRect(r.left() + kSortEntryMargin, r.center().y() - kSortTickBoxSize / 2 + 1, kSortTickBoxSize,
               kSortTickBoxSize);
}

QString SortMenuPanel::entryAt(QPoint pos) const {
  const QStringList& entries = ProductListController::sortMenuEntries();
  for (int i = 0; i < entries.size(); ++i)
    if (entryRect(i).contains(pos)) return entries[i];
  return QString();
}

void SortMenuPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), theme::kPrimaryContainer);
  const QStringList& entries = ProductListController::sortMenuEntries();
  const QString sortType = m_controller ? m_controller->sortType : QString();
  const QString sortVert = m_controller ? m_controller->sortVert : QString();
  p.setFont(theme::font(kSortEntryPoints));
  for (int i = 0; i < entries.size(); ++i) {
    const QRect r = entryRect(i);
    if (entries[i] == sortType) p.fillRect(r, theme::kPrimary);
    const QRect inner = r.adjusted(kSortEntryMargin, kSortEntryMargin, -kSortEntryMargin, -kSortEntryMargin);
    int textLeft = inner.left();
    if (ProductListController::isDirectionEntry(entries[i])) {
      // A read-only tick box: shows the direction, takes no clicks of its own.
      const QRect box = tickBoxRect(i);
      paintCheckBox(p, box, entries[i] == sortVert, theme::kOnSurface);
      textLeft = box.right() + kSortEntryMargin;
    }
    p.setPen(theme::kOnSurface);
    const QRect textRect(textLeft, inner.top(), inner.right() - textLeft + 1, inner.height());
    p.drawText(textRect, Qt::AlignCenter, entries[i]);
  }
}

void SortMenuPanel::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QString label = entryAt(event->position().toPoint());
  if (label.isEmpty()) return;
  if (m_controller) m_controller->chooseSortEntry(label);
  update();
  Q_EMIT chosen(label);
}

SortListview::SortListview(ProductListController* controller, QWidget* parent)
    : QToolButton(parent), m_controller(controller) {
  setAutoRaise(true);
  setIconSize(QSize(24, 24));
  setFixedSize(40, 40);
  setCursor(Qt::PointingHandCursor);
  if (m_controller) connect(m_controller, &ProductListController::mainUpdated, this, &SortListview::refreshIcon);
  connect(this, &QToolButton::clicked, this, &SortListview::openMenu);
  refreshIcon();
}

QColor SortListview::iconColour() const {
  return m_controller && m_controller->sortDescending() ? theme::kPrimary : theme::kOnSurface;
}

bool SortListview::iconTurned() const { return !(m_controller && m_controller->sortDescending()); }

void SortListview::refreshIcon() { setIcon(catalogue_ui::sortIcon(iconColour(), iconTurned())); }

void SortListview::openMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto* action = new QWidgetAction(menu);
  auto* panel = new SortMenuPanel(m_controller);
  action->setDefaultWidget(panel);
  menu->addAction(action);
  connect(panel, &SortMenuPanel::chosen, menu, &QMenu::close);
  menu->popup(mapToGlobal(QPoint(width() - panel->width(), height())));
}

}  // namespace brelo

#include "feature/home_list/ui/device_list_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/home_list/home_constants.h"
#include "widgets/device_tile/tile_painter.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kDeviceListMaxWidth = 1000;

const TileView* deviceRowView(const QModelIndex& index) {
  return static_cast<const TileView*>(index.data(DeviceListModel::kTileViewRole).value<const void*>());
}

class DeviceTileDelegate : public QStyledItemDelegate {
 public:
  DeviceTileDelegate(DeviceListView* view) : QStyledItemDelegate(view), m_view(view) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const TileView* v = deviceRowView(index);
    if (!v || !v->visible) return QSize(0, 0);
    int width = m_view->viewport()->width();
    if (m_view->listModel()->editMode()) width -= tile_paint::kHandleWidth;
    return QSize(200, tile_paint::tileHeight(*v, qMax(width, 200)) + tile_paint::kRowGap);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TileView* v = deviceRowView(index);
    if (!v || !v->visible) return;
    QRect tile = option.rect.adjusted(0, tile_paint::kRowGap / 2, 0, -tile_paint::kRowGap / 2);
    if (m_view->listModel()->editMode()) {
      tile_paint::paintDragHandle(*p, QRect(tile.left(), tile.top(), tile_paint::kHandleWidth, tile.height()));
      tile.setLeft(tile.left() + tile_paint::kHandleWidth);
    }
    tile_paint::paintTile(*p, tile, *v);
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    const TileView* v = deviceRowView(index);
    if (!v || !v->visible || event->type() != QEvent::ToolTip) return false;
    if (tile_paint::buttonRect(m_view->tileRect(index.row())).contains(event->pos())) {
      QToolTip::showText(event->globalPos(), v->buttonTooltip, view);
      return true;
    }
    QToolTip::hideText();
    Q_UNUSED(option);
    return true;
  }

 private:
  DeviceListView* m_view;
};

}  // namespace

DeviceListView::DeviceListView(DeviceListModel* model, QWidget* parent) : QListView(parent), m_model(model) {
  setModel(model);
  setItemDelegate(new DeviceTileDelegate(this));
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setUniformItemSizes(false);
  setResizeMode(QListView::Adjust);
  setLayoutMode(QListView::Batched);
  setBatchSize(200);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setStyleSheet(QStringLiteral(
      "QListView { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
      "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 64); border-radius: 4px; min-height: 32px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  m_longPress.setSingleShot(true);
  m_longPress.setInterval(QApplication::startDragTime() + 100);
  connect(&m_longPress, &QTimer::timeout, this, [this] {
    m_longPressed = true;
    m_model->toggleEditMode();
    Q_EMIT longPressed();
  });
  connect(model, &DeviceListModel::rebuilt, this, &DeviceListView::applyHiddenRows);
  // Handles narrow the tiles: their heights are laid out again.
  connect(model, &DeviceListModel::editModeChanged, this, [this] { scheduleDelayedItemsLayout(); });
  applyHiddenRows();
}

void DeviceListView::applyHiddenRows() {
  const int n = m_model->rowCount();
  for (int row = 0; row < n; ++row) {
    const bool hide = !m_model->tileView(row).visible;
    if (hide != isRowHidden(row)) setRowHidden(row, hide);
  }
}

QRect DeviceListView::tileRect(int row) const {
  QRect r = visualRect(m_model->index(row)).adjusted(0, tile_paint::kRowGap / 2, 0, -tile_paint::kRowGap / 2);
  if (m_model->editMode()) r.setLeft(r.left() + tile_paint::kHandleWidth);
  return r;
}

QRect DeviceListView::handleRect(int row) const {
  const QRect r = visualRect(m_model->index(row));
  return QRect(r.left(), r.top(), tile_paint::kHandleWidth, r.height());
}

int DeviceListView::dropRow(int y) const {
  const int n = m_model->rowCount();
  int last = -1;
  for (int row = 0; row < n; ++row) {
    if (isRowHidden(row)) continue;
    const QRect r = visualRect(m_model->index(row));
    if (y < r.center().y()) return (m_dragFrom >= 0 && row > m_dragFrom) ? row - 1 : row;
    last = row;
  }
  return last;
}

PageContext* DeviceListView::pageContext() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* page = qobject_cast<Page*>(w)) return page->context();
  return nullptr;
}

void DeviceListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_pressed = true;
  m_longPressed = false;
  m_pressPos = event->position().toPoint();
  const QModelIndex index = indexAt(m_pressPos);
  if (m_model->editMode() && index.isValid() && handleRect(index.row()).contains(m_pressPos)) {
    m_dragFrom = index.row();
    m_dropAt = index.row();
    viewport()->update();
    return;
  }
  m_longPress.start();
}

void DeviceListView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (m_dragFrom >= 0) {
    m_dropAt = dropRow(pos.y());
    viewport()->update();
    return;
  }
  if (m_pressed && (pos - m_pressPos).manhattanLength() > QApplication::startDragDistance()) m_longPress.stop();
}

void DeviceListView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  m_longPress.stop();
  if (m_dragFrom >= 0) {
    const int from = m_dragFrom;
    const int to = dropRow(pos.y());
    m_dragFrom = -1;
    m_dropAt = -1;
    viewport()->update();
    if (to >= 0 && to != from) startDetached(m_model->moveDevice(from, to), QStringLiteral("home reorder"));
    return;
  }
  if (!m_pressed) return;
  m_pressed = false;
  if (m_longPressed) return;
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return;
  const QRect tile = tileRect(index.row());
  if (!tile.contains(pos)) return;
  if (tile_paint::buttonRect(tile).contains(pos)) {
    m_model->edit(index.row());
    return;
  }
  m_model->tap(index.row(), pageContext());
}

void DeviceListView::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  if (m_dragFrom < 0 || m_dropAt < 0) return;
  // Where the dragged row will land.
  QPainter p(viewport());
  const QRect from = visualRect(m_model->index(m_dragFrom));
  p.fillRect(from, theme::withOpacity(theme::kPrimary, 0.15));
  const QRect at = visualRect(m_model->index(m_dropAt));
  const int y = m_dropAt > m_dragFrom ? at.bottom() : at.top();
  p.fillRect(QRect(at.left(), y - 1, at.width(), 3), theme::kPrimary);
}

DeviceListWidget::DeviceListWidget(HomePageController* controller, QWidget* parent)
    : QWidget(parent), m_model(new DeviceListModel(controller, this)), m_view(new DeviceListView(m_model, this)) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(theme::kSpacing, 0, theme::kSpacing, 0);
  auto* column = new QWidget(this);
  column->setMaximumWidth(kDeviceListMaxWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, theme::kSpacing, 0, 0);
  layout->setSpacing(theme::kSpacingSmall);
  m_header = new QLabel(QString::fromUtf8(home_text::kDevicesHeader), column);
  m_header->setFont(theme::font(theme::kTitleLarge, true));
  layout->addWidget(m_header);
  layout->addWidget(m_view, 1);
  outer->addStretch(1);
  outer->addWidget(column, 1000);
  outer->addStretch(1);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

}  // namespace brelo

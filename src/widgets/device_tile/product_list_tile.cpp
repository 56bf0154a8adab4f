#include "widgets/device_tile/product_list_tile.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "widgets/device_tile/tile_painter.h"
#include "widgets/shell/page.h"

namespace brelo {

namespace {

QCoro::Task<void> tileLoginThen(std::function<QCoro::Task<void>(QPointer<PageContext>, DeviceItem)> onLogin,
                            QPointer<PageContext> context, DeviceItem device, std::function<void()> after) {
  co_await onLogin(context, device);
  if (after) after();
}

}  // namespace

ProductListTile::ProductListTile(QList<ProductItem> products, DeviceItem device, TileMode mode, TileActions actions,
                                 QWidget* parent)
    : QWidget(parent),
      m_products(std::move(products)),
      m_device(std::move(device)),
      m_mode(mode),
      m_actions(std::move(actions)) {
  setMouseTracking(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_longPress.setSingleShot(true);
  m_longPress.setInterval(QApplication::startDragTime() + 100);
  connect(&m_longPress, &QTimer::timeout, this, [this] {
    m_longPressed = true;
    if (m_actions.onLongPress) m_actions.onLongPress();
  });
  connect(&m_state, &ProductTileState::statusChanged, this, [this] {
    m_view.online = m_view.visible && m_mode == TileMode::home && m_state.current() == ProductTileState::Status::online;
    update();
  });
  rebuild();
}

void ProductListTile::setDevice(DeviceItem device) {
  m_device = std::move(device);
  rebuild();
}

void ProductListTile::setProducts(QList<ProductItem> products) {
  m_products = std::move(products);
  rebuild();
}

void ProductListTile::rebuild() {
  const std::optional<ProductItem> product = lookupTileProduct(m_products, m_device);
  bool online = false;
  if (product && m_mode == TileMode::home) {
    AppShell* shell = AppShell::instance();
    const bool ping = shouldPingRoute(shell ? shell->currentRouteName() : QString());
    online = m_state.onlineStatus(m_device, m_actions.onlineStatus, ping) == ProductTileState::Status::online;
  }
  m_view = makeTileView(product, m_device, m_mode, online);
  if (m_view.visible && m_mode == TileMode::home && m_actions.linkSeen) m_view.link = m_actions.linkSeen(m_device);
  setCursor(m_view.visible ? Qt::PointingHandCursor : Qt::ArrowCursor);
  updateGeometry();
  update();
}

QSize ProductListTile::sizeHint() const {
  if (!m_view.visible) return QSize(0, 0);
  const int w = width() > 0 ? width() : 360;
  return QSize(w, tile_paint::tileHeight(m_view, w));
}

int ProductListTile::heightForWidth(int w) const { return m_view.visible ? tile_paint::tileHeight(m_view, w) : 0; }

void ProductListTile::paintEvent(QPaintEvent*) {
  if (!m_view.visible) return;
  QPainter p(this);
  tile_paint::paintTile(p, rect(), m_view);
}

PageContext* ProductListTile::pageContext() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* page = qobject_cast<Page*>(w)) return page->context();
  return nullptr;
}

void ProductListTile::tap() {
  if (!m_actions.onLogin) return;
  QPointer<PageContext> context = pageContext();
  std::function<void()> after = m_mode == TileMode::demo ? m_actions.afterLogin : std::function<void()>();
  startDetached(tileLoginThen(m_actions.onLogin, context, m_device, after), QStringLiteral("tile open device"));
}

void ProductListTile::mousePressEvent(QMouseEvent* event) {
  if (!m_view.visible || event->button() != Qt::LeftButton) return;
  m_pressed = true;
  m_longPressed = false;
  m_pressPos = event->position().toPoint();
  if (m_actions.onLongPress && !tile_paint::buttonRect(rect()).contains(m_pressPos)) m_longPress.start();
}

void ProductListTile::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressed && (event->position().toPoint() - m_pressPos).manhattanLength() > QApplication::startDragDistance())
    m_longPress.stop();
}

void ProductListTile::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_pressed) return;
  m_pressed = false;
  m_longPress.stop();
  if (m_longPressed || !rect().contains(event->position().toPoint())) return;
  if (tile_paint::buttonRect(rect()).contains(event->position().toPoint())) {
    if (m_actions.onPressEdit) m_actions.onPressEdit(m_device);
    return;
  }
  tap();
}

bool ProductListTile::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (m_view.visible && tile_paint::buttonRect(rect()).contains(help->pos()))
      QToolTip::showText(help->globalPos(), m_view.buttonTooltip, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace brelo

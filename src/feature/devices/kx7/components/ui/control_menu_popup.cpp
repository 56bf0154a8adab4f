#include "feature/devices/kx7/components/ui/control_menu_popup.h"

#include <chrono>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/components/menu_placement.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

const QColor kActionMenuBackground = theme::kGrey900;
const QColor kPageListBackground = theme::kGrey900;
const char* const kPopupName = "controlMenu";
constexpr double kEntryPaddingX = 16.0;
constexpr double kPanelRadius = 4.0;
constexpr double kPanelEdgeOpacity = 0.16;

ControlMenuPopup::Look menuLookFor(const MenuRequest& request) {
  ControlMenuPopup::Look look;
  look.font = theme::font(theme::kBodyMedium);
  look.font.setPixelSize(std::max(1, int(std::lround(request.fontSize))));
  switch (request.style) {
    case MenuStyle::actionMenu:
      look.background = kActionMenuBackground;
      look.text = Qt::white;
      break;
    case MenuStyle::pageList:
      look.background = kPageListBackground;
      look.text = Qt::white;
      break;
    case MenuStyle::valueMenu:
      look.background = theme::kPrimaryContainer;
      look.text = request.textColor ? toQColor(*request.textColor) : QColor(Qt::white);
      break;
    case MenuStyle::dropdownList:
      // The list speaks in the button's own size.
      look.background = theme::kPrimaryContainer;
      look.text = theme::kOnPrimaryContainer;
      look.font.setPixelSize(theme::kBodyLarge);
      break;
  }
  return look;
}

QRectF menuPanelFor(const MenuRequest& request, const QRectF& anchor, const QSizeF& window) {
  const int n = int(request.entries.size());
  const QSizeF panel = menuPanelSize(n, anchor.width());
  QPointF corner;
  switch (request.style) {
    case MenuStyle::actionMenu:
      corner = actionMenuPosition(anchor, window, n).topLeft();
      break;
    case MenuStyle::valueMenu:
      corner = valueMenuCorner(anchor, window);
      break;
    case MenuStyle::dropdownList:
    case MenuStyle::pageList:
      corner = dropdownListCorner(anchor, request.selectedIndex);
      break;
  }
  return fitMenuInWindow(corner, panel, window);
}

}  // namespace

ControlMenuPopup::ControlMenuPopup(QWidget* window, const QRectF& panel, QStringList entries, int selectedIndex,
                                   Look look)
    : QWidget(window),
      m_panel(panel.toAlignedRect()),
      m_entries(std::move(entries)),
      m_selected(selectedIndex),
      m_look(std::move(look)) {
  setObjectName(QString::fromLatin1(kPopupName));
  EscapeLayer::attach(this, [this] { dismiss(); });
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  setGeometry(window ? window->rect() : QRect());
  if (window) window->installEventFilter(this);
  // Open with the shown entry in view.
  if (m_selected >= 0) {
    m_scroll = std::clamp(double(m_selected) * m_look.entryHeight - (m_panel.height() - m_look.entryHeight) / 2, 0.0,
                          maxScroll());
  }
  raise();
  show();
  setFocus();
}

ControlMenuPopup::~ControlMenuPopup() {
  if (!m_finished) {
    m_finished = true;
    Q_EMIT finished();
  }
}

double ControlMenuPopup::maxScroll() const {
  const double content = double(m_entries.size()) * m_look.entryHeight + 2 * kMenuPadding;
  return std::max(0.0, content - m_panel.height());
}

QRect ControlMenuPopup::entryRect(int index) {
  if (index < 0 || index >= m_entries.size()) return {};
  const double top = kMenuPadding + double(index) * m_look.entryHeight;
  if (top - m_scroll < 0 || top - m_scroll + m_look.entryHeight > m_panel.height()) {
    m_scroll = std::clamp(top - kMenuPadding, 0.0, maxScroll());
    update();
  }
  return QRectF(m_panel.left(), m_panel.top() + top - m_scroll, m_panel.width(), m_look.entryHeight).toRect();
}

int ControlMenuPopup::entryAt(const QPoint& point) const {
  if (!m_panel.contains(point)) return -1;
  const double y = point.y() - m_panel.top() + m_scroll - kMenuPadding;
  if (y < 0) return -1;
  const int index = int(y / m_look.entryHeight);
  return index < m_entries.size() ? index : -1;
}

void ControlMenuPopup::choose(int index) {
  if (index < 0 || index >= m_entries.size()) finish(std::nullopt);
  else finish(index);
}

void ControlMenuPopup::dismiss() { finish(std::nullopt); }

void ControlMenuPopup::finish(std::optional<int> result) {
  if (m_finished) return;
  m_finished = true;
  m_result = result;
  hide();
  Q_EMIT finished();
}

void ControlMenuPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A soft shadow under the panel, then the panel.
  for (int i = 3; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40 / i));
    p.drawRoundedRect(QRectF(m_panel).adjusted(-i, -i + 2, i, i + 2), kPanelRadius + i, kPanelRadius + i);
  }
  // A faint edge keeps a dark panel apart from a dark page.
  p.setBrush(m_look.background);
  p.setPen(QPen(theme::withOpacity(theme::kOnSurface, kPanelEdgeOpacity), 1));
  p.drawRoundedRect(QRectF(m_panel).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
  p.setClipRect(m_panel);
  p.setFont(m_look.font);
  const QFontMetricsF metrics(m_look.font);
  for (int i = 0; i < m_entries.size(); ++i) {
    const QRectF row(m_panel.left(), m_panel.top() + kMenuPadding + double(i) * m_look.entryHeight - m_scroll,
                     m_panel.width(), m_look.entryHeight);
    if (row.bottom() < m_panel.top() || row.top() > m_panel.bottom()) continue;
    if (i == m_pressedEntry || i == m_selected) {
      p.setPen(Qt::NoPen);
      p.setBrush(theme::withOpacity(theme::kOnSurface, i == m_pressedEntry ? 0.16 : 0.08));
      p.drawRect(row);
    }
    const QRectF text = row.adjusted(kEntryPaddingX, 0, -kEntryPaddingX, 0);
    p.setPen(m_look.text);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               metrics.elidedText(m_entries.at(i), Qt::ElideRight, text.width()));
  }
}

void ControlMenuPopup::mousePressEvent(QMouseEvent* event) {
  m_pressedEntry = entryAt(event->position().toPoint());
  // A press outside the panel dismisses, as on any menu.
  if (!m_panel.contains(event->position().toPoint())) dismiss();
  update();
  event->accept();
}

void ControlMenuPopup::mouseReleaseEvent(QMouseEvent* event) {
  const int at = entryAt(event->position().toPoint());
  const int pressed = m_pressedEntry;
  m_pressedEntry = -1;
  if (pressed >= 0 && at == pressed) choose(at);
  update();
  event->accept();
}

void ControlMenuPopup::wheelEvent(QWheelEvent* event) {
  m_scroll = std::clamp(m_scroll - event->angleDelta().y() / 120.0 * m_look.entryHeight, 0.0, maxScroll());
  update();
  event->accept();
}

void ControlMenuPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) dismiss();
  event->accept();
}

bool ControlMenuPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) dismiss();
  return QWidget::eventFilter(watched, event);
}

ControlMenuPopup* openControlMenuIn(QWidget* window) {
  if (!window) return nullptr;
  const auto menus = window->findChildren<ControlMenuPopup*>(QString::fromLatin1(kPopupName));
  for (ControlMenuPopup* m : menus)
    if (!m->isFinished()) return m;
  return nullptr;
}

QCoro::Task<std::optional<int>> openControlMenu(QPointer<RuntimeControlItem> item, MenuRequest request) {
  if (!item || !item->isMounted()) co_return std::nullopt;
  QWidget* window = item->window();
  const QRectF anchor = item->windowRect();
  if (!window || anchor.isEmpty()) co_return std::nullopt;
  const QRectF panel = menuPanelFor(request, anchor, QSizeF(window->size()));
  QPointer<ControlMenuPopup> menu =
      new ControlMenuPopup(window, panel, request.entries, request.selectedIndex, menuLookFor(request));
  // A menu whose control left the page (a page switch, a rebuild) has
  // nothing left to act for.
  QObject::connect(item.data(), &QObject::destroyed, menu.data(), &ControlMenuPopup::dismiss);
  // The popup says when it ends; if it goes with its window first, the wait
  // ends as well (a dismissal).
  const std::chrono::milliseconds noDeadline(-1);
  auto wait = preciseWaitForSignal(menu.data(), &ControlMenuPopup::finished, noDeadline);
  co_await std::move(wait);
  std::optional<int> picked;
  if (menu) {
    picked = menu->result();
    menu->deleteLater();
  }
  co_return picked;
}

MenuOpener menuOpenerFor(RuntimeControlItem* item) {
  QPointer<RuntimeControlItem> guard(item);
  return [guard](MenuRequest request) { return openControlMenu(guard, std::move(request)); };
}

}  // namespace brelo::kx7

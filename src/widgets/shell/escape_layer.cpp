#include "widgets/shell/escape_layer.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace brelo {

namespace escape_layer_detail {

QList<QPointer<EscapeLayer>>& layers() {
  static QList<QPointer<EscapeLayer>> list;
  return list;
}

quint64 nextShown() {
  static quint64 counter = 0;
  return ++counter;
}

// Set while the Esc being handled found a popup open; cleared once the
// event loop is back.
bool g_pressTakenByPopup = false;

class PressWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && QApplication::activePopupWidget() &&
        !g_pressTakenByPopup) {
      g_pressTakenByPopup = true;
      QTimer::singleShot(0, this, [] { g_pressTakenByPopup = false; });
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace escape_layer_detail

EscapeLayer::EscapeLayer(QWidget* surface, Close close, IsUp isUp)
    : QObject(surface), m_surface(surface), m_close(std::move(close)), m_isUp(std::move(isUp)) {
  surface->installEventFilter(this);
  if (surface->isVisible()) m_shownAt = escape_layer_detail::nextShown();
}

EscapeLayer* EscapeLayer::attach(QWidget* surface, Close close, IsUp isUp) {
  if (!surface) return nullptr;
  auto* layer = new EscapeLayer(surface, std::move(close), std::move(isUp));
  auto& list = escape_layer_detail::layers();
  list.removeAll(QPointer<EscapeLayer>());
  list.push_back(layer);
  return layer;
}

void EscapeLayer::markShown() { m_shownAt = escape_layer_detail::nextShown(); }

bool EscapeLayer::eventFilter(QObject* watched, QEvent* event) {
  // The layer shown last is the one on top.
  if (watched == m_surface && event->type() == QEvent::Show) m_shownAt = escape_layer_detail::nextShown();
  return QObject::eventFilter(watched, event);
}

bool EscapeLayer::isUp() const {
  if (!m_surface->isVisible()) return false;
  return !m_isUp || m_isUp();
}

bool EscapeLayer::closeTop(QWidget* window) {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    return true;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    return true;
  }
  // The popup took this press and has closed already.
  if (escape_layer_detail::g_pressTakenByPopup) return true;
  if (!window) return false;
  EscapeLayer* top = nullptr;
  for (const QPointer<EscapeLayer>& layer : escape_layer_detail::layers()) {
    if (!layer || layer->m_surface->window() != window || !layer->isUp()) continue;
    if (!top || layer->m_shownAt > top->m_shownAt) top = layer;
  }
  if (!top) return false;
  // A copy: closing may delete the surface and with it the layer.
  const Close close = top->m_close;
  if (close) close();
  return true;
}

void EscapeLayer::watchPresses() {
  static QPointer<escape_layer_detail::PressWatch> watch;
  if (watch || !qApp) return;
  watch = new escape_layer_detail::PressWatch(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace brelo

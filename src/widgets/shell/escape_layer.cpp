#include "widgets/shell/escape_layer.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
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

}  // namespace brelo

#include "widgets/page_controls/held_redraw.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "common/async/precise_timer.h"

namespace brelo {

bool popupOpenInside(const QWidget* page) {
  for (QWidget* w = QApplication::activePopupWidget(); w; w = w->parentWidget())
    if (w == page) return true;
  return false;
}

HeldRedraw::HeldRedraw(QWidget* page, std::function<void()> draw) : m_page(page), m_draw(std::move(draw)) {}

void HeldRedraw::request() {
  if (popupOpenInside(m_page)) {
    if (m_held) return;
    m_held = true;
    QPointer<QWidget> page(m_page);
    preciseSingleShot(std::chrono::milliseconds(kRetryMs), m_page, [this, page] {
      if (!page) return;
      m_held = false;
      request();
    });
    return;
  }
  m_draw();
}

void HeldRedraw::requestSoon() {
  if (m_pending) return;
  m_pending = true;
  QPointer<QWidget> page(m_page);
  QTimer::singleShot(0, m_page, [this, page] {
    if (!page) return;
    m_pending = false;
    request();
  });
}

HeldRedrawTab::HeldRedrawTab(QWidget* parent)
    : QWidget(parent), m_held(this, [this] {
        redraw();
        ++m_redraws;
        Q_EMIT redrawn();
      }) {}

}  // namespace brelo

#include "feature/devices/kx7/editor/layout_editor_toast.h"

#include <QCoreApplication>

#include "common/async/precise_timer.h"

namespace brelo::kx7 {

LayoutEditorToast::LayoutEditorToast(std::chrono::milliseconds duration, QObject* parent)
    : QObject(parent), m_duration(duration) {}

LayoutEditorToast::~LayoutEditorToast() {
  if (m_current && m_current->timer) m_current->timer->stop();
}

LayoutEditorToast& LayoutEditorToast::instance() {
  static LayoutEditorToast toast;
  static const bool hooked = [] {
    // No timer may outlive the event loop it runs on.
    if (auto* app = QCoreApplication::instance()) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, &toast, &LayoutEditorToast::dismiss);
    }
    return true;
  }();
  (void)hooked;
  return toast;
}

std::optional<QString> LayoutEditorToast::currentMessage() const {
  if (!m_current) return std::nullopt;
  return m_current->message;
}

void LayoutEditorToast::show(const QString& message, QObject* context) {
  dismiss();
  const quint64 entry = m_nextEntry++;
  QTimer* timer = PreciseTimer::singleShot(this);
  connect(timer, &QTimer::timeout, this, [this, entry] { expire(entry); });
  m_current = Entry{entry, message, context, timer};
  timer->start(m_duration);
  Q_EMIT shown(entry, message, context);
}

void LayoutEditorToast::expire(quint64 entry) {
  // A timer that outlived its notice removes nothing.
  if (!m_current || m_current->entry != entry) return;
  QTimer* timer = m_current->timer;
  m_current.reset();
  if (timer) timer->deleteLater();
  Q_EMIT removed(entry);
}

void LayoutEditorToast::dismiss() {
  if (!m_current) return;
  const quint64 entry = m_current->entry;
  if (QTimer* timer = m_current->timer) {
    timer->stop();
    timer->deleteLater();
  }
  m_current.reset();
  Q_EMIT removed(entry);
}

}  // namespace brelo::kx7

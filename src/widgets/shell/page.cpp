#include "widgets/shell/page.h"

#include "widgets/shell/message_bar.h"

namespace brelo {

Page::Page(QWidget* parent) : QWidget(parent) {
  // A bar made during a message's emission does not hear that emission: it
  // is handed on here. A clear with no bar has nothing to clear.
  m_firstShown = connect(&m_context, &PageContext::messageRequested, this,
                         [this](const QString& text, int durationMs, MessageKind kind) {
                           messageBar()->handleMessage(text, durationMs, kind);
                         });
  m_firstQueued = connect(&m_context, &PageContext::messageQueued, this,
                          [this](const QString& text, int durationMs, MessageKind kind) {
                            messageBar()->handleQueued(text, durationMs, kind);
                          });
}

Page::~Page() { m_context.setMounted(false); }

PageMessageBar* Page::messageBar() const {
  if (!m_messageBar) {
    // From here on the bar follows the context itself.
    disconnect(m_firstShown);
    disconnect(m_firstQueued);
    auto* self = const_cast<Page*>(this);
    m_messageBar = new PageMessageBar(&self->m_context, self);
  }
  return m_messageBar;
}

}  // namespace brelo

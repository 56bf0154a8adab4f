#include "feature/devices/kx7/ui/layout_page_shortcuts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "feature/devices/kx7/pages/layout_selection_actions.h"

namespace brelo::kx7 {

std::optional<LayoutShortcutIntent> layoutShortcutIntentFor(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
  const bool plain = mods == Qt::NoModifier;
  // One of Ctrl or Meta, alone (on macOS Qt swaps the two; either way one of them).
  const bool command = mods == Qt::ControlModifier || mods == Qt::MetaModifier;
  switch (key) {
    case Qt::Key_C:
      if (command) return LayoutShortcutIntent::copy;
      break;
    case Qt::Key_V:
      if (command) return LayoutShortcutIntent::paste;
      break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      if (plain) return LayoutShortcutIntent::remove;
      break;
    case Qt::Key_Escape:
      if (plain) return LayoutShortcutIntent::clear;
      break;
    default:
      break;
  }
  return std::nullopt;
}

bool isEditableTextWidget(const QWidget* focus) {
  for (const QWidget* w = focus; w; w = w->parentWidget()) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    if (w->isWindow()) break;
  }
  return false;
}

bool isEditableTextFocused() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !focus->hasFocus()) return false;
  return isEditableTextWidget(focus);
}

LayoutShortcutHandlers layoutShortcutHandlersFor(LayoutSelectionActions* actions) {
  QPointer<LayoutSelectionActions> held(actions);
  return {
      [held] {
        if (held) held->copyLayoutSelection();
      },
      [held] {
        if (held) held->pasteLayoutSelection();
      },
      [held] {
        // Runs on while the question is open; the operation checks its page afterwards.
        if (held) held->deleteLayoutSelection();
      },
      [held] {
        if (held) held->clearLayoutSelection();
      },
  };
}

LayoutPageShortcuts::LayoutPageShortcuts(QWidget* page, LayoutShortcutHandlers handlers, QObject* parent)
    : QObject(parent ? parent : page), m_page(page), m_handlers(std::move(handlers)) {
  // At the application, so a key the focused control would swallow (the
  // canvas view, a button) still reaches the page first.
  qApp->installEventFilter(this);
}

LayoutPageShortcuts::~LayoutPageShortcuts() {
  if (qApp) qApp->removeEventFilter(this);
}

bool LayoutPageShortcuts::concernsPage(QObject* watched) const {
  if (!m_page || !m_page->isVisible()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && (widget == m_page || m_page->isAncestorOf(widget));
}

bool LayoutPageShortcuts::run(LayoutShortcutIntent intent) const {
  const std::function<void()>* handler = nullptr;
  switch (intent) {
    case LayoutShortcutIntent::copy: handler = &m_handlers.copy; break;
    case LayoutShortcutIntent::paste: handler = &m_handlers.paste; break;
    case LayoutShortcutIntent::remove: handler = &m_handlers.remove; break;
    case LayoutShortcutIntent::clear: handler = &m_handlers.clear; break;
  }
  if (!handler || !*handler) return false;
  (*handler)();
  return true;
}

bool LayoutPageShortcuts::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  if (!concernsPage(watched)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const std::optional<LayoutShortcutIntent> intent = layoutShortcutIntentFor(key->key(), key->modifiers());
  if (!intent || !layoutShortcutsAllowed()) return false;
  if (type == QEvent::ShortcutOverride) {
    // Claim the key so no window shortcut takes it; the press follows.
    key->accept();
    return true;
  }
  // Held keys repeat the operation: auto-repeated presses run it again.
  return run(*intent);
}

}  // namespace brelo::kx7

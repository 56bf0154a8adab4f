#pragma once
// The layout page's editor keys: Ctrl/Meta+C copy, Ctrl/Meta+V paste,
// Delete/Backspace delete, Escape clear. They act only while no editable
// text field has the keyboard focus; otherwise the key goes on to the field.
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace brelo::kx7 {

enum class LayoutShortcutIntent { copy, paste, remove, clear };

// The intent of a key with exactly these modifiers (keypad flag ignored);
// none for any other combination.
std::optional<LayoutShortcutIntent> layoutShortcutIntentFor(int key, Qt::KeyboardModifiers modifiers);

// True when `focus` is an editable text field (line edit, text edit, spin
// box, editable combo box), or lies inside one.
bool isEditableTextWidget(const QWidget* focus);
// The application's focus widget, when the application has the focus.
bool isEditableTextFocused();

class LayoutSelectionActions;

struct LayoutShortcutHandlers {
  std::function<void()> copy;
  std::function<void()> paste;
  std::function<void()> remove;
  std::function<void()> clear;
};

// The page's four operations behind the keys; nothing once `actions` is gone.
LayoutShortcutHandlers layoutShortcutHandlersFor(LayoutSelectionActions* actions);

// Installed by the page: keys that reach the page or any widget inside it
// run the handlers while shortcuts are allowed, and are then consumed.
class LayoutPageShortcuts : public QObject {
  Q_OBJECT
 public:
  LayoutPageShortcuts(QWidget* page, LayoutShortcutHandlers handlers, QObject* parent = nullptr);
  ~LayoutPageShortcuts() override;

  // The predicate of every action: whether it is enabled and consumes its key.
  static bool layoutShortcutsAllowed() { return !isEditableTextFocused(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool concernsPage(QObject* watched) const;
  bool run(LayoutShortcutIntent intent) const;

  QPointer<QWidget> m_page;
  LayoutShortcutHandlers m_handlers;
};

}  // namespace brelo::kx7

#pragma once
// The "Macros" tab: header with "New Macro" and the search field, one card
// per macro with its action menu, and the empty and no-match states. A thin
// view over MacroLibraryState.
#include <functional>
#include <memory>

#include <QHash>
#include <QWidget>

#include "feature/devices/kx7/pages/macro_library_state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PageContext;
}

namespace brelo::kx7 {

// Opens the macro editor for `macro` (none: a new macro); `onSaved` takes the
// saved macro.
using OpenMacroEditor = std::function<void(LayoutMacroPtr macro, std::shared_ptr<LayoutModel> model,
                                           std::function<void(LayoutMacroPtr)> onSaved)>;

class MacroLibraryPage : public QWidget {
  Q_OBJECT
 public:
  MacroLibraryPage(MacroLibraryArgs args, OpenMacroEditor openEditor, PageContext* context, QWidget* parent = nullptr);

  MacroLibraryState* state() const { return m_state; }
  QLineEdit* searchField() const { return m_search; }
  QPushButton* newMacroButton() const { return m_new; }
  // The card of a macro (by id), and its action menu button.
  QWidget* card(const QString& id) const { return m_cards.value(id); }
  QToolButton* menuButton(const QString& id) const { return m_menus.value(id); }
  // The texts of the state shown instead of the list ("" while the list shows).
  QString stateText() const;

  void showCreateMacroPage();
  void showEditMacroPage(const LayoutMacroPtr& macro);
  // Asks first; answers once the question is closed.
  QCoro::Task<void> deleteMacro(LayoutMacroPtr macro);
  // Tests answer the delete question themselves.
  std::function<QCoro::Task<bool>(QString title, QString text)> askDelete;

 private:
  void refresh();
  QWidget* buildCard(const LayoutMacroPtr& macro, QWidget* parent);
  void runAction(const QString& value, const LayoutMacroPtr& macro);

  MacroLibraryState* m_state;
  OpenMacroEditor m_openEditor;
  PageContext* m_context;
  QStackedWidget* m_stack;
  QLabel* m_loadError;
  QWidget* m_emptyView;
  QLabel* m_noMatch;
  QWidget* m_listInner;
  QVBoxLayout* m_list;
  QLineEdit* m_search;
  QPushButton* m_new;
  QPushButton* m_create;
  QHash<QString, QWidget*> m_cards;
  QHash<QString, QToolButton*> m_menus;
};

}  // namespace brelo::kx7

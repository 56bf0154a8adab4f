#pragma once
// The controls that move the operator to another page of the layout, then
// run their macro: the page-jump button (one fixed page) and the page-jump
// dropdown (a list of pages). The page switch itself is the device page's.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/control_menu.h"

namespace brelo {
class PageJumpButtonComponent;
class PageJumpDropdownComponent;
}  // namespace brelo

namespace brelo::kx7 {

// What both controls are built from.
struct PageJumpInputs {
  std::shared_ptr<LayoutModel> layout;  // may be null: no pages
  std::function<bool(const QString& pageId)> goToOperationPage;  // may be empty: every jump fails
  MacroEnginePtr macroEngine;  // may be null
  bool isEditMode = false;
  bool showFeedbackBubbles = false;

  static PageJumpInputs from(const ControlEnvironment& environment);
};

// The log line of a press whose target page the layout does not have.
extern const QString kPageJumpMissingPageLog;

class PageJumpButtonLogic : public QObject {
  Q_OBJECT
 public:
  PageJumpButtonLogic(std::shared_ptr<const PageJumpButtonComponent> component, PageJumpInputs inputs,
                      QObject* parent = nullptr);

  const PageJumpButtonComponent& component() const { return *m_component; }
  bool pageExists(const QString& pageId) const;
  // Jumps, yields once, runs the macro; success only when the jump and the
  // macro (if any) succeeded. Nothing in edit mode.
  QCoro::Task<ControlOutcome> press();

 Q_SIGNALS:
  void outcome(bool success);

 private:
  std::shared_ptr<const PageJumpButtonComponent> m_component;
  PageJumpInputs m_inputs;
};

class PageJumpDropdownLogic : public QObject {
  Q_OBJECT
 public:
  static const QString kHint;     // "Go to page…"
  static const QString kNoPages;  // "No pages"

  struct Entry {
    QString pageId;
    QString name;
  };

  PageJumpDropdownLogic(std::shared_ptr<const PageJumpDropdownComponent> component, PageJumpInputs inputs,
                        QObject* parent = nullptr);

  const PageJumpDropdownComponent& component() const { return *m_component; }
  // The offered pages: every page, or those listed in "pageIds", in layout order.
  QList<Entry> entries() const;
  // The page last reached through this control while it is offered, else none.
  std::optional<QString> shownPageId() const;
  // What the control shows with no page: the hint, or "No pages".
  QString placeholderText() const;
  bool acceptsChoices() const;

  QCoro::Task<ControlOutcome> selectPage(QString pageId);
  // A tap: opens the page list (never a second one) and handles the choice.
  QCoro::Task<ControlOutcome> open(MenuOpener opener);
  bool isMenuOpen() const { return m_menuOpen; }

 Q_SIGNALS:
  void outcome(bool success);
  void changed();

 private:
  std::shared_ptr<const PageJumpDropdownComponent> m_component;
  PageJumpInputs m_inputs;
  std::optional<QString> m_selectedPageId;
  bool m_menuOpen = false;
};

}  // namespace brelo::kx7

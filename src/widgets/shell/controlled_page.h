#pragma once
// A device page drawn over its windowless controller (a family page
// controller it owns): the top-bar actions with the driver's spinner and the
// menu, the dialog a menu entry opened, and the controller's close when the
// page is left. A family page derives from ControlledPageOf<its controller>,
// builds its menu, and calls releaseController from its destructor.
#include <QPointer>

#include "feature/devices/local_model/family_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QMenu;
class QToolButton;

namespace brelo {

class PendingRefreshIndicator;

class ControlledPage : public Page {
 public:
  // Closes the open dialog and the controller.
  void handleLeft(const RouteResult& result) override;

  QToolButton* menuButton() const { return m_actions->menuButton(); }
  // The driver's spinner, once the controller has started.
  PendingRefreshIndicator* indicator() const { return m_indicator; }
  // The dialog or page a menu entry opened, while it is open.
  QWidget* openDialog() const { return m_dialog; }
  // The menu, built anew on each press of the menu button.
  virtual QMenu* buildMenu() = 0;

 protected:
  // `prefix` names the top-bar actions' children, `menuTip` is the menu button's tip.
  ControlledPage(FamilyPageController* controller, const QString& prefix, const QString& menuTip, QWidget* parent);
  // After the controller's start: the spinner for its driver, the driver's tag as the title.
  void showDriver();
  // For the page's destructor: a page deleted without being left still lets
  // go of the controller (unless it was never shown).
  void releaseController();

  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  QPointer<QWidget> m_dialog;
  QPointer<QMenu> m_menu;

 private:
  FamilyPageController* m_controller;
};

template <typename C>
class ControlledPageOf : public ControlledPage {
 public:
  C* controller() { return &m_controller; }

 protected:
  ControlledPageOf(const QString& prefix, const QString& menuTip, QWidget* parent)
      : ControlledPage(&m_controller, prefix, menuTip, parent) {}

  C m_controller;
};

}  // namespace brelo

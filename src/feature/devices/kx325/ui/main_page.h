#pragma once
// "/MainPageKX325" and "/MainPageKX254": the router's screen, a thin widget
// over MainPageController. The top bar carries the record's tag, the
// pending-refresh spinner and the menu; below come the shown tab (PoE
// Control, Routing, Status) and, while routing is set up, the tab bar.
#include <QList>
#include <QPointer>

#include "feature/devices/kx325/main_page_controller.h"
#include "feature/devices/kx325/ui/routing_wizard_page.h"
#include "feature/devices/kx325/ui/tab_page.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx325 {

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  QWidget* tabBar() const { return m_tabBar; }
  TabPage* shownTab() const { return m_tab; }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  QMenu* buildMenu();
  void handleMenu(KebabMenu value);
  QWidget* openDialog() const { return m_dialog; }
  RoutingWizardPage* openWizard() const { return m_wizard; }

 Q_SIGNALS:
  void rebootHandled(brelo::kx325::RebootOutcome outcome);
  void dialogClosed();
  void wizardClosed();

 private:
  void showTab(int index);
  void refreshBar();
  QCoro::Task<void> runReboot();
  QCoro::Task<void> runPortNames();
  QCoro::Task<void> runWizard();

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  QVBoxLayout* m_body;
  FamilyTabBar* m_tabBar;
  QPointer<TabPage> m_tab;
  QPointer<QWidget> m_dialog;
  QPointer<RoutingWizardPage> m_wizard;
  QPointer<QMenu> m_menu;
};

}  // namespace brelo::kx325

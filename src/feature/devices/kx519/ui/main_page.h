#pragma once
// "/MainPageKX519" and "/MainPageKX765": the screen of one switch, a thin
// widget over MainPageController. The navigator's top bar carries the
// device's name, the pending-refresh spinner and the menu; below come the
// shown tab (Operation, Inputs, Outputs, Status) and the tab bar.
#include <QList>
#include <QPointer>

#include "feature/devices/kx519/main_page_controller.h"
#include "feature/devices/kx519/ui/tab_page.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx519 {

class TabPage;

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  // For tests and the gallery.
  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  TabPage* shownTab() const { return m_tab; }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  PendingRefreshIndicator* indicator() const { return m_indicator; }
  // The menu as it is built when it opens.
  QMenu* buildMenu();
  // A menu entry chosen.
  void handleMenu(KebabMenu value);
  // The dialog a menu entry opened, while it is open.
  QWidget* openDialog() const { return m_dialog; }

 Q_SIGNALS:
  // The reboot flow has ended (the page may already be closed).
  void rebootHandled(brelo::kx519::RebootOutcome outcome);
  void dialogClosed();

 private:
  void showTab(int index);
  QCoro::Task<void> runReboot();
  template <typename D>
  void openTracked(D* dialog, bool pausePolling);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  FamilyTabBar* m_tabBar;
  QVBoxLayout* m_body;
  QPointer<TabPage> m_tab;
  QPointer<QWidget> m_dialog;
  QPointer<QMenu> m_menu;
};

}  // namespace brelo::kx519

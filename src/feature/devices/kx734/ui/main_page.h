#pragma once
// "/MainPageKX734": the routing screen of one or more KX-734 switches, a thin
// widget over MainPageController. The navigator's top bar carries the
// record's tag, the pending-refresh spinner and the menu; below come the
// shown tab (Operation, Inputs, Outputs) and the tab bar.
#include <QList>
#include <QPointer>

#include "feature/devices/kx734/main_page_controller.h"
#include "feature/devices/kx734/ui/tab_page.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx734 {

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  TabPage* shownTab() const { return m_tab; }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  // The menu as it is built when it opens.
  QMenu* buildMenu();
  void handleMenu(KebabMenu value);
  // The dialog a menu entry opened, while it is open.
  QWidget* openDialog() const { return m_dialog; }

 Q_SIGNALS:
  // A menu action has run to its end (the page may be closing).
  void menuHandled(brelo::kx734::KebabMenu value);

 private:
  void resizeEvent(QResizeEvent* event) override;
  void showTab(int index);
  // Pushes a page opened from the menu and waits until it is closed.
  QCoro::Task<void> runPage(Page* page);
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runSave();
  QCoro::Task<void> runReboot();

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  FamilyTabBar* m_tabBar;
  QVBoxLayout* m_body;
  QPointer<TabPage> m_tab;
  QPointer<QMenu> m_menu;
  QPointer<QWidget> m_dialog;
};

}  // namespace brelo::kx734

#pragma once
// "/MainPageKX655": the matrix of one or more switches, a thin widget over
// MainPageController. The navigator's top bar carries the device's name,
// the pending-refresh spinner and the menu; below come the shown tab
// (Operation, Inputs, Outputs and, for one switch, Status) and the tab bar.
#include <QList>
#include <QPointer>

#include "feature/devices/kx655/main_page_controller.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx655 {

inline constexpr const char* kTabTexts[] = {"Operation", "Inputs", "Outputs", "Status"};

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
  QMenu* buildMenu();
  void handleMenu(KebabMenu value);
  QWidget* openDialog() const { return m_dialog; }

 Q_SIGNALS:
  void dialogClosed();
  void rebootHandled(brelo::kx655::RebootOutcome outcome);

 private:
  void showTab(int index);
  void syncTabButtons();
  QCoro::Task<void> runReboot();
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runPresetNames();
  QCoro::Task<void> runManageUsers();
  // Pushes an editor page and waits until it is closed; `awaitPoll` leaves
  // the pending indicator on until the next poll.
  QCoro::Task<void> runPage(Page* page, bool awaitPoll = false);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  FamilyTabBar* m_tabBar;
  QVBoxLayout* m_body;
  QPointer<TabPage> m_tab;
  QPointer<QWidget> m_dialog;
  QPointer<QMenu> m_menu;
};

}  // namespace brelo::kx655

#pragma once
// "/MainPageKX551": the matrix's screen, a thin widget over
// MainPageController. The navigator's top bar carries the record's tag, the
// pending-refresh spinner and the menu (manual, port names, app presets,
// preset save and load); below come the shown tab (Video, Audio or CEC) and
// the tab bar.
#include <QPointer>

#include "feature/devices/kx551/main_page_controller.h"
#include "feature/devices/kx551/ui/tab_page.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QDialog;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx551 {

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
  QMenu* menu() const;
  QMenu* buildMenu();
  // The dialog a menu entry opened, while it is shown.
  QDialog* openDialog() const;
  void handleMenu(KebabMenu entry);

 Q_SIGNALS:
  void menuHandled(brelo::kx551::KebabMenu entry);

 private:
  void showTab(int index);
  QCoro::Task<void> runMenu(KebabMenu entry);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  QVBoxLayout* m_body;
  QPointer<TabPage> m_tab;
  QPointer<QMenu> m_menu;
  QPointer<QDialog> m_dialog;
  FamilyTabBar* m_tabBar;
};

}  // namespace brelo::kx551

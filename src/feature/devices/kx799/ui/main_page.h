#pragma once
// "/MainPageKX799": the screen of one HDMI matrix, a thin widget over
// MainPageController. The navigator's top bar carries the record's tag over
// the transport's label, the pending-refresh spinner and the menu (port and
// preset names, preset load, save and clear, each behind its installer
// lock); below come the shown tab (Video, Audio, Input, CEC) and the tab
// bar. Only the shown tab lives.
#include <QList>
#include <QPointer>

#include "feature/devices/kx799/main_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/page_controls/names_presets_menu.h"
#include "widgets/shell/page.h"

class QDialog;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::kx799 {

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  QWidget* shownTab() const { return m_tab; }
  QLabel* transportLabel() const { return m_transport; }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  // The menu last popped up (none before).
  QMenu* menu() const;
  // The dialog a menu entry opened, while it is shown.
  QDialog* openDialog() const;

 private:
  void showTab(int index);
  QMenu* buildMenu();
  void handleMenu(NamesPresetsEntry entry);

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  QLabel* m_transport;
  PendingRefreshIndicator* m_indicator = nullptr;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  QPointer<QMenu> m_menu;
  QPointer<QDialog> m_dialog;
  FamilyTabBar* m_tabBar;
};

}  // namespace brelo::kx799

#pragma once
// "/MainPageKX222": the matrix's screen, a thin widget over
// MainPageController. The navigator's top bar carries the record's tag, the
// pending-refresh spinner and the menu (manual, audio decoding, port and
// preset names, preset save and load); below come the shown tab (Operation
// or Status), the Apply button while a route is chosen, and the tab bar.
#include <QPointer>

#include "feature/devices/kx222/main_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QDialog;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx222 {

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
  QPushButton* applyButton() const { return m_apply; }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  QMenu* menu() const;
  QMenu* buildMenu();
  QDialog* openDialog() const;
  void handleMenu(KebabMenu entry);

 Q_SIGNALS:
  void menuHandled(brelo::kx222::KebabMenu entry);
  void applied(bool ok);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showTab(int index);
  void syncApply();
  QCoro::Task<void> runMenu(KebabMenu entry);
  QCoro::Task<void> runApply();

  MainPageController m_controller;
  FamilyTopBarActions* m_actions;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  QPointer<QMenu> m_menu;
  QPointer<QDialog> m_dialog;
  QPushButton* m_apply;
  FamilyTabBar* m_tabBar;
};

}  // namespace brelo::kx222

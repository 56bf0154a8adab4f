#pragma once
// The main page of every multi-unit switch driver, a thin widget over its
// MultiSwitchPageController: the navigator's top bar carries the record's
// tag, the pending-refresh spinner and the menu; below come the shown tab and
// the tab bar. A driver's page gives its tabs, its menu and what each entry does.
#include <memory>
#include <span>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/local_model/multi_switch_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QDialog;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PendingRefreshIndicator;
}

namespace brelo::multi_switch {

class SwitchTabPage;

struct MainPageLook {
  QString prefix;  // object names: "<prefix>MainPage", "<prefix>MenuList", ...
  QString logName;  // how the log names the page's tasks
  double sideInset = 0;  // share of the width kept free left and right of the tab
};

class MultiSwitchMainPage : public Page {
  Q_OBJECT
 public:
  ~MultiSwitchMainPage() override;

  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

  QList<QToolButton*> tabButtons() const { return m_tabBar->buttons(); }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  // The menu as it is built when it opens.
  QMenu* buildMenu();
  // The dialog or page a menu entry opened, while it is open.
  QWidget* openDialog() const { return m_dialog; }

 protected:
  struct MenuItem {
    int value;
    QString text;
  };

  MultiSwitchMainPage(std::unique_ptr<MultiSwitchPageController> controller, MainPageLook look, std::span<const FamilyTabSpec> tabs,
                      QWidget* parent);
  MultiSwitchPageController& baseController() const { return *m_controller; }
  const MainPageLook& look() const { return m_look; }
  SwitchTabPage* tabWidget() const;

  virtual SwitchTabPage* makeTab(int index) = 0;
  virtual QList<MenuItem> menuItems() const = 0;
  virtual void handleMenuValue(int value) = 0;
  // After the controller started, before the first tab is shown.
  virtual void afterStart() {}

  void openAbout();
  void openManual();
  // Pushes a page opened from the menu, holds the polls off while it is open
  // and redraws the tabs once it is closed (`awaitPoll`: the pending
  // indicator stays on until the next poll). False when there was no
  // navigator to show it or this page has gone.
  QCoro::Task<bool> runPage(Page* page, bool awaitPoll = false);
  // Shows a dialog opened from the menu until it is closed, then deletes it.
  // False when this page has gone.
  QCoro::Task<bool> runDialog(QDialog* dialog);
  // Leaves this page for the one below it.
  QCoro::Task<void> closePage();

 private:
  void resizeEvent(QResizeEvent* event) override;
  void showTab(int index);
  void syncTabButtons();

  std::unique_ptr<MultiSwitchPageController> m_controller;
  MainPageLook m_look;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  FamilyTabBar* m_tabBar;
  QVBoxLayout* m_body;
  QPointer<SwitchTabPage> m_tab;
  QPointer<QMenu> m_menu;
  QPointer<QWidget> m_dialog;
};

}  // namespace brelo::multi_switch

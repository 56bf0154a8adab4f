#pragma once
// The main page of every multi-unit switch driver on the family page frame, a
// thin widget over its MultiSwitchPageController: the navigator's top bar carries the record's
// tag, the pending-refresh spinner and the menu; below come the shown tab and
// the tab bar. A driver's page gives its tabs, its menu and what each entry does.
#include <memory>
#include <span>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/local_model/multi_switch_page_controller.h"
#include "widgets/page_controls/family_main_page.h"
#include "widgets/switch/switch_tab_page.h"

class QDialog;

namespace brelo::multi_switch {

struct MainPageLook {
  QString prefix;  // object names: "<prefix>MainPage", "<prefix>MenuList", ...
  QString logName;  // how the log names the page's tasks
  double sideInset = 0;  // share of the width kept free left and right of the tab
};

class MultiSwitchMainPage : public FamilyMainPage {
  Q_OBJECT
 public:
  ~MultiSwitchMainPage() override;

  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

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

  SwitchTabPage* makeTab(int index) override = 0;
  virtual QList<MenuItem> menuItems() const = 0;
  virtual void handleMenuValue(int value) = 0;
  // After the controller started, before the first tab is shown.
  virtual void afterStart() {}

  // The tabs shown may follow the switch count.
  int visibleTabs() const override { return m_controller->tabCount(); }
  QList<FamilyMenuEntry> menuEntries() const override;
  QCoro::Task<void> runOwnEntry(int entry) override;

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
  std::unique_ptr<MultiSwitchPageController> m_controller;
  MainPageLook m_look;
  QPointer<QWidget> m_dialog;
};

}  // namespace brelo::multi_switch

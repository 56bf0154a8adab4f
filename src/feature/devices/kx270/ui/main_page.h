#pragma once
// "/MainPageKX270": the routing screen of one or more KX-270 switches, the
// shared multi-switch main page with the Operation, Inputs and Outputs tabs
// and the KX-270 menu.
#include "feature/devices/kx270/main_page_controller.h"
#include "feature/devices/kx270/ui/tab_page.h"
#include "widgets/switch/multi_switch_main_page.h"

namespace brelo::kx270 {

class MainPage : public multi_switch::MultiSwitchMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

  MainPageController* controller() const { return &static_cast<MainPageController&>(baseController()); }
  TabPage* shownTab() const { return qobject_cast<TabPage*>(tabWidget()); }
  void handleMenu(KebabMenu value);

 Q_SIGNALS:
  // A menu action has run to its end (the page may be closing).
  void menuHandled(brelo::kx270::KebabMenu value);

 protected:
  multi_switch::SwitchTabPage* makeTab(int index) override;
  QList<MenuItem> menuItems() const override;
  void handleMenuValue(int value) override { handleMenu(static_cast<KebabMenu>(value)); }

 private:
  QCoro::Task<void> runSwitchManagement();
  QCoro::Task<void> runPortEdit();
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runSave();
  QCoro::Task<void> runReboot();
};

}  // namespace brelo::kx270

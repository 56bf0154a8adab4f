#pragma once
// "/MainPageKX266" and "/MainPageKX627": the routing screen of a switch
// fabric, the shared multi-switch main page with the fabric's Operation,
// Inputs and Outputs tabs and its menu.
#include "feature/devices/kx266/main_page_controller.h"
#include "feature/devices/kx266/ui/tab_page.h"
#include "widgets/switch/multi_switch_main_page.h"

namespace brelo::kx266 {

class MainPage : public multi_switch::MultiSwitchMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

  MainPageController* controller() const { return &static_cast<MainPageController&>(baseController()); }
  TabPage* shownTab() const { return qobject_cast<TabPage*>(tabWidget()); }
  void handleMenu(KebabMenu value);

 Q_SIGNALS:
  // A menu action has run to its end (the page may be closing).
  void menuHandled(brelo::kx266::KebabMenu value);

 protected:
  multi_switch::SwitchTabPage* makeTab(int index) override;
  QList<MenuItem> menuItems() const override;
  void handleMenuValue(int value) override { handleMenu(static_cast<KebabMenu>(value)); }

 private:
  // An editor page; the pending indicator shows until the next poll once it closes.
  QCoro::Task<void> runEditor(Page* page, KebabMenu value);
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runReboot();
};

}  // namespace brelo::kx266

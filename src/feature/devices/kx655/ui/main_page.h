#pragma once
// "/MainPageKX655": the matrix of one or more switches, the shared
// multi-switch main page with the Operation, Inputs, Outputs and, for one
// switch, Status tabs and the KX-655 menu.
#include "feature/devices/kx655/main_page_controller.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/switch/multi_switch_main_page.h"

namespace brelo::kx655 {

inline constexpr const char* kTabTexts[] = {"Operation", "Inputs", "Outputs", "Status"};

class MainPage : public multi_switch::MultiSwitchMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

  MainPageController* controller() const { return &static_cast<MainPageController&>(baseController()); }
  TabPage* shownTab() const { return qobject_cast<TabPage*>(tabWidget()); }
  void handleMenu(KebabMenu value);

 Q_SIGNALS:
  void dialogClosed();
  void rebootHandled(brelo::kx655::RebootOutcome outcome);

 protected:
  multi_switch::SwitchTabPage* makeTab(int index) override;
  QList<MenuItem> menuItems() const override;
  void handleMenuValue(int value) override { handleMenu(static_cast<KebabMenu>(value)); }
  void afterStart() override;

 private:
  QCoro::Task<void> runReboot();
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runPresetNames();
  QCoro::Task<void> runManageUsers();
  // An editor page from the menu; `awaitPoll` leaves the pending indicator
  // on until the next poll.
  QCoro::Task<void> runEditor(Page* page, bool awaitPoll = false);
};

}  // namespace brelo::kx655

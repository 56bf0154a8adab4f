#pragma once
// The main page of the multi-unit switches with the Operation, Inputs and
// Outputs tabs and the shared kebab menu (About, Product Manual,
// Input/Output Setup, Switch Management, Filter Ports, Save Configuration,
// Reboot, the switch-id toggle), over a SwitchMenuController. A driver's page
// gives the pages its menu opens.
#include <memory>

#include "feature/devices/local_model/multi_switch_menu.h"
#include "feature/devices/local_model/switch_menu_controller.h"
#include "widgets/switch/multi_switch_main_page.h"

namespace brelo::multi_switch {

class SwitchMenuMainPage : public MultiSwitchMainPage {
  Q_OBJECT
 public:
  SwitchTabPage* shownTab() const { return tabWidget(); }
  void handleMenu(MultiSwitchMenu value);

 Q_SIGNALS:
  // A menu action has run to its end (the page may be closing).
  void menuHandled(brelo::MultiSwitchMenu value);

 protected:
  // `prefix`: object names; `logName`: how the log names the page's tasks.
  SwitchMenuMainPage(std::unique_ptr<SwitchMenuController> controller, const QString& prefix, const QString& logName,
                     QWidget* parent);
  SwitchMenuController& menuController() const { return static_cast<SwitchMenuController&>(baseController()); }

  SwitchTabPage* makeTab(int index) override;
  QList<MenuItem> menuItems() const override;
  void handleMenuValue(int value) override { handleMenu(static_cast<MultiSwitchMenu>(value)); }
  // "Switch Management" and "Input/Output Setup".
  virtual Page* makeSwitchManagementPage() = 0;
  virtual Page* makePortEditPage() = 0;

 private:
  QCoro::Task<void> runMenuPage(Page* page, MultiSwitchMenu value);
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runSave();
  QCoro::Task<void> runReboot();
};

// The page over a driver's DriverPageController whose menu opens
// `ManagementPage` and `PortEditPage`, each made from the driver.
template <class Device, class ManagementPage, class PortEditPage>
class DriverSwitchMenuMainPage : public SwitchMenuMainPage {
 public:
  using Controller = DriverPageController<Device>;
  Controller* controller() const { return &static_cast<Controller&>(menuController()); }

 protected:
  DriverSwitchMenuMainPage(const QString& prefix, const QString& logName, QWidget* parent)
      : SwitchMenuMainPage(std::make_unique<Controller>(), prefix, logName, parent) {}
  Page* makeSwitchManagementPage() override { return new ManagementPage(controller()->device()); }
  Page* makePortEditPage() override { return new PortEditPage(controller()->device()); }
};

}  // namespace brelo::multi_switch

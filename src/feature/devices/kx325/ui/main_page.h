#pragma once
// "/MainPageKX325" and "/MainPageKX254": the router's screen, a thin widget
// over MainPageController on the family page frame. The top bar carries the record's tag, the
// pending-refresh spinner and the menu; below come the shown tab (PoE
// Control, Routing, Status) and, while routing is set up, the tab bar.
#include "feature/devices/kx325/main_page_controller.h"
#include "feature/devices/kx325/ui/routing_wizard_page.h"
#include "feature/devices/kx325/ui/tab_page.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx325 {

class MainPage : public FamilyPageOf<MainPageController, TabPage> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

  void handleMenu(KebabMenu value);
  RoutingWizardPage* openWizard() const { return m_wizard; }

 Q_SIGNALS:
  void rebootHandled(brelo::kx325::RebootOutcome outcome);
  void dialogClosed();
  void wizardClosed();

 protected:
  QList<FamilyMenuEntry> menuEntries() const override;
  QCoro::Task<void> runOwnEntry(int entry) override;
  QWidget* makeTab(int index) override;
  // The bar shows only while routing is set up.
  void syncTabBar(int index) override;

 private:
  QCoro::Task<void> runReboot();
  QCoro::Task<void> runPortNames();
  QCoro::Task<void> runWizard();

  QPointer<RoutingWizardPage> m_wizard;
};

}  // namespace brelo::kx325

#pragma once
// "/MainPageKX519" and "/MainPageKX765": the screen of one switch, a thin
// widget over MainPageController on the family page frame. The navigator's top bar carries the
// device's name, the pending-refresh spinner and the menu; below come the
// shown tab (Operation, Inputs, Outputs, Status) and the tab bar.
#include "feature/devices/kx519/main_page_controller.h"
#include "feature/devices/kx519/ui/tab_page.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx519 {

class MainPage : public FamilyPageOf<MainPageController, TabPage> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

  // A menu entry chosen.
  void handleMenu(KebabMenu value);

 Q_SIGNALS:
  // The reboot flow has ended (the page may already be closed).
  void rebootHandled(brelo::kx519::RebootOutcome outcome);
  void dialogClosed();

 protected:
  QList<FamilyMenuEntry> menuEntries() const override;
  QCoro::Task<void> runOwnEntry(int entry) override;
  QWidget* makeTab(int index) override;

 private:
  QCoro::Task<void> runReboot();
  QCoro::Task<void> runTracked(QDialog* dialog, bool pausePolling);
};

}  // namespace brelo::kx519

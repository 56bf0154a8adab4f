#pragma once
// "/MainPageKX209", "/MainPageKX990", "/MainPageKX939": the processor's
// screen, a thin widget over MainPageController on the family page frame.
// The navigator's top bar carries the record's tag, the pending-refresh
// spinner and the menu (manual, port names, preset names, preset save and
// load, filter); below come the shown tab (Operation or Matrix) and the tab bar.
#include "feature/devices/kx990/main_page_controller.h"
#include "feature/devices/kx990/ui/tab_page.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx990 {

class MainPage : public FamilyPageOf<MainPageController, TabPage> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

 protected:
  QCoro::Task<void> runOwnEntry(int entry) override;
  QWidget* makeTab(int index) override;
  void redrawTab() override;
  PresetAction presetAction(bool save) override;
};

}  // namespace brelo::kx990

#pragma once
// "/MainPageKX332": the matrix's screen, a thin widget over
// MainPageController on the family page frame. The navigator's top bar
// carries the record's tag, the pending-refresh spinner and the menu (manual,
// port and preset names, preset save and load); below come the shown tab
// (Operation or Status), the Apply button while a route is chosen, and the
// tab bar.
#include "feature/devices/kx332/main_page_controller.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx332 {

class MainPage : public FamilyPageOf<MainPageController> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

 protected:
  QWidget* makeTab(int index) override;
  PresetAction presetAction(bool save) override;
};

}  // namespace brelo::kx332

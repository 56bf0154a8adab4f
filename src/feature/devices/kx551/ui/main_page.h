#pragma once
// "/MainPageKX551": the matrix's screen, a thin widget over
// MainPageController on the family page frame. The navigator's top bar
// carries the record's tag, the pending-refresh spinner and the menu (manual,
// port names, app presets, preset save and load); below come the shown tab
// (Video, Audio or CEC) and the tab bar.
#include "feature/devices/kx551/main_page_controller.h"
#include "feature/devices/kx551/ui/tab_page.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx551 {

class MainPage : public FamilyPageOf<MainPageController, TabPage> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

 protected:
  QWidget* makeTab(int index) override;
  void redrawTab() override;
  PresetAction presetAction(bool save) override;
};

}  // namespace brelo::kx551

#pragma once
// "/MainPageKX778": the screen of one multiview processor, a thin widget
// over MainPageController on the family page frame. The navigator's top bar
// carries the record's tag, the pending-refresh spinner and the menu (port and
// preset names, preset load and save); below come the shown tab (Routing, IO
// Settings, Audio) and the tab bar. Only the shown tab lives.
#include "feature/devices/kx778/main_page_controller.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx778 {

class MainPage : public FamilyPageOf<MainPageController> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

 protected:
  QWidget* makeTab(int index) override;
  PresetAction presetAction(bool save) override;
};

}  // namespace brelo::kx778

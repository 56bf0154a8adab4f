#pragma once
// "/MainPageKX579": the matrix's screen, a thin widget over
// MainPageController on the family page frame. The navigator's top bar
// carries the record's tag, the pending-refresh spinner and the menu (manual,
// port names, app presets, preset save and load); the body is the video page.
#include "feature/devices/kx579/main_page_controller.h"
#include "feature/devices/kx579/ui/video_page.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx579 {

class MainPage : public FamilyPageOf<MainPageController, VideoPage> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  VideoPage* videoPage() const { return shownTab(); }

 protected:
  QWidget* makeTab(int index) override;
  void redrawTab() override;
  PresetAction presetAction(bool save) override;
};

}  // namespace brelo::kx579

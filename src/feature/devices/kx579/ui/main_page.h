#pragma once
// "/MainPageKX579": the matrix's screen, a thin widget over
// MainPageController on the family page frame. The navigator's top bar
// carries the record's tag, the pending-refresh spinner and the menu (manual,
// port names, app presets, preset save and load); the body is the video page.
#include "feature/devices/kx579/main_page_controller.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx579 {

class VideoPage;

class MainPage : public FamilyMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  VideoPage* videoPage() const;
  void handleMenu(KebabMenu entry) { handleMenuEntry(static_cast<int>(entry)); }

 protected:
  QWidget* makeTab(int index) override;
  void redrawTab() override;
  PresetCommand presetCommand(bool save) const override;
  PresetAction presetAction(bool save) override;

 private:
  MainPageController m_controller;
};

}  // namespace brelo::kx579

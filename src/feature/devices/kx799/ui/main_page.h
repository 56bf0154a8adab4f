#pragma once
// "/MainPageKX799": the screen of one HDMI matrix, a thin widget over
// MainPageController on the family page frame. The navigator's top bar
// carries the record's tag over the transport's label, the pending-refresh
// spinner and the menu (port and preset names, preset load, save and clear,
// each behind its installer lock); below come the shown tab (Video, Audio,
// Input, CEC) and the tab bar. Only the shown tab lives.
#include "feature/devices/kx799/main_page_controller.h"
#include "widgets/page_controls/family_main_page.h"

class QLabel;

namespace brelo::kx799 {

class MainPage : public FamilyPageOf<MainPageController> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

  void start(const RouteArgs& args) override;
  QLabel* transportLabel() const { return m_transport; }

 protected:
  QWidget* makeTab(int index) override;
  bool allowMenuEntry(int entry) override;
  QCoro::Task<void> runOwnEntry(int entry) override;
  PresetAction presetAction(bool save) override;

 private:
  QLabel* m_transport;
};

}  // namespace brelo::kx799

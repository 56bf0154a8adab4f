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

class MainPage : public FamilyMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;
  void handleMenu(KebabMenu entry) { handleMenuEntry(static_cast<int>(entry)); }

 protected:
  QWidget* makeTab(int index) override;
  PresetAction presetAction(bool save) override;
  bool canApply() const override { return m_controller.canApply(); }
  QCoro::Task<bool> applyChoice() override { return m_controller.apply(); }

 private:
  MainPageController m_controller;
};

}  // namespace brelo::kx332

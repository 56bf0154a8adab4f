#pragma once
// "/MainPageKX435": the matrix's screen over the route's driver: the
// Routing tab (with POC), the Input and Output tabs, and the shared menu.
#include "widgets/sx_matrix/small_main_page.h"

namespace brelo::kx435 {

class MainPage : public sx_matrix::SmallMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

 protected:
  QWidget* makeTab(int index) override;
  PresetCommand presetCommand(bool save) const override;
  PresetAction presetAction(bool save) override;
};

}  // namespace brelo::kx435

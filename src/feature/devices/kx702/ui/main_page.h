#pragma once
// "/MainPageKX702": the matrix's screen over the route's driver: the port-
// and preset-name editors and the preset load and save dialogs, from the
// menu or the buttons of its body.
#include "widgets/sx_matrix/small_main_page.h"

namespace brelo::kx702 {

class MainPage : public sx_matrix::SmallMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

 protected:
  QWidget* makeBody() override;
  PresetCommand presetCommand(bool save) const override;
  QString loadTitle() const override;
};

}  // namespace brelo::kx702

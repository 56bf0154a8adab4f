#pragma once
// "/MainPageKX586": the matrix's screen, the shared binary-status main page
// over a KX-586 driver of its own.
#include "widgets/sx_matrix/binary_main_page.h"

namespace brelo::kx586 {

class MainPage : public sx_matrix::BinaryMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
};

}  // namespace brelo::kx586

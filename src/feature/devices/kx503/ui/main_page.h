#pragma once
// "/MainPageKX503": the matrix's screen, the shared binary-status main page
// over a KX-503 driver of its own.
#include "widgets/sx_matrix/binary_main_page.h"

namespace brelo::kx503 {

class MainPage : public sx_matrix::BinaryMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
};

}  // namespace brelo::kx503

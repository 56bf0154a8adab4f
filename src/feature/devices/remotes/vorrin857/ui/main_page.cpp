#include "feature/devices/remotes/vorrin857/ui/main_page.h"

namespace brelo::remotes::vorrin857 {

MainPage::MainPage(QWidget* parent) : VorrinModelRoutePage(kDefaultTitle, "Vorrin-857 login", parent) {
  setObjectName(QStringLiteral("vorrin857MainPage"));
}

}  // namespace brelo::remotes::vorrin857

#include "feature/devices/remotes/vorrin4716/ui/main_page.h"

namespace brelo::remotes::vorrin4716 {

MainPage::MainPage(QWidget* parent) : VorrinModelRoutePage(kDefaultTitle, "Vorrin-4716 login", parent) {
  setObjectName(QStringLiteral("vorrin4716MainPage"));
}

}  // namespace brelo::remotes::vorrin4716

#include "feature/devices/remotes/vorrin857/ui/main_page.h"

namespace brelo::remotes::vorrin857 {

MainPage::MainPage(QWidget* parent) : VorrinDecoderRoutePage(kDefaultTitle, parent) {
  setObjectName(QStringLiteral("vorrin857MainPage"));
}

std::shared_ptr<VorrinDecoderCgi> MainPage::loginDevice(const RouteArgs& args, DeviceItem& record) {
  return loginModelDevice(args, record, m_device, "Vorrin-857 login");
}

}  // namespace brelo::remotes::vorrin857

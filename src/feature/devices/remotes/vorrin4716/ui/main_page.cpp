#include "feature/devices/remotes/vorrin4716/ui/main_page.h"

namespace brelo::remotes::vorrin4716 {

MainPage::MainPage(QWidget* parent) : VorrinDecoderRoutePage(kDefaultTitle, parent) {
  setObjectName(QStringLiteral("vorrin4716MainPage"));
}

std::shared_ptr<VorrinDecoderCgi> MainPage::loginDevice(const RouteArgs& args, DeviceItem& record) {
  return loginModelDevice(args, record, m_device, "Vorrin-4716 login");
}

}  // namespace brelo::remotes::vorrin4716

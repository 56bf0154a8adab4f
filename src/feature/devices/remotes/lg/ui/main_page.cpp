#include "feature/devices/remotes/lg/ui/main_page.h"

#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"

namespace brelo::remotes::lg {

namespace lw = lg_words;
using namespace std::chrono_literals;

MainPage::MainPage(std::optional<RouteArgs> args, QWidget* parent)
    : RemoteMainPage(QStringLiteral("lgMainPage"), QString::fromLatin1(lw::kTitle), parent) {
  if (args) start(*args);
}

MainPage::~MainPage() = default;

void MainPage::build(const RouteArgs& args) {
  const PairingTvPageSpec spec{lw::kTitle,       lw::kModelId,     lw::kBrand, QColor::fromRgba(lw::kAccentArgb),
                               lw::kPowerOnHint, lw::kPowerOffHint, 90s};
  setScaffold(buildPairingTvPage<Device, LgRemoteController>(args, spec, m_controller, this));
}

}  // namespace brelo::remotes::lg

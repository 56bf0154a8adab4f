#include "feature/devices/remotes/samsung/ui/main_page.h"

#include "feature/devices/remotes/samsung/constants.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"

namespace brelo::remotes::samsung {

namespace sw = samsung_words;
using namespace std::chrono_literals;

MainPage::MainPage(std::optional<RouteArgs> args, QWidget* parent)
    : RemoteMainPage(QStringLiteral("samsungMainPage"), QString::fromLatin1(sw::kTitle), parent) {
  if (args) start(*args);
}

MainPage::~MainPage() = default;

void MainPage::build(const RouteArgs& args) {
  const PairingTvPageSpec spec{sw::kTitle,       sw::kModelId,     sw::kBrand, QColor::fromRgba(sw::kAccentArgb),
                               sw::kPowerOnHint, sw::kPowerOffHint, 60s};
  setScaffold(buildPairingTvPage<Device, SamsungRemoteController>(args, spec, m_controller, this));
}

}  // namespace brelo::remotes::samsung

#include "feature/devices/remotes/samsung/ui/main_page.h"

#include <QVBoxLayout>

#include "feature/devices/remotes/samsung/constants.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"

namespace brelo::remotes::samsung {

namespace sw = samsung_words;
using namespace std::chrono_literals;

MainPage::MainPage(std::optional<RouteArgs> args, QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("samsungMainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  if (args) build(*args);
}

MainPage::~MainPage() = default;

void MainPage::start(const RouteArgs& args) {
  if (!m_built) build(args);
}

QString MainPage::title() const { return m_scaffold ? m_scaffold->title() : QString::fromLatin1(sw::kTitle); }

void MainPage::build(const RouteArgs& args) {
  m_built = true;
  auto* device = dynamic_cast<Device*>(args.device.get());
  ReadLoggedInItem readItem;
  if (device) readItem = [device]() -> std::optional<DeviceItem> { return device->item; };
  PairingTvPageSpec spec;
  spec.title = QString::fromLatin1(sw::kTitle);
  spec.modelId = QString::fromLatin1(sw::kModelId);
  spec.tvLabel = QString::fromLatin1(sw::kBrand);
  spec.accent = QColor::fromRgba(sw::kAccentArgb);
  spec.powerOnHint = QString::fromLatin1(sw::kPowerOnHint);
  spec.powerOffHint = QString::fromLatin1(sw::kPowerOffHint);
  spec.approvalTimeout = 60s;
  auto make = [this, device](const DeviceItem& record) -> std::unique_ptr<RemoteController> {
    auto controller = std::make_unique<SamsungRemoteController>(record, device ? device->client : nullptr);
    m_controller = controller.get();
    return controller;
  };
  m_scaffold = buildPairingTvScaffold(args, readItem, spec, make, this);
  layout()->addWidget(m_scaffold);
}

}  // namespace brelo::remotes::samsung

#include "feature/devices/remotes/lg/ui/main_page.h"

#include <QVBoxLayout>

#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"

namespace brelo::remotes::lg {

namespace lw = lg_words;
using namespace std::chrono_literals;

MainPage::MainPage(std::optional<RouteArgs> args, QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("lgMainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  if (args) build(*args);
}

MainPage::~MainPage() = default;

void MainPage::start(const RouteArgs& args) {
  if (!m_built) build(args);
}

QString MainPage::title() const { return m_scaffold ? m_scaffold->title() : QString::fromLatin1(lw::kTitle); }

void MainPage::build(const RouteArgs& args) {
  m_built = true;
  auto* device = dynamic_cast<Device*>(args.device.get());
  ReadLoggedInItem readItem;
  if (device) readItem = [device]() -> std::optional<DeviceItem> { return device->item; };
  const DeviceItem record = resolveRemoteDeviceItem(&args, readItem)
                                .value_or(placeholderRemoteItem(QString::fromLatin1(lw::kTitle), QString::fromLatin1(lw::kModelId)));
  auto controller = std::make_unique<LgRemoteController>(record, device ? device->client : nullptr);
  m_controller = controller.get();
  RemoteScaffoldConfig config;
  config.title = QString::fromLatin1(lw::kTitle);
  config.supportsPairing = true;
  config.tvLabel = QString::fromLatin1(lw::kBrand);
  config.approvalTimeout = 90s;
  auto model = std::make_unique<RemoteMainScaffoldModel>(std::move(controller), config, record);
  RemoteScaffoldLook look;
  look.accent = QColor::fromRgba(lw::kAccentArgb);
  look.powerOnHint = QString::fromLatin1(lw::kPowerOnHint);
  look.powerOffHint = QString::fromLatin1(lw::kPowerOffHint);
  look.embedded = args.extra.value(QStringLiteral("embedded")).toBool();
  m_scaffold = new RemoteMainScaffold(std::move(model), look, this);
  layout()->addWidget(m_scaffold);
}

}  // namespace brelo::remotes::lg

#include "feature/devices/remotes/appletv/ui/main_page.h"

#include <QLineEdit>

#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/appletv/device.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_graphic_pad.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_pin_dialog.h"
#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"

namespace brelo::remotes::appletv {

namespace atvw = appletv_words;
using namespace std::chrono_literals;

MainPage::MainPage(std::optional<RouteArgs> args, QWidget* parent)
    : RemoteMainPage(QStringLiteral("appleTvMainPage"), QString::fromLatin1(atvw::kTitle), parent) {
  if (args) start(*args);
}

MainPage::~MainPage() {
  if (m_dialog) m_dialog->dismiss();
}

void MainPage::build(const RouteArgs& args) {
  auto* device = dynamic_cast<Device*>(args.device.get());
  ReadLoggedInItem readItem;
  if (device) readItem = [device]() -> std::optional<DeviceItem> { return device->item; };
  const DeviceItem record = resolveRemoteDeviceItem(&args, readItem)
                                .value_or(placeholderRemoteItem(QString::fromLatin1(atvw::kTitle), QString::fromLatin1(atvw::kModelId)));
  auto controller = std::make_unique<AppleTvRemoteController>(record, device ? device->client : nullptr);
  m_controller = controller.get();
  QPointer<MainPage> self(this);
  connect(m_controller, &AppleTvRemoteController::pinRequestedChanged, this, &MainPage::_onPinRequest);

  RemoteScaffoldConfig config;
  config.title = QString::fromLatin1(atvw::kTitle);
  config.supportsPairing = true;
  config.tvLabel = QString::fromLatin1(atvw::kBrand);
  config.approvalTimeout = 120s;
  config.layoutMenuItems = [] {
    return QList<RemoteMenuEntry>{{QString::fromLatin1(atvw::kMenuLayout), QString::fromLatin1(atvw::kMenuLayoutValue), true}};
  };
  config.onLayoutMenu = [](QString) -> QCoro::Task<void> { co_return; };
  auto model = std::make_unique<RemoteMainScaffoldModel>(std::move(controller), config, record);

  RemoteScaffoldLook look;
  look.accent = QColor::fromRgba(atvw::kAccentArgb);
  look.powerOnHint = QString::fromLatin1(atvw::kPowerOnHint);
  look.powerOffHint = QString::fromLatin1(atvw::kPowerOffHint);
  look.embedded = args.extra.value(QStringLiteral("embedded")).toBool();
  look.padBuilder = [self](QWidget* parent, const RemotePadBuildArgs& padArgs) -> QWidget* {
    return self ? self->buildPad(parent, padArgs) : nullptr;
  };
  setScaffold(new RemoteMainScaffold(std::move(model), look, this));
}

QWidget* MainPage::buildPad(QWidget* parent, const RemotePadBuildArgs& args) {
  // The new pad fades from where the one it replaces was drawn.
  const double from = m_pad ? m_pad->opacity() : -1;
  m_pad = new AppleTvGraphicPad(args.onSend, args.enabled, args.powerOnHint, args.powerOffHint, parent);
  m_pad->fadeFrom(from);
  return m_pad;
}

void MainPage::_onPinRequest(bool requested) {
  if (!requested) {
    // The wait ended (answered, timed out, cancelled): the dialog goes with it.
    if (m_dialog) m_dialog->dismiss();
    return;
  }
  if (m_dialog) return;
  QPointer<AppleTvRemoteController> controller(m_controller);
  auto* dialog = new AppleTvPinDialog(
      [controller](const QString& pin) {
        if (controller) controller->submitPin(pin);
      },
      window());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_dialog = dialog;
  dialog->open();
  dialog->field()->setFocus();
}

}  // namespace brelo::remotes::appletv

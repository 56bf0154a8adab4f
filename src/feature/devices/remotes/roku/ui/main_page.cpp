#include "feature/devices/remotes/roku/ui/main_page.h"


#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_scaffold_texts.h"
#include "feature/devices/remotes/roku/constants.h"
#include "feature/devices/remotes/roku/device.h"
#include "feature/devices/remotes/roku/roku_pad_settings.h"
#include "feature/devices/remotes/roku/ui/roku_channel_picker.h"
#include "feature/devices/remotes/roku/ui/roku_graphic_pad.h"
#include "feature/devices/remotes/roku/ui/roku_grid_pad.h"
#include "feature/devices/remotes/roku/ui/roku_keyboard_pad.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "feature/devices/remotes/roku/ui/roku_services_strip.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"

namespace brelo::remotes::roku {

namespace w = roku_words;
using namespace std::chrono_literals;

MainPage::MainPage(std::optional<RouteArgs> args, QWidget* parent)
    : RemoteMainPage(QStringLiteral("rokuMainPage"), QString::fromLatin1(w::kTitle), parent) {
  if (args) start(*args);
}

MainPage::~MainPage() = default;

void MainPage::build(const RouteArgs& args) {
  auto* device = dynamic_cast<Device*>(args.device.get());
  ReadLoggedInItem readItem;
  if (device) readItem = [device]() -> std::optional<DeviceItem> { return device->item; };
  const DeviceItem record = resolveRemoteDeviceItem(&args, readItem)
                                .value_or(placeholderRemoteItem(QString::fromLatin1(w::kTitle), QString::fromLatin1(w::kModelId)));
  m_demo = record.ipaddr == QLatin1String(net::kDemoAddress);
  m_client = device && device->client ? device->client : std::make_shared<RokuEcpClient>(record.ipaddr);
  auto controller = std::make_unique<RokuRemoteController>(m_client);
  m_controller = controller.get();

  RemoteScaffoldConfig config;
  config.title = QString::fromLatin1(w::kTitle);
  config.supportsPairing = false;
  config.approvalTimeout = 60s;
  config.layoutMenuItems = [] {
    const bool grid = RokuPadSettings::layout == RokuPadLayout::grid;
    return QList<RemoteMenuEntry>{{QString::fromLatin1(w::kMenuGraphic), QString::fromLatin1(w::kMenuValueGraphic), !grid},
                                  {QString::fromLatin1(w::kMenuGrid), QString::fromLatin1(w::kMenuValueGrid), grid}};
  };
  config.onLayoutMenu = [](QString value) -> QCoro::Task<void> {
    if (value == QLatin1String(w::kMenuValueGraphic)) co_await RokuPadSettings::setLayout(RokuPadLayout::graphic);
    else if (value == QLatin1String(w::kMenuValueGrid)) co_await RokuPadSettings::setLayout(RokuPadLayout::grid);
  };
  auto model = std::make_unique<RemoteMainScaffoldModel>(std::move(controller), config, record);
  // A change of layout or favourites redraws the pad and the menu.
  connect(&RokuPadSettings::revision(), &RemotePadRevision::changed, model.get(), &RemoteMainScaffoldModel::changed);

  RemoteScaffoldLook look;
  look.accent = QColor::fromRgba(w::kAccentArgb);
  look.powerOnHint = QString::fromLatin1(w::kPowerOnHint);
  look.powerOffHint = QString::fromLatin1(w::kPowerOffHint);
  look.embedded = args.extra.value(QStringLiteral("embedded")).toBool();
  QPointer<MainPage> self(this);
  look.padBuilder = [self](QWidget* parent, const RemotePadBuildArgs& padArgs) -> QWidget* {
    return self ? self->buildPad(parent, padArgs) : nullptr;
  };
  setScaffold(new RemoteMainScaffold(std::move(model), look, this));
}

QWidget* MainPage::buildPad(QWidget* parent, const RemotePadBuildArgs& args) {
  RokuPadInputs in;
  in.onSend = args.onSend;
  QPointer<MainPage> self(this);
  in.onKeyName = [self](const QString& name) {
    if (self) self->onKeypress(name);
  };
  in.onKeyboard = [self] {
    if (self) self->openKeyboard();
  };
  in.favourites = RokuPadSettings::favoriteApps;
  // A demo record has no player to serve channel art: the tiles keep their
  // placeholder and nothing is asked of the network.
  if (!m_demo) in.iconBase = rokuIconBaseUrl(*m_client);
  in.onLaunch = [self](const RokuApp& app) {
    if (self) self->onLaunchApp(app.id);
  };
  in.onEditFavourites = [self] {
    if (self) self->openChannelPicker();
  };
  in.enabled = args.enabled;
  in.accent = args.accent;
  in.powerOnHint = args.powerOnHint;
  in.powerOffHint = args.powerOffHint;
  if (m_pad) in.fadeFrom = rokuPadOpacity(m_pad);
  if (RokuPadSettings::layout == RokuPadLayout::grid)
    m_pad = new RokuGridPad(in, parent);
  else
    m_pad = new RokuGraphicPad(in, parent);
  return m_pad;
}

bool MainPage::demoSend() {
  if (!scaffold() || !scaffold()->model()->isDemo()) return false;
  if (isMounted()) scaffold()->context()->showMessage(QString::fromUtf8(remote_text::kDemoNotSent));
  return true;
}

void MainPage::onKeypress(const QString& name) {
  if (demoSend()) return;
  auto run = [](QPointer<MainPage> self, RokuRemoteController* controller, QString name) -> QCoro::Task<void> {
    std::exception_ptr failure;
    try {
      co_await controller->sendKeypressName(name);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure && self) self->showRokuError(failure);
  };
  startDetached(run(QPointer<MainPage>(this), m_controller, name), QStringLiteral("Roku page: keypress"));
}

void MainPage::onLaunchApp(const QString& appId) {
  if (demoSend()) return;
  auto run = [](QPointer<MainPage> self, RokuRemoteController* controller, QString id) -> QCoro::Task<void> {
    std::exception_ptr failure;
    try {
      co_await controller->launchApp(id);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure && self) self->showRokuError(failure);
  };
  startDetached(run(QPointer<MainPage>(this), m_controller, appId), QStringLiteral("Roku page: launch"));
}

void MainPage::showRokuError(std::exception_ptr error) {
  if (!isMounted()) return;
  scaffold()->context()->showMessage(friendlyRemoteError(error, QString::fromLatin1(w::kBrand)));
}

void MainPage::openKeyboard() {
  if (m_sheet) m_sheet->deleteLater();
  QPointer<MainPage> self(this);
  m_sheet = showRokuKeyboardSheet(
      QColor::fromRgba(w::kAccentArgb), this, m_controller,
      [self](std::exception_ptr e) {
        if (self) self->showRokuError(e);
      },
      scaffold()->context(), [self] { return !self || self->demoSend(); });
}

void MainPage::openChannelPicker() {
  if (m_sheet) m_sheet->deleteLater();
  // A demo record has no player to list channels: nothing is asked.
  std::optional<QString> demoNote;
  if (scaffold() && scaffold()->model()->isDemo()) demoNote = QString::fromUtf8(remote_text::kDemoNotSent);
  m_sheet = showRokuChannelPicker(m_client, this, RokuPadSettings::favoriteApps,
                                  [](QList<RokuApp> apps) { return RokuPadSettings::setFavoriteApps(std::move(apps)); },
                                  demoNote);
}

}  // namespace brelo::remotes::roku

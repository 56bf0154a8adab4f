#include "feature/devices/remotes/vorrin4716/ui/main_page.h"

#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_device_args.h"

namespace brelo::remotes::vorrin4716 {

MainPage::MainPage(QWidget* parent) : VorrinDecoderRoutePage(kDefaultTitle, parent) {
  setObjectName(QStringLiteral("vorrin4716MainPage"));
}

std::shared_ptr<VorrinDecoderCgi> MainPage::loginDevice(const RouteArgs& args, DeviceItem& record) {
  // Only this model's device is taken; any other builds a fresh one.
  m_device = std::dynamic_pointer_cast<Device>(args.device);
  if (!m_device) {
    m_device = std::make_shared<Device>();
    m_device->item = resolveRemoteDeviceItem(&args).value_or(
        placeholderRemoteItem(QString::fromUtf8(kDefaultTitle), QString::fromLatin1(kKxId)));
  }
  // Sends nothing: the client is in place when the call returns.
  startDetached(m_device->login(m_device->item), QStringLiteral("Vorrin-4716 login"));
  record = m_device->item;
  return m_device->client();
}

}  // namespace brelo::remotes::vorrin4716

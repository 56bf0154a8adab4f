#include "feature/devices/kx7/device_panel/device_panel_adapter.h"

#include "feature/devices/kx7/device_panel/device_panel_constants.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo::kx7 {

namespace {

QCoro::Task<void> releasePooledController(int id, RemoteDevicePanelAdapter::Release release) {
  if (release) co_await release(id);
  else co_await RemoteControllerPool::instance().release(id);
}

}  // namespace

RemoteDevicePanelAdapter::RemoteDevicePanelAdapter(Release release) : m_release(std::move(release)) {}

bool RemoteDevicePanelAdapter::supports(const DeviceItem& record) const { return RemoteHubStore::isRemote(record); }

QCoro::Task<DevicePanelBuildResult> RemoteDevicePanelAdapter::buildPanel(DriverPtr driver, DeviceItem record,
                                                                         std::function<void()> onClose) const {
  auto content = std::make_shared<DevicePanelContent>();
  content->record = record;
  content->driver = driver;
  content->onClose = std::move(onClose);
  if (const std::optional<QString> route = RemoteHubStore::mainActivityForRemote(record)) {
    content->kind = DevicePanelContent::Kind::devicePage;
    content->route = *route;
    content->navigatorKey = QString::fromLatin1(kDevicePanelNavigatorKeyPrefix) + QString::number(record.id);
  } else {
    content->kind = DevicePanelContent::Kind::centredText;
    content->text = QString::fromLatin1(kDevicePanelNoRemoteUi) + record.kxId;
  }
  const int id = record.id;
  Release release = m_release;
  DevicePanelBuildResult result;
  result.content = std::move(content);
  // The callback only forwards: a coroutine lambda's captures would not
  // outlive the callback object, which a closing session drops early.
  result.release = [id, release] { return releasePooledController(id, release); };
  co_return result;
}

bool UnsupportedDevicePanelAdapter::supports(const DeviceItem&) const { return true; }

QCoro::Task<DevicePanelBuildResult> UnsupportedDevicePanelAdapter::buildPanel(DriverPtr driver, DeviceItem record,
                                                                              std::function<void()> onClose) const {
  auto content = std::make_shared<DevicePanelContent>();
  content->kind = DevicePanelContent::Kind::unsupported;
  content->record = record;
  content->driver = std::move(driver);
  content->title = QString::fromLatin1(kDevicePanelUnsupportedTitle);
  content->text = devicePanelTitleOf(record) + QString::fromLatin1(kDevicePanelUnsupportedKxId) + record.kxId +
                  QString::fromLatin1(kDevicePanelUnsupportedTail);
  content->onClose = std::move(onClose);
  DevicePanelBuildResult result;
  result.content = std::move(content);
  co_return result;
}

DevicePanelAdapterRegistry::DevicePanelAdapterRegistry(std::vector<DevicePanelAdapterPtr> adapters)
    : m_adapters(std::move(adapters)) {}

DevicePanelAdapterPtr DevicePanelAdapterRegistry::resolve(const DeviceItem& record) const {
  for (const DevicePanelAdapterPtr& a : m_adapters)
    if (a && a->supports(record)) return a;
  return nullptr;
}

const DevicePanelAdapterRegistry& defaultDevicePanelRegistry() {
  static const DevicePanelAdapterRegistry registry({std::make_shared<const RemoteDevicePanelAdapter>(),
                                                    std::make_shared<const UnsupportedDevicePanelAdapter>()});
  return registry;
}

}  // namespace brelo::kx7

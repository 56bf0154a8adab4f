#include "feature/devices/kx7/device_panel/device_panel_open.h"

#include "common/app_shell.h"
#include "feature/devices/kx7/device_panel/device_panel_constants.h"

namespace brelo::kx7 {

QString devicePanelNotFoundText(qint64 id) {
  return QString::fromLatin1(kDevicePanelNotFoundPrefix) + QString::number(id) +
         QString::fromLatin1(kDevicePanelNotFoundSuffix);
}

QCoro::Task<bool> openLayoutDevicePanelOn(QPointer<DevicePanelHost> host, qint64 targetDeviceId,
                                          std::function<bool()> mounted) {
  auto shown = [&mounted] { return !mounted || mounted(); };
  if (!host || host->isDisposed()) {
    if (shown()) showRSnackbar(QString::fromLatin1(kDevicePanelUnavailable), kDevicePanelUnavailableSeconds);
    co_return false;
  }
  if (!host->resolveDevice(targetDeviceId)) {
    if (shown()) showRSnackbar(devicePanelNotFoundText(targetDeviceId));
    co_return false;
  }
  const DevicePanelRequest request{targetDeviceId};
  const bool opened = co_await host->open(request);
  if (!host) co_return false;
  const DevicePanelSessionPtr session = host->session();
  co_return opened && session && session->phase == DevicePanelPhase::open &&
      session->request.targetDeviceId == targetDeviceId;
}

}  // namespace brelo::kx7

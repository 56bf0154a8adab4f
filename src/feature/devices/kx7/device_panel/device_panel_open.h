#pragma once
// How a control opens a device in the page's side panel, once it has found
// the page's host (or not): the messages for a missing host or record, and
// the answer true only when the panel for that device is open.
#include <functional>

#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/device_panel/device_panel_host.h"

namespace brelo::kx7 {

// `mounted` says whether the calling control is still shown (messages are
// only shown then); empty counts as shown.
QCoro::Task<bool> openLayoutDevicePanelOn(QPointer<DevicePanelHost> host, qint64 targetDeviceId,
                                          std::function<bool()> mounted = {});

// "Device not found (id 12)".
QString devicePanelNotFoundText(qint64 id);

}  // namespace brelo::kx7

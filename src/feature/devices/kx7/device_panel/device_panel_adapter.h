#pragma once
// Adapters turn a device record and its logged-in driver into what the
// panel shows; the registry picks the first one that serves a record.
#include <functional>
#include <memory>
#include <vector>

#include <QCoroTask>

#include "feature/devices/kx7/device_panel/device_panel_types.h"

namespace brelo::kx7 {

class DevicePanelAdapter {
 public:
  virtual ~DevicePanelAdapter() = default;
  virtual bool supports(const DeviceItem& record) const = 0;
  virtual QCoro::Task<DevicePanelBuildResult> buildPanel(DriverPtr driver, DeviceItem record,
                                                         std::function<void()> onClose) const = 0;
};
using DevicePanelAdapterPtr = std::shared_ptr<const DevicePanelAdapter>;

// The remotes (TV and streamer remotes, decoders, the decoder scene hub):
// their own main page; the pooled controller is released on close.
class RemoteDevicePanelAdapter : public DevicePanelAdapter {
 public:
  // Disposes the pooled controller of a device id; empty: the shared pool's.
  using Release = std::function<QCoro::Task<void>(int deviceId)>;
  explicit RemoteDevicePanelAdapter(Release release = {});
  bool supports(const DeviceItem& record) const override;
  QCoro::Task<DevicePanelBuildResult> buildPanel(DriverPtr driver, DeviceItem record,
                                                 std::function<void()> onClose) const override;

 private:
  Release m_release;
};

// Everything else: says the kind cannot open here yet, with a Close button.
class UnsupportedDevicePanelAdapter : public DevicePanelAdapter {
 public:
  bool supports(const DeviceItem& record) const override;
  QCoro::Task<DevicePanelBuildResult> buildPanel(DriverPtr driver, DeviceItem record,
                                                 std::function<void()> onClose) const override;
};

class DevicePanelAdapterRegistry {
 public:
  explicit DevicePanelAdapterRegistry(std::vector<DevicePanelAdapterPtr> adapters);
  const std::vector<DevicePanelAdapterPtr>& adapters() const { return m_adapters; }
  // The first adapter, in list order, that supports the record; none when none does.
  DevicePanelAdapterPtr resolve(const DeviceItem& record) const;

 private:
  std::vector<DevicePanelAdapterPtr> m_adapters;
};

// Remotes first, then the unsupported fallback.
const DevicePanelAdapterRegistry& defaultDevicePanelRegistry();

}  // namespace brelo::kx7

#include "feature/devices/local_model/multi_switch_adapter.h"

#include "common/address_markers.h"

namespace brelo::multi_switch {

QCoro::Task<std::optional<SwitchListModel::Refusal>> MultiSwitchAdapter::finishSwitchList(std::shared_ptr<DeviceDriver>) {
  co_return std::nullopt;
}

bool MultiSwitchAdapter::isDemo() const { return deviceAddress() == QLatin1String(net::kDemoAddress); }

}  // namespace brelo::multi_switch

#include "feature/devices/local_model/driver_routing.h"

#include <utility>

#include "common/device_driver.h"
#include "common/json.h"

namespace brelo::multi_switch {

DriverRouting::DriverRouting(std::shared_ptr<DeviceDriver> driver, Lists lists)
    : m_driver(std::move(driver)), m_lists(std::move(lists)) {}

Json& DriverRouting::ports() const { return m_driver->ports(); }
Json DriverRouting::shownInputs() const { return shownEntries(ports(), inputs()); }
Json DriverRouting::shownOutputs() const { return shownEntries(ports(), outputs()); }

}  // namespace brelo::multi_switch

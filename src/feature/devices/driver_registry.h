#pragma once
// The one table of the device families: every model id, the driver class
// behind it and what the login dispatch, the user lock and the remote hub do
// with it. A new family adds its folder and one row in driver_registry.cpp.
#include "common/model_registry.h"

namespace brelo {

const ModelRegistry& driverRegistry();
// Makes driverRegistry() the table the shared code reads; the application
// and the test runners call it once before anything opens a device.
void installDriverRegistry();

}  // namespace brelo

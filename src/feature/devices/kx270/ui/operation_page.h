#pragma once
// The KX-270 routing tabs and port filter: the shared ones over the driver's
// routing (routingOf).
#include "feature/devices/kx270/routing_pages.h"
#include "widgets/switch/port_filter_dialog.h"
#include "widgets/switch/routing_tabs.h"

namespace brelo::kx270 {

using multi_switch::InputsPage;
using multi_switch::OperationPage;
using multi_switch::OutputsDialog;
using multi_switch::OutputsPage;
using FilterDialog = multi_switch::SwitchFilterDialog;

}  // namespace brelo::kx270

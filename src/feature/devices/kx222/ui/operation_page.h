#pragma once
// KX-222 "Operation" tab: the shared chip routing, outputs above inputs.
#include "widgets/page_controls/chip_routing_page.h"

namespace brelo::kx222 {

using OperationPage = ChipRoutingPage;

}  // namespace brelo::kx222

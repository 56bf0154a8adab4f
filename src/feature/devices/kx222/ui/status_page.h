#pragma once
// KX-222 "Status" tab: the shared routing status list.
#include "widgets/page_controls/routing_status_list.h"

namespace brelo::kx222 {

using StatusPage = RoutingStatusList;

}  // namespace brelo::kx222

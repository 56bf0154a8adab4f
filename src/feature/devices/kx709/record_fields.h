#pragma once
// Lenient reads of unit, group and scan records: stored maps may hold
// numbers as text or lack keys, and a read never throws.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx709::device_detail {

int intOf(const Json& value, int fallback);
int intAt(const Json& map, const char* key, int fallback);
QString textAt(const Json& map, const char* key);

}  // namespace brelo::kx709::device_detail

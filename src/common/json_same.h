#pragma once
// Equality of two JSON values as their encoded texts would compare.
#include "common/json.h"

namespace brelo {

// Equal as their encoded texts would be: same types, members in the same
// order, numbers bit for bit (nlohmann's == takes 1 and 1.0 as equal).
bool sameJson(const Json& a, const Json& b);

}  // namespace brelo

#pragma once
// Number helpers of the macro code: the number a value holds and the int
// form of whole reals.
#include <optional>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

// The number a value holds (texts are not read); none for other kinds.
std::optional<double> macroNumberOf(const JsonPtr& value);
// A finite whole real as an int; other values unchanged.
Json macroWholeNumberAsInt(const Json& value);

}  // namespace brelo::kx7

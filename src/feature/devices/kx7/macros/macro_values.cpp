#include "feature/devices/kx7/macros/macro_values.h"

#include <cmath>

#include "common/json.h"

namespace brelo::kx7 {

std::optional<double> macroNumberOf(const JsonPtr& value) {
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

Json macroWholeNumberAsInt(const Json& value) {
  if (!value.is_number_float()) return value;
  const double d = value.get<double>();
  // Beyond 2^63 a whole real has no int form; it stays a real.
  if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18) return Json(static_cast<qint64>(d));
  return value;
}

}  // namespace brelo::kx7

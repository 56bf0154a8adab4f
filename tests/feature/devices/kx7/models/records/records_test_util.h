#pragma once
// Helpers of the layout record tests: JSON literals in, compact text out.
#include <string>

#include <QString>

#include "common/json.h"

namespace brelo::kx7::test {

inline Json J(const char* text) { return Json::parse(text); }
inline std::string compact(const Json& v) { return jsonEncodeUtf8(v); }
// Reads `text` with `reader` and writes it back compact.
template <typename Reader>
std::string roundTrip(Reader reader, const char* text) {
  return compact(reader(J(text))->toJson());
}

}  // namespace brelo::kx7::test

#pragma once
// Every kind of value a port can arrive as, with what the one port reader
// makes of it: the number stored, or the end of its refusal. Tests of each
// way a layout comes in (a sync, the web page's submit, the raw import) run
// the same table.
#include <optional>
#include <vector>

#include <QtGlobal>

#include "common/json.h"

namespace brelo::test {

struct PortValueCase {
  Json port;
  std::optional<qint64> stored;  // the port read back, when accepted
  const char* refusal;           // after "\"port\" ", when refused
};

inline const std::vector<PortValueCase>& portValueCases() {
  static const std::vector<PortValueCase> cases = {
      {80, 80, nullptr},
      {80.0, 80, nullptr},
      {Json(), std::nullopt, nullptr},
      {0, {}, "is out of range (got: 0)"},
      {65535, 65535, nullptr},
      {65536, {}, "is out of range (got: 65536)"},
      {"80", {}, "must be an integer (got: \"80\")"},
      {80.5, {}, "must be a whole number (got: 80.5)"},
      {70536.0, {}, "is out of range (got: 70536.0)"},
      {1e308, {}, "is out of range (got: 1e+308)"},
      {Json::object(), {}, "must be an integer (got: {})"},
      {Json::array(), {}, "must be an integer (got: [])"},
  };
  return cases;
}

}  // namespace brelo::test

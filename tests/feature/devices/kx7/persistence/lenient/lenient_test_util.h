#pragma once
// Helpers of the lenient reader tests.
#include <gtest/gtest.h>

#include <string>

#include <QString>

#include "common/json.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7::lenient_test {

inline Json J(const std::string& text) { return jsonParseStrict(text); }
inline std::string compact(const Json& v) { return jsonEncodeUtf8(v); }

inline QString categoriesOf(const LayoutIssueList& issues) {
  QStringList names;
  for (const auto& i : issues) names.push_back(layoutIssueCategoryName(i.category()));
  return names.join(QLatin1Char(','));
}

// A readable component map of `type` with a fixed box.
inline std::string boxMap(const std::string& id, const std::string& type, const std::string& extra = {}) {
  std::string s = R"({"id":")" + id + R"(","type":")" + type + R"(","x":1,"y":2,"width":30,"height":40)";
  if (!extra.empty()) s += "," + extra;
  return s + "}";
}

}  // namespace brelo::kx7::lenient_test

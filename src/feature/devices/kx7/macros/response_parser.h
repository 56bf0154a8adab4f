#pragma once
// Copies values out of a command reply into layout variables, by rules keyed
// by variable id: a regular expression whose first group is the value, or a
// dot-separated path into a JSON object reply.
#include <memory>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

class VariableManager;

class ResponseParser {
 public:
  explicit ResponseParser(std::shared_ptr<VariableManager> variableManager);

  // `rules`: a JSON object of variable id to {"pattern"?, "jsonPath"?}.
  // Ids the store does not hold are skipped; any error ends the parsing.
  void parseAndUpdate(const QString& reply, const Json& rules) const;

  // Group 1 of the first case-sensitive match; nullptr when there is none
  // or the pattern is bad or has no group.
  static JsonPtr _extractRegexValue(const QString& reply, const QString& pattern);
  // The value at `path` in the reply's JSON object; nullptr when a step is
  // missing or not an object, or the reply does not decode.
  static JsonPtr _extractJsonValue(const QString& reply, const QString& path);

 private:
  std::shared_ptr<VariableManager> m_variableManager;
};

}  // namespace brelo::kx7

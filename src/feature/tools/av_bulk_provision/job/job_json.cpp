#include "feature/tools/av_bulk_provision/job/job_json.h"

#include <limits>

#include "common/json_read.h"

namespace brelo::avbp::job_json {

namespace {
[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw JobFormatError(std::string("\"") + key + "\" must be " + expected);
}
}  // namespace

const Json* member(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

void requireObject(const Json& value, const char* what) {
  if (!value.is_object()) throw JobFormatError(std::string(what) + " must be an object");
}

std::optional<QString> optString(const Json& map, const char* key) {
  const Json* v = member(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongType(key, "a string");
  return jsonString(*v);
}

std::optional<int> optInt(const Json& map, const char* key) {
  const Json* v = member(map, key);
  if (!v) return std::nullopt;
  // A whole number written as 52.0 (an MCP client's, another tool's) is 52.
  const std::optional<std::int64_t> n = jsonWholeNumber(*v);
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
    wrongType(key, "an integer");
  return static_cast<int>(*n);
}

std::optional<bool> optBool(const Json& map, const char* key) {
  const Json* v = member(map, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) wrongType(key, "a boolean");
  return v->get<bool>();
}

const Json* optArray(const Json& map, const char* key) {
  const Json* v = member(map, key);
  if (v && !v->is_array()) wrongType(key, "an array");
  return v;
}

const Json* optObject(const Json& map, const char* key) {
  const Json* v = member(map, key);
  if (v && !v->is_object()) wrongType(key, "an object");
  return v;
}

QString reqString(const Json& map, const char* key) {
  std::optional<QString> v = optString(map, key);
  if (!v) throw JobFormatError(std::string("\"") + key + "\" is required");
  return *v;
}

int reqInt(const Json& map, const char* key) {
  std::optional<int> v = optInt(map, key);
  if (!v) throw JobFormatError(std::string("\"") + key + "\" is required");
  return *v;
}

std::string utf8(const QString& text) {
  const std::size_t n = static_cast<std::size_t>(text.size());
  const ushort* units = text.utf16();
  // Two plain loops the compiler can vectorise: any unit past ASCII, then the copy.
  unsigned seen = 0;
  for (std::size_t i = 0; i < n; ++i) seen |= units[i];
  if (seen >= 0x80) return text.toStdString();
  std::string out(n, '\0');
  char* to = out.data();
  for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<char>(units[i]);
  return out;
}

std::optional<JobTime> optTime(const Json& map, const char* key) {
  const std::optional<QString> text = optString(map, key);
  if (!text) return std::nullopt;
  return parseJobTimestamp(*text);
}

}  // namespace brelo::avbp::job_json

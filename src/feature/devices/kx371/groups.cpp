#include "feature/devices/kx371/groups.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/parser.h"

namespace brelo::kx371 {

std::optional<int> groupIdOf(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  const auto id = record.find(keys::kId);
  if (id == record.end()) return std::nullopt;
  if (id->is_number_integer()) return id->get<int>();
  if (id->is_string()) return decimalInt(jsonString(*id));
  return std::nullopt;
}

std::vector<Json> sortedGroups(const Json& settings) {
  std::vector<Json> out;
  if (!settings.is_object()) return out;
  const auto groups = settings.find(keys::kGroups);
  if (groups == settings.end() || !groups->is_object()) return out;
  for (const auto& [key, value] : groups->items()) out.push_back(value);
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    const std::optional<int> x = groupIdOf(a);
    const std::optional<int> y = groupIdOf(b);
    if (!x) return y.has_value();
    if (!y) return false;
    return *x < *y;
  });
  return out;
}

QList<int> portList(const Json& record, const char* key) {
  QList<int> out;
  if (!record.is_object()) return out;
  const auto list = record.find(key);
  if (list == record.end() || !list->is_array()) return out;
  for (const Json& v : *list) {
    if (const std::optional<int> n = decimalInt(jsonValueText(v))) out << *n;
  }
  return out;
}

QString groupLabel(const Json& record) {
  if (record.is_object()) {
    const auto name = record.find(keys::kName);
    if (name != record.end() && name->is_string() && !name->get_ref<const std::string&>().empty())
      return jsonString(*name);
    const auto id = record.find(keys::kId);
    if (id != record.end() && !id->is_null()) return QStringLiteral("Group ") + jsonValueText(*id);
  }
  return QStringLiteral("Group ?");
}

int portKeyNumber(const std::string& key) { return decimalInt(QString::fromStdString(key)).value_or(0); }

}  // namespace brelo::kx371

#pragma once
// Helpers of the integrity and recovery tests: layouts written as compact
// JSON, id sets, a readable summary of an issue, and the strict reload.
#include <QSet>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <string>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"

namespace brelo::kx7::recovery_test {

// A layout with page "p1" holding `components` (the inside of a JSON array)
// and the given top-level members (without a leading comma).
inline std::string doc(const std::string& components, const std::string& members = {}) {
  std::string s = R"({"version":"1.0.0","pages":[{"id":"p1","name":"Main","components":[)" + components + "]}]";
  if (!members.empty()) s += "," + members;
  return s + "}";
}

// A component map of `type` with id `id`, a fixed box and the extra entries.
inline std::string comp(const std::string& type, const std::string& id, const std::string& extra = {}) {
  std::string s = R"({"type":")" + type + R"(","id":")" + id + R"(","x":0,"y":0,"width":10,"height":10)";
  // The keys the strict reader requires of these types.
  if (type == "text" && extra.find(R"("text":)") == std::string::npos) s += R"(,"text":"")";
  const bool hasOptions = type == "dropdown" || type == "dropdownWithLabel" || type == "radioGroup";
  if (hasOptions && extra.find(R"("options":)") == std::string::npos) s += R"(,"options":[])";
  if (!extra.empty()) s += "," + extra;
  return s + "}";
}

inline std::unique_ptr<LayoutModel> load(const std::string& text) {
  return LayoutSerializer::deserialize(jsonParseStrict(text));
}

inline QSet<QString> ids(std::initializer_list<const char*> list) {
  QSet<QString> out;
  for (const char* s : list) out.insert(QString::fromUtf8(s));
  return out;
}

// "category severity key=value ...": the fields that are set, in field order.
inline std::string describe(const LayoutIssue& issue) {
  QStringList parts{layoutIssueCategoryName(issue.category()), layoutIssueSeverityName(issue.severity())};
  const std::pair<const char*, const std::optional<QString>*> fields[] = {
      {"page", &issue.pageId()},   {"component", &issue.componentId()},   {"command", &issue.commandId()},
      {"macro", &issue.macroId()}, {"variable", &issue.variableId()},     {"folder", &issue.folderId()},
      {"group", &issue.groupId()}, {"entry", &issue.commandOrderEntry()}, {"detail", &issue.detail()}};
  for (const auto& [name, value] : fields) {
    if (*value) parts.append(QString::fromUtf8(name) + QLatin1Char('=') + **value);
  }
  return parts.join(QLatin1Char(' ')).toStdString();
}

inline std::vector<std::string> messages(const QList<LayoutIssue>& issues) {
  std::vector<std::string> out;
  for (const auto& i : issues) out.push_back(i.message().toStdString());
  return out;
}

// The model written as stored text and read back by the strict reader.
inline std::unique_ptr<LayoutModel> strictReload(const LayoutModel& model) {
  return LayoutSerializer::deserialize(jsonDecode(jsonEncode(model.toJson())));
}

}  // namespace brelo::kx7::recovery_test

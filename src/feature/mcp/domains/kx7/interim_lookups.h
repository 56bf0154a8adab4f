#pragma once
// Stand-ins for the shared layout lookups until they land.
#include <optional>
#include <stdexcept>
#include <utility>

#include <QString>

#include "common/json.h"

namespace brelo::mcp {

class McpToolException : public std::runtime_error {
 public:
  explicit McpToolException(const QString& message, QString code = {}, Json details = Json::object())
      : std::runtime_error(message.toStdString()), code(std::move(code)), details(std::move(details)) {}
  QString message() const { return QString::fromStdString(what()); }
  QString code;
  Json details;
};

inline bool interimIdIs(const Json& entry, const QString& id) {
  if (!entry.is_object()) return false;
  auto it = entry.find("id");
  return it != entry.end() && it->is_string() && QString::fromStdString(it->get<std::string>()) == id;
}

inline Json* interimFindIn(Json& layout, const char* list, const QString& id) {
  if (!layout.is_object()) return nullptr;
  auto it = layout.find(list);
  if (it == layout.end() || !it->is_array()) return nullptr;
  for (Json& e : *it)
    if (interimIdIs(e, id)) return &e;
  return nullptr;
}

inline Json* _findVariableById(Json& layout, const QString& id) { return interimFindIn(layout, "variables", id); }
inline Json* _findGroupById(Json& layout, const QString& id) { return interimFindIn(layout, "buttonGroups", id); }
inline Json* _findPage(Json& layout, const QString& id) { return interimFindIn(layout, "pages", id); }
inline Json* _findComponent(Json& page, const QString& id) { return interimFindIn(page, "components", id); }

inline Json* _findGroupContainingComponent(Json& layout, const QString& componentId) {
  if (!layout.is_object()) return nullptr;
  auto it = layout.find("buttonGroups");
  if (it == layout.end() || !it->is_array()) return nullptr;
  const Json wanted = componentId.toStdString();
  for (Json& g : *it) {
    if (!g.is_object()) continue;
    auto ids = g.find("componentIds");
    if (ids == g.end() || !ids->is_array()) continue;
    for (const Json& m : *ids)
      if (m == wanted) return &g;
  }
  return nullptr;
}

struct ComponentOnPage {
  Json* component = nullptr;
  QString pageId;
};

inline std::optional<ComponentOnPage> _findComponentAcrossPages(Json& layout, const QString& componentId) {
  if (!layout.is_object()) return std::nullopt;
  auto it = layout.find("pages");
  if (it == layout.end() || !it->is_array()) return std::nullopt;
  for (Json& page : *it) {
    if (!page.is_object()) continue;
    auto pid = page.find("id");
    if (pid == page.end() || pid->is_null()) continue;
    const QString pageId = QString::fromStdString(pid->get<std::string>());
    if (Json* c = _findComponent(page, componentId)) return ComponentOnPage{c, pageId};
  }
  return std::nullopt;
}

inline std::optional<QString> interimHexToString(const QString& payload) {
  QString s;
  for (QChar c : payload)
    if (!c.isSpace() && c != u',') s += c;
  s.remove(QStringLiteral("0x")).remove(QStringLiteral("0X"));
  if (s.isEmpty() || s.size() % 2) return std::nullopt;
  QString out;
  for (qsizetype i = 0; i < s.size(); i += 2) {
    bool ok = false;
    const int b = s.mid(i, 2).toInt(&ok, 16);
    if (!ok || !s[i].isLetterOrNumber() || !s[i + 1].isLetterOrNumber()) return std::nullopt;
    out += QChar(b);
  }
  return out;
}

inline QString _commandTemplateFromJson(const Json& command) {
  auto text = [&](const char* key) -> QString {
    auto it = command.find(key);
    return it != command.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  if (!command.is_object()) return {};
  if (QString s = text("payloadString"); !s.isEmpty()) return s;
  if (QString s = text("httpAdvancedRequest"); !s.isEmpty()) return s;
  if (QString s = text("payload"); !s.trimmed().isEmpty())
    if (auto t = interimHexToString(s); t && !t->isEmpty()) return *t;
  return {};
}

inline bool _mapsEqual(const Json& values, const Json& other) {
  if (!values.is_object() || !other.is_object() || values.size() != other.size()) return false;
  for (auto it = values.begin(); it != values.end(); ++it) {
    auto o = other.find(it.key());
    if (o == other.end() || !o->is_number_integer() || *o != it.value()) return false;
  }
  return true;
}

inline QStringList _parseStringListLoose(const Json* value) {
  QStringList out;
  if (!value || !value->is_array()) return out;
  for (const Json& e : *value)
    if (!e.is_null()) out << (e.is_string() ? QString::fromStdString(e.get<std::string>()) : QString::fromStdString(e.dump()));
  return out;
}

}  // namespace brelo::mcp

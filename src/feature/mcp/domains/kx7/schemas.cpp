#include <QByteArray>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/mcp/domains/kx7/register.h"

namespace brelo::mcp {

namespace {
constexpr const char* kSchemaDefsAsset = "source/json/mcp/kx7_schema_defs.json";
constexpr const char* kRefPrefix = "#/$defs/";
}  // namespace

const Json& _kx7SchemaDefs() {
  static const Json defs = [] {
    const QByteArray bytes = Assets::readBytes(QLatin1String(kSchemaDefsAsset));
    return jsonParseStrict(std::string_view(bytes.constData(), std::size_t(bytes.size())), kSchemaDefsAsset);
  }();
  return defs;
}

// Json values own their contents, so a copy is already deep; map keys are
// text by construction.
Json _deepCopyJson(const Json& value) { return Json(value); }
Json _deepCopyJsonMap(const Json& map) { return Json(map); }

void _collectDefRefs(const Json& value, QStringList& names) {
  if (value.is_object()) {
    if (auto it = value.find("$ref"); it != value.end() && it->is_string()) {
      const QString ref = jsonString(*it);
      const QLatin1String prefix(kRefPrefix);
      if (ref.startsWith(prefix) && ref.size() > prefix.size()) {
        const QString name = ref.mid(prefix.size());
        if (!names.contains(name)) names << name;
      }
    }
    for (const Json& v : value) _collectDefRefs(v, names);
  } else if (value.is_array()) {
    for (const Json& v : value) _collectDefRefs(v, names);
  }
}

Json _subsetSchemaDefs(const Json& properties) {
  const Json& shared = _kx7SchemaDefs();
  QStringList work;
  _collectDefRefs(properties, work);
  Json out = Json::object();
  for (qsizetype i = 0; i < work.size(); ++i) {
    const std::string name = work.at(i).toStdString();
    if (out.contains(name)) continue;
    auto def = shared.find(name);
    if (def == shared.end()) continue;
    out[name] = _deepCopyJson(*def);
    QStringList more;
    _collectDefRefs(*def, more);
    for (const QString& m : more)
      if (!out.contains(m.toStdString()) && !work.contains(m)) work << m;
  }
  return out;
}

Json _kx7InputSchema(const Json& properties, const QStringList& required) {
  Json props = _deepCopyJson(properties);
  Json defs = _subsetSchemaDefs(props);
  Json schema = Json::object();
  if (!defs.empty()) schema["$defs"] = std::move(defs);
  schema["type"] = "object";
  schema["properties"] = std::move(props);
  if (!required.isEmpty()) {
    Json req = Json::array();
    for (const QString& r : required) req.push_back(r.toStdString());
    schema["required"] = std::move(req);
  }
  return schema;
}

}  // namespace brelo::mcp

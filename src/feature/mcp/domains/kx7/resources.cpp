#include "feature/mcp/domains/kx7/resources.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/mcp/domains/kx7/component_fields.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace {

constexpr const char* kResourcesAsset = "source/json/mcp/kx7_resources.json";
constexpr const char* kDesignAsset = "source/json/mcp/kx7_design_contract.json";
constexpr const char* kLayoutFieldsAsset = "source/json/mcp/kx7_layout_fields.json";
constexpr const char* kHonoredCatalogAsset = "source/json/mcp/kx7_honored_fields_catalog.json";

// Parsed once for the process; the readers copy what they change.
Json parseAsset(const char* relative) {
  return jsonParseStrict(Assets::readBytes(QLatin1String(relative)).toStdString(), relative);
}

const Json& resourcesDoc() {
  static const Json doc = parseAsset(kResourcesAsset);
  return doc;
}
const Json& designDoc() {
  static const Json doc = parseAsset(kDesignAsset);
  return doc;
}
const Json& layoutFieldsDoc() {
  static const Json doc = parseAsset(kLayoutFieldsAsset);
  return doc;
}
const Json& honoredCatalogDoc() {
  static const Json doc = parseAsset(kHonoredCatalogAsset);
  return doc;
}

Json designTargetJson(const kx7::DesignTarget& t) {
  Json out = Json::object();
  out["id"] = t.id.toStdString();
  out["label"] = t.label.toStdString();
  out["targetClass"] = kx7::designTargetClassName(t.targetClass).toStdString();
  out["orientation"] = kx7::designOrientationName(t.orientation).toStdString();
  out["width"] = t.width;
  out["height"] = t.height;
  out["dimensions"] = t.dimensions().toStdString();
  out["safeInsets"] = t.safeMarginPx;
  out["minTouchTarget"] = t.minTouchPx;
  return out;
}

Json sortedStrings(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());  // byte order: "backgroundColor" < "bold"
  names.erase(std::unique(names.begin(), names.end()), names.end());
  Json out = Json::array();
  for (auto& n : names) out.push_back(std::move(n));
  return out;
}

std::vector<std::string> stringsOf(const Json& list) {
  std::vector<std::string> out;
  for (const Json& v : list)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// The field catalogue's alias table is the honoured-fields one with a few
// entries dropped and a few values reworded; the data file says which.
Json fieldCatalogAliases(const Json& honoredAliases, const Json& rule) {
  const Json& dropped = rule.at("fromHonoredFieldsExcept");
  const Json& replacing = rule.at("replacing");
  Json out = Json::object();
  for (auto it = honoredAliases.begin(); it != honoredAliases.end(); ++it) {
    if (std::find(dropped.begin(), dropped.end(), Json(it.key())) != dropped.end()) continue;
    const auto replaced = replacing.find(it.key());
    out[it.key()] = replaced != replacing.end() ? *replaced : it.value();
  }
  return out;
}

QString compact(const Json& value) { return jsonEncode(value); }

QCoro::Task<QString> readDevices(std::function<QCoro::Task<Json>()> listDevices) {
  // co_await stays out of a conditional expression (g++ 12 miscompiles it).
  Json rows = Json::array();
  if (listDevices) {
    auto task = listDevices();
    rows = co_await std::move(task);
  }
  if (!rows.is_array()) rows = Json::array();
  co_return compact(rows);
}

QCoro::Task<QString> readPlaybook(std::function<QCoro::Task<Json>()> listPresets) {
  Json presets = Json::array();
  if (listPresets) {
    auto task = listPresets();
    presets = co_await std::move(task);
  }
  co_return compact(_agentPlaybookJson(presets));
}

QCoro::Task<QString> readFixed(QString text) { co_return text; }

template <typename Build>
std::function<QCoro::Task<QString>()> builtReader(Build build) {
  return [build]() { return readFixed(compact(build())); };
}

}  // namespace

Json _honoredFieldsCatalogJson() { return _honoredFieldsCatalogFrom(_kHonoredFieldsByType()); }

Json _honoredFieldsCatalogFrom(const Json& table) {
  const Json& doc = honoredCatalogDoc();

  // The common fields are those every type in the table keeps.
  std::vector<std::string> common;
  bool first = true;
  for (auto it = table.begin(); it != table.end(); ++it) {
    std::vector<std::string> fields = stringsOf(it.value());
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    if (first) {
      common = std::move(fields);
      first = false;
      continue;
    }
    std::vector<std::string> kept;
    std::set_intersection(common.begin(), common.end(), fields.begin(), fields.end(), std::back_inserter(kept));
    common = std::move(kept);
  }

  Json byType = Json::object();
  const Json& extras = doc.at("byTypeExtras");
  // The field catalogue's type list gives the order.
  for (const Json& typeName : layoutFieldsDoc().at("component").at("types")) {
    const std::string type = typeName.get<std::string>();
    const auto found = table.find(type);
    if (found == table.end()) continue;
    Json entry = Json::object();
    entry["honored"] = sortedStrings(stringsOf(*found));
    const auto extra = extras.find(type);
    if (extra != extras.end())
      for (auto e = extra->begin(); e != extra->end(); ++e) entry[e.key()] = e.value();
    byType[type] = std::move(entry);
  }

  Json out = Json::object();
  out["common"] = sortedStrings(std::move(common));
  out["byType"] = std::move(byType);
  out["aliases"] = doc.at("aliases");
  out["toggleButton"] = doc.at("toggleButton");
  return out;
}

Json _designContractJson() {
  Json out = designDoc();
  Json targets = Json::array();
  for (const kx7::DesignTarget& t : kx7::designTargets()) targets.push_back(designTargetJson(t));
  out["targets"] = std::move(targets);
  out["runtimeTheme"] = kx7::designPaletteJson(kx7::kDesignRuntimeTheme);
  out["colorScale"] = kx7::designPaletteJson(kx7::kDesignColorScale);
  return out;
}

Json _layoutFieldsJson() {
  Json out = layoutFieldsDoc();
  Json& component = out["component"];
  component["honoredFields"] = _honoredFieldsCatalogJson();
  component["aliases"] = fieldCatalogAliases(honoredCatalogDoc().at("aliases"), component.at("aliases"));
  return out;
}

Json _easyModeJson() { return resourcesDoc().at("easyMode"); }

Json _groupTemplateGrammarJson() { return resourcesDoc().at("grammar"); }

Json _agentPlaybookJson(const Json& presets) {
  Json ids = Json::array();
  if (presets.is_array()) {
    for (const Json& preset : presets) {
      if (!preset.is_object()) continue;
      const auto id = preset.find("id");
      if (id == preset.end() || id->is_null()) continue;
      ids.push_back(jsonValueText(*id).toStdString());
    }
  }
  Json out = resourcesDoc().at("playbook");
  out["widgetGroups"]["ids"] = std::move(ids);
  return out;
}

void _registerResources(McpServer& server, Kx7ResourceSources sources) {
  const Json& table = resourcesDoc().at("resources");
  for (const Json& row : table) {
    McpResource resource;
    resource.uri = QString::fromStdString(row.at("uri").get<std::string>());
    resource.name = QString::fromStdString(row.at("name").get<std::string>());
    resource.description = QString::fromStdString(row.at("description").get<std::string>());
    const std::string uri = resource.uri.toStdString();
    // The placeholders hold a sentence, not JSON.
    if (row.contains("mimeType")) resource.mimeType = QString::fromStdString(row.at("mimeType").get<std::string>());
    if (row.contains("text")) {
      const QString text = QString::fromStdString(row.at("text").get<std::string>());
      resource.reader = [text]() { return readFixed(text); };
    } else if (uri == kDevicesResourceUri) {
      resource.reader = [list = sources.listDevices]() { return readDevices(list); };
    } else if (uri == kPlaybookResourceUri) {
      resource.reader = [list = sources.listComponentPresets]() { return readPlaybook(list); };
    } else if (uri == kDesignResourceUri) {
      resource.reader = builtReader(&_designContractJson);
    } else if (uri == kEasyModeResourceUri) {
      resource.reader = builtReader(&_easyModeJson);
    } else if (uri == kGrammarResourceUri) {
      resource.reader = builtReader(&_groupTemplateGrammarJson);
    } else if (uri == kLayoutFieldsResourceUri) {
      resource.reader = builtReader(&_layoutFieldsJson);
    }
    server.registerResource(std::move(resource));
  }
}

}  // namespace brelo::mcp

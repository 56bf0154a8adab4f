// Macros and command folders of a layout. Macros are stored as the client
// sends them once the few keys every macro needs pass; their steps'
// references to undefined commands and variables are reported, not refused.
#include <algorithm>

#include <QHash>
#include <QSet>

#include "common/json.h"
#include "feature/mcp/domains/kx7/collection_macro_refs.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace macro_folder_tools_detail {

constexpr const char* kAsset = "source/json/mcp/kx7_tools_macros.json";
constexpr int kMaxBatchMacros = 128;

std::string u8(const QString& s) { return s.toStdString(); }

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool nonEmptyText(const Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); }
bool absentOrNull(const Json* v) { return !v || v->is_null(); }

bool triggerOk(const Json* trigger) {
  if (absentOrNull(trigger)) return true;
  return trigger->is_string() && (*trigger == "manual" || *trigger == "timer");
}

[[noreturn]] void fail(const QString& message) { throw McpToolException(message); }

QString unknownMacro(const QString& macroId, const QString& deviceId) {
  return QStringLiteral("Unknown macro \"") + macroId + QStringLiteral("\" on device ") + deviceId;
}

QString macroExists(const QString& macroId, const QString& deviceId) {
  return QStringLiteral("A macro with id \"") + macroId + QStringLiteral("\" already exists on device ") + deviceId;
}

// A copy of a layout list; an empty list when the key holds none.
Json listCopy(const Json& layout, const char* key) {
  const Json* v = member(layout, key);
  return v && v->is_array() ? *v : Json::array();
}

Json textList(const QStringList& items) {
  Json out = Json::array();
  for (const QString& s : items) out.push_back(u8(s));
  return out;
}

void putRefs(Json& body, const MacroDanglingRefs& refs) {
  body["danglingCommands"] = textList(refs.danglingCommands);
  body["danglingVariableRefs"] = textList(refs.danglingVariableRefs);
}

QCoro::Task<McpToolResult> addMacro(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json* given = member(args, "macro");
  if (!given || !given->is_object()) fail(QStringLiteral("add_macro: \"macro\" must be an object"));
  Json macro = *given;
  if (!nonEmptyText(member(macro, "name"))) fail(QStringLiteral("add_macro: \"macro.name\" is required"));
  if (!nonEmptyText(member(macro, "id"))) macro["id"] = u8(_genId(QStringLiteral("macro")));
  if (!triggerOk(member(macro, "trigger"))) fail(QStringLiteral("add_macro: trigger must be \"manual\" or \"timer\""));
  if (const Json* steps = member(macro, "steps"); !absentOrNull(steps) && !steps->is_array())
    fail(QStringLiteral("add_macro: \"steps\" must be an array"));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json macros = listCopy(layout, "macros");
  for (const Json& m : macros)
    if (m.is_object() && m.value("id", Json()) == macro["id"]) fail(macroExists(jsonString(macro["id"]), deviceId));
  macros.push_back(macro);
  layout["macros"] = std::move(macros);
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["addedMacro"] = Json{{"id", macro["id"]}, {"name", macro["name"]}};
  putRefs(body, _macroStepDanglingRefs(layout, macro));
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> batchUpsertMacros(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json* dry = member(args, "dry_run");
  const bool dryRun = dry && dry->is_boolean() && dry->get<bool>();
  const Json* given = member(args, "macros");
  if (!given || !given->is_array() || given->empty())
    fail(QStringLiteral("batch_upsert_macros: \"macros\" must be a non-empty array"));
  if (given->size() > std::size_t(kMaxBatchMacros))
    fail(QStringLiteral("batch_upsert_macros: refusing %1 macros (max %2)").arg(given->size()).arg(kMaxBatchMacros));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json working = Json::array();
  if (const Json* stored = member(layout, "macros"); stored && stored->is_array())
    for (const Json& m : *stored)
      if (m.is_object()) working.push_back(m);
  QHash<QString, std::size_t> index;
  for (std::size_t i = 0; i < working.size(); ++i) {
    const Json* id = member(working[i], "id");
    if (absentOrNull(id)) continue;
    const QString key = id->is_string() ? jsonString(*id) : _valueText(*id);
    if (!key.isEmpty()) index.insert(key, i);
  }

  Json rows = Json::array();
  QSet<QString> commands;
  QSet<QString> variables;
  for (std::size_t i = 0; i < given->size(); ++i) {
    const QString at = QStringLiteral("batch_upsert_macros: macros[%1]").arg(i);
    const Json& entry = (*given)[i];
    if (!entry.is_object()) fail(at + QStringLiteral(" must be an object"));
    if (!nonEmptyText(member(entry, "name"))) fail(at + QStringLiteral(".name is required"));
    if (!triggerOk(member(entry, "trigger"))) fail(at + QStringLiteral(".trigger must be \"manual\" or \"timer\""));
    if (const Json* steps = member(entry, "steps"); !absentOrNull(steps) && !steps->is_array())
      fail(at + QStringLiteral(".steps must be an array"));

    Json macro = entry;
    if (!nonEmptyText(member(macro, "id"))) macro["id"] = u8(_genId(QStringLiteral("macro")));
    const QString id = jsonString(macro["id"]);
    const char* action = "created";
    if (const auto it = index.constFind(id); it != index.constEnd()) {
      working[*it] = macro;
      action = "replaced";
    } else {
      index.insert(id, working.size());
      working.push_back(macro);
    }
    const MacroDanglingRefs refs = _macroStepDanglingRefs(layout, macro);
    for (const QString& c : refs.danglingCommands) commands.insert(c);
    for (const QString& v : refs.danglingVariableRefs) variables.insert(v);
    rows.push_back(Json{{"id", macro["id"]}, {"name", macro["name"]}, {"action", action}});
  }

  layout["macros"] = std::move(working);
  QString saveWarning;
  if (!dryRun) {
    const LayoutCommitResult saved = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
    saveWarning = saved.saveWarning;
  }

  QStringList commandList(commands.begin(), commands.end());
  QStringList variableList(variables.begin(), variables.end());
  std::sort(commandList.begin(), commandList.end());
  std::sort(variableList.begin(), variableList.end());
  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["dry_run"] = dryRun;
  body["saved"] = !dryRun;
  if (!saveWarning.isEmpty()) body["saveWarning"] = u8(saveWarning);
  body["count"] = given->size();
  body["macros"] = std::move(rows);
  body["danglingCommands"] = textList(commandList);
  body["danglingVariableRefs"] = textList(variableList);
  if (dryRun) body["next"] = _kx7ToolTexts(QLatin1String(kAsset)).at("texts").at("batchNextDryRun");
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> updateMacro(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString macroId = _requireString(args, QStringLiteral("macro_id"));
  const Json patch = _requirePatch(args, QStringLiteral("update_macro"));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json* stored = _findMacro(layout, macroId);
  if (!stored) fail(unknownMacro(macroId, deviceId));
  if (const Json* steps = member(patch, "steps"); !absentOrNull(steps) && !steps->is_array())
    fail(QStringLiteral("update_macro: \"steps\" must be an array"));
  // A patch may not leave a macro the add would refuse: a name that is not
  // a non-empty text, a trigger other than manual or timer, or an id that is
  // empty or already another macro's.
  if (const Json* name = member(patch, "name"); name && !nonEmptyText(name))
    fail(QStringLiteral("update_macro: \"name\" must be non-empty"));
  if (const Json* trigger = member(patch, "trigger"); trigger && !triggerOk(trigger))
    fail(QStringLiteral("update_macro: trigger must be \"manual\" or \"timer\""));
  if (const Json* id = member(patch, "id")) {
    if (!nonEmptyText(id)) fail(QStringLiteral("update_macro: \"id\" must be a non-empty string"));
    const QString newId = jsonString(*id);
    if (newId != macroId && _findMacro(layout, newId)) fail(macroExists(newId, deviceId));
  }

  const Json oldName = stored->value("name", Json());
  for (const auto& [key, value] : patch.items()) (*stored)[key] = value;
  // The commit may add keys to the layout, which can move the macro.
  const Json updated = *stored;
  const LayoutCommitResult saved = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  if (!saved.saveWarning.isEmpty()) body["saveWarning"] = u8(saved.saveWarning);
  body["updatedMacro"] = Json{{"id", u8(macroId)}, {"name", oldName}};
  putRefs(body, _macroStepDanglingRefs(layout, updated));
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> deleteMacro(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString macroId = _requireString(args, QStringLiteral("macro_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json* macros = member(layout, "macros");
  if (!macros || !macros->is_array())
    fail(QStringLiteral("Device ") + deviceId + QStringLiteral(" layout has no macros"));
  const Json id = u8(macroId);
  Json kept = Json::array();
  for (const Json& m : *macros)
    if (!(m.is_object() && m.value("id", Json()) == id)) kept.push_back(m);
  if (kept.size() == macros->size()) fail(unknownMacro(macroId, deviceId));
  layout["macros"] = std::move(kept);
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["deletedMacro"] = id;
  body["dangling"] = _layoutReferences(layout).macros.contains(macroId);
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> addCommandFolder(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString name = _requireString(args, QStringLiteral("name"));
  const Json* given = member(args, "id");
  const QString folderId = nonEmptyText(given) ? jsonString(*given) : _genId(QStringLiteral("folder"));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json folders = listCopy(layout, "commandFolders");
  const Json id = u8(folderId);
  for (const Json& f : folders)
    if (f.is_object() && f.value("id", Json()) == id)
      fail(QStringLiteral("A folder with id \"") + folderId + QStringLiteral("\" already exists on device ") + deviceId);
  const Json folder = Json{{"id", id}, {"name", u8(name)}};
  folders.push_back(folder);
  layout["commandFolders"] = std::move(folders);

  Json order = listCopy(layout, "commandOrder");
  const Json marker = u8(QStringLiteral("f:") + folderId);
  if (std::find(order.begin(), order.end(), marker) == order.end()) order.push_back(marker);
  layout["commandOrder"] = std::move(order);
  const LayoutCommitResult saved = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  if (!saved.saveWarning.isEmpty()) body["saveWarning"] = u8(saved.saveWarning);
  body["addedFolder"] = folder;
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> deleteCommandFolder(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString folderId = _requireString(args, QStringLiteral("folder_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json* folders = member(layout, "commandFolders");
  if (!folders || !folders->is_array())
    fail(QStringLiteral("Device ") + deviceId + QStringLiteral(" layout has no command folders"));
  const Json id = u8(folderId);
  Json kept = Json::array();
  for (const Json& f : *folders)
    if (!(f.is_object() && f.value("id", Json()) == id)) kept.push_back(f);
  if (kept.size() == folders->size())
    fail(QStringLiteral("Unknown folder \"") + folderId + QStringLiteral("\" on device ") + deviceId);
  layout["commandFolders"] = std::move(kept);

  if (auto order = layout.find("commandOrder"); order != layout.end() && order->is_array()) {
    const Json marker = u8(QStringLiteral("f:") + folderId);
    Json rest = Json::array();
    for (const Json& e : *order)
      if (e != marker) rest.push_back(e);
    *order = std::move(rest);
  }
  // Its commands move to the top level, as the library's own folder delete
  // does: a "folderId" naming no folder would refuse every later whole-layout
  // save and every update of those commands. Their "c:" markers stay where
  // they are in "commandOrder".
  qint64 moved = 0;
  if (auto commands = layout.find("commands"); commands != layout.end() && commands->is_array())
    for (Json& command : *commands)
      if (command.is_object())
        if (auto folder = command.find("folderId"); folder != command.end() && *folder == id) {
          *folder = nullptr;
          ++moved;
        }
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["deletedFolder"] = id;
  body["commandsMovedToTopLevel"] = moved;
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

}  // namespace macro_folder_tools_detail

void _registerMacroFolderTools(McpServer& server, Kx7McpBridge& bridge) {
  using namespace macro_folder_tools_detail;
  const std::pair<const char*, Kx7ToolHandler> tools[] = {
      {"kx7_add_macro", addMacro},
      {"kx7_batch_upsert_macros", batchUpsertMacros},
      {"kx7_update_macro", updateMacro},
      {"kx7_delete_macro", deleteMacro},
      {"kx7_add_command_folder", addCommandFolder},
      {"kx7_delete_command_folder", deleteCommandFolder},
  };
  _registerKx7Tools(server, bridge, QLatin1String(kAsset), tools);
}

}  // namespace brelo::mcp

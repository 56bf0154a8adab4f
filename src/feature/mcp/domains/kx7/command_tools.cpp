// The layout's user commands: list, read, add (one or a batch), patch and
// delete them, send one through the app's command queue and show that
// queue's state. Commands are stored as the client gives them apart from a
// few defaults; {{…}} tokens stay literal (only button groups resolve them).
#include <memory>
#include <optional>

#include <QRegularExpression>
#include <QSet>

#include "common/json.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/command_tools_payload.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace command_tools_detail {

constexpr const char* kAsset = "source/json/mcp/kx7_tools_commands.json";
constexpr int kMaxBatchCommands = 512;
// From this many added commands on, the batch answer steers toward templates.
constexpr int kManyCommands = 8;

QString text(const char* key) { return jsonString(_kx7ToolTexts(QLatin1String(kAsset)).at("texts").at(key)); }

std::string u8(const QString& s) { return s.toStdString(); }

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool nonEmptyText(const Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); }

// Text form for ids and payload pieces: texts as they are, anything else as
// the shared value text.
QString textForm(const Json& v) { return v.is_string() ? jsonString(v) : _valueText(v); }

// The object entries of a layout list; a missing or non-list key is empty.
Json objectEntries(const Json& layout, const char* key) {
  Json out = Json::array();
  const Json* list = member(layout, key);
  if (!list || !list->is_array()) return out;
  for (const Json& e : *list)
    if (e.is_object()) out.push_back(e);
  return out;
}

[[noreturn]] void fail(const QString& message) { throw McpToolException(message); }

QString unknownCommand(const QString& commandId, const QString& deviceId) {
  return QStringLiteral("Unknown command \"") + commandId + QStringLiteral("\" on device ") + deviceId;
}

bool folderExists(const Json& layout, const Json& folderId) {
  const Json* folders = member(layout, "commandFolders");
  if (!folders || !folders->is_array()) return false;
  for (const Json& f : *folders)
    if (f.is_object() && f.value("id", Json()) == folderId) return true;
  return false;
}

// The folderId names a folder of the layout, or is empty or not a text.
bool folderOk(const Json& layout, const Json& command) {
  const Json* folderId = member(command, "folderId");
  return !nonEmptyText(folderId) || folderExists(layout, *folderId);
}

QString unknownFolderMessage(const Json& command) {
  return text("unknownFolder").arg(jsonString(command.at("folderId")));
}

void convertPort(Json& command, const QString& label) {
  if (!command.contains("port")) return;
  const std::optional<qint64> port = _coercePort(command["port"], label);
  command["port"] = port ? Json(*port) : Json(nullptr);
}

// Id, defaults and port of a new command (a copy of what the client sent).
Json prepareNewCommand(const Json& given, const QString& portLabel) {
  Json command = given;
  const Json* id = member(command, "id");
  if (!id || id->is_null() || textForm(*id).isEmpty()) command["id"] = u8(_genId(QStringLiteral("cmd")));
  if (const Json* p = member(command, "protocol"); !p || p->is_null()) command["protocol"] = "http";
  _normalizeCommandProtocol(command);
  if (const Json* t = member(command, "type"); !t || t->is_null()) command["type"] = "custom";
  convertPort(command, portLabel);
  return command;
}

QString payloadPiece(const Json& command, const char* key) {
  const Json* v = member(command, key);
  return !v || v->is_null() ? QString() : textForm(*v);
}

Json summaryOf(const Json& command) {
  Json out = Json::object();
  for (const char* key : {"id", "name", "type", "protocol", "target", "port", "folderId"})
    out[key] = command.value(key, Json());
  return out;
}

Json placeholderList(const QStringList& names) {
  Json out = Json::array();
  for (const QString& n : names) out.push_back(u8(n));
  return out;
}

QCoro::Task<McpToolResult> listCommands(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json layout = co_await _decodeLayout(bridge, deviceId);
  Json summaries = Json::array();
  for (const Json& c : objectEntries(layout, "commands")) summaries.push_back(summaryOf(c));
  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["count"] = summaries.size();
  body["commands"] = std::move(summaries);
  co_return McpToolResult::json(body);
}

QCoro::Task<McpToolResult> getCommand(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString commandId = _requireString(args, QStringLiteral("command_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json* found = _findCommand(layout, commandId);
  if (!found) fail(unknownCommand(commandId, deviceId));
  Json body = *found;
  const QString echo = _commandPayloadEcho(body);
  const QStringList names = _commandPlaceholderNames(echo);
  body["payloadEcho"] = u8(echo);
  if (!names.isEmpty()) {
    body["unresolvedPlaceholders"] = placeholderList(names);
    body["templateNote"] = u8(text("templateNote"));
  }
  co_return McpToolResult::json(body);
}

QCoro::Task<McpToolResult> addCommand(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json* given = member(args, "command");
  if (!given || !given->is_object()) fail(QStringLiteral("add_command: \"command\" must be an object"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json commands = objectEntries(layout, "commands");

  Json command = prepareNewCommand(*given, QStringLiteral("kx7_add_command"));
  if (const auto problem = _validateCommandJson(command)) fail(*problem);
  if (!folderOk(layout, command)) fail(unknownFolderMessage(command));
  for (const Json& existing : commands)
    if (existing.value("id", Json()) == command["id"])
      fail(QStringLiteral("Command id already exists: ") + jsonString(command["id"]));

  commands.push_back(command);
  layout["commands"] = std::move(commands);
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["addedCommand"] = std::move(command);
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> batchAddCommands(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = _argFlag(args, "dry_run", QStringLiteral("kx7_batch_add_commands"));
  const Json* given = member(args, "commands");
  if (!given || !given->is_array() || given->empty())
    fail(QStringLiteral("batch_add_commands: \"commands\" must be a non-empty array"));
  if (given->size() > std::size_t(kMaxBatchCommands))
    fail(QStringLiteral("batch_add_commands: refusing %1 commands (max %2)").arg(given->size()).arg(kMaxBatchCommands));
  // The answer's format is checked now, so a bad one cannot fail the call
  // after the batch was saved.
  const bool detailed = _responseFormatDetailed(args);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json commands = objectEntries(layout, "commands");
  QSet<QString> seen;
  for (const Json& c : commands)
    if (const Json* id = member(c, "id"); id && id->is_string()) seen.insert(jsonString(*id));

  Json added = Json::array();
  for (std::size_t j = 0; j < given->size(); ++j) {
    const QString at = QStringLiteral("batch_add_commands: commands[%1]").arg(j);
    const Json& entry = (*given)[j];
    if (!entry.is_object()) fail(at + QStringLiteral(" must be an object"));
    Json command = prepareNewCommand(entry, QStringLiteral("kx7_batch_add_commands"));
    if (const auto problem = _validateCommandJson(command)) fail(at + QStringLiteral(": ") + *problem);
    if (!folderOk(layout, command))
      fail(at + QStringLiteral(" references unknown folderId \"") + jsonString(command["folderId"]) + '"');
    const QString id = textForm(command["id"]);
    if (seen.contains(id)) fail(at + QStringLiteral(" duplicate command id \"") + id + '"');
    seen.insert(id);
    commands.push_back(command);
    added.push_back(std::move(command));
  }
  const std::size_t commandCount = commands.size();
  layout["commands"] = std::move(commands);

  _refuseBlockingBlunders(layout, deviceId, dryRun);
  QString saveWarning;
  if (!dryRun) {
    const LayoutCommitResult saved = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
    saveWarning = saved.saveWarning;
  }

  const qsizetype addedCount = qsizetype(added.size());
  const bool many = addedCount >= kManyCommands;
  bool templated = false;
  Json ids = Json::array();
  for (const Json& c : added) {
    if ((payloadPiece(c, "payloadString") + payloadPiece(c, "payload")).contains(QLatin1String("{{"))) templated = true;
    ids.push_back(u8(textForm(c["id"])));
  }
  QString next;
  if (dryRun)
    next = text("batchNextDryRun");
  else if (templated)
    next = text("batchNextTemplated").arg(jsonString(ids.front()));
  else
    next = text("batchNextPlain");

  const auto bodyOf = [&](bool withCommands) {
    Json body = Json::object();
    body["device_id"] = u8(deviceId);
    body["dry_run"] = dryRun;
    body["saved"] = !dryRun;
    if (!saveWarning.isEmpty()) body["saveWarning"] = u8(saveWarning);
    body["addedCount"] = addedCount;
    body["commandCount"] = commandCount;
    body["command_ids"] = ids;
    if (!ids.empty()) body["command_id"] = ids.front();
    if (withCommands) body["addedCommands"] = added;
    body["preferSharedTemplates"] = true;
    if (many)
      body["warning"] = u8(text(withCommands ? "batchWarningDetailed" : "batchWarningConcise").arg(addedCount));
    body["next"] = u8(next);
    return _attachBlunders(body, layout, deviceId);
  };
  if (detailed) co_return _mutationJson(layout, bodyOf(true), args);
  co_return _mutationJson(layout, bodyOf(true), args, bodyOf(false));
}

QCoro::Task<McpToolResult> updateCommand(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString commandId = _requireString(args, QStringLiteral("command_id"));
  const Json patch = _requirePatch(args, QStringLiteral("update_command"));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json* stored = _findCommand(layout, commandId);
  if (!stored) fail(unknownCommand(commandId, deviceId));

  Json merged = *stored;
  for (const auto& [key, value] : patch.items()) merged[key] = value;
  merged["id"] = u8(commandId);
  _normalizeCommandProtocol(merged);
  if (patch.contains("port")) convertPort(merged, QStringLiteral("kx7_update_command"));
  bool synced = false;
  if (patch.contains("payloadString") && !patch.contains("payload") && merged["payloadString"].is_string()) {
    merged["payload"] = merged["payloadString"];
    synced = true;
  }
  if (const auto problem = _validateCommandJson(merged)) fail(*problem);
  if (!folderOk(layout, merged)) fail(unknownFolderMessage(merged));

  Json rebuilt = Json::array();
  for (const Json& e : layout["commands"]) {
    const bool same = e.is_object() && e.value("id", Json()) == Json(u8(commandId));
    rebuilt.push_back(same ? merged : e);
  }
  layout["commands"] = std::move(rebuilt);
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json sharedBy = Json::array();
  for (const Json& g : objectEntries(layout, "buttonGroups")) {
    const Json* shared = member(g, "sharedCommandId");
    const Json* gid = member(g, "id");
    if (!shared || shared->is_null() || textForm(*shared) != commandId || !gid || gid->is_null()) continue;
    const QString groupId = textForm(*gid);
    if (!groupId.isEmpty()) sharedBy.push_back(u8(groupId));
  }

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["updatedCommand"] = std::move(merged);
  if (synced) body["payloadSyncedFromString"] = true;
  body["payloadNote"] = u8(text("payloadNote"));
  if (!sharedBy.empty()) {
    body["sharedByGroupIds"] = std::move(sharedBy);
    body["warning"] = u8(text("sharedWarning"));
  }
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

bool namesCommand(const Json& object, const char* key, const Json& id) {
  const Json* v = member(object, key);
  return v && *v == id;
}

QCoro::Task<McpToolResult> deleteCommand(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString commandId = _requireString(args, QStringLiteral("command_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  if (!_findCommand(layout, commandId)) fail(unknownCommand(commandId, deviceId));
  const Json id = u8(commandId);

  Json references = Json::array();
  if (const Json* pages = member(layout, "pages"); pages && pages->is_array()) {
    for (const Json& page : *pages) {
      const Json* components = member(page, "components");
      if (!page.is_object() || !components || !components->is_array()) continue;
      for (const Json& c : *components) {
        if (!c.is_object()) continue;
        bool refers = namesCommand(c, "commandId", id) || namesCommand(c, "overrideCommandId", id);
        if (const Json* taps = member(c, "tapActions"); !refers && taps && taps->is_array()) {
          for (const Json& a : *taps)
            if (a.is_object() && (namesCommand(a, "commandId", id) || namesCommand(a, "macroId", id))) refers = true;
        }
        if (!refers) continue;
        references.push_back(
            Json{{"pageId", page.value("id", Json())}, {"componentId", c.value("id", Json())}, {"type", c.value("type", Json())}});
      }
    }
  }
  // Groups that fire the command keep naming it; report them too so the
  // client can rebind them.
  for (const Json& g : objectEntries(layout, "buttonGroups"))
    if (namesCommand(g, "sharedCommandId", id))
      references.push_back(Json{{"groupId", g.value("id", Json())}, {"field", "sharedCommandId"}});

  Json kept = Json::array();
  for (const Json& e : layout["commands"])
    if (!(e.is_object() && e.value("id", Json()) == id)) kept.push_back(e);
  layout["commands"] = std::move(kept);
  if (Json* order = layout.contains("commandOrder") ? &layout["commandOrder"] : nullptr; order && order->is_array()) {
    const Json marker = u8(QStringLiteral("c:") + commandId);
    Json rest = Json::array();
    for (const Json& e : *order)
      if (e != marker) rest.push_back(e);
    *order = std::move(rest);
  }
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["removed"] = id;
  const bool dangling = !references.empty();
  body["danglingReferences"] = std::move(references);
  if (dangling) body["note"] = u8(text("deleteNote"));
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

Json deviceAddress(const Json& row) {
  if (!row.is_object()) return nullptr;
  for (const char* key : {"host", "ipaddr", "ip"})
    if (const Json* v = member(row, key); v && !v->is_null()) return *v;
  return nullptr;
}

QCoro::Task<McpToolResult> executeCommand(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString commandId = _requireString(args, QStringLiteral("command_id"));
  const bool dryRun = _argFlag(args, "dry_run", QStringLiteral("kx7_execute_command"));
  std::optional<QString> pattern;
  if (const Json* p = member(args, "expected_pattern"); nonEmptyText(p)) pattern = jsonString(*p);
  // A pattern that does not compile is refused before anything is sent.
  if (pattern && !QRegularExpression(*pattern).isValid()) _assertExpectedPattern(pattern, QString(), std::nullopt);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json* found = _findCommand(layout, commandId);
  if (!found) fail(unknownCommand(commandId, deviceId));
  const Json command = *found;
  // A stored port outside 1..65535 would go out to another port: refused by
  // the port reader, in a preview as in a send.
  mcpPortArg(command, "port", QStringLiteral("kx7_execute_command"));
  const QString echo = _commandPayloadEcho(command);
  const Json wire = _commandPayloadWire(command);
  const Json row = co_await bridge.getDevice(deviceId);

  Json body = Json::object();
  body["device_id"] = u8(deviceId);
  body["command_id"] = u8(commandId);
  body["dry_run"] = dryRun;
  body["executed"] = !dryRun;
  body["protocol"] = command.value("protocol", Json());
  body["host"] = deviceAddress(row);
  body["payloadEcho"] = u8(echo);
  if (!wire.is_null()) body["payloadWire"] = wire;

  if (dryRun) {
    const QStringList names = _commandPlaceholderNames(echo);
    if (!names.isEmpty()) body["unresolvedPlaceholders"] = placeholderList(names);
    body["hint"] = u8(text(names.isEmpty() ? "execHintPlain" : "execHintTokens"));
    // Nothing answered, so only the echo can match: an empty reply would
    // pass any pattern that matches the empty text.
    _assertPreviewPattern(pattern, echo);
    co_return McpToolResult::json(body);
  }

  const QString report = co_await bridge.executeCommand(deviceId, commandId);
  body["responseBody"] = u8(report);
  body["report"] = u8(report);
  if (const auto sent = _parseBytesSent(report)) body["bytesSent"] = *sent;
  _assertExpectedPattern(pattern, echo, report);
  co_return McpToolResult::json(body);
}

QCoro::Task<McpToolResult> getExecutionState(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  Json state = co_await bridge.getExecutionState(deviceId);
  if (state.is_null()) state = Json{{"device_id", u8(deviceId)}};
  co_return McpToolResult::json(state);
}

}  // namespace command_tools_detail

void _registerCommandTools(McpServer& server, Kx7McpBridge& bridge) {
  using namespace command_tools_detail;
  const std::pair<const char*, Kx7ToolHandler> tools[] = {
      {"kx7_list_commands", listCommands},       {"kx7_get_command", getCommand},
      {"kx7_add_command", addCommand},           {"kx7_batch_add_commands", batchAddCommands},
      {"kx7_update_command", updateCommand},     {"kx7_delete_command", deleteCommand},
      {"kx7_execute_command", executeCommand},   {"kx7_get_execution_state", getExecutionState},
  };
  _registerKx7Tools(server, bridge, QLatin1String(kAsset), tools);
}

}  // namespace brelo::mcp

#include "feature/mcp/domains/kx7/tool_records.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/register.h"

namespace brelo::mcp {

const Json& _kx7ToolTexts(const QString& asset) {
  static std::mutex lock;
  static std::map<QString, std::unique_ptr<const Json>> loaded;
  const std::lock_guard<std::mutex> held(lock);
  auto it = loaded.find(asset);
  if (it == loaded.end()) {
    const QByteArray bytes = Assets::readBytes(asset);
    const std::string name = asset.toStdString();
    auto parsed = std::make_unique<const Json>(
        jsonParseStrict(std::string_view(bytes.constData(), std::size_t(bytes.size())), name.c_str()));
    if (!parsed->is_object() || !parsed->contains("tools") || !parsed->at("tools").is_array())
      throw std::runtime_error("kx7 tool texts without a \"tools\" list: " + name);
    it = loaded.emplace(asset, std::move(parsed)).first;
  }
  return *it->second;
}

const Json& _kx7ToolEntry(const QString& asset, const QString& name) {
  const std::string wanted = name.toStdString();
  for (const Json& t : _kx7ToolTexts(asset).at("tools"))
    if (t.is_object() && t.value("name", std::string()) == wanted) return t;
  throw std::runtime_error("No text for kx7 tool " + wanted + " in " + asset.toStdString());
}

namespace {
bool declaresArgument(const Json& schema, const char* key) {
  const auto properties = schema.find("properties");
  return properties != schema.end() && properties->is_object() && properties->contains(key);
}

// A preview must never write: a "dry_run" the tool could read as "save" (a
// text, a number, an object) is refused, and so is a dry run asked of a tool
// that has none. Tools that preview unless told false read it the same way:
// "false" or 0 there would be a preview the client took for a write, and
// "true" one that other tools refuse. Nothing has been read or written yet.
void refuseUnreadableDryRun(const QString& tool, const Json& schema, const Json& args) {
  const Json* value = _argValue(args, "dry_run");
  if (!value || value->is_null()) return;
  if (!declaresArgument(schema, "dry_run")) {
    if (*value == Json(false)) return;
    throw McpToolException(tool + QStringLiteral(": \"dry_run\" is not supported: this tool has no dry run "
                                                 "(nothing was changed)"),
                           QString::fromLatin1(kGeometryBadArgsCode));
  }
  _argFlag(args, "dry_run", tool);
}

QString descriptionText(const Json& value) {
  if (value.is_string()) return jsonString(value);
  QString out;
  for (const Json& piece : value) out += jsonString(piece);
  return out;
}
}  // namespace

McpTool _kx7ToolRecord(const QString& asset, const QString& name, McpToolHandler handler) {
  const Json& t = _kx7ToolEntry(asset, name);
  McpTool tool;
  tool.name = name;
  tool.description = descriptionText(t.at("description"));
  if (t.contains("inputSchema")) {
    tool.inputSchema = std::make_shared<const Json>(_deepCopyJson(t.at("inputSchema")));
  } else {
    QStringList required;
    if (t.contains("required"))
      for (const Json& r : t.at("required")) required << jsonString(r);
    tool.inputSchema = std::make_shared<const Json>(_kx7InputSchema(t.value("properties", Json::object()), required));
  }
  // The version argument every layout tool shares, and the dry run, are read
  // before the tool runs.
  if (handler)
    tool.handler = [name, schema = tool.inputSchema, handler = std::move(handler)](Json arguments) {
      refuseUnreadableDryRun(name, *schema, arguments);
      _checkExpectedVersionArgs(arguments, name);
      return handler(std::move(arguments));
    };
  tool.readOnlyHint = t.value("readOnlyHint", false);
  tool.destructiveHint = t.value("destructiveHint", false);
  tool.domain = QStringLiteral("kx7");
  if (t.contains("title")) tool.title = jsonString(t.at("title"));
  if (t.contains("searchBlurb")) tool.searchBlurb = jsonString(t.at("searchBlurb"));
  return tool;
}

void _registerKx7Tools(McpServer& server, Kx7McpBridge& bridge, const QString& asset,
                       std::span<const std::pair<const char*, Kx7ToolHandler>> tools) {
  for (const auto& [name, handler] : tools) {
    Kx7McpBridge* held = &bridge;
    const Kx7ToolHandler run = handler;
    server.registerTool(
        _kx7ToolRecord(asset, QLatin1String(name), [held, run](Json arguments) { return run(*held, std::move(arguments)); }));
  }
}

}  // namespace brelo::mcp

#include "feature/mcp/domains/app_domain/app_tool_texts.h"

#include <memory>
#include <stdexcept>

#include "common/app_paths.h"
#include "common/json.h"

namespace brelo {

namespace {
const Json& texts() {
  static const Json loaded = [] {
    const QByteArray bytes = Assets::readBytes(QString::fromLatin1(kMcpAppDomainToolsAsset));
    return jsonParseStrict(std::string_view(bytes.constData(), size_t(bytes.size())), kMcpAppDomainToolsAsset);
  }();
  return loaded;
}
}  // namespace

McpTool mcpAppDomainTool(const QString& domain, const QString& name, McpToolHandler handler) {
  const std::string wanted = name.toStdString();
  for (const Json& t : texts().at(domain.toStdString())) {
    if (t.at("name") != wanted) continue;
    McpTool tool;
    tool.name = name;
    tool.description = jsonString(t.at("description"));
    tool.inputSchema = std::make_shared<const Json>(t.at("inputSchema"));
    tool.handler = std::move(handler);
    tool.readOnlyHint = t.value("readOnly", false);
    tool.destructiveHint = t.value("destructive", false);
    tool.domain = domain;
    if (t.contains("title")) tool.title = jsonString(t.at("title"));
    if (t.contains("searchBlurb")) tool.searchBlurb = jsonString(t.at("searchBlurb"));
    return tool;
  }
  throw std::runtime_error("No text for MCP tool " + wanted);
}

QString mcpArgText(const Json& args, const char* key) {
  if (!args.is_object()) return QString();
  const auto it = args.find(key);
  return it == args.end() ? QString() : jsonValueText(*it);
}

bool mcpArgTrue(const Json& args, const char* key) {
  if (!args.is_object()) return false;
  const auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace brelo

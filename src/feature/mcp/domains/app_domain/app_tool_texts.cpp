#include "feature/mcp/domains/app_domain/app_tool_texts.h"

#include <limits>
#include <memory>
#include <stdexcept>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/mcp/mcp_arguments.h"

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

std::optional<int> mcpArgInt(const Json& args, const char* key) {
  if (!args.is_object()) return std::nullopt;
  const auto it = args.find(key);
  if (it == args.end()) return std::nullopt;
  const std::optional<qint64> v = mcpWholeNumber(*it);
  // Out of range reads as no integer rather than wrapping to another port.
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<int> mcpArgPort(const Json& args, const char* key, const QString& tool) {
  if (!args.is_object()) return std::nullopt;
  const auto it = args.find(key);
  if (it == args.end() || !it->is_number()) return std::nullopt;
  if (const auto port = mcpArgInt(args, key)) return port;
  const QString name = QString::fromLatin1(key);
  if (!mcpWholeNumber(*it) && it->is_number_float()) throw McpToolException(mcpIntegerRefusal(tool, name, *it));
  throw McpToolException(tool + QStringLiteral(": \"") + name + QStringLiteral("\" is out of range (got: ") +
                         QString::fromStdString(it->dump()) + QLatin1Char(')'));
}

bool mcpArgTrue(const Json& args, const char* key) {
  if (!args.is_object()) return false;
  const auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace brelo

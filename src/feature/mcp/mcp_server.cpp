#include "feature/mcp/mcp_server.h"
#include "common/package_info.h"

#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>
#include <QRegularExpression>

#include "common/json.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_hot_catalog.h"
#include "feature/mcp/mcp_jsonrpc.h"
#include "feature/mcp/mcp_search_tags.h"

namespace brelo {

namespace {

std::string serverUtf8(const QString& s) { return s.toStdString(); }

QString exceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

const Json* jsonMember(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Arguments of another type than the tool declares are refused as a tool
// failure, the same answer a tool's own reader gives.
std::optional<McpToolResult> argumentRefusal(const McpTool& tool, const Json& arguments) {
  if (!tool.inputSchema || !mcpServerChecksArgumentTypes(tool.domain)) return std::nullopt;
  const auto refusal = mcpArgumentTypeRefusal(tool.name, *tool.inputSchema, arguments, mcpHandlerCheckedArguments(tool.name));
  if (!refusal) return std::nullopt;
  return McpToolException(*refusal).toToolResult();
}

QString unknownToolMessage(const QString& name) {
  return QStringLiteral("Unknown tool: ") + name + QStringLiteral(" (unknown or unavailable; use mcp_search_tools)");
}

}  // namespace

// ---- results and registry entries ----

QString McpContentPart::text() const { return utf8 ? QString::fromStdString(*utf8) : m_text; }

Json McpContentPart::toJson() const { return {{"type", "text"}, {"text", utf8 ? *utf8 : serverUtf8(m_text)}}; }

McpToolResult::McpToolResult(std::vector<McpContentPart> c, bool e, std::shared_ptr<Json> s)
    : content(std::move(c)), isError(e), structuredContent(std::move(s)) {}

namespace {
// The compact JSON text of `object` with members added last, each given as
// its encoded key and encoded value: "{...}" without its closing brace, then
// the members.
std::string encodeWithEncodedMembers(const Json& object,
                                     const std::vector<std::pair<std::string, std::string_view>>& members) {
  std::string out = jsonEncodeUtf8(object);
  out.pop_back();
  size_t size = out.size() + 1;
  for (const auto& [key, value] : members) size += key.size() + value.size() + 2;
  out.reserve(size);
  bool first = object.empty();
  for (const auto& [key, value] : members) {
    if (!first) out += ',';
    first = false;
    out += key;
    out += ':';
    out += value;
  }
  out += '}';
  return out;
}
}  // namespace

std::string mcpEncodeWithEncodedMember(const Json& object, const char* key, std::string_view encodedValue) {
  return encodeWithEncodedMembers(object, {{std::string("\"") + key + '"', encodedValue}});
}

McpToolResult McpToolResult::json(const Json& value, bool isError) {
  std::shared_ptr<Json> structured;
  auto encoded = std::make_shared<const std::string>(jsonEncodeUtf8(value));
  std::shared_ptr<const std::string> structuredText = encoded;
  if (value.is_object()) {
    structured = std::make_shared<Json>(value);
  } else {
    const char* key = value.is_array() ? "items" : "value";
    structured = std::make_shared<Json>(Json{{key, value}});
    structuredText = std::make_shared<const std::string>(mcpEncodeWithEncodedMember(Json::object(), key, *encoded));
  }
  McpToolResult result({McpContentPart(encoded)}, isError, std::move(structured));
  result.structuredJson = std::move(structuredText);
  return result;
}

McpToolResult McpToolResult::json(Json&& value, bool isError) {
  if (!value.is_object()) return json(static_cast<const Json&>(value), isError);
  auto encoded = std::make_shared<const std::string>(jsonEncodeUtf8(value));
  McpToolResult result({McpContentPart(encoded)}, isError,
                       std::make_shared<Json>(std::move(value)));
  result.structuredJson = std::move(encoded);
  return result;
}

McpToolResult McpToolResult::text(const QString& text, bool isError) {
  return McpToolResult({McpContentPart(text)}, isError, nullptr);
}

McpToolResult McpToolResult::jsonWithMembers(std::shared_ptr<const Json> object, Json members) {
  std::vector<std::string> values;
  std::vector<std::pair<std::string, std::string_view>> encoded;
  values.reserve(members.size());
  for (const auto& [key, value] : members.items()) values.push_back(jsonEncodeUtf8(value));
  size_t i = 0;
  for (const auto& [key, value] : members.items()) encoded.emplace_back(jsonEncodeUtf8(Json(key)), values[i++]);
  auto text = std::make_shared<const std::string>(encodeWithEncodedMembers(*object, encoded));
  McpToolResult result({McpContentPart(text)}, false, nullptr);
  result.structuredJson = std::move(text);
  result.structuredBase = std::move(object);
  result.structuredMembers = std::make_shared<const Json>(std::move(members));
  return result;
}

McpToolResult McpToolResult::encodedObject(std::string text, std::function<Json()> build) {
  auto encoded = std::make_shared<const std::string>(std::move(text));
  McpToolResult result({McpContentPart(encoded)}, false, nullptr);
  result.structuredJson = std::move(encoded);
  result.structuredBuilder = std::move(build);
  return result;
}

void McpToolResult::materializeStructured() {
  if (structuredContent) return;
  if (structuredBuilder) {
    structuredContent = std::make_shared<Json>(structuredBuilder());
    structuredBuilder = nullptr;
    return;
  }
  if (!structuredBase) return;
  auto built = std::make_shared<Json>(*structuredBase);
  for (const auto& [key, value] : structuredMembers->items()) (*built)[key] = value;
  structuredContent = std::move(built);
  structuredBase.reset();
  structuredMembers.reset();
}

bool McpToolResult::hasStructured() const {
  return structuredBase || (!structuredContent && structuredBuilder) ||
         (structuredContent && !structuredContent->is_null());
}

namespace {
// The result map of a tools/call answer; `structured` is copied or moved in.
template <typename Structured>
Json toolResultJson(const std::vector<McpContentPart>& content, bool isError, Structured&& structured) {
  Json out = Json::object();
  Json parts = Json::array();
  for (const McpContentPart& p : content) parts.push_back(p.toJson());
  out["content"] = std::move(parts);
  if (isError) out["isError"] = true;
  if (!structured.is_null()) out["structuredContent"] = std::forward<Structured>(structured);
  return out;
}
}  // namespace

Json McpToolResult::toJson() const& {
  if (structuredBase || (!structuredContent && structuredBuilder)) {
    McpToolResult built = *this;
    built.materializeStructured();
    return std::move(built).toJson();
  }
  return toolResultJson(content, isError, structuredContent ? *structuredContent : Json());
}

namespace {
// The length of text as jsonAppendString writes it, quotes included,
// so the answer is reserved once (a layout's text escapes one byte in six).
size_t jsonStringLiteralSize(std::string_view text) {
  size_t size = text.size() + 2;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    const bool shortForm = c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t';
    size += shortForm ? 1 : 5;
  }
  return size;
}

// The tools/call answer as sent, written in one pass: the content texts from
// their UTF-8 where known and the structured content from its known text.
// The same bytes as encoding jsonRpcResult(id, result.toJson()).
std::string encodedToolAnswer(const Json& id, const McpToolResult& result) {
  std::vector<std::string> converted;
  size_t size = result.structuredJson->size() + 96;
  for (const McpContentPart& p : result.content) {
    if (!p.utf8) converted.push_back(serverUtf8(p.text()));
    size += jsonStringLiteralSize(p.utf8 ? std::string_view(*p.utf8) : std::string_view(converted.back())) + 32;
  }
  std::string out;
  out.reserve(size);
  out += "{\"jsonrpc\":\"";
  out += mcp_rpc::kVersion;
  out += "\",\"id\":";
  out += jsonEncodeUtf8(id);
  out += ",\"result\":{\"content\":[";
  size_t next = 0;
  for (size_t i = 0; i < result.content.size(); ++i) {
    const McpContentPart& p = result.content[i];
    if (i > 0) out += ',';
    out += "{\"type\":\"text\",\"text\":";
    jsonAppendString(out, p.utf8 ? std::string_view(*p.utf8) : std::string_view(converted[next++]));
    out += '}';
  }
  out += ']';
  if (result.isError) out += ",\"isError\":true";
  out += ",\"structuredContent\":";
  out += *result.structuredJson;
  out += "}}";
  return out;
}
}  // namespace

Json McpToolResult::toJson() && {
  materializeStructured();
  if (!structuredContent) return toolResultJson(content, isError, Json());
  // Moved out only when this result is the content's only holder.
  if (structuredContent.use_count() == 1) return toolResultJson(content, isError, std::move(*structuredContent));
  return toolResultJson(content, isError, static_cast<const Json&>(*structuredContent));
}

McpToolException::McpToolException(QString e, std::optional<QString> c, std::shared_ptr<Json> d)
    : std::runtime_error(("McpToolException: " + e).toStdString()), error(std::move(e)), code(std::move(c)),
      details(std::move(d)) {}

McpToolResult McpToolException::toToolResult() const {
  const bool noDetails = !details || !details->is_object() || details->empty();
  if (!code && noDetails) return McpToolResult::text(error, true);
  Json map = Json::object();
  map["error"] = serverUtf8(error);
  if (code) map["code"] = serverUtf8(*code);
  if (!noDetails)
    for (const auto& [k, v] : details->items()) map[k] = v;
  return McpToolResult::json(map, true);
}

QString McpTool::effectiveTitle() const {
  if (title && !title->trimmed().isEmpty()) return title->trimmed();
  return name;
}

QString McpTool::effectiveSearchBlurb() const {
  QString text = searchBlurb && !searchBlurb->trimmed().isEmpty() ? searchBlurb->trimmed() : description.trimmed();
  if (text.size() > 120) text = text.left(117) + QStringLiteral("...");
  return text;
}

QStringList McpTool::effectiveSearchTags() const {
  QStringList tags = mcpSearchTagsFor(name);
  for (const QString& t : searchTags)
    if (!t.trimmed().isEmpty()) tags.push_back(t.trimmed());
  if (experimental) tags << QStringLiteral("experimental") << QStringLiteral("spike");
  tags.removeDuplicates();
  tags.sort();
  return tags;
}

bool McpTool::isHot() const { return mcpToolIsHot(name); }

Json McpTool::toJson() const {
  Json annotations = Json::object();
  annotations["readOnlyHint"] = readOnlyHint;
  annotations["destructiveHint"] = destructiveHint;
  annotations["tier"] = isHot() ? "hot" : "extended";
  annotations["hot"] = isHot();
  if (experimental) annotations["experimental"] = true;
  annotations["domain"] = serverUtf8(domain);
  Json out = Json::object();
  out["name"] = serverUtf8(name);
  out["title"] = serverUtf8(effectiveTitle());
  out["description"] = serverUtf8(description);
  out["inputSchema"] = inputSchema ? *inputSchema : Json{{"type", "object"}};
  out["annotations"] = std::move(annotations);
  return out;
}

Json McpResource::toJson() const {
  Json out = Json::object();
  out["uri"] = serverUtf8(uri);
  out["name"] = serverUtf8(name);
  if (description) out["description"] = serverUtf8(*description);
  out["mimeType"] = serverUtf8(mimeType);
  return out;
}

Json McpPrompt::toListJson() const {
  Json out = Json::object();
  out["name"] = serverUtf8(name);
  out["description"] = serverUtf8(description);
  if (arguments && arguments->is_array() && !arguments->empty()) out["arguments"] = *arguments;
  return out;
}

Json McpPrompt::toGetJson(const Json& args) const {
  Json out = Json::object();
  out["description"] = serverUtf8(description);
  out["messages"] = builder ? builder(args) : Json::array();
  return out;
}

// ---- per-device lock ----

struct McpServer::LockTail {
  bool settled = false;
  std::vector<std::coroutine_handle<>> waiters;
};

// One place in a key's chain: waits for the call before it, and lets the
// next one go when destroyed, however the call ended.
class McpServer::LockTicket {
 public:
  LockTicket(McpServer* server, QString key, std::shared_ptr<LockTail> previous, std::shared_ptr<LockTail> mine)
      : m_server(server), m_key(std::move(key)), m_previous(std::move(previous)), m_mine(std::move(mine)) {}
  ~LockTicket() {
    m_mine->settled = true;
    const auto it = m_server->m_toolLocks.find(m_key);
    if (it != m_server->m_toolLocks.end() && it.value() == m_mine) m_server->m_toolLocks.erase(it);
    // Resumed from the event loop, not from inside this call's unwinding.
    for (std::coroutine_handle<> h : m_mine->waiters)
      QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    m_mine->waiters.clear();
  }
  struct Turn {
    std::shared_ptr<LockTail> previous;
    bool await_ready() const noexcept { return !previous || previous->settled; }
    void await_suspend(std::coroutine_handle<> h) { previous->waiters.push_back(h); }
    void await_resume() const noexcept {}
  };
  Turn turn() const { return Turn{m_previous}; }

 private:
  McpServer* m_server;
  QString m_key;
  std::shared_ptr<LockTail> m_previous;
  std::shared_ptr<LockTail> m_mine;
};

std::shared_ptr<McpServer::LockTicket> McpServer::queueToolLock(const QString& key) {
  auto previous = m_toolLocks.value(key);
  auto mine = std::make_shared<LockTail>();
  m_toolLocks.insert(key, mine);
  return std::make_shared<LockTicket>(this, key, std::move(previous), std::move(mine));
}

QString McpServer::deviceLockKey(const Json& arguments) {
  // Read as the tools read it, so 7 and "7" queue behind each other.
  const Json* id = jsonMember(arguments, kMcpDeviceIdArgument);
  const std::optional<QString> text = id ? mcpDeviceIdText(*id) : std::nullopt;
  return QStringLiteral("device:") + text.value_or(QStringLiteral("_"));
}

const QSet<QString>& McpServer::deviceLockedTools() {
  static const QSet<QString> names = [] {
    const char* list[] = {
        "kx7_list_devices", "kx7_get_device", "kx7_get_layout", "kx7_list_pages", "kx7_get_layout_metrics",
        "kx7_review_layout", "kx7_add_page", "kx7_add_component", "kx7_update_component", "kx7_remove_component",
        "kx7_batch_remove_components", "kx7_list_commands", "kx7_get_command", "kx7_add_command",
        "kx7_batch_add_commands", "kx7_update_command", "kx7_delete_command", "kx7_execute_command",
        "kx7_get_execution_state", "kx7_save_layout", "kx7_update_layout", "kx7_update_page", "kx7_delete_page",
        "kx7_list_variables", "kx7_get_variable", "kx7_set_variable", "kx7_add_variable", "kx7_delete_variable",
        "kx7_add_macro", "kx7_update_macro", "kx7_delete_macro", "kx7_batch_upsert_macros",
        "kx7_add_command_folder", "kx7_delete_command_folder", "kx7_add_device", "kx7_update_device",
        "kx7_delete_device", "kx7_list_groups", "kx7_get_group", "kx7_create_component_grid",
        "kx7_compose_matrix_page", "kx7_seed_dropdown_selection", "kx7_batch_update_components",
        "kx7_batch_add_components", "kx7_batch_nudge_components", "kx7_inspect_components", "kx7_add_group",
        "kx7_update_group", "kx7_remove_group", "kx7_add_component_to_group", "kx7_remove_component_from_group",
        "kx7_execute_group_command", "kx7_list_design_targets", "kx7_scale_layout", "kx7_apply_review_fixes",
        "kx7_verify_layout", "kx7_list_component_presets", "kx7_insert_component_preset", "kx7_list_layout_kits",
        "kx7_get_layout_kit", "kx7_import_layout_kit",
        // Two calls for one Dante controller read and write the same record.
        "dante_list_controllers", "dante_get_routes", "dante_apply_preset", "dante_set_routes", "dante_save_preset",
    };
    QSet<QString> s;
    for (const char* n : list) s.insert(QString::fromLatin1(n));
    return s;
  }();
  return names;
}

// ---- registries ----

McpServer::McpServer(QString instructions) : m_instructions(std::move(instructions)) {}
McpServer::~McpServer() = default;

void McpServer::registerTool(McpTool tool) {
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  if (!valid.match(tool.name).hasMatch())
    throw std::invalid_argument(serverUtf8(QStringLiteral("MCP tool name \"") + tool.name +
                                     QStringLiteral("\" must match ^[A-Za-z0-9_-]{1,64}$")));
  const auto it = m_toolIndex.constFind(tool.name);
  if (it != m_toolIndex.constEnd()) {
    m_tools[*it] = std::move(tool);
    return;
  }
  m_toolIndex.insert(tool.name, m_tools.size());
  m_tools.push_back(std::move(tool));
}

void McpServer::registerResource(McpResource resource) {
  const auto it = m_resourceIndex.constFind(resource.uri);
  if (it != m_resourceIndex.constEnd()) {
    m_resources[*it] = std::move(resource);
    return;
  }
  m_resourceIndex.insert(resource.uri, m_resources.size());
  m_resources.push_back(std::move(resource));
}

void McpServer::registerPrompt(McpPrompt prompt) {
  const auto it = m_promptIndex.constFind(prompt.name);
  if (it != m_promptIndex.constEnd()) {
    m_prompts[*it] = std::move(prompt);
    return;
  }
  m_promptIndex.insert(prompt.name, m_prompts.size());
  m_prompts.push_back(std::move(prompt));
}

const McpTool* McpServer::findTool(const QString& name) const {
  const auto it = m_toolIndex.constFind(name);
  return it == m_toolIndex.constEnd() ? nullptr : &m_tools[*it];
}

bool McpServer::progressiveDisclosureActive() const {
  for (const McpTool& t : m_tools)
    if (t.isHot()) return true;
  return false;
}

std::vector<const McpTool*> McpServer::listedTools() const {
  std::vector<const McpTool*> out;
  for (const McpTool& t : m_tools)
    if (t.isHot()) out.push_back(&t);
  if (out.empty()) {
    for (const McpTool& t : m_tools) out.push_back(&t);
    return out;
  }
  std::sort(out.begin(), out.end(), [](const McpTool* a, const McpTool* b) { return a->name < b->name; });
  return out;
}

// ---- dispatch ----

// A message with a method and no id is a notification: it is served, but
// never answered, not even with an error. A response the client sends back has
// nothing to match, as this server sends the client no requests; it is taken
// silently. The HTTP transport then answers 202 with no body.

QCoro::Task<std::vector<Json>> McpServer::handle(std::vector<Json> requests) {
  struct Active {
    int& count;
    explicit Active(int& c) : count(c) { ++count; }
    ~Active() { --count; }
  } active(m_activeRequests);
  std::vector<Json> responses;
  for (Json& request : requests) {
    if (isJsonRpcResponse(request)) continue;
    const bool notification = isJsonRpcNotification(request);
    auto response = co_await dispatch(std::move(request));
    if (response && !notification) responses.push_back(std::move(*response));
  }
  co_return responses;
}

QCoro::Task<std::vector<std::string>> McpServer::handleEncoded(std::vector<Json> requests) {
  struct Active {
    int& count;
    explicit Active(int& c) : count(c) { ++count; }
    ~Active() { --count; }
  } active(m_activeRequests);
  std::vector<std::string> responses;
  for (Json& request : requests) {
    if (isJsonRpcResponse(request)) continue;
    const bool notification = isJsonRpcNotification(request);
    std::string encoded;
    auto response = co_await dispatch(std::move(request), notification ? nullptr : &encoded);
    if (notification) continue;
    if (!encoded.empty()) responses.push_back(std::move(encoded));
    else if (response) responses.push_back(jsonEncodeUtf8(*response));
  }
  co_return responses;
}

QCoro::Task<std::optional<Json>> McpServer::dispatch(Json request, std::string* encoded) {
  if (auto invalid = validateRequest(request)) co_return std::move(*invalid);
  const Json id = request.contains("id") ? request["id"] : Json(nullptr);
  const QString method = QString::fromStdString(request["method"].get<std::string>());
  const Json* p = jsonMember(request, "params");
  const Json params = p && p->is_object() ? *p : Json::object();

  if (method == QLatin1String("initialize")) {
    const Json unchanged = {{"listChanged", false}};
    Json result = Json::object();
    result["protocolVersion"] = kProtocolVersion;
    result["capabilities"] = {{"tools", unchanged}, {"resources", unchanged}, {"prompts", unchanged}};
    result["serverInfo"] = {{"name", kName}, {"version", buildVersion()}};
    result["instructions"] = serverUtf8(m_instructions);
    co_return jsonRpcResult(id, std::move(result));
  }
  if (method == QLatin1String("ping")) co_return jsonRpcResult(id, Json::object());
  if (method == QLatin1String("tools/list")) {
    const Json* cursor = jsonMember(params, "cursor");
    if (cursor && !cursor->is_null())
      co_return jsonRpcError(id, mcp_rpc::kInvalidParams, QStringLiteral("cursor pagination is not supported"));
    Json list = Json::array();
    for (const McpTool* t : listedTools()) list.push_back(t->toJson());
    co_return jsonRpcResult(id, Json{{"tools", std::move(list)}});
  }
  if (method == QLatin1String("tools/call")) co_return co_await toolsCall(id, params, encoded);
  if (method == QLatin1String("resources/list")) {
    Json list = Json::array();
    for (const McpResource& r : m_resources) list.push_back(r.toJson());
    co_return jsonRpcResult(id, Json{{"resources", std::move(list)}});
  }
  if (method == QLatin1String("resources/read")) co_return co_await resourcesRead(id, params);
  // No resource is parameterised; clients of the resources capability ask anyway.
  if (method == QLatin1String("resources/templates/list"))
    co_return jsonRpcResult(id, Json{{"resourceTemplates", Json::array()}});
  if (method == QLatin1String("resources/subscribe") || method == QLatin1String("resources/unsubscribe") ||
      method == QLatin1String("completion/complete"))
    co_return jsonRpcError(id, mcp_rpc::kMethodNotFound, method + QStringLiteral(" is not supported by this server"));
  if (method == QLatin1String("prompts/list")) {
    Json list = Json::array();
    for (const McpPrompt& pr : m_prompts) list.push_back(pr.toListJson());
    co_return jsonRpcResult(id, Json{{"prompts", std::move(list)}});
  }
  if (method == QLatin1String("prompts/get")) co_return promptsGet(id, params);
  if (method == QLatin1String("notifications/initialized") || method == QLatin1String("notifications/cancelled") ||
      method == QLatin1String("notifications/progress"))
    co_return std::nullopt;
  if (id.is_null()) co_return std::nullopt;
  co_return jsonRpcError(id, mcp_rpc::kMethodNotFound, QStringLiteral("Method not found: ") + method);
}

QCoro::Task<Json> McpServer::toolsCall(Json id, Json params, std::string* encoded) {
  const Json* name = jsonMember(params, "name");
  if (name && name->is_string() && deviceLockedTools().contains(QString::fromStdString(name->get<std::string>()))) {
    const Json* args = jsonMember(params, "arguments");
    const auto ticket = queueToolLock(deviceLockKey(args ? *args : Json()));
    co_await ticket->turn();
    co_return co_await toolsCallSteps(std::move(id), std::move(params), encoded);
  }
  co_return co_await toolsCallSteps(std::move(id), std::move(params), encoded);
}

QCoro::Task<Json> McpServer::toolsCallSteps(Json id, Json params, std::string* encoded) {
  const Json* nameValue = jsonMember(params, "name");
  if (!nameValue || !nameValue->is_string())
    co_return jsonRpcError(id, mcp_rpc::kInvalidParams, QStringLiteral("tools/call: \"name\" must be a string"));
  const QString name = QString::fromStdString(nameValue->get<std::string>());
  const McpTool* tool = findTool(name);
  if (!tool) co_return jsonRpcError(id, mcp_rpc::kInvalidParams, unknownToolMessage(name));
  if (progressiveDisclosureActive() && !tool->isHot()) {
    const QString route = tool->readOnlyHint ? QStringLiteral("mcp_invoke_readonly_tool")
                                             : QStringLiteral("mcp_invoke_tool (confirm_tool must equal name)");
    co_return jsonRpcError(id, mcp_rpc::kInvalidParams,
                           QStringLiteral("Extended tool \"") + name + QStringLiteral("\" is omitted from tools/list — call via ") +
                               route + QStringLiteral(". Discover with mcp_search_tools → mcp_describe_tool."));
  }
  const Json* args = jsonMember(params, "arguments");
  if (args && !args->is_null() && !args->is_object())
    co_return jsonRpcError(id, mcp_rpc::kInvalidParams,
                           QStringLiteral("tools/call: \"arguments\" must be an object when present"));
  Json arguments = args && args->is_object() ? *args : Json::object();
  if (auto refused = argumentRefusal(*tool, arguments)) co_return jsonRpcResult(id, std::move(*refused).toJson());
  // The registry never changes while serving, so the handler copy is only
  // a guard against a tool replaced mid-call by a test.
  McpToolHandler handler = tool->handler;
  try {
    McpToolResult result = co_await runHandler(std::move(handler), std::move(arguments));
    if (encoded && result.structuredJson && result.hasStructured()) {
      *encoded = encodedToolAnswer(id, result);
      // A large result takes milliseconds to free: that happens once the
      // answer is on its way.
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [held = std::make_shared<McpToolResult>(std::move(result))] {}, Qt::QueuedConnection);
      co_return Json();
    }
    co_return jsonRpcResult(id, std::move(result).toJson());
  } catch (...) {
    co_return jsonRpcError(id, mcp_rpc::kInternalError,
                           QStringLiteral("Tool ") + name + QStringLiteral(" failed: ") + exceptionText(std::current_exception()));
  }
}

// Tool-level failures become error results; anything else propagates.
QCoro::Task<McpToolResult> McpServer::runHandler(McpToolHandler handler, Json arguments) {
  if (!handler) co_return McpToolResult::text(QString(), false);
  std::optional<McpToolResult> failure;
  try {
    co_return co_await handler(std::move(arguments));
  } catch (const McpToolException& e) {
    failure = e.toToolResult();
  } catch (const McpAppContextException& e) {
    failure = McpToolResult::json(Json{{"code", serverUtf8(e.code)}, {"error", serverUtf8(e.error)}}, true);
  }
  co_return std::move(*failure);
}

QCoro::Task<McpToolResult> McpServer::callTool(QString name, Json arguments) {
  // In-process callers read the structured content itself.
  McpToolResult result = co_await callToolForAnswer(std::move(name), std::move(arguments));
  result.materializeStructured();
  co_return result;
}

QCoro::Task<McpToolResult> McpServer::callToolForAnswer(QString name, Json arguments) {
  const McpTool* tool = findTool(name);
  if (!tool) throw McpToolException(unknownToolMessage(name));
  if (auto refused = argumentRefusal(*tool, arguments)) co_return std::move(*refused);
  McpToolHandler handler = tool->handler;
  if (deviceLockedTools().contains(name)) {
    const auto ticket = queueToolLock(deviceLockKey(arguments));
    co_await ticket->turn();
    McpToolResult result = co_await runHandler(std::move(handler), std::move(arguments));
    co_return result;
  }
  McpToolResult result = co_await runHandler(std::move(handler), std::move(arguments));
  co_return result;
}

QCoro::Task<Json> McpServer::resourcesRead(Json id, Json params) {
  const Json* uriValue = jsonMember(params, "uri");
  if (!uriValue || !uriValue->is_string())
    co_return jsonRpcError(id, mcp_rpc::kInvalidParams, QStringLiteral("resources/read: \"uri\" must be a string"));
  const QString uri = QString::fromStdString(uriValue->get<std::string>());
  const auto it = m_resourceIndex.constFind(uri);
  if (it == m_resourceIndex.constEnd())
    co_return jsonRpcError(id, mcp_rpc::kInvalidParams, QStringLiteral("Unknown resource: ") + uri);
  const auto reader = m_resources[*it].reader;
  const QString mimeType = m_resources[*it].mimeType;
  try {
    QString text;
    if (reader) text = co_await reader();
    Json content = Json::object();
    content["uri"] = serverUtf8(uri);
    content["mimeType"] = serverUtf8(mimeType);
    content["text"] = serverUtf8(text);
    co_return jsonRpcResult(id, Json{{"contents", Json::array({std::move(content)})}});
  } catch (...) {
    co_return jsonRpcError(id, mcp_rpc::kInternalError,
                           QStringLiteral("Reading ") + uri + QStringLiteral(" failed: ") + exceptionText(std::current_exception()));
  }
}

Json McpServer::promptsGet(const Json& id, const Json& params) const {
  const Json* nameValue = jsonMember(params, "name");
  if (!nameValue || !nameValue->is_string() || nameValue->get_ref<const std::string&>().empty())
    return jsonRpcError(id, mcp_rpc::kInvalidParams, QStringLiteral("prompts/get: \"name\" must be a non-empty string"));
  const QString name = QString::fromStdString(nameValue->get<std::string>());
  const auto it = m_promptIndex.constFind(name);
  if (it == m_promptIndex.constEnd()) {
    QStringList known;
    for (const McpPrompt& p : m_prompts) known << p.name;
    return jsonRpcError(id, mcp_rpc::kInvalidParams,
                        QStringLiteral("Unknown prompt: ") + name + QStringLiteral(" (known: ") + known.join(QStringLiteral(", ")) +
                            QStringLiteral(")"));
  }
  const McpPrompt& prompt = m_prompts[*it];
  const Json* args = jsonMember(params, "arguments");
  if (args && !args->is_null() && !args->is_object())
    return jsonRpcError(id, mcp_rpc::kInvalidParams,
                        QStringLiteral("prompts/get: \"arguments\" must be an object when present"));
  const Json arguments = args && args->is_object() ? *args : Json::object();
  if (prompt.arguments && prompt.arguments->is_array()) {
    for (const Json& declared : *prompt.arguments) {
      const Json* required = jsonMember(declared, "required");
      const Json* argName = jsonMember(declared, "name");
      if (!required || !required->is_boolean() || !required->get<bool>() || !argName) continue;
      const QString n = jsonValueText(*argName);
      if (n.isEmpty()) continue;
      const Json* given = jsonMember(arguments, n.toStdString().c_str());
      if (!given || given->is_null() || (given->is_string() && given->get_ref<const std::string&>().empty()))
        return jsonRpcError(id, mcp_rpc::kInvalidParams,
                            QStringLiteral("prompts/get: missing required argument \"") + n + QStringLiteral("\""));
    }
  }
  try {
    return jsonRpcResult(id, prompt.toGetJson(arguments));
  } catch (...) {
    return jsonRpcError(id, mcp_rpc::kInternalError,
                        QStringLiteral("Prompt ") + name + QStringLiteral(" failed: ") + exceptionText(std::current_exception()));
  }
}

}  // namespace brelo

#pragma once
// The in-process core of the MCP endpoint: the tool, resource and prompt
// registries, JSON-RPC dispatch and the per-device chain of layout tool
// calls. It does no network or file I/O of its own.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

// One text part of a tool result. A part made from an encoding (a JSON
// result) keeps only the UTF-8: the answer on the wire is written from it,
// and the UTF-16 form is made only for a caller that asks for text().
class McpContentPart {
 public:
  explicit McpContentPart(QString text) : m_text(std::move(text)) {}
  explicit McpContentPart(std::shared_ptr<const std::string> utf8) : utf8(std::move(utf8)) {}
  QString text() const;
  Json toJson() const;

  std::shared_ptr<const std::string> utf8;  // set for parts made from an encoding

 private:
  QString m_text;
};

struct McpToolResult {
  std::vector<McpContentPart> content;
  bool isError = false;
  std::shared_ptr<Json> structuredContent;  // an object, or none
  // The compact JSON text of structuredContent where a builder encoded it
  // already (json(), the invoke meta tools): the answer on the wire writes
  // the structured content from this text instead of encoding it again.
  // Whoever changes structuredContent afterwards resets it.
  std::shared_ptr<const std::string> structuredJson;
  // The shared object and the members jsonWithMembers adds, until built.
  std::shared_ptr<const Json> structuredBase;
  std::shared_ptr<const Json> structuredMembers;
  // Makes the structured content of a result written as text only
  // (encodedObject): run once, when an in-process caller needs the map.
  std::function<Json()> structuredBuilder;

  McpToolResult() = default;
  McpToolResult(std::vector<McpContentPart> content, bool isError, std::shared_ptr<Json> structuredContent);
  static McpToolResult json(const Json& value, bool isError = false);
  // The same, taking the value over: large answers are not copied.
  static McpToolResult json(Json&& value, bool isError = false);
  static McpToolResult text(const QString& text, bool isError = false);
  // A shared read-only object with `members` (an object of keys the object
  // lacks) added last: the answer on the wire is written from the object
  // without a copy; the structured content is made only when an in-process
  // caller needs it (materializeStructured).
  static McpToolResult jsonWithMembers(std::shared_ptr<const Json> object, Json members);
  // An object answer given as its compact JSON text (exactly what json()
  // would encode from build()), with the map made by `build` only when an
  // in-process caller asks for it: a large answer goes on the wire as text.
  static McpToolResult encodedObject(std::string text, std::function<Json()> build);
  // Builds structuredContent from the shared object, if this result has one.
  void materializeStructured();
  // Whether the result carries structured content, built or shared.
  bool hasStructured() const;
  Json toJson() const&;
  // Moves the structured content out when this result is its only holder.
  Json toJson() &&;
};

// A tool's own failure; the client sees an error tool result, not a
// JSON-RPC error.
// The compact JSON text of `object` with the member `key` added last, whose
// value is given as its compact JSON text `encodedValue` (so a large value
// is not encoded twice). `object` must not hold `key`.
std::string mcpEncodeWithEncodedMember(const Json& object, const char* key, std::string_view encodedValue);

class McpToolException : public std::runtime_error {
 public:
  explicit McpToolException(QString error, std::optional<QString> code = std::nullopt,
                            std::shared_ptr<Json> details = nullptr);
  QString error;
  std::optional<QString> code;
  std::shared_ptr<Json> details;  // an object, or none
  McpToolResult toToolResult() const;
};

using McpToolHandler = std::function<QCoro::Task<McpToolResult>(Json arguments)>;

struct McpTool {
  QString name;
  QString description;
  std::shared_ptr<const Json> inputSchema;
  McpToolHandler handler;
  bool readOnlyHint = false;
  bool destructiveHint = false;
  QString domain;
  std::optional<QString> title;
  std::optional<QString> searchBlurb;
  bool experimental = false;
  QStringList searchTags;

  QString effectiveTitle() const;
  QString effectiveSearchBlurb() const;
  QStringList effectiveSearchTags() const;
  bool isHot() const;
  Json toJson() const;
};

struct McpResource {
  QString uri;
  QString name;
  std::optional<QString> description;
  QString mimeType = QStringLiteral("application/json");
  std::function<QCoro::Task<QString>()> reader;
  Json toJson() const;
};

struct McpPrompt {
  QString name;
  QString description;
  std::shared_ptr<const Json> arguments;  // a list of {"name", "description", "required"}
  std::function<Json(const Json& arguments)> builder;
  Json toListJson() const;
  Json toGetJson(const Json& arguments) const;
};

class McpServer {
 public:
  static constexpr const char* kName = "brelo-control";
  static constexpr const char* kProtocolVersion = "2025-06-18";

  explicit McpServer(QString instructions);
  ~McpServer();
  McpServer(const McpServer&) = delete;
  McpServer& operator=(const McpServer&) = delete;

  const QString& instructions() const { return m_instructions; }

  // Raises std::invalid_argument for a name outside ^[A-Za-z0-9_-]{1,64}$.
  // A second tool of one name replaces the first in its place.
  void registerTool(McpTool tool);
  void registerResource(McpResource resource);
  void registerPrompt(McpPrompt prompt);

  const std::vector<McpTool>& tools() const { return m_tools; }
  const std::vector<McpResource>& resources() const { return m_resources; }
  const std::vector<McpPrompt>& prompts() const { return m_prompts; }
  const McpTool* findTool(const QString& name) const;
  // The registered hot tools by name; every tool when none of them is hot.
  std::vector<const McpTool*> listedTools() const;
  bool progressiveDisclosureActive() const;

  // Answers each request in order; notifications give no answer.
  QCoro::Task<std::vector<Json>> handle(std::vector<Json> requests);
  // The same answers as compact UTF-8 JSON texts, as the endpoint sends them.
  QCoro::Task<std::vector<std::string>> handleEncoded(std::vector<Json> requests);
  // The path of the invoke meta tools: no hot-tier refusal.
  QCoro::Task<McpToolResult> callTool(QString name, Json arguments);
  // The same, for a caller that hands the result on to the wire: structured
  // content a tool wrote as text stays unmade (materializeStructured makes it).
  QCoro::Task<McpToolResult> callToolForAnswer(QString name, Json arguments);

  static const QSet<QString>& deviceLockedTools();
  static QString deviceLockKey(const Json& arguments);
  // True while a call chain for the key is running or queued.
  bool hasToolLock(const QString& key) const { return m_toolLocks.contains(key); }
  // Calls of handle() not yet finished; the server must live until none.
  int activeRequests() const { return m_activeRequests; }

 private:
  struct LockTail;
  class LockTicket;
  std::shared_ptr<LockTicket> queueToolLock(const QString& key);

  // With `encoded`, a tool result that carries its structured text is
  // answered there as the whole encoded envelope (the Json answer is then null).
  QCoro::Task<std::optional<Json>> dispatch(Json request, std::string* encoded = nullptr);
  QCoro::Task<Json> toolsCall(Json id, Json params, std::string* encoded);
  QCoro::Task<Json> toolsCallSteps(Json id, Json params, std::string* encoded);
  QCoro::Task<Json> resourcesRead(Json id, Json params);
  Json promptsGet(const Json& id, const Json& params) const;
  QCoro::Task<McpToolResult> runHandler(McpToolHandler handler, Json arguments);

  QString m_instructions;
  std::vector<McpTool> m_tools;
  QHash<QString, size_t> m_toolIndex;
  std::vector<McpResource> m_resources;
  QHash<QString, size_t> m_resourceIndex;
  std::vector<McpPrompt> m_prompts;
  QHash<QString, size_t> m_promptIndex;
  QHash<QString, std::shared_ptr<LockTail>> m_toolLocks;
  int m_activeRequests = 0;
};

}  // namespace brelo

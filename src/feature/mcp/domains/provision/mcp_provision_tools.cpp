#include "feature/mcp/domains/provision/mcp_provision_tools.h"

#include "common/json.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_execute_guard.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {

const QString kProvisionDomain = QStringLiteral("provision");

constexpr const char* kGetJobText = "Returns the active AV bulk provision job snapshot, if any.";
constexpr const char* kListJobsText = "Lists persisted provision job snapshots (currently at most one).";
constexpr const char* kRunText =
    "Run (or dry-run) a provision job. dry_run defaults to true and returns the planned action list. Set "
    "dry_run=false for a live orchestrator run.";
constexpr const char* kAbortText = "Abort an in-flight provision run.";
constexpr const char* kSaveToBootText = "Persist switch config to boot. Requires execute=true AND confirm=true.";
constexpr const char* kJobObjectRequired = "job object required";
constexpr const char* kBadArgsCode = "bad_args";

constexpr const char* kGetJobSchema = R"({"type":"object","properties":{"job_id":{"type":"string"}}})";
constexpr const char* kListJobsSchema = R"({"type":"object","properties":{}})";
constexpr const char* kRunSchema =
    R"({"type":"object","properties":{"job":{"type":"object"},"dry_run":{"type":"boolean","default":true}},)"
    R"("required":["job"]})";
constexpr const char* kAbortSchema = R"({"type":"object","properties":{"execute":{"type":"boolean","default":false}}})";
constexpr const char* kSaveToBootSchema =
    R"({"type":"object","properties":{"execute":{"type":"boolean","default":false},)"
    R"("confirm":{"type":"boolean","default":false}}})";

McpTool provisionTool(const char* name, const char* description, const char* schema, bool readOnly,
                      McpToolHandler handler) {
  McpTool tool;
  tool.name = QString::fromLatin1(name);
  tool.description = QString::fromUtf8(description);
  tool.inputSchema = std::make_shared<const Json>(Json::parse(schema));
  tool.readOnlyHint = readOnly;
  tool.destructiveHint = !readOnly;
  tool.domain = kProvisionDomain;
  tool.handler = std::move(handler);
  return tool;
}

bool argIsTrue(const Json& args, const char* key) {
  if (!args.is_object()) return false;
  const auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

void registerMcpProvisionTools(McpServer& server, McpAppContext& app) {
  McpAppContext* a = &app;

  server.registerTool(provisionTool("provision_get_job", kGetJobText, kGetJobSchema, true,
                                    [a](Json args) -> QCoro::Task<McpToolResult> {
    std::optional<QString> jobId;
    if (args.is_object())
      if (const auto it = args.find("job_id"); it != args.end() && !it->is_null()) jobId = jsonValueText(*it);
    auto get = a->provisionGetJob(jobId);
    const Json job = co_await std::move(get);
    co_return McpToolResult::json(Json{{"job", job}});
  }));
  server.registerTool(provisionTool("provision_list_jobs", kListJobsText, kListJobsSchema, true,
                                    [a](Json) -> QCoro::Task<McpToolResult> {
    auto list = a->provisionListJobs();
    const Json jobs = co_await std::move(list);
    co_return McpToolResult::json(Json{{"jobs", jobs}});
  }));
  server.registerTool(provisionTool("provision_run", kRunText, kRunSchema, false,
                                    [a](Json args) -> QCoro::Task<McpToolResult> {
    const auto it = args.is_object() ? args.find("job") : args.end();
    if (!args.is_object() || it == args.end() || !it->is_object())
      throw McpToolException(QString::fromLatin1(kJobObjectRequired));
    // A live run starts only on the JSON false: "false", 0 or {} is refused
    // rather than previewed, so a caller who meant a live run is told.
    const bool dryRun =
        mcpBooleanArg(args, "dry_run", QStringLiteral("provision_run"), QString::fromLatin1(kBadArgsCode)).value_or(true);
    Json job = *it;
    auto running = a->provisionRun(dryRun, std::move(job));
    const Json body = co_await std::move(running);
    co_return mcpMutationResult(body, kProvisionDomain, !dryRun);
  }));
  server.registerTool(provisionTool("provision_abort", kAbortText, kAbortSchema, false,
                                    [a](Json args) -> QCoro::Task<McpToolResult> {
    if (!mcpExecuteRequested(args)) co_return mcpDryRunResult(Json{{"would_abort", true}}, kProvisionDomain);
    auto stop = a->provisionAbort();
    const Json body = co_await std::move(stop);
    co_return mcpExecutedResult(body, kProvisionDomain);
  }));
  server.registerTool(provisionTool("provision_save_to_boot", kSaveToBootText, kSaveToBootSchema, false,
                                    [a](Json args) -> QCoro::Task<McpToolResult> {
    const bool execute = mcpExecuteRequested(args);
    const bool confirm = argIsTrue(args, "confirm");
    auto save = a->provisionSaveToBoot(confirm, execute);
    const Json body = co_await std::move(save);
    const bool executed = execute && confirm && body.is_object() && body.value("saved", false) == true;
    co_return mcpMutationResult(body, kProvisionDomain, executed);
  }));
}

}  // namespace brelo

#include "feature/mcp/mcp_meta_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_server.h"
#include "feature/mcp/mcp_texts.h"

namespace brelo {

namespace {

constexpr const char* kDiscovery = "mcp_search_tools → mcp_describe_tool → mcp_invoke_readonly_tool | mcp_invoke_tool";
constexpr qsizetype kMaxQueryLength = 80;
constexpr int kDefaultLimit = 10;
constexpr int kMaxLimit = 25;

std::string metaUtf8(const QString& s) { return s.toStdString(); }

// The text form of an argument: strings as they are, null or absent as "".
QString argText(const Json& args, const char* key) {
  const auto it = args.find(key);
  return it == args.end() ? QString() : jsonValueText(*it);
}

std::vector<const McpTool*> belongingTo(const McpServer& server, const McpDomainModule& module) {
  std::vector<const McpTool*> out;
  for (const McpTool& t : server.tools())
    if (t.domain == module.id || (!module.toolPrefix.isEmpty() && t.name.startsWith(module.toolPrefix))) out.push_back(&t);
  return out;
}

void sortByName(std::vector<const McpTool*>& tools) {
  std::sort(tools.begin(), tools.end(), [](const McpTool* a, const McpTool* b) { return a->name < b->name; });
}

Json tierOf(const McpTool& t) { return t.isHot() ? "hot" : "extended"; }

// A number cut to an integer; one beyond the last hit (however large) gives
// an empty page, one below 0 is refused; any other value means 0.
qint64 searchOffset(const Json& args) {
  const auto it = args.find("offset");
  if (it == args.end() || !it->is_number()) return 0;
  if (it->is_number_unsigned()) return jsonInt64(*it).value_or(std::numeric_limits<qint64>::max());
  const double d = it->is_number_integer() ? double(it->get<qint64>()) : std::trunc(it->get<double>());
  if (d < 0) throw McpToolException(QStringLiteral("mcp_search_tools: offset must be ≥ 0"));
  if (it->is_number_integer()) return it->get<qint64>();
  return d < 9.2e18 ? qint64(d) : std::numeric_limits<qint64>::max();
}

Json searchTools(const McpServer& server, const Json& args) {
  const QString query = argText(args, "query");
  if (query.size() > kMaxQueryLength) throw McpToolException(QStringLiteral("mcp_search_tools: query must be ≤ 80 characters"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList tokens = query.toLower().split(blanks, Qt::SkipEmptyParts);
  if (tokens.isEmpty()) throw McpToolException(QStringLiteral("mcp_search_tools: query must contain at least one token"));
  // A number is cut to an integer (a page size then held to 1..25, an offset
  // below 0 refused); any other value leaves the default.
  const QString tool = QStringLiteral("mcp_search_tools");
  constexpr McpIntegerRule kPaging{McpIntegerRule::Fraction::CutToInteger, McpIntegerRule::Text::NotGiven};
  const int limit = mcpClampedIntegerArg(args, "limit", tool, 1, kMaxLimit, kPaging).value_or(kDefaultLimit);
  const qint64 offset = searchOffset(args);
  const auto inc = args.find("include_experimental");
  const bool includeExperimental = inc != args.end() && inc->is_boolean() && inc->get<bool>();

  std::vector<const McpTool*> candidates;
  for (const McpTool& t : server.tools()) candidates.push_back(&t);
  sortByName(candidates);
  std::vector<const McpTool*> matches;
  for (const McpTool* t : candidates) {
    if (t->experimental && !includeExperimental) continue;
    const QString hay = (t->name + QLatin1Char(' ') + t->effectiveSearchBlurb() + QLatin1Char(' ') + t->domain +
                         QLatin1Char(' ') + t->effectiveSearchTags().join(QLatin1Char(' ')))
                            .toLower();
    if (std::all_of(tokens.begin(), tokens.end(), [&](const QString& tok) { return hay.contains(tok); }))
      matches.push_back(t);
  }
  const qint64 total = qint64(matches.size());
  Json hits = Json::array();
  for (qint64 i = offset; i < total && qint64(hits.size()) < limit; ++i) {
    const McpTool& t = *matches[size_t(i)];
    Json hit = Json::object();
    hit["name"] = metaUtf8(t.name);
    hit["title"] = metaUtf8(t.effectiveTitle());
    hit["blurb"] = metaUtf8(t.effectiveSearchBlurb());
    hit["domain"] = metaUtf8(t.domain);
    hit["tags"] = t.effectiveSearchTags();
    hit["hot"] = t.isHot();
    hit["tier"] = tierOf(t);
    hit["readOnly"] = t.readOnlyHint;
    hit["destructive"] = t.destructiveHint;
    if (t.experimental) hit["experimental"] = true;
    hit["invoke"] = t.readOnlyHint ? "mcp_invoke_readonly_tool" : "mcp_invoke_tool + confirm_tool";
    hits.push_back(std::move(hit));
  }
  const qint64 count = qint64(hits.size());
  const bool hasMore = offset + count < total;
  Json out = Json::object();
  out["query"] = metaUtf8(query);
  out["limit"] = limit;
  out["offset"] = offset;
  out["total"] = total;
  out["count"] = count;
  out["hasMore"] = hasMore;
  if (hasMore) out["nextOffset"] = offset + count;
  out["include_experimental"] = includeExperimental;
  out["tools"] = std::move(hits);
  if (hasMore)
    out["next"] = "More hits: mcp_search_tools with offset:" + std::to_string(offset + count) +
                  ". Then mcp_describe_tool / invoke wrappers for extended.";
  else if (count > 0)
    out["next"] = "mcp_describe_tool for schema; then mcp_invoke_readonly_tool or mcp_invoke_tool.";
  else
    out["next"] = "Try fewer/broader tokens, or include_experimental:true for spikes.";
  return out;
}

Json describeTool(const McpServer& server, const Json& args) {
  const QString name = argText(args, "name");
  if (name.isEmpty()) throw McpToolException(QStringLiteral("mcp_describe_tool: name is required"));
  const McpTool* t = server.findTool(name);
  if (!t)
    throw McpToolException(QStringLiteral("mcp_describe_tool: ") + name +
                           QStringLiteral(" (unknown or unavailable; use mcp_search_tools)"));
  const Json listed = t->toJson();
  Json out = Json::object();
  out["name"] = metaUtf8(t->name);
  out["title"] = metaUtf8(t->effectiveTitle());
  out["description"] = metaUtf8(t->description);
  out["searchBlurb"] = metaUtf8(t->effectiveSearchBlurb());
  out["tags"] = t->effectiveSearchTags();
  out["domain"] = metaUtf8(t->domain);
  out["hot"] = t->isHot();
  out["tier"] = tierOf(*t);
  out["readOnly"] = t->readOnlyHint;
  out["destructive"] = t->destructiveHint;
  if (t->experimental) out["experimental"] = true;
  out["inputSchema"] = listed["inputSchema"];
  out["annotations"] = listed["annotations"];
  out["invoke"] = t->isHot()           ? "Listed on tools/list — call directly."
                  : t->readOnlyHint ? "Extended read-only — mcp_invoke_readonly_tool."
                                    : "Extended mutating — mcp_invoke_tool with confirm_tool equal to name.";
  return out;
}

QCoro::Task<McpToolResult> invokeExtended(McpServer* server, Json args, bool mutating) {
  const QString label = mutating ? QStringLiteral("mcp_invoke_tool") : QStringLiteral("mcp_invoke_readonly_tool");
  const QString name = argText(args, "name");
  if (name.isEmpty()) throw McpToolException(label + QStringLiteral(": name is required"));
  if (name == QLatin1String("list_mcp_domains") || name.startsWith(QLatin1String("mcp_")))
    throw McpToolException(label + QStringLiteral(": cannot invoke meta tool \"") + name + QStringLiteral("\""));
  const McpTool* t = server->findTool(name);
  if (!t)
    throw McpToolException(label + QStringLiteral(": ") + name + QStringLiteral(" (unknown or unavailable; use mcp_search_tools)"));
  if (!mutating && !t->readOnlyHint)
    throw McpToolException(label + QStringLiteral(": \"") + name + QStringLiteral("\" is not read-only — use mcp_invoke_tool with confirm_tool:\"") +
                           name + QStringLiteral("\""));
  if (mutating && t->readOnlyHint)
    throw McpToolException(label + QStringLiteral(": \"") + name + QStringLiteral("\" is read-only — use mcp_invoke_readonly_tool"));
  if (mutating && argText(args, "confirm_tool") != name)
    throw McpToolException(label + QStringLiteral(": confirm_tool must exactly equal name (\"") + name +
                           QStringLiteral("\") so hosts can see which tool is being approved"));
  Json targetArgs = Json::object();
  if (const auto it = args.find("arguments"); it != args.end() && !it->is_null()) {
    if (!it->is_object()) throw McpToolException(label + QStringLiteral(": arguments must be an object"));
    targetArgs = *it;
  }
  Json wrapper = Json::object();
  wrapper["invoked_tool"] = metaUtf8(name);
  wrapper["domain"] = metaUtf8(t->domain);
  wrapper["readOnlyHint"] = t->readOnlyHint;
  wrapper["destructiveHint"] = t->destructiveHint;
  wrapper["hot"] = t->isHot();
  wrapper["tier"] = tierOf(*t);
  if (t->experimental) wrapper["experimental"] = true;
  McpToolResult result = co_await server->callToolForAnswer(name, std::move(targetArgs));
  std::shared_ptr<const std::string> wrapperJson;
  // The tool's own text is the result's encoding: the wrapper is written around it.
  if (result.hasStructured() && result.structuredJson)
    wrapperJson = std::make_shared<const std::string>(mcpEncodeWithEncodedMember(wrapper, "result", *result.structuredJson));
  if (wrapperJson && !result.structuredContent) {
    // Written as text only: neither map is made unless an in-process caller asks.
    auto held = std::make_shared<McpToolResult>();
    held->structuredBase = std::move(result.structuredBase);
    held->structuredMembers = std::move(result.structuredMembers);
    held->structuredBuilder = std::move(result.structuredBuilder);
    McpToolResult out(std::move(result.content), result.isError, nullptr);
    out.structuredJson = std::move(wrapperJson);
    out.structuredBuilder = [wrapper = std::move(wrapper), held] {
      held->materializeStructured();
      Json built = wrapper;
      built["result"] = *held->structuredContent;
      return built;
    };
    co_return out;
  }
  result.materializeStructured();
  if (result.structuredContent && !result.structuredContent->is_null()) {
    // A large answer is handed on, not copied, when nothing else holds it.
    if (result.structuredContent.use_count() == 1) wrapper["result"] = std::move(*result.structuredContent);
    else wrapper["result"] = *result.structuredContent;
  } else if (!result.isError && !result.content.empty()) {
    // A target that answers text only (an exported file, a report) would
    // leave clients that read structured content empty-handed.
    QStringList parts;
    for (const McpContentPart& p : result.content) parts << p.text();
    wrapper["result"] = metaUtf8(parts.join(QLatin1Char('\n')));
  }
  McpToolResult out(std::move(result.content), result.isError, std::make_shared<Json>(std::move(wrapper)));
  out.structuredJson = std::move(wrapperJson);
  co_return out;
}

McpTool metaTool(const Json& texts, const char* name) {
  for (const Json& t : texts.at("tools")) {
    if (t.at("name").get_ref<const std::string&>() != name) continue;
    McpTool tool;
    tool.name = QString::fromLatin1(name);
    tool.description = jsonString(t.at("description"));
    tool.title = jsonString(t.at("title"));
    tool.searchBlurb = jsonString(t.at("searchBlurb"));
    tool.readOnlyHint = t.at("readOnlyHint").get<bool>();
    tool.destructiveHint = t.at("destructiveHint").get<bool>();
    tool.inputSchema = std::make_shared<const Json>(t.at("inputSchema"));
    tool.domain = QStringLiteral("meta");
    return tool;
  }
  throw std::runtime_error(std::string("no texts for the meta tool ") + name);
}

}  // namespace

Json mcpDomainCatalog(const McpServer& server, const std::vector<McpDomainModule>& modules) {
  Json out = Json::array();
  for (const McpDomainModule& m : modules) {
    const auto all = belongingTo(server, m);
    std::vector<const McpTool*> hot;
    for (const McpTool* t : all)
      if (t->isHot()) hot.push_back(t);
    sortByName(hot);
    Json tools = Json::array();
    for (const McpTool* t : hot) {
      Json e = {{"name", metaUtf8(t->name)}, {"readOnly", t->readOnlyHint}, {"destructive", t->destructiveHint}};
      if (t->experimental) e["experimental"] = true;
      tools.push_back(std::move(e));
    }
    const qint64 extended = qint64(all.size()) - qint64(hot.size());
    Json entry = Json::object();
    entry["id"] = metaUtf8(m.id);
    entry["toolPrefix"] = metaUtf8(m.toolPrefix);
    entry["riskNotes"] = metaUtf8(m.riskNotes);
    entry["tools"] = std::move(tools);
    entry["extendedToolCount"] = extended;
    if (extended > 0) entry["extendedDiscovery"] = kDiscovery;
    out.push_back(std::move(entry));
  }
  std::vector<const McpTool*> meta;
  for (const McpTool* t : server.listedTools())
    if (t->domain == QLatin1String("meta")) meta.push_back(t);
  sortByName(meta);
  Json tools = Json::array();
  for (const McpTool* t : meta)
    tools.push_back({{"name", metaUtf8(t->name)}, {"readOnly", t->readOnlyHint}, {"destructive", t->destructiveHint}});
  Json entry = Json::object();
  entry["id"] = "meta";
  entry["toolPrefix"] = "";
  entry["riskNotes"] = mcpMetaToolTexts().at("metaRiskNotes");
  entry["tools"] = std::move(tools);
  entry["extendedToolCount"] = 0;
  out.push_back(std::move(entry));
  return out;
}

Json mcpDomainsOverview(const McpServer& server, const std::vector<McpDomainModule>& modules) {
  const qint64 listed = qint64(server.listedTools().size());
  Json out = Json::object();
  out["domains"] = mcpDomainCatalog(server, modules);
  out["hotToolCount"] = listed;
  out["extendedToolCount"] = qint64(server.tools().size()) - listed;
  out["discovery"] = kDiscovery;
  return out;
}

void registerMcpMetaTools(McpServer& server, std::vector<McpDomainModule> modules) {
  const Json& texts = mcpMetaToolTexts();
  McpServer* s = &server;
  auto mods = std::make_shared<const std::vector<McpDomainModule>>(std::move(modules));

  McpTool domains = metaTool(texts, "list_mcp_domains");
  domains.handler = [s, mods](Json) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(mcpDomainsOverview(*s, *mods)); };
  server.registerTool(std::move(domains));

  McpTool search = metaTool(texts, "mcp_search_tools");
  search.handler = [s](Json args) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(searchTools(*s, args)); };
  server.registerTool(std::move(search));

  McpTool describe = metaTool(texts, "mcp_describe_tool");
  describe.handler = [s](Json args) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(describeTool(*s, args)); };
  server.registerTool(std::move(describe));

  McpTool readOnly = metaTool(texts, "mcp_invoke_readonly_tool");
  readOnly.handler = [s](Json args) { return invokeExtended(s, std::move(args), false); };
  server.registerTool(std::move(readOnly));

  McpTool invoke = metaTool(texts, "mcp_invoke_tool");
  invoke.handler = [s](Json args) { return invokeExtended(s, std::move(args), true); };
  server.registerTool(std::move(invoke));
}

}  // namespace brelo

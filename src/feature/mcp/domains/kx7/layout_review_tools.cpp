// kx7_review_layout and kx7_verify_layout: read-only checks a client runs
// after editing a layout. Both run the design analyzer over the stored
// layout; verify adds document counts, the record's layout flag and the
// binding lint, and folds them into one verdict.
#include <memory>
#include <optional>
#include <stdexcept>

#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/component_fields.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/domains/kx7/layout_review_targets.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace layout_review_detail {

constexpr const char* kAsset = "source/json/mcp/kx7_tools_layout_review.json";

const std::string& reviewText(const char* key) {
  return _kx7ToolTexts(QLatin1String(kAsset)).at("texts").at(key).get_ref<const std::string&>();
}

// Absent gives none; any value but a text is refused naming it.
std::optional<QString> reviewOptionalText(const Json& args, const char* key) {
  const Json* v = _argValue(args, key);
  if (!v) return std::nullopt;
  if (!v->is_string())
    throw McpToolException(QLatin1String(key) + QStringLiteral(" must be a string (got: ") + _kindName(*v) +
                               QLatin1Char(')'),
                           QStringLiteral("bad_args"));
  return jsonString(*v);
}

// Codes as a set: text items trimmed, blanks dropped; none unless a list.
std::optional<BlunderCodes> reviewCodes(const Json& args) {
  const Json* v = _argValue(args, "codes");
  if (!v || !v->is_array()) return std::nullopt;
  BlunderCodes codes;
  for (const Json& item : *v) {
    if (!item.is_string()) continue;
    const QString code = jsonString(item).trimmed();
    if (!code.isEmpty()) codes.insert(code);
  }
  return codes;
}

struct ReviewTally {
  Json bySeverity = Json::object();
  Json byRule = Json::object();
  int overlap = 0;
  int interactiveCollision = 0;
  int passiveOverlap = 0;
  int brokenControl = 0;
  int textMayClip = 0;
  int integrityIssue = 0;
  int concern = 0;
};

bool isIntegrityRule(const QString& rule) {
  static const QSet<QString> rules{QStringLiteral("missingCommand"),
                                   QStringLiteral("missingMacro"),
                                   QStringLiteral("missingVariable"),
                                   QStringLiteral("missingPage"),
                                   QStringLiteral("buttonGroupStaleComponentIds"),
                                   QStringLiteral("buttonGroupMissingSharedCommand"),
                                   QStringLiteral("orphanGroupMembership")};
  return rules.contains(rule);
}

void bump(Json& counts, const std::string& key) {
  auto it = counts.find(key);
  if (it == counts.end()) counts[key] = 1;
  else *it = it->get<int>() + 1;
}

struct ReviewPass {
  QString deviceId;
  // Shared with the bridge's decoded copy: the review never edits it.
  std::shared_ptr<const Json> layoutMap;
  std::optional<QString> pageId;
  bool includeOverview = false;
  std::optional<BlunderCodes> codes;
  std::optional<kx7::DesignTarget> givenTarget;
  std::optional<QSet<QString>> libraryIds;
  QList<kx7::DesignReviewObservation> observations;
  Json target;  // the summary, or null
  ReviewTally tally;
};

Json observationsJsonOf(const QList<kx7::DesignReviewObservation>& observations) {
  Json list = Json::array();
  for (const kx7::DesignReviewObservation& o : observations) list.push_back(o.toJson());
  return list;
}

QCoro::Task<ReviewPass> runReviewPass(Kx7McpBridge& bridge, Json args, bool readCodes) {
  ReviewPass pass;
  pass.deviceId = _requireString(args, QStringLiteral("device_id"));
  pass.layoutMap = co_await bridge.getSharedLayoutMap(pass.deviceId);
  const Json& layout = *pass.layoutMap;
  pass.pageId = reviewOptionalText(args, "page_id");
  const std::optional<QString> targetId = reviewOptionalText(args, "target_id");
  pass.includeOverview = _argIsTrue(args, "include_overview");
  if (readCodes) pass.codes = reviewCodes(args);
  // The reported target reads the root canvas as numbers.
  _layoutCanvasForTarget(layout);

  if (targetId) {
    const kx7::DesignTarget* found = kx7::designTargetById(*targetId);
    if (!found) throw McpToolException(QStringLiteral("Unknown design target: ") + *targetId);
    pass.givenTarget = *found;
  }

  // The device library only widens what counts as a known command.
  std::optional<QStringList> library;
  try {
    library = co_await bridge.deviceLibraryCommandIds(pass.deviceId);
  } catch (...) {
    library.reset();
  }
  if (library && !library->isEmpty()) pass.libraryIds = QSet<QString>(library->begin(), library->end());

  kx7::DesignReviewOptions options;
  options.target = pass.givenTarget;
  options.knownCommandIds = pass.libraryIds;
  pass.observations = kx7::LayoutDesignAnalyzer::analyze(layout, pass.pageId, options);

  if (pass.givenTarget) {
    pass.target = _designTargetSummary(*pass.givenTarget, QStringLiteral("parameter"));
  } else if (const kx7::DesignTarget* meta = _getMetadataTarget(layout)) {
    pass.target = _designTargetSummary(*meta, QStringLiteral("metadata"));
  } else if (const kx7::DesignTarget* inferred = _inferDesignTarget(layout)) {
    pass.target = _designTargetSummary(*inferred, QStringLiteral("inferred"));
  } else {
    pass.target = nullptr;
  }

  ReviewTally& t = pass.tally;
  for (const kx7::DesignReviewObservation& o : pass.observations) {
    const QString& rule = o.rule();
    bump(t.bySeverity, kx7::designReviewSeverityName(o.severity()).toStdString());
    bump(t.byRule, rule.toStdString());
    if (rule == QLatin1String("interactiveCollision")) {
      ++t.interactiveCollision;
      ++t.overlap;
    } else if (rule == QLatin1String("componentOverlap")) {
      ++t.passiveOverlap;
      ++t.overlap;
    } else if (rule == QLatin1String("brokenControl")) {
      ++t.brokenControl;
    } else if (rule == QLatin1String("textMayClip")) {
      ++t.textMayClip;
    }
    if (isIntegrityRule(rule)) ++t.integrityIssue;
    if (o.severity() == kx7::DesignReviewSeverity::concern) ++t.concern;
  }
  co_return pass;
}

// The answer moves into the result: a review of a large layout answers
// thousands of observations.
McpToolResult reviewResult(Json answer) { return McpToolResult::json(std::move(answer)); }

Json overviewOf(Kx7McpBridge& bridge, ReviewPass& pass) {
  const LiveVariableValue live = [&bridge](const QString& id) { return bridge.liveVariableValue(id); };
  // The overview's lookups take a working copy.
  Json layout = *pass.layoutMap;
  return _layoutOverviewBundle(layout, live, pass.pageId);
}

QCoro::Task<McpToolResult> reviewLayout(Kx7McpBridge& bridge, Json args) {
  ReviewPass pass = co_await runReviewPass(bridge, std::move(args), false);
  const ReviewTally& t = pass.tally;

  Json summary = Json::object();
  summary["bySeverity"] = t.bySeverity;
  summary["byRule"] = t.byRule;
  summary["overlapCount"] = t.overlap;
  summary["interactiveCollisionCount"] = t.interactiveCollision;
  summary["passiveOverlapCount"] = t.passiveOverlap;
  summary["brokenControlCount"] = t.brokenControl;
  summary["textMayClipCount"] = t.textMayClip;
  summary["integrityIssueCount"] = t.integrityIssue;
  summary["concernCount"] = t.concern;
  // Passive stacking is reported but does not count as an overlap to gate on.
  summary["hasOverlaps"] = t.interactiveCollision > 0;
  summary["hasInteractiveCollisions"] = t.interactiveCollision > 0;
  summary["hasPassiveOverlaps"] = t.passiveOverlap > 0;
  summary["hasBrokenControls"] = t.brokenControl > 0;
  summary["hasTextMayClip"] = t.textMayClip > 0;
  summary["hasIntegrityIssues"] = t.integrityIssue > 0;
  summary["checkFirst"] = reviewText("reviewCheckFirst");
  summary["commandIdSource"] = pass.libraryIds ? "layout_plus_device_library" : "layout_only";
  summary["deviceLibraryCommandCount"] = pass.libraryIds ? pass.libraryIds->size() : 0;

  // The answer is written as text straight from the findings (a large
  // layout has thousands); its map is made only for an in-process caller.
  Json head = Json::object();
  head["device_id"] = pass.deviceId.toStdString();
  head["target"] = pass.target;
  head["observationCount"] = pass.observations.size();
  head["summary"] = std::move(summary);
  std::optional<Json> overview;
  if (pass.includeOverview) overview = overviewOf(bridge, pass);

  std::string text = jsonEncodeUtf8(head);
  text.pop_back();  // the closing brace: the observations follow
  text.reserve(text.size() + 512 * size_t(pass.observations.size()) + 64);
  text += ",\"observations\":[";
  for (qsizetype i = 0; i < pass.observations.size(); ++i) {
    if (i > 0) text += ',';
    pass.observations[i].appendJson(text);
  }
  text += ']';
  if (overview) {
    text += ",\"overview\":";
    text += jsonEncodeUtf8(*overview);
  }
  text += '}';
  co_return McpToolResult::encodedObject(
      std::move(text), [head = std::move(head), observations = pass.observations, overview = std::move(overview)] {
        Json answer = head;
        answer["observations"] = observationsJsonOf(observations);
        if (overview) answer["overview"] = *overview;
        return answer;
      });
}

struct DocumentCounts {
  qsizetype pages = 0;
  qsizetype components = 0;
  qsizetype emptyPages = 0;
};

DocumentCounts countDocument(const Json& layout) {
  DocumentCounts counts;
  auto pages = layout.find("pages");
  if (pages == layout.end() || !pages->is_array()) return counts;
  counts.pages = qsizetype(pages->size());
  for (const Json& page : *pages) {
    if (!page.is_object()) continue;
    auto list = page.find("components");
    const qsizetype n = list != page.end() && list->is_array() ? qsizetype(list->size()) : 0;
    counts.components += n;
    if (n == 0) ++counts.emptyPages;
  }
  return counts;
}

Json rootValue(const Json& layout, const char* key) {
  auto it = layout.find(key);
  return it == layout.end() ? Json() : *it;
}

QCoro::Task<McpToolResult> verifyLayout(Kx7McpBridge& bridge, Json args) {
  const bool pageGiven = _argValue(args, "page_id") != nullptr;
  ReviewPass pass = co_await runReviewPass(bridge, std::move(args), true);
  const ReviewTally& t = pass.tally;

  const Json& layout = *pass.layoutMap;
  const DocumentCounts doc = countDocument(layout);
  const Json row = co_await bridge.getDevice(pass.deviceId);
  bool hasLayout = false;
  if (row.is_object()) {
    auto flag = row.find("hasLayout");
    hasLayout = flag != row.end() && flag->is_boolean() && flag->get<bool>();
  }
  const bool bootstrap = !hasLayout && doc.pages == 0;

  const BlunderPack pack = _collectBlunders(layout, pass.pageId);
  const Json attachment = _blundersAttachment(pack, pass.deviceId, pass.pageId);
  const bool hasBindingBlunders = pack.hasBlocking();
  std::optional<Json> expanded;
  if (pass.codes && !pass.codes->empty()) {
    const BlunderPack only = _collectBlunders(layout, pass.pageId, *pass.codes);
    expanded = only.isEmpty() ? Json::array() : _detailedBlunderEntries(only.hits);
  }
  const bool ok = t.concern == 0 && t.integrityIssue == 0 && !hasBindingBlunders;

  Json counts = Json::object();
  counts["pages"] = doc.pages;
  counts["components"] = doc.components;
  counts["emptyPages"] = doc.emptyPages;
  counts["commands"] = _listLength(rootValue(layout, "commands"));
  counts["variables"] = _listLength(rootValue(layout, "variables"));
  counts["groups"] = _listLength(rootValue(layout, "buttonGroups"));
  counts["macros"] = _listLength(rootValue(layout, "macros"));

  Json summary = Json::object();
  summary["bySeverity"] = t.bySeverity;
  summary["byRule"] = t.byRule;
  summary["concernCount"] = t.concern;
  summary["integrityIssueCount"] = t.integrityIssue;
  summary["hasIntegrityIssues"] = t.integrityIssue > 0;
  summary["overlapCount"] = t.overlap;
  summary["interactiveCollisionCount"] = t.interactiveCollision;
  summary["passiveOverlapCount"] = t.passiveOverlap;
  summary["hasOverlaps"] = t.interactiveCollision > 0;
  summary["hasInteractiveCollisions"] = t.interactiveCollision > 0;
  summary["hasPassiveOverlaps"] = t.passiveOverlap > 0;
  summary["hasBindingBlunders"] = hasBindingBlunders;
  summary["checkFirst"] = reviewText("verifyCheckFirst");

  Json answer = Json::object();
  answer["device_id"] = pass.deviceId.toStdString();
  if (pageGiven && pass.pageId) answer["page_id"] = pass.pageId->toStdString();
  answer["ok"] = ok;
  answer["hasLayout"] = hasLayout;
  answer["bootstrap"] = bootstrap;
  answer["counts"] = std::move(counts);
  answer["target"] = pass.target;
  answer["observationCount"] = pass.observations.size();
  answer["summary"] = std::move(summary);
  answer["observations"] = observationsJsonOf(pass.observations);
  if (attachment.is_object())
    for (auto it = attachment.begin(); it != attachment.end(); ++it) answer[it.key()] = it.value();
  if (expanded) answer["blundersExpanded"] = std::move(*expanded);
  if (pass.includeOverview) answer["overview"] = overviewOf(bridge, pass);
  answer["next"] = ok ? reviewText("nextOk") : hasBindingBlunders ? reviewText("nextBlunders") : reviewText("nextConcerns");
  co_return reviewResult(std::move(answer));
}

}  // namespace layout_review_detail

void _registerLayoutReviewTools(McpServer& server, Kx7McpBridge& bridge) {
  using namespace layout_review_detail;
  const QString asset = QLatin1String(kAsset);
  Kx7McpBridge* b = &bridge;
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_review_layout"),
                                     [b](Json args) { return reviewLayout(*b, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_verify_layout"),
                                     [b](Json args) { return verifyLayout(*b, std::move(args)); }));
}

}  // namespace brelo::mcp

// kx7_apply_review_fixes: the design review's findings turned into edits.
// One review runs before any fix, each selected finding with a safe fix
// becomes a plan, and the plans run in order on one working copy that is
// saved once. It previews unless told otherwise.
#include <stdexcept>

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/layout_edit_ops.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace layout_fix_detail {

constexpr const char* kFixToolsAsset = "source/json/mcp/kx7_tools_layout_fix.json";
constexpr int kSkippedListed = 40;
constexpr const char* kFixPreviewNext = "Re-run with dry_run:false to persist these fixes, then kx7_review_layout.";
constexpr const char* kFixAppliedNext = "Call kx7_review_layout to confirm remaining observations.";
constexpr const char* kDefaultFixRules[] = {"brokenControl",
                                            "missingCommand",
                                            "missingMacro",
                                            "missingVariable",
                                            "orphanGroupMembership",
                                            "buttonGroupStaleComponentIds",
                                            "buttonGroupMissingSharedCommand"};
constexpr const char* kGeometryFixRules[] = {"textMayClip", "interactiveCollision", "componentOverlap",
                                             "canvasOverflow"};

std::string utf8(const QString& text) { return text.toStdString(); }

QSet<QString> selectedRules(const Json& args, bool includeGeometry) {
  QSet<QString> rules;
  const Json* given = _argValue(args, "rules");
  if (given && given->is_array() && !given->empty()) {
    for (const QString& rule : _parseStringListLoose(*given)) rules.insert(rule);
  } else {
    for (const char* rule : kDefaultFixRules) rules.insert(QString::fromLatin1(rule));
  }
  if (includeGeometry)
    for (const char* rule : kGeometryFixRules) rules.insert(QString::fromLatin1(rule));
  return rules;
}

Json skippedEntry(const kx7::DesignReviewObservation& observation, const char* reason) {
  Json entry = Json::object();
  entry["rule"] = utf8(observation.rule());
  entry["componentId"] = observation.componentId() ? Json(utf8(*observation.componentId())) : Json(nullptr);
  entry["reason"] = reason;
  return entry;
}

// The device's built-in command ids count as known commands; a device
// without a library, or a lookup that fails, reviews against the layout alone.
QCoro::Task<std::optional<QSet<QString>>> deviceLibraryIds(Kx7McpBridge& bridge, QString deviceId) {
  QStringList ids;
  try {
    ids = co_await bridge.deviceLibraryCommandIds(deviceId);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
  if (ids.isEmpty()) co_return std::nullopt;
  co_return QSet<QString>(ids.begin(), ids.end());
}

QCoro::Task<McpToolResult> applyReviewFixes(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json* pageValue = _argValue(args, "page_id");
  if (pageValue && !pageValue->is_null() && !pageValue->is_string())
    throw McpToolException(QStringLiteral("page_id must be a string (got: ") + _kindName(*pageValue) + QLatin1Char(')'),
                           QStringLiteral("bad_args"));
  const std::optional<QString> pageId =
      pageValue && pageValue->is_string() ? std::optional<QString>(jsonString(*pageValue)) : std::nullopt;
  const Json* dryRunValue = _argValue(args, "dry_run");
  const bool dryRun = !(dryRunValue && dryRunValue->is_boolean() && !dryRunValue->get<bool>());
  const Json* geometryValue = _argValue(args, "include_geometry");
  const bool includeGeometry = geometryValue && geometryValue->is_boolean() && geometryValue->get<bool>();
  const QSet<QString> rules = selectedRules(args, includeGeometry);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  kx7::DesignReviewOptions options;
  options.knownCommandIds = co_await deviceLibraryIds(bridge, deviceId);
  // Reviewed once: the fixes act on these findings, never on a second review.
  const QList<kx7::DesignReviewObservation> observations = kx7::LayoutDesignAnalyzer::analyze(layout, pageId, options);

  Json planned = Json::array();
  Json applied = Json::array();
  Json skipped = Json::array();
  int skippedCount = 0;
  for (const kx7::DesignReviewObservation& observation : observations) {
    std::optional<Json> entry;
    if (!rules.contains(observation.rule())) {
      entry = skippedEntry(observation, "rule_not_selected");
    } else if (std::optional<Json> plan = _planReviewFix(observation)) {
      planned.push_back(*plan);
      if (!dryRun) {
        _executeReviewFix(layout, *plan);
        applied.push_back(std::move(*plan));
      }
      continue;
    } else {
      entry = skippedEntry(observation, "no_auto_fix");
      (*entry)["message"] = utf8(observation.message());
    }
    ++skippedCount;
    if (skipped.size() < std::size_t(kSkippedListed)) skipped.push_back(std::move(*entry));
  }

  const bool save = !dryRun && !applied.empty();
  LayoutCommitResult commit;
  if (save) commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  else _refuseGeometryOutOfBounds(layout);  // a preview is refused as the save would be

  Json answer = Json::object();
  answer["device_id"] = utf8(deviceId);
  answer["dry_run"] = dryRun;
  answer["saved"] = save;
  if (!commit.saveWarning.isEmpty()) answer["saveWarning"] = utf8(commit.saveWarning);
  answer["plannedCount"] = planned.size();
  answer["appliedCount"] = applied.size();
  answer["skippedCount"] = skippedCount;
  answer["planned"] = std::move(planned);
  if (!dryRun) answer["applied"] = std::move(applied);
  answer["skipped"] = std::move(skipped);
  answer["next"] = dryRun ? kFixPreviewNext : kFixAppliedNext;
  co_return _mutationJson(layout, answer);
}

}  // namespace layout_fix_detail

void _registerLayoutFixTools(McpServer& server, Kx7McpBridge& bridge) {
  server.registerTool(
      _kx7ToolRecord(QString::fromLatin1(layout_fix_detail::kFixToolsAsset), QStringLiteral("kx7_apply_review_fixes"),
                     [&bridge](Json args) { return layout_fix_detail::applyReviewFixes(bridge, std::move(args)); }));
}

}  // namespace brelo::mcp

#include "feature/mcp/domains/kx7/tool_families.h"

#include <exception>

#include "common/json.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/collection_layout_checks.h"
#include "feature/mcp/domains/kx7/collection_save_diff.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace collection_save_detail {

constexpr const char* kSaveAsset = "source/json/mcp/kx7_tools_layout_save.json";

QString saveText(const char* key) {
  return jsonString(_kx7ToolTexts(QLatin1String(kSaveAsset)).at("texts").at(key));
}

qint64 saveListLength(const Json& layout, const char* key) {
  const auto it = layout.find(key);
  return it != layout.end() && it->is_array() ? qint64(it->size()) : 0;
}

Json brokenControlsBlock(const Json& existing, const Json& wouldBreak) {
  Json block = Json::object();
  block["existingPlaceholderCount"] = existing.size();
  block["wouldBecomeBrokenCount"] = wouldBreak.size();
  block["existingPlaceholders"] = existing;
  block["wouldBecomeBroken"] = wouldBreak;
  if (!wouldBreak.empty())
    block["hint"] = saveText("hintWouldBecomeBroken");
  else if (!existing.empty())
    block["hint"] = saveText("hintExistingPlaceholders");
  block["recommendReview"] = !existing.empty() || !wouldBreak.empty();
  return block;
}

Json droppedKitCommandsBlock(const Json& dropped) {
  Json block = Json::object();
  block["count"] = dropped.size();
  block["commands"] = dropped;
  if (!dropped.empty()) block["hint"] = saveText("hintDroppedKitCommands");
  return block;
}

void putLayoutCounts(Json& body, const Json& layout) {
  body["pages"] = saveListLength(layout, "pages");
  body["commands"] = saveListLength(layout, "commands");
  body["macros"] = saveListLength(layout, "macros");
  body["variables"] = saveListLength(layout, "variables");
}

QCoro::Task<McpToolResult> saveLayout(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const auto layoutIt = args.find("layout");
  if (layoutIt == args.end() || !layoutIt->is_object())
    throw McpToolException(QStringLiteral("save_layout: \"layout\" must be an object"));
  if (_jsonNestedDeeperThan(*layoutIt, kSaveLayoutMaxDepth))
    throw McpToolException(QStringLiteral("save_layout: \"layout\" nests deeper than ") +
                               QString::number(kSaveLayoutMaxDepth) + QStringLiteral(" levels"),
                           QStringLiteral("layout_too_deep"));
  Json incoming = *layoutIt;
  const bool dryRun = _argFlag(args, "dry_run", QStringLiteral("kx7_save_layout"));
  const bool allowBroken = _argIsTrue(args, "allow_broken_controls");
  const bool allowDropKit = _argIsTrue(args, "allow_drop_kit_commands");

  _normalizeMetadataDesignTarget(incoming);
  if (const auto ref = _unknownCommandFolderRef(incoming))
    throw McpToolException(saveText("unknownFolder").arg(ref->first, ref->second));
  // Shape faults first, so the bake only ever sees text page ids and lists
  // of mapping objects; the bake changes nothing these checks read.
  const QStringList issues = _layoutStructuralIssues(incoming);
  if (!issues.isEmpty()) throw McpToolException(_structuralRefusalMessage(issues));
  // Every canvas side given is a number from 1 up, in a preview as in the
  // save: a text the store refuses or a side below 1 never gets through.
  _refuseIncomingCanvas(incoming, QStringLiteral("kx7_save_layout"));
  const Json baked = _bakeMissingGroupIndexValues(incoming);

  const Json reports = co_await _scanBrokenControls(incoming, bridge);
  Json existing = Json::array();
  Json wouldBreak = Json::array();
  for (const Json& report : reports)
    (report.value("kind", std::string()) == kBrokenExistingPlaceholder ? existing : wouldBreak).push_back(report);

  // A device without a readable layout has nothing to compare with (and
  // nothing for the commit to guard).
  std::optional<Json> current;
  try {
    Json read = co_await _decodeLayout(bridge, deviceId);
    current = std::move(read);
  } catch (const std::exception&) {
    current.reset();
  }

  Json diff;
  Json dropped = Json::array();
  if (current) {
    diff = _layoutSaveDiff(*current, incoming);
    dropped = _droppedKitCommands(*current, incoming);
  } else {
    diff = Json{{"note", saveText("noCurrentLayoutNote").toStdString()}};
  }

  const Json brokenBlock = brokenControlsBlock(existing, wouldBreak);
  const Json droppedBlock = droppedKitCommandsBlock(dropped);
  const bool kitRefusal = !dropped.empty() && !allowDropKit;
  const bool brokenRefusal = !wouldBreak.empty() && !allowBroken;

  if (dryRun) {
    _refuseGeometryOutOfBounds(incoming);  // a preview is refused as the save would be
    // The save hands the layout to the app's readers; what neither reads is
    // refused there, so the preview refuses it with the same words.
    if (const std::optional<QString> unreadable = kx7::readIncomingLayout(incoming).unreadable)
      throw McpToolException(QLatin1String(kKx7LayoutNotDeserialized) + *unreadable);
    Json body = Json::object();
    body["device_id"] = deviceId;
    body["dry_run"] = true;
    body["saved"] = false;
    putLayoutCounts(body, incoming);
    body["groups"] = saveListLength(incoming, "buttonGroups");
    body["brokenControls"] = brokenBlock;
    body["droppedKitCommands"] = droppedBlock;
    body["wouldReject"] = kitRefusal || brokenRefusal;
    body["diff"] = diff;
    if (!baked.empty()) body["bakedGroupIndexValues"] = baked;
    co_return McpToolResult::json(_attachBlunders(body, incoming, deviceId));
  }

  if (kitRefusal || brokenRefusal) {
    Json body = Json::object();
    body["device_id"] = deviceId;
    body["saved"] = false;
    body["rejected"] = true;
    if (kitRefusal) {
      body["reason"] = saveText("reasonKitRefusal").arg(dropped.size());
      body["droppedKitCommands"] = droppedBlock;
      body["brokenControls"] = brokenBlock;
    } else {
      body["reason"] = saveText("reasonBrokenRefusal").arg(wouldBreak.size());
      body["brokenControls"] = brokenBlock;
      body["droppedKitCommands"] = droppedBlock;
    }
    body["diff"] = diff;
    co_return McpToolResult::json(body, true);
  }

  _refuseBlockingBlunders(incoming, deviceId, false, {QString::fromLatin1(kBlunderTcpMissingPort)});

  const Json expectedEpoch = current ? current->value("lastModifiedEpochMs", Json()) : Json();
  LayoutCommitResult commit;
  try {
    commit = co_await _commitLayoutMutation(bridge, deviceId, incoming, args, current.has_value(), expectedEpoch);
  } catch (const McpToolException&) {
    throw;
  } catch (const std::exception& e) {
    throw McpToolException(saveText("appRejected").arg(QString::fromUtf8(e.what())));
  }

  Json body = Json::object();
  body["device_id"] = deviceId;
  body["saved"] = true;
  body["dry_run"] = false;
  if (!commit.saveWarning.isEmpty()) body["saveWarning"] = commit.saveWarning;
  if (!reports.empty()) body["brokenControls"] = brokenBlock;
  if (!dropped.empty()) body["droppedKitCommands"] = droppedBlock;
  putLayoutCounts(body, incoming);
  body["diff"] = diff;
  if (!baked.empty()) body["bakedGroupIndexValues"] = baked;
  co_return _mutationJson(incoming, _attachBlunders(body, incoming, deviceId));
}

}  // namespace collection_save_detail

void _registerLayoutSaveTools(McpServer& server, Kx7McpBridge& bridge) {
  server.registerTool(_kx7ToolRecord(QLatin1String(collection_save_detail::kSaveAsset), QStringLiteral("kx7_save_layout"),
                                     [&bridge](Json args) { return collection_save_detail::saveLayout(bridge, std::move(args)); }));
}

void _registerCollectionTools(McpServer& server, Kx7McpBridge& bridge) {
  _registerLayoutSaveTools(server, bridge);
  _registerLayoutPageTools(server, bridge);
  _registerVariableTools(server, bridge);
  _registerMacroFolderTools(server, bridge);
}

}  // namespace brelo::mcp

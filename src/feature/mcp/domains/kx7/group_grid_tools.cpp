// kx7_create_component_grid and kx7_seed_dropdown_selection: thin tools
// around the base's grid builder and dropdown seeding. The builder and the
// seeding check everything on the decoded copy; these handlers add the lint
// gate, the one write and the answers.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/component_grid.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace group_grid_detail {

const QString kGridToolsAsset = QStringLiteral("source/json/mcp/kx7_tools_grid.json");
const QString kSeedLabel = QStringLiteral("seed_dropdown_selection");

QString gridText(const char* key) {
  return jsonString(_kx7ToolTexts(kGridToolsAsset).at("texts").at(key));
}

// The ids of the grid's members, in member order.
QStringList gridMemberIds(const Json& grid) {
  QStringList ids;
  const Json* members = _argValue(grid, "members");
  if (!members || !members->is_array()) return ids;
  for (const Json& m : *members) {
    if (!m.is_object()) continue;
    Json id = m.value("componentId", Json());
    if (id.is_null()) id = m.value("id", Json());
    if (id.is_null()) continue;
    const QString text = id.is_string() ? jsonString(id) : _valueText(id);
    if (!text.isEmpty()) ids << text;
  }
  return ids;
}

Json gridJsonTexts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

QCoro::Task<McpToolResult> createComponentGrid(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = _argIsTrue(args, "dry_run");
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  // Read before anything is stored, so a bad format cannot fail a call
  // whose grid was already written.
  const bool detailed = _responseFormatDetailed(args);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json* page = _findPage(layout, pageId);
  if (!page)
    throw McpToolException(QStringLiteral("Unknown page \"%1\" on device %2").arg(pageId, deviceId));
  const Json grid = _createComponentGridOnLayout(args, layout, *page, pageId);

  _refuseBlockingBlunders(layout, deviceId, dryRun, {}, pageId);
  LayoutCommitResult commit;
  // A preview is refused as the save would be.
  if (dryRun) _refuseGeometryOutOfBounds(layout);
  else commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  const QStringList componentIds = gridMemberIds(grid);
  const Json* shared = _argValue(args, "shared_command_id");
  const bool noSharedCommand = !shared || shared->is_null() || (shared->is_string() && jsonString(*shared).trimmed().isEmpty());
  std::optional<QString> warning;
  if (noSharedCommand && componentIds.size() >= 2) warning = gridText("noSharedCommandWarning");

  const BlunderPack findings = _collectBlunders(layout, pageId);
  QString next;
  if (dryRun && findings.hasBlocking()) next = gridText("nextDryRunBlocking");
  else if (dryRun) next = gridText("nextDryRun");
  else if (!warning) next = gridText("nextSaved");
  else next = *warning;

  Json howTo = Json::array();
  if (warning) howTo.push_back(warning->toStdString());
  for (const Json& hint : _kx7ToolTexts(kGridToolsAsset).at("texts").at("howToCustomize")) howTo.push_back(hint);
  if (!detailed) howTo.push_back(gridText("howToCustomizeConcise").toStdString());

  auto head = [&]() {
    Json body = Json::object();
    body["device_id"] = deviceId.toStdString();
    body["page_id"] = pageId.toStdString();
    body["dry_run"] = dryRun;
    body["saved"] = !dryRun;
    if (!commit.saveWarning.isEmpty()) body["saveWarning"] = commit.saveWarning.toStdString();
    return body;
  };
  auto tail = [&](Json& body) {
    body["componentIds"] = gridJsonTexts(componentIds);
    body["componentCount"] = componentIds.size();
    if (!componentIds.isEmpty()) body["first_component_id"] = componentIds.first().toStdString();
  };
  auto close = [&](Json& body) {
    if (warning) body["warning"] = warning->toStdString();
    body["next"] = next.toStdString();
    body["how_to_customize"] = howTo;
  };

  Json full = head();
  for (auto it = grid.begin(); it != grid.end(); ++it) full[it.key()] = it.value();
  tail(full);
  close(full);
  full = _attachBlunders(full, layout, deviceId, pageId);

  std::optional<Json> concise;
  if (!detailed) {
    Json body = head();
    for (const char* key : {"group_id", "insertedCount", "rows", "columns", "cellType", "cellWidth", "cellHeight",
                            "cellSizeAuto", "bounds"})
      body[key] = grid.value(key, Json());
    tail(body);
    if (grid.contains("ignoredKeys")) body["ignoredKeys"] = grid.at("ignoredKeys");
    close(body);
    concise = _attachBlunders(body, layout, deviceId, pageId);
  }
  co_return _mutationJson(layout, full, args, concise);
}

// A list of texts under the key, or none when absent or null.
std::optional<QStringList> seedIdList(const Json& args, const char* key) {
  const Json* v = _argValue(args, key);
  if (!v || v->is_null()) return std::nullopt;
  bool ok = v->is_array();
  QStringList out;
  if (ok)
    for (const Json& e : *v) {
      if (!e.is_string()) {
        ok = false;
        break;
      }
      out << jsonString(e);
    }
  if (!ok) throw McpToolException(kSeedLabel + QStringLiteral(": %1 must be a string array").arg(QLatin1String(key)));
  return out;
}

QCoro::Task<McpToolResult> seedDropdownSelection(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  std::optional<QString> groupId;
  if (const Json* g = _argValue(args, "group_id"); g && !g->is_null()) {
    if (!g->is_string()) throw McpToolException(kSeedLabel + QStringLiteral(": group_id must be a string"));
    groupId = jsonString(*g);
  }
  SeedDropdownSelection named;
  named.componentIds = seedIdList(args, "component_ids").value_or(QStringList());
  named.variableIds = seedIdList(args, "variable_ids").value_or(QStringList());
  const std::optional<qint64> optionIndex =
      _parseOptionIndexArg(args, "option_index", kSeedLabel);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  if (const Json* o = _argValue(args, "option")) named.option = _optionalOptionArg(*o, QStringLiteral("option"), kSeedLabel);
  const Json seeded = _seedDropdownSelectionOnLayout(layout, groupId, optionIndex, kSeedLabel, named);

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  Json body = Json::object();
  body["device_id"] = deviceId.toStdString();
  if (!commit.saveWarning.isEmpty()) body["saveWarning"] = commit.saveWarning.toStdString();
  body["seededCount"] = seeded.is_array() ? seeded.size() : 0;
  body["seeded"] = seeded;
  co_return _mutationJson(layout, body);
}

}  // namespace group_grid_detail

void _registerGridTools(McpServer& server, Kx7McpBridge& bridge) {
  Kx7McpBridge* held = &bridge;
  server.registerTool(_kx7ToolRecord(group_grid_detail::kGridToolsAsset, QStringLiteral("kx7_create_component_grid"),
                                     [held](Json args) -> QCoro::Task<McpToolResult> {
                                       co_return co_await group_grid_detail::createComponentGrid(*held, std::move(args));
                                     }));
  server.registerTool(_kx7ToolRecord(group_grid_detail::kGridToolsAsset, QStringLiteral("kx7_seed_dropdown_selection"),
                                     [held](Json args) -> QCoro::Task<McpToolResult> {
                                       co_return co_await group_grid_detail::seedDropdownSelection(*held, std::move(args));
                                     }));
}

}  // namespace brelo::mcp

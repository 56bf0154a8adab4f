// kx7_compose_matrix_page: a whole source-select page for an HDMI matrix in
// one call (heading, one shared TCP command, a labelled dropdown grid bound
// to it, seeded selections), gated by the binding lint and written once.
#include <optional>
#include <stdexcept>

#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/component_grid.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/compose_tools_style.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace compose_tools_detail {

const QString kComposeAsset = QStringLiteral("source/json/mcp/kx7_tools_compose.json");
const QString kComposeLabel = QStringLiteral("compose_matrix_page");

QString composeText(const char* key) {
  return jsonString(_kx7ToolTexts(kComposeAsset).at("texts").at(key));
}

[[noreturn]] void composeFail(const QString& message) { throw McpToolException(kComposeLabel + QStringLiteral(": ") + message); }

// A text argument, trimmed; none when absent or null. Other kinds fail.
std::optional<QString> composeTextArg(const Json& args, const char* key) {
  const Json* v = _argValue(args, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) composeFail(QStringLiteral("%1 must be a string (got: %2)").arg(QLatin1String(key), _kindName(*v)));
  return jsonString(*v).trimmed();
}

// A side of the grid: 2 when the key is absent; a given value, null
// included, must be a positive whole number. The refusal names the key alone,
// as the grid builder's does.
qint64 composeGridSide(const Json& args, const char* key) {
  const Json* v = _argValue(args, key);
  if (!v) return 2;
  if (const std::optional<qint64> n = mcpWholeNumber(*v); n && *n >= 1) return *n;
  throw McpToolException(QLatin1String(key) + QStringLiteral(" must be a positive integer (got: ") + _valueText(*v) +
                         QLatin1Char(')'));
}

QString composeTextOr(const Json& args, const char* key, const QString& fallback) {
  const std::optional<QString> v = composeTextArg(args, key);
  return v && !v->isEmpty() ? *v : fallback;
}

Json composeJsonTexts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// The layout's canvas side when it has one; a value of another kind is a
// layout the composer cannot place a page on.
double composeLayoutSide(const Json& layout, const char* key, double fallback) {
  const Json* v = _argValue(layout, key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_number()) composeFail(QStringLiteral("layout %1 must be a number (got: %2)").arg(QLatin1String(key), _kindName(*v)));
  const double d = v->get<double>();
  return d > 0 ? d : fallback;
}

bool composeIsBlankPageOne(const Json& page) {
  if (page.value("name", Json()) != Json("Page 1")) return false;
  const Json* components = _argValue(page, "components");
  return !components || components->is_null() || (components->is_array() && components->empty());
}

QString composeDeviceHost(const Json& row) {
  if (!row.is_object()) return QString();
  for (const char* key : {"host", "ip", "ipaddr"}) {
    const Json* v = _argValue(row, key);
    if (v && v->is_string() && !v->get_ref<const std::string&>().empty()) return jsonString(*v);
  }
  return QString();
}

QCoro::Task<McpToolResult> composeMatrixPage(Kx7McpBridge& bridge, Json args) {
  // 1-2: device, dry run, layout. The answer format is checked up front so a
  // bad value cannot fail a call whose page was already written.
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = _argValue(args, "dry_run") && *_argValue(args, "dry_run") == Json(true);
  _responseFormatDetailed(args);
  Json layout = co_await _decodeLayout(bridge, deviceId);

  // 3: style
  QString style = QStringLiteral("polished");
  if (const Json* s = _argValue(args, "style"); s && !s->is_null()) {
    style = s->is_string() ? jsonString(*s).trimmed().toLower() : QString();
    if (style != QLatin1String("polished") && style != QLatin1String("minimal"))
      composeFail(QStringLiteral("style must be polished or minimal (got: %1)").arg(_valueText(*s)));
  }
  const bool polished = style == QLatin1String("polished");

  // 4-7: shape, options, labels, cell type
  const QString argsTool = QStringLiteral("kx7_compose_matrix_page");
  const qint64 rows = composeGridSide(args, "rows");
  const qint64 columns = composeGridSide(args, "columns");
  const QStringList options =
      _parseStringListArg(_argValue(args, "options"),
                          {QStringLiteral("hdmi1"), QStringLiteral("hdmi2"), QStringLiteral("hdmi3"), QStringLiteral("hdmi4")},
                          QStringLiteral("options"));
  QStringList labels;
  if (const Json* l = _argValue(args, "options_display_labels"); l && !l->is_null()) {
    labels = _parseStringListArg(l, {}, QStringLiteral("options_display_labels"));
  } else {
    for (qsizetype i = 0; i < options.size(); ++i) labels << QStringLiteral("HDMI %1").arg(i + 1);
  }
  if (labels.size() != options.size())
    composeFail(QStringLiteral("options_display_labels length (%1) must match options (%2)").arg(labels.size()).arg(options.size()));
  QString cellType = QStringLiteral("dropdownWithLabel");
  if (const Json* t = _argValue(args, "cell_type"); t && !t->is_null()) {
    const QString given = t->is_string() ? jsonString(*t).trimmed() : QString();
    if (t->is_string() && given.isEmpty()) {
      // blank: the default
    } else if (given == QLatin1String("dropdown") || given == QLatin1String("dropdownWithLabel")) {
      cellType = given;
    } else {
      composeFail(QStringLiteral("cell_type must be dropdown or dropdownWithLabel (got: %1)").arg(_valueText(*t)));
    }
  }

  // 8-9: texts and switches
  const QString pageName = composeTextOr(args, "page_name", QStringLiteral("Source Select"));
  const QString eyebrow = composeTextOr(args, "eyebrow", QStringLiteral("SOURCE ROUTING"));
  const QString subtitle = composeTextOr(args, "subtitle", QStringLiteral("Pick an HDMI source for each output"));
  const QString targetId = composeTextOr(args, "target_id", QStringLiteral("pc_1080"));
  const bool addTitle = !(_argValue(args, "add_title") && *_argValue(args, "add_title") == Json(false));
  const bool seed = !(_argValue(args, "seed") && *_argValue(args, "seed") == Json(false));

  // 10-11: the page
  const QString givenPageId = composeTextArg(args, "page_id").value_or(QString());
  QString pageId;
  bool createdPage = false;
  if (!givenPageId.isEmpty()) {
    if (!_findPage(layout, givenPageId)) composeFail(QStringLiteral("unknown page \"%1\"").arg(givenPageId));
    pageId = givenPageId;
  } else {
    double width = 0;
    double height = 0;
    if (const kx7::DesignTarget* target = kx7::designTargetById(targetId)) {
      width = target->width;
      height = target->height;
    } else {
      width = composeLayoutSide(layout, "canvasWidth", kDefaultCanvasWidth);
      height = composeLayoutSide(layout, "canvasHeight", kDefaultCanvasHeight);
    }
    pageId = _genId(QStringLiteral("page"));
    Json page = Json::object();
    page["id"] = pageId.toStdString();
    page["name"] = pageName.toStdString();
    page["canvasWidth"] = width;
    page["canvasHeight"] = height;
    page["components"] = Json::array();
    Json pages = Json::array();
    if (const Json* existing = _argValue(layout, "pages"); existing && existing->is_array())
      for (const Json& p : *existing)
        if (p.is_object()) pages.push_back(p);
    if (pages.size() == 1 && composeIsBlankPageOne(pages[0])) pages[0] = std::move(page);
    else pages.push_back(std::move(page));
    layout["pages"] = std::move(pages);
    _setDesignTargetMetadata(layout, targetId);
    if (layout["pages"].size() == 1) {
      const Json only = layout["pages"][0];
      _syncLayoutCanvasFromPage(layout, only);
    }
    createdPage = true;
  }
  auto page = [&]() -> Json& { return *_findPage(layout, pageId); };
  const double canvasW = _pageCanvasWidth(page(), layout);
  const double canvasH = _pageCanvasHeight(page(), layout);

  // 13-14: geometry
  const QString badArgs = QString::fromLatin1(kGeometryBadArgsCode);
  const double originX = _optionalDouble(args, QStringLiteral("origin_x"), polished ? 64 : 40, argsTool,
                                         -kx7::kMaxLayoutCoordinate, kx7::kMaxLayoutCoordinate, badArgs);
  const double originY = _optionalDouble(args, QStringLiteral("origin_y"), !addTitle ? 40 : polished ? 208 : 96, argsTool,
                                         -kx7::kMaxLayoutCoordinate, kx7::kMaxLayoutCoordinate, badArgs);
  const double hGap = polished ? 24 : 8;
  const double vGap = polished ? 20 : 8;

  // 15: heading
  int chromeCount = 0;
  if (addTitle) chromeCount = _addComposeHeroChrome(page(), polished, {eyebrow, pageName, subtitle}, originX, canvasW);

  // 16-19: the shared command
  QString target = composeTextArg(args, "target").value_or(QString());
  if (target.isEmpty()) {
    const Json row = co_await bridge.getDevice(deviceId);
    target = composeDeviceHost(row);
  }
  if (target.isEmpty()) target = QStringLiteral("127.0.0.1");
  qint64 port = 5000;
  if (const Json* p = _argValue(args, "port"))
    port = _coercePort(*p, QStringLiteral("kx7_compose_matrix_page")).value_or(5000);
  const QString payload = composeTextOr(args, "payload", QStringLiteral("OUT={{selectedValue}}"));
  const QString commandName = composeTextOr(args, "command_name", QStringLiteral("route"));
  const QString commandId = _genId(QStringLiteral("cmd"));
  Json command = Json::object();
  command["id"] = commandId.toStdString();
  command["name"] = commandName.toStdString();
  command["type"] = "custom";
  command["protocol"] = "tcp";
  command["target"] = target.toStdString();
  command["port"] = port;
  command["payloadString"] = payload.toStdString();
  command["payloadFormat"] = "string";
  _normalizeCommandProtocol(command);
  if (const std::optional<QString> problem = _validateCommandJson(command))
    composeFail(QStringLiteral("command: ") + *problem);
  {
    Json commands = Json::array();
    if (const Json* existing = _argValue(layout, "commands"); existing && existing->is_array()) commands = *existing;
    commands.push_back(command);
    layout["commands"] = std::move(commands);
  }

  // 20-22: grid arguments
  Json gridArgs = Json::object();
  gridArgs["rows"] = rows;
  gridArgs["columns"] = columns;
  gridArgs["cell_type"] = cellType.toStdString();
  gridArgs["shared_command_id"] = commandId.toStdString();
  gridArgs["options"] = composeJsonTexts(options);
  if (!labels.isEmpty()) gridArgs["options_display_labels"] = composeJsonTexts(labels);
  gridArgs["label_template"] = composeTextOr(args, "label_template", QStringLiteral("HDMI Out {{index}}")).toStdString();
  gridArgs["index_start_at_one"] = true;
  gridArgs["origin_x"] = originX;
  gridArgs["origin_y"] = originY;
  gridArgs["h_gap"] = hGap;
  gridArgs["v_gap"] = vGap;
  gridArgs["group_name"] = composeTextOr(args, "group_name", QStringLiteral("Source Select Matrix")).toStdString();
  if (polished)
    _applyComposeRoomyCellSize(gridArgs, cellType, originX, originY, rows, columns, hGap, vGap, canvasW, canvasH);

  // 23: the panel behind the grid, sized as the grid builder will size it
  if (polished && addTitle) {
    const GridCellSize size = _resolveGridCellSize(gridArgs, cellType, true, rows, columns, originX, originY, hGap,
                                                   vGap, page(), layout);
    _addComposeSurfacePanel(page(), {originX, originY, rows, columns, size.width, size.height, hGap, vGap}, canvasW,
                            canvasH);
    ++chromeCount;
  }

  // 24: the grid
  const Json grid = _createComponentGridOnLayout(gridArgs, layout, page(), pageId);
  QStringList componentIds;
  if (const Json* members = _argValue(grid, "members"); members && members->is_array())
    for (const Json& m : *members) {
      if (!m.is_object()) continue;
      Json id = m.value("componentId", Json());
      if (id.is_null()) id = m.value("id", Json());
      if (id.is_null()) continue;
      const QString text = id.is_string() ? jsonString(id) : _valueText(id);
      if (!text.isEmpty()) componentIds << text;
    }
  const QString groupId = jsonString(grid.at("group_id"));

  // 25-27: themed cells, footer, seeded selections
  if (polished) _styleComposeGridCells(page(), componentIds);
  if (polished && addTitle) {
    if (const Json* bounds = _argValue(grid, "bounds"); bounds && bounds->is_object()) {
      const Json h = bounds->value("height", Json(0));
      const double gridHeight = h.is_number() ? h.get<double>() : 0;
      _addComposeFooterHint(page(), originX, originY + gridHeight + 20, canvasW, composeText("footerHint"));
      ++chromeCount;
    }
  }
  qint64 seededCount = 0;
  if (seed) {
    const Json seeded = _seedDropdownSelectionOnLayout(layout, groupId, 0, kComposeLabel);
    seededCount = seeded.is_array() ? qint64(seeded.size()) : 0;
  }

  // 28-29: lint gate and the one write
  _refuseBlockingBlunders(layout, deviceId, dryRun, {}, pageId);
  LayoutCommitResult commit;
  // A preview is refused as the save would be.
  if (dryRun) _refuseGeometryOutOfBounds(layout);
  else commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  // 30: check the page as written
  static const QSet<QString> kIntegrityRules = {
      QStringLiteral("missingCommand"),        QStringLiteral("missingMacro"),
      QStringLiteral("missingVariable"),       QStringLiteral("missingPage"),
      QStringLiteral("buttonGroupStaleComponentIds"), QStringLiteral("buttonGroupMissingSharedCommand"),
      QStringLiteral("orphanGroupMembership")};
  bool integrity = false;
  bool collisions = false;
  qint64 concerns = 0;
  for (const kx7::DesignReviewObservation& o : kx7::LayoutDesignAnalyzer::analyze(layout, pageId)) {
    if (kIntegrityRules.contains(o.rule())) integrity = true;
    if (o.severity() == kx7::DesignReviewSeverity::concern) ++concerns;
    if (o.rule() == QLatin1String("interactiveCollision")) collisions = true;
  }
  const bool blockingLint = _collectBlunders(layout, pageId).hasBlocking();
  const bool ok = !integrity && concerns == 0 && !blockingLint;

  // 31: what to do next
  const QString firstId = componentIds.isEmpty() ? QString() : componentIds.first();
  QString next;
  if (dryRun) {
    next = composeText("nextDryRun");
  } else if (ok) {
    Json preview = Json::object();
    preview["device_id"] = deviceId.toStdString();
    preview["group_id"] = groupId.toStdString();
    preview["component_id"] = firstId.isEmpty() ? Json(nullptr) : Json(firstId.toStdString());
    preview["execute"] = false;
    next = composeText("nextPreviewLead") + jsonEncode(preview) + QLatin1Char('.');
  } else {
    next = composeText("nextConcerns");
  }

  // 32-33: the answer
  Json body = Json::object();
  body["device_id"] = deviceId.toStdString();
  body["page_id"] = pageId.toStdString();
  body["command_id"] = commandId.toStdString();
  body["group_id"] = groupId.toStdString();
  body["componentIds"] = composeJsonTexts(componentIds);
  body["componentCount"] = componentIds.size();
  if (!firstId.isEmpty()) body["first_component_id"] = firstId.toStdString();
  body["rows"] = rows;
  body["columns"] = columns;
  body["cellType"] = cellType.toStdString();
  for (const char* key : {"cellWidth", "cellHeight", "cellSizeAuto", "bounds"}) body[key] = grid.value(key, Json());
  body["style"] = style.toStdString();
  body["chromeCount"] = chromeCount;
  body["createdPage"] = createdPage;
  const Json storedName = page().value("name", Json());
  body["pageName"] = storedName.is_string() ? storedName : Json(pageName.toStdString());
  body["seededCount"] = seededCount;
  body["target"] = target.toStdString();
  body["port"] = port;
  body["dry_run"] = dryRun;
  body["saved"] = !dryRun;
  if (!commit.saveWarning.isEmpty()) body["saveWarning"] = commit.saveWarning.toStdString();
  body["verify"] = {{"ok", ok},
                    {"hasInteractiveCollisions", collisions},
                    {"hasBindingBlunders", blockingLint},
                    {"hasIntegrityIssues", integrity},
                    {"concernCount", concerns}};
  body["next"] = next.toStdString();
  body = _attachBlunders(body, layout, deviceId, pageId);
  co_return _mutationJson(layout, body, args);
}

}  // namespace compose_tools_detail

void _registerComposeTools(McpServer& server, Kx7McpBridge& bridge) {
  Kx7McpBridge* held = &bridge;
  server.registerTool(_kx7ToolRecord(compose_tools_detail::kComposeAsset, QStringLiteral("kx7_compose_matrix_page"),
                                     [held](Json args) -> QCoro::Task<McpToolResult> {
                                       co_return co_await compose_tools_detail::composeMatrixPage(*held,
                                                                                                  std::move(args));
                                     }));
}

}  // namespace brelo::mcp

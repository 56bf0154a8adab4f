#include "feature/mcp/domains/kx7/component_grid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_fields.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/mcp/domains/kx7/tool_exception.h"
#include "feature/mcp/mcp_arguments.h"

namespace brelo::mcp {

namespace {

const QString kTool = QStringLiteral("create_component_grid");

constexpr const char* kGridTool = "create_component_grid";
// The name the argument reader's refusals give: the tool the client called.
const QString kGridArgsTool = QStringLiteral("kx7_create_component_grid");
constexpr const char* kGridTooMany = "create_component_grid: refusing %1 cells (max 256)";
constexpr const char* kGridBadType =
    "create_component_grid: cell_type must be one of button|dropdown|dropdownWithLabel|toggleButton (got: %1)";
constexpr const char* kGridNoOptions =
    "create_component_grid: \"options\" must be a non-empty array for dropdown cell types";
constexpr const char* kGridLabelsNotList = "create_component_grid: options_display_labels must be an array";
constexpr const char* kGridLabelsLength =
    "create_component_grid: options_display_labels length (%1) must match options (%2)";
constexpr const char* kGridUnknownCommand = "create_component_grid: unknown shared_command_id \"%1\"";
constexpr const char* kGridCellNotPositive = "create_component_grid: cell width/height must be > 0";
constexpr const char* kGridExceeds =
    "create_component_grid: grid %1\u00d7%2 at (%3,%4) exceeds canvas %5\u00d7%6. width/height (aliases "
    "cell_width/cell_height) are PER CELL, not the full grid. Omit them to auto-fit, or try cell_width\u2248%7 "
    "cell_height\u2248%8 for %9\u00d7%10 on this page.";
constexpr const char* kOverridesNotList = "create_component_grid: member_overrides must be an array";
constexpr const char* kOverrideNotObject = "create_component_grid: each member_overrides entry must be an object";
constexpr const char* kOverrideNoTarget =
    "create_component_grid: member_overrides entry needs index (0..%1) or row+col (got: %2)";
constexpr const char* kOverrideMappingsNotObject = "create_component_grid: customValueMappings must be an object";
constexpr const char* kOverrideCommandEmpty = "create_component_grid: overrideCommandId must be a non-empty string";
constexpr const char* kOverrideCommandUnknown = "create_component_grid: unknown overrideCommandId \"%1\"";
constexpr const char* kOverrideMacroEmpty = "create_component_grid: macroId must be a non-empty string";
constexpr const char* kOverrideMacroUnknown = "create_component_grid: unknown macroId \"%1\"";

[[noreturn]] void fail(const QString& message) { throw McpToolException(message); }

const Json* member(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

bool present(const Json& map, const char* key) {
  const Json* v = member(map, key);
  return v && !v->is_null();
}

// A text argument; present but of another kind is refused naming it.
std::optional<QString> textArg(const Json& args, const char* key) { return _optionalTextArg(args, key, kTool); }

QStringList textItems(const Json& list) {
  QStringList out;
  for (const Json& item : list) out << (item.is_string() ? jsonString(item) : _valueText(item));
  return out;
}

Json jsonTexts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// Decimal text of a product that may not fit 64 bits.
QString productText(qint64 a, qint64 b) {
  unsigned __int128 p = static_cast<unsigned __int128>(a) * static_cast<unsigned __int128>(b);
  if (p == 0) return QStringLiteral("0");
  QString out;
  while (p > 0) {
    out.prepend(QChar(u'0' + static_cast<int>(p % 10)));
    p /= 10;
  }
  return out;
}

// A position or a gap within the geometry bounds, refused with "bad_args"
// beyond them before any sum or product of them is taken.
double geometryArg(const Json& args, const char* key, double defaultValue, double limit) {
  return _optionalDouble(args, QString::fromLatin1(key), defaultValue, kGridArgsTool, -limit, limit,
                         QString::fromLatin1(kGeometryBadArgsCode));
}

// Whole numbers as integers; a value no 64-bit integer holds keeps its own form.
QString roundedText(double v) {
  if (!(std::fabs(v) < 9.2e18)) return _geometryValueText(v);
  return QString::number(static_cast<qint64>(std::llround(v)));
}

Json indexMapping(const char* placeholder, const char* indexName, bool offset) {
  Json m = Json::object();
  m["placeholderName"] = placeholder;
  m["indexName"] = indexName;
  m["indexValue"] = 0;
  m["operationType"] = offset ? "offset" : "direct";
  if (offset) m["offset"] = 1.0;
  return m;
}

Json valueOrNull(const Json* command, const char* key) {
  if (!command) return nullptr;
  const Json* v = member(*command, key);
  return v ? *v : Json(nullptr);
}

// Where the page lives. Adding a key to an ordered object copies its
// entries, so a reference into the layout does not survive a new layout key;
// the page is looked up again after every such change.
struct PageSlot {
  std::optional<std::size_t> index;  // in layout "pages"; else `detached`
  Json* detached = nullptr;
  Json& in(Json& layout) const { return index ? layout["pages"][*index] : *detached; }
};

Json generateGrid(const Json& args, Json& layout, const PageSlot& slot, const QString& pageId) {
  // 1-3: size
  qint64 rows = 0;
  qint64 columns = 0;
  qint64 count = 0;
  if (!present(args, "count")) {
    rows = _requirePositiveInt(args, QStringLiteral("rows"), kGridArgsTool);
    columns = _requirePositiveInt(args, QStringLiteral("columns"), kGridArgsTool);
    if (rows > kMaxGridCells || columns > kMaxGridCells || rows * columns > kMaxGridCells)
      fail(QString::fromLatin1(kGridTooMany).arg(productText(rows, columns)));
    count = rows * columns;
  } else {
    count = _requirePositiveInt(args, QStringLiteral("count"), kGridArgsTool);
    if (member(args, "columns")) {
      columns = _requirePositiveInt(args, QStringLiteral("columns"), kGridArgsTool);
      rows = count / columns + (count % columns != 0);
    } else if (member(args, "rows")) {
      rows = _requirePositiveInt(args, QStringLiteral("rows"), kGridArgsTool);
      columns = count / rows + (count % rows != 0);
    } else {
      columns = count;
      rows = 1;
    }
  }
  if (count > kMaxGridCells) fail(QString::fromLatin1(kGridTooMany).arg(count));
  const bool multiRow = rows > 1;

  // 4: cell type
  const QString cellType = textArg(args, "cell_type").value_or(QStringLiteral("dropdown"));
  static const QStringList kTypes = {QStringLiteral("button"), QStringLiteral("dropdown"),
                                     QStringLiteral("dropdownWithLabel"), QStringLiteral("toggleButton")};
  if (!kTypes.contains(cellType)) fail(QString::fromLatin1(kGridBadType).arg(cellType));
  const bool isDropdown = cellType == QLatin1String("dropdown") || cellType == QLatin1String("dropdownWithLabel");
  const bool isButton = cellType == QLatin1String("button");
  const bool isToggle = cellType == QLatin1String("toggleButton");

  // 5-6: options and their labels
  QStringList options;
  if (isDropdown) {
    const Json* o = member(args, "options");
    if (!o || !o->is_array() || o->empty()) fail(QString::fromLatin1(kGridNoOptions));
    options = textItems(*o);
  }
  std::optional<QStringList> displayLabels;
  if (const Json* l = member(args, "options_display_labels"); l && !l->is_null()) {
    if (!l->is_array()) fail(QString::fromLatin1(kGridLabelsNotList));
    displayLabels = textItems(*l);
    if (isDropdown && displayLabels->size() != options.size())
      fail(QString::fromLatin1(kGridLabelsLength).arg(displayLabels->size()).arg(options.size()));
  }

  // 7: shared command
  std::optional<QString> sharedCommandId = textArg(args, "shared_command_id");
  if (sharedCommandId && sharedCommandId->isEmpty()) sharedCommandId.reset();
  const Json* sharedCommand = nullptr;
  if (sharedCommandId) {
    sharedCommand = _findCommand(layout, *sharedCommandId);
    if (!sharedCommand) fail(QString::fromLatin1(kGridUnknownCommand).arg(*sharedCommandId));
  }

  // 8: default option
  const Json* defaultOptionValue = member(args, "default_option");
  const std::optional<QString> defaultOption =
      defaultOptionValue ? _optionalOptionArg(*defaultOptionValue, QStringLiteral("default_option"), kTool)
                         : std::nullopt;
  const std::optional<qint64> defaultIndex = _parseOptionIndexArg(args, "default_option_index", kTool);
  std::optional<QString> optionWire;
  if (isDropdown) optionWire = _resolveOptionWire(options, defaultOption, defaultIndex, kTool);
  const QString variableType = isDropdown ? _inferVariableTypeFromOptions(options) : QStringLiteral("string");

  // 9: shared variable
  std::optional<QString> sharedVariableId = textArg(args, "shared_variable_id");
  if (sharedVariableId && sharedVariableId->isEmpty()) sharedVariableId.reset();
  if (sharedVariableId) {
    const Json* vars = member(layout, "variables");
    bool exists = false;
    if (vars && vars->is_array())
      for (const Json& v : *vars)
        if (v.is_object() && v.value("id", Json()) == Json(sharedVariableId->toStdString())) exists = true;
    if (!exists) {
      Json value;
      if (isDropdown) {
        const QString seed = optionWire.value_or(options.value(0));
        if (seed.isEmpty()) value = variableType == QLatin1String("number") ? Json(0) : Json("");
        else value = _typedOptionValue(seed, variableType);
      } else {
        value = "0";
      }
      Json list = vars && vars->is_array() ? *vars : Json::array();
      Json v = Json::object();
      v["id"] = sharedVariableId->toStdString();
      v["name"] = sharedVariableId->toStdString();
      v["type"] = variableType.toStdString();
      v["value"] = std::move(value);
      v["pageId"] = pageId.toStdString();
      list.push_back(std::move(v));
      layout["variables"] = std::move(list);
    } else if (optionWire && (defaultOption || defaultIndex)) {
      _upsertVariableSeed(layout, pageId, variableType, _typedOptionValue(*optionWire, variableType),
                          *sharedVariableId);
    }
  }

  // 10: geometry
  const double originX = geometryArg(args, "origin_x", 0, kx7::kMaxLayoutCoordinate);
  const double originY = geometryArg(args, "origin_y", 0, kx7::kMaxLayoutCoordinate);
  const double hGap = geometryArg(args, "h_gap", 8, kx7::kMaxLayoutComponentSide);
  const double vGap = geometryArg(args, "v_gap", 8, kx7::kMaxLayoutComponentSide);
  const GridCellSize size = _resolveGridCellSize(args, cellType, isDropdown, rows, columns, originX, originY, hGap,
                                                 vGap, slot.in(layout), layout);

  // 11: group name
  QString groupName = textArg(args, "group_name").value_or(QString()).trimmed();
  if (groupName.isEmpty()) {
    const bool row = rows < 2;
    if (isButton) groupName = row ? QStringLiteral("Button Row") : QStringLiteral("Button Grid");
    else if (isToggle) groupName = row ? QStringLiteral("Toggle Row") : QStringLiteral("Toggle Grid");
    else if (cellType == QLatin1String("dropdownWithLabel"))
      groupName = row ? QStringLiteral("Dropdown Button Row") : QStringLiteral("Dropdown Button Grid");
    else groupName = row ? QStringLiteral("Dropdown Row") : QStringLiteral("Dropdown Grid");
  }

  // 12: custom value mappings
  Json customValueMappings = Json::object();
  if (const Json* m = member(args, "custom_value_mappings"); m && !m->is_null()) {
    if (!m->is_object()) throw std::invalid_argument("custom_value_mappings must be an object");
    customValueMappings = *m;
  }

  // 13-14: label templates
  const bool startAtOne = member(args, "index_start_at_one") && *member(args, "index_start_at_one") == Json(true);
  QString labelTemplate = textArg(args, "label_template").value_or(QString()).trimmed();
  if (labelTemplate.isEmpty()) {
    if (cellType == QLatin1String("dropdownWithLabel")) labelTemplate = QStringLiteral("Output {{index}}");
    else if (isButton) labelTemplate = multiRow ? QStringLiteral("R{{rowIndex}} C{{colIndex}}") : QStringLiteral("Button {{index}}");
  }
  QString groupLabelTemplate = labelTemplate;
  if (isButton && multiRow) {
    groupLabelTemplate.replace(QLatin1String("{{rowIndex}}"), QLatin1String("{{rowLabelIndex}}"))
        .replace(QLatin1String("{{colIndex}}"), QLatin1String("{{colLabelIndex}}"))
        .replace(QLatin1String("{{index}}"), QLatin1String("{{linearLabelIndex}}"));
  } else if (isButton) {
    groupLabelTemplate.replace(QLatin1String("{{index}}"), QLatin1String("{{labelIndex}}"));
  }

  // 15-16: index mappings
  Json indexMappings = Json::array();
  if (multiRow) {
    indexMappings.push_back(indexMapping("rowIndex", "rowIndex", false));
    indexMappings.push_back(indexMapping("colIndex", "colIndex", false));
  }
  indexMappings.push_back(indexMapping("index", "index", startAtOne));
  Json labelIndexMappings = Json::array();
  if (cellType == QLatin1String("dropdownWithLabel")) {
    labelIndexMappings = indexMappings;
  } else if (isButton && multiRow) {
    labelIndexMappings.push_back(indexMapping("rowLabelIndex", "rowIndex", false));
    labelIndexMappings.push_back(indexMapping("colLabelIndex", "colIndex", false));
    labelIndexMappings.push_back(indexMapping("linearLabelIndex", "index", false));
  } else if (isButton) {
    labelIndexMappings.push_back(indexMapping("labelIndex", "index", startAtOne));
  }

  // 17: z order above everything on the page
  auto components = [&]() -> Json& { return slot.in(layout)["components"]; };
  {
    Json& page = slot.in(layout);
    if (!page.is_object()) page = Json::object();
    if (!page.contains("components") || !page["components"].is_array()) page["components"] = Json::array();
  }
  qint64 zBase = 0;
  for (const Json& c : components()) {
    if (!c.is_object()) continue;
    const Json* z = member(c, "zIndex");
    if (z && z->is_number()) zBase = std::max(zBase, z->is_number_float() ? _truncateReal(z->get<double>()) : z->get<qint64>());
  }

  // 18: the cells
  const std::size_t first = components().size();
  Json componentIds = Json::array();
  Json originalLayouts = Json::object();
  for (qint64 i = 0; i < count; ++i) {
    const qint64 row = i / columns;
    const qint64 col = i % columns;
    const double x = static_cast<double>(col) * (size.width + hGap) + originX;
    const double y = static_cast<double>(row) * (size.height + vGap) + originY;
    Json indexValues = Json::object();
    if (multiRow) {
      indexValues["rowIndex"] = row;
      indexValues["colIndex"] = col;
    }
    indexValues["index"] = i;
    const std::string label = _resolveSimpleLabelTemplate(labelTemplate, indexValues, startAtOne).toStdString();
    const QString id = _genId(QStringLiteral("cmp"));
    Json cell = Json::object();
    cell["id"] = id.toStdString();
    cell["type"] = cellType.toStdString();
    cell["x"] = x;
    cell["y"] = y;
    cell["width"] = size.width;
    cell["height"] = size.height;
    cell["zIndex"] = zBase + i + 1;
    cell["groupIndexValues"] = indexValues;
    cell["customValueMappings"] = Json::object();
    if (isDropdown) {
      cell["options"] = jsonTexts(options);
      if (displayLabels) cell["displayLabels"] = jsonTexts(*displayLabels);
      if (sharedVariableId) cell["variableId"] = sharedVariableId->toStdString();
      if (sharedCommandId) cell["commandId"] = sharedCommandId->toStdString();
      if (cellType == QLatin1String("dropdownWithLabel")) cell["label"] = label;
    } else if (isButton) {
      cell["text"] = label;
      if (sharedCommandId) cell["commandId"] = sharedCommandId->toStdString();
      if (sharedVariableId) {
        cell["variableId"] = sharedVariableId->toStdString();
        cell["selectionValue"] = std::to_string(i);
        cell["variableShowSelected"] = true;
      }
    } else {
      cell["stateLabels"] = Json::array({"A", "B"});
      cell["stateValues"] = Json::array({"0", "1"});
      cell["commandIdsOnEdge"] =
          Json::array({sharedCommandId ? Json(sharedCommandId->toStdString()) : Json(nullptr), Json(nullptr)});
      if (sharedVariableId) cell["variableId"] = sharedVariableId->toStdString();
    }
    // Bound before it goes onto the page: binding may add the layout's
    // variable list, which would move a cell already inside the layout.
    _ensureVariableForComponent(cell, pageId, layout, isDropdown ? optionWire : std::nullopt,
                                isDropdown ? options : QStringList());
    components().push_back(std::move(cell));
    componentIds.push_back(id.toStdString());
    originalLayouts[id.toStdString()] = {{"x", x}, {"y", y}, {"width", size.width}, {"height", size.height}};
  }
  auto cellAt = [&](qint64 i) -> Json& { return components()[first + static_cast<std::size_t>(i)]; };

  // 19: member overrides
  if (const Json* overrides = member(args, "member_overrides"); overrides && !overrides->is_null()) {
    if (!overrides->is_array()) fail(QString::fromLatin1(kOverridesNotList));
    for (const Json& entry : *overrides) {
      if (!entry.is_object()) fail(QString::fromLatin1(kOverrideNotObject));
      auto number = [&](const char* key) -> std::optional<qint64> {
        const Json* v = member(entry, key);
        if (!v || !v->is_number()) return std::nullopt;
        return v->is_number_float() ? _truncateReal(v->get<double>()) : v->get<qint64>();
      };
      std::optional<qint64> target = number("index");
      if (!target) {
        const auto r = number("row");
        const auto c = number("col");
        if (r && c) target = columns * *r + *c;
      }
      if (!target || *target < 0 || *target >= count)
        fail(QString::fromLatin1(kOverrideNoTarget).arg(count - 1).arg(_valueText(entry)));
      Json& cell = cellAt(*target);
      if (const Json* m = member(entry, "customValueMappings"); m && !m->is_null()) {
        if (!m->is_object()) fail(QString::fromLatin1(kOverrideMappingsNotObject));
        cell["customValueMappings"] = *m;
      }
      if (const Json* c = member(entry, "overrideCommandId"); c && !c->is_null()) {
        if (!c->is_string() || c->get_ref<const std::string&>().empty()) fail(QString::fromLatin1(kOverrideCommandEmpty));
        if (!_findCommand(layout, jsonString(*c))) fail(QString::fromLatin1(kOverrideCommandUnknown).arg(jsonString(*c)));
        cell["overrideCommandId"] = *c;
      }
      if (const Json* m = member(entry, "macroId"); m && !m->is_null()) {
        if (!m->is_string() || m->get_ref<const std::string&>().empty()) fail(QString::fromLatin1(kOverrideMacroEmpty));
        if (!_findMacro(layout, jsonString(*m))) fail(QString::fromLatin1(kOverrideMacroUnknown).arg(jsonString(*m)));
        cell["macroId"] = *m;
      }
      if (const Json* t = member(entry, "text"); t && t->is_string()) cell["text"] = *t;
      if (const Json* t = member(entry, "label"); t && t->is_string()) cell["label"] = *t;
      const Json* stateLabels = member(entry, "stateLabels");
      if (stateLabels && stateLabels->is_array()) cell["stateLabels"] = jsonTexts(textItems(*stateLabels));
      if (const Json* labels = member(entry, "labels"); labels && labels->is_array()) {
        if (isToggle && !(stateLabels && stateLabels->is_array())) cell.erase("stateLabels");
        cell["labels"] = jsonTexts(textItems(*labels));
      }
    }
  }

  // 20: field normalisation
  Json notes = Json::array();
  for (qint64 i = 0; i < count; ++i) {
    Json& cell = cellAt(i);
    const Json cellNotes = _prepareComponentFields(cell);
    for (Json note : cellNotes) {
      note["componentId"] = cell.value("id", Json());
      notes.push_back(std::move(note));
    }
  }
  const Json ignoredKeys = _dedupeIgnoredKeys(notes);

  // 21: the group
  const QString groupId = _genId(QStringLiteral("grp"));
  Json group = Json::object();
  group["id"] = groupId.toStdString();
  group["name"] = groupName.toStdString();
  group["componentIds"] = componentIds;
  group["childType"] = cellType.toStdString();
  group["commandTemplate"] = sharedCommand ? _commandTemplateFromJson(*sharedCommand).toStdString() : std::string();
  group["indexMappings"] = indexMappings;
  group["labelIndexMappings"] = labelIndexMappings;
  group["sharedCommandId"] = sharedCommandId ? Json(sharedCommandId->toStdString()) : Json(nullptr);
  group["sharedVariableId"] = sharedVariableId ? Json(sharedVariableId->toStdString()) : Json(nullptr);
  group["sharedVariableShowSelected"] = true;
  group["gridColumns"] = multiRow ? Json(columns) : Json(nullptr);
  group["originalLayouts"] = originalLayouts;
  group["customValueMappings"] = customValueMappings;
  group["labelTemplate"] = groupLabelTemplate.toStdString();
  group["customLabelIds"] = Json::array();
  if (isDropdown) group["optionsList"] = jsonTexts(options);
  if (displayLabels) group["optionsDisplayLabels"] = jsonTexts(*displayLabels);
  const Json protocol = valueOrNull(sharedCommand, "protocol");
  group["protocol"] = protocol.is_null() ? Json("tcp") : protocol;
  group["connectionStrategy"] = valueOrNull(sharedCommand, "connectionStrategy");
  group["httpMethod"] = valueOrNull(sharedCommand, "httpMethod");
  group["target"] = valueOrNull(sharedCommand, "target");
  group["port"] = valueOrNull(sharedCommand, "port");
  if (!layout.contains("buttonGroups") || !layout["buttonGroups"].is_array()) layout["buttonGroups"] = Json::array();
  layout["buttonGroups"].push_back(group);

  Json result = Json::object();
  result["group_id"] = groupId.toStdString();
  result["group"] = group;
  result["insertedCount"] = count;
  result["rows"] = rows;
  result["columns"] = columns;
  result["cellType"] = cellType.toStdString();
  result["cellWidth"] = size.width;
  result["cellHeight"] = size.height;
  result["cellSizeAuto"] = size.autoFit;
  result["bounds"] = {{"x", originX},
                      {"y", originY},
                      {"width", static_cast<double>(columns) * size.width + static_cast<double>(columns - 1) * hGap},
                      {"height", static_cast<double>(rows) * size.height + static_cast<double>(rows - 1) * vGap}};
  result["members"] = _groupMemberDetails(layout, group);
  if (!ignoredKeys.empty()) result["ignoredKeys"] = ignoredKeys;
  return result;
}

}  // namespace

GridCellSize _resolveGridCellSize(const Json& args, const QString& cellType, bool isDropdown, qint64 rows,
                                  qint64 columns, double originX, double originY, double hGap, double vGap,
                                  const Json& page, const Json& layout) {
  const double W = _pageCanvasWidth(page, layout);
  const double H = _pageCanvasHeight(page, layout);
  // A cell side that is given stays within the size bound; one not above 0
  // is refused below, with the grid's own message.
  const QString badArgs = QString::fromLatin1(kGeometryBadArgsCode);
  const double side = kx7::kMaxLayoutComponentSide;
  const auto w = _optionalDoubleKeys(args, {QStringLiteral("cell_width"), QStringLiteral("width")}, kGridArgsTool,
                                     -side, side, badArgs);
  const auto h = _optionalDoubleKeys(args, {QStringLiteral("cell_height"), QStringLiteral("height")}, kGridArgsTool,
                                     -side, side, badArgs);
  const double defaultW = isDropdown ? 200 : 100;
  const double defaultH = cellType == QLatin1String("dropdownWithLabel") ? 56 : cellType == QLatin1String("dropdown") ? 48 : 60;
  const bool autoFit = !w && !h;
  const double cols = static_cast<double>(columns);
  const double rws = static_cast<double>(rows);
  const double fitW = (W - originX - 48 - (cols - 1) * hGap) / cols;
  const double fitH = (H - originY - 48 - (rws - 1) * vGap) / rws;
  GridCellSize out;
  out.autoFit = autoFit;
  if (autoFit) {
    out.width = std::min(std::max(fitW, 72.0), defaultW);
    out.height = std::min(std::max(fitH, 32.0), defaultH);
  } else {
    out.width = w.value_or(defaultW);
    out.height = h.value_or(defaultH);
  }
  // Written so that NaN fails here too.
  if (!(out.width > 0) || !(out.height > 0) || !std::isfinite(out.width) || !std::isfinite(out.height))
    fail(QString::fromLatin1(kGridCellNotPositive));
  // Checked before the grid's size is taken, which a huge cell would
  // overflow (and print as the lowest 64-bit integer).
  _requireComponentSideInBounds(out.width, QString::fromLatin1(kGridTool), QStringLiteral("cell width"));
  _requireComponentSideInBounds(out.height, QString::fromLatin1(kGridTool), QStringLiteral("cell height"));
  const double gridW = cols * out.width + (cols - 1) * hGap;
  const double gridH = rws * out.height + (rws - 1) * vGap;
  if (originX + gridW <= W + 0.5 && originY + gridH <= H + 0.5) return out;
  const double suggestW = std::min(std::max(std::floor(fitW), 40.0), W);
  const double suggestH = std::min(std::max(std::floor(fitH), 28.0), H);
  fail(QString::fromUtf8(kGridExceeds)
           .arg(roundedText(gridW), roundedText(gridH), roundedText(originX), roundedText(originY), roundedText(W),
                roundedText(H), roundedText(suggestW), roundedText(suggestH), QString::number(rows))
           .arg(columns));
}

QString _resolveSimpleLabelTemplate(const QString& labelTemplate, const Json& indexValues, bool startAtOne) {
  QString out = labelTemplate;
  if (!indexValues.is_object()) return out;
  for (auto it = indexValues.begin(); it != indexValues.end(); ++it) {
    if (!it.value().is_number()) continue;
    qint64 v = it.value().is_number_float() ? _truncateReal(it.value().get<double>()) : it.value().get<qint64>();
    if (startAtOne && it.key() == "index") v += 1;
    out.replace(QStringLiteral("{{%1}}").arg(QString::fromStdString(it.key())), QString::number(v));
  }
  return out;
}

Json _createComponentGridOnLayout(const Json& args, Json& layout, Json& page, const QString& pageId) {
  // Build on copies and put them in place only at the end, so that a
  // refused call leaves no half-built grid behind.
  PageSlot slot;
  if (layout.is_object() && layout.contains("pages") && layout["pages"].is_array()) {
    Json& pages = layout["pages"];
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (&pages[i] == &page) slot.index = i;
  }
  Json work = layout;
  Json detachedPage;
  if (!slot.index) {
    detachedPage = page;
    slot.detached = &detachedPage;
  }
  Json result = generateGrid(args, work, slot, pageId);
  if (slot.index) {
    Json newPage = std::move(slot.in(work));
    for (auto it = work.begin(); it != work.end(); ++it)
      if (it.key() != "pages") layout[it.key()] = std::move(it.value());
    layout["pages"][*slot.index] = std::move(newPage);
  } else {
    layout = std::move(work);
    page = std::move(detachedPage);
  }
  return result;
}

}  // namespace brelo::mcp

#include "feature/mcp/domains/kx7/helpers_overview.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {

namespace {

const Json* hoField(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

// A number member; present with another kind is an unexpected error.
std::optional<double> hoNumber(const Json& map, const char* key) {
  const Json* v = hoField(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
  return v->get<double>();
}

// A text member; present with another kind is an unexpected error.
std::optional<QString> hoStrictText(const Json& map, const char* key) {
  const Json* v = hoField(map, key);
  if (!v) return std::nullopt;
  return QString::fromStdString(v->get<std::string>());
}

std::optional<QString> hoTextForm(const Json& map, const char* key) {
  const Json* v = hoField(map, key);
  if (!v) return std::nullopt;
  return _valueText(*v);
}

QString hoFirstTextOf(const Json& map, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (const auto t = hoTextForm(map, k)) return *t;
  return {};
}

// List items as texts; anything but a list (or no value) reads as empty.
QStringList hoStringListLoose(const Json* value) { return value ? _parseStringListLoose(*value) : QStringList(); }

// Whole numbers, halves away from zero; huge values in full rather than wrapped.
QString hoBoxNumber(double v) {
  double r = std::round(v);
  if (r == 0) r = 0;  // no "-0"
  return QString::number(r, 'f', 0);
}

// A cell index of the character map; clamped before the cast so that far-off
// boxes stay on the map edge.
int hoCell(double v, int low, int high) { return static_cast<int>(std::clamp(v, double(low), double(high))); }

QString hoStateLabel(const Json& component, const char* labelsKey, const QStringList& fallback,
                     const Json* value) {
  QStringList labels = hoStringListLoose(hoField(component, labelsKey));
  if (labels.isEmpty()) labels = fallback;
  const QStringList values = hoStringListLoose(hoField(component, "stateValues"));
  qsizetype i = 0;
  if (value && !values.isEmpty()) i = std::max<qsizetype>(0, values.indexOf(_valueText(*value)));
  return i < labels.size() ? labels[i] : labels.first();
}

QString hoOptionLabel(const Json& component, const Json* value) {
  const QStringList labels = hoStringListLoose(hoField(component, "displayLabels"));
  const QStringList options = hoStringListLoose(hoField(component, "options"));
  if (value) {
    const QString text = _valueText(*value);
    const qsizetype e = options.indexOf(text);
    if (e >= 0) return e < labels.size() ? labels[e] : options[e];
    const qsizetype f = hoStringListLoose(hoField(component, "optionValues")).indexOf(text);
    if (f >= 0 && f < options.size()) return f < labels.size() ? labels[f] : options[f];
  }
  if (labels.isEmpty() && options.isEmpty()) return hoTextForm(component, "label").value_or(QString());
  return labels.isEmpty() ? options.first() : labels.first();
}

}  // namespace

QString _resolvedComponentDisplayLabel(const Json& component, const Json* variableValue) {
  const Json* value = variableValue && !variableValue->is_null() ? variableValue : nullptr;
  const QString type = hoTextForm(component, "type").value_or(QString());
  if (type == QLatin1String("toggleButton"))
    return hoStateLabel(component, "stateLabels", {"A", "B", "C"}, value);
  if (type == QLatin1String("toggleGroup")) return hoStateLabel(component, "labels", {"1", "2", "3"}, value);
  if (type == QLatin1String("popupMenu")) return hoFirstTextOf(component, {"label", "text"});
  if (type == QLatin1String("dropdown") || type == QLatin1String("dropdownWithLabel") ||
      type == QLatin1String("radioGroup") || type == QLatin1String("pageJumpDropdown"))
    return hoOptionLabel(component, value);
  return hoFirstTextOf(component, {"text", "label"});
}

Json _layoutOverviewForPage(Json& layout, const Json& page, const LiveVariableValue& live) {
  auto canvas = [&](const char* key, double fallback) {
    if (const auto own = hoNumber(page, key)) return *own;
    return hoNumber(layout, key).value_or(fallback);
  };
  const double W = canvas("canvasWidth", 1920.0);
  const double H = canvas("canvasHeight", 1080.0);

  std::vector<std::pair<qint64, const Json*>> ordered;
  if (const Json* list = hoField(page, "components"); list && list->is_array())
    for (const Json& c : *list)
      if (c.is_object()) {
        const auto z = hoNumber(c, "zIndex");
        ordered.emplace_back(z ? _truncateReal(*z) : 0, &c);
      }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<QString> ascii(kOverviewAsciiRows, QString(kOverviewAsciiColumns, u'.'));
  Json lines = Json::array();
  for (const auto& [z, cp] : ordered) {
    const Json& c = *cp;
    const QString id = hoTextForm(c, "id").value_or(QStringLiteral("?"));
    const QString type = hoTextForm(c, "type").value_or(QStringLiteral("?"));
    const double x = hoNumber(c, "x").value_or(0), y = hoNumber(c, "y").value_or(0);
    const double w = hoNumber(c, "width").value_or(0), h = hoNumber(c, "height").value_or(0);

    std::optional<QString> variable;
    if (Json* group = _findGroupContainingComponent(layout, id))
      if (const auto shared = hoStrictText(*group, "sharedVariableId"); shared && !shared->isEmpty())
        variable = shared;
    if (!variable) variable = hoStrictText(c, "variableId");
    std::optional<Json> value;
    if (variable && !variable->isEmpty()) {
      if (live) value = live(*variable);
      if (!value || value->is_null()) {
        value.reset();
        if (const Json* v = _findVariableById(layout, *variable))
          if (const Json* stored = hoField(*v, "value")) value = *stored;
      }
    }
    const QString label = _resolvedComponentDisplayLabel(c, value ? &*value : nullptr);

    const bool clipped = x < 0 || y < 0 || x + w > W + 0.5 || y + h > H + 0.5;
    QString line = QStringLiteral("%1 %2 [%3,%4,%5,%6] \"%7\"")
                       .arg(id, type, hoBoxNumber(x), hoBoxNumber(y), hoBoxNumber(w), hoBoxNumber(h), label);
    bool hasFg = false;
    for (const char* key : {"color", "textColor", "foregroundColor"}) {
      if (const Json* fg = hoField(c, key); fg && !hasFg) {
        line += " fg=" + _valueText(*fg);
        hasFg = true;
      }
    }
    if (const Json* bg = hoField(c, "backgroundColor")) line += " bg=" + _valueText(*bg);
    if (clipped) line += QStringLiteral(" CLIP");
    lines.push_back(line);

    if (w > 0 && h > 0 && W > 0 && H > 0) {
      const int c0 = hoCell(std::floor(x / W * kOverviewAsciiColumns), 0, kOverviewAsciiColumns - 1);
      const int r0 = hoCell(std::floor(y / H * kOverviewAsciiRows), 0, kOverviewAsciiRows - 1);
      const int c1 = hoCell(std::ceil((x + w) / W * kOverviewAsciiColumns), 1, kOverviewAsciiColumns);
      const int r1 = hoCell(std::ceil((y + h) / H * kOverviewAsciiRows), 1, kOverviewAsciiRows);
      const QChar mark = clipped ? u'!' : type.isEmpty() ? u'?' : type[0].toUpper();
      for (int r = r0; r < r1; ++r)
        for (int col = c0; col < c1; ++col) ascii[r][col] = mark;
    }
  }

  Json out = Json::object();
  const Json* pid = hoField(page, "id");
  const Json* name = hoField(page, "name");
  out["pageId"] = pid ? *pid : Json();
  out["pageName"] = name ? *name : Json();
  out["canvasWidth"] = W;
  out["canvasHeight"] = H;
  out["components"] = std::move(lines);
  Json rows = Json::array();
  for (const QString& r : ascii) rows.push_back(r);
  out["ascii"] = std::move(rows);
  out["asciiLegend"] = kOverviewAsciiLegend;
  return out;
}

Json _layoutOverviewBundle(Json& layout, const LiveVariableValue& live, const std::optional<QString>& pageId) {
  Json pages = Json::array();
  const Json* list = hoField(layout, "pages");
  if (list && list->is_array()) {
    // Copy the page list: the lookups may not move what we walk.
    const Json all = *list;
    for (const Json& page : all) {
      if (!page.is_object()) continue;
      if (pageId && hoTextForm(page, "id") != *pageId) continue;
      pages.push_back(_layoutOverviewForPage(layout, page, live));
    }
  }
  Json out = Json::object();
  out["pages"] = std::move(pages);
  return out;
}

Json _brokenControlReport(const Json& component, const QString& kind, const std::optional<QString>& pageId,
                          const std::optional<QString>& reason) {
  static const QStringList kReplaceableTypes{
      "button", "dropdown",         "dropdownWithLabel", "radioGroup", "toggleButton",     "toggleGroup",
      "text",   "image",            "rtsp",              "slider",     "pageJumpButton",   "pageJumpDropdown",
      "popupMenu", "devicePanelButton", "placeholder"};
  const bool wouldBreak = kind == QLatin1String(kBrokenWouldBecomeBroken);
  const QString id = hoTextForm(component, "id").value_or(QString());
  std::optional<QString> originalType = hoTextForm(component, "placeholderOriginalType");
  if (!originalType && wouldBreak) originalType = hoTextForm(component, "type");
  const std::optional<QString> parseError = reason ? reason : hoTextForm(component, "placeholderParseError");

  std::optional<Json> raw;
  if (const Json* r = hoField(component, "placeholderRaw"); r && r->is_object())
    raw = *r;
  else if (wouldBreak)
    raw = component;

  std::optional<Json> suggestion;
  if (raw && originalType && !originalType->isEmpty() && *originalType != QLatin1String("placeholder") &&
      kReplaceableTypes.contains(*originalType)) {
    Json s = *raw;
    s["type"] = *originalType;
    if (!id.isEmpty()) s["id"] = id;
    for (const char* key : {"placeholderOriginalType", "placeholderParseError", "placeholderRaw"}) s.erase(key);
    suggestion = std::move(s);
  }

  Json out = Json::object();
  out["kind"] = kind;
  out["page_id"] = pageId ? Json(*pageId) : Json();
  out["component_id"] = id;
  const Json* type = hoField(component, "type");
  out["type"] = type ? *type : Json();
  out["originalType"] = originalType ? Json(*originalType) : Json();
  out["parseError"] = parseError ? Json(*parseError) : Json();
  out["onscreenLabel"] = originalType && !originalType->isEmpty() ? "Broken: " + *originalType
                                                                  : QStringLiteral("Broken control");
  if (raw) out["preservedRaw"] = *raw;

  Json removeArgs = Json::object();
  if (pageId) removeArgs["page_id"] = *pageId;
  removeArgs["component_id"] = id;
  Json actions = Json::array();
  actions.push_back({{"action", "remove"}, {"tool", "kx7_remove_component"}, {"args", removeArgs}});
  Json recreate = Json::object();
  recreate["action"] = "recreate";
  recreate["tool"] = "kx7_add_component";
  if (!suggestion) {
    recreate["note"] = "Author a valid component at the same geometry, then remove the stub if it already exists.";
    Json geometry = Json::object();
    for (const char* key : {"x", "y", "width", "height"}) {
      const Json* v = hoField(component, key);
      geometry[key] = v ? *v : Json();
    }
    recreate["geometry"] = std::move(geometry);
  } else {
    Json steps = Json::array();
    if (!wouldBreak) steps.push_back("kx7_remove_component the placeholder");
    steps.push_back("Fix invalid fields on suggestedComponent");
    steps.push_back("kx7_add_component (or patch the cell before save_layout)");
    recreate["steps"] = std::move(steps);
    recreate["suggestedComponent"] = *suggestion;
  }
  actions.push_back(std::move(recreate));
  out["actions"] = std::move(actions);
  return out;
}

}  // namespace brelo::mcp

#include "feature/mcp/domains/kx7/compose_tools_style.h"

#include <algorithm>

#include <QSet>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/resources.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace compose_style_detail {

const Json& composeDesignContract() {
  static const Json contract = _designContractJson();
  return contract;
}

const Json* composeConstant(const char* group, const QString& name) {
  const Json& contract = composeDesignContract();
  const auto g = contract.find(group);
  if (g == contract.end() || !g->is_object()) return nullptr;
  const auto v = g->find(name.toStdString());
  return v == g->end() ? nullptr : &*v;
}

// The lower bound gives way to the upper one when they cross (a canvas
// narrower than the heading's minimum), so a box never outgrows the page.
double composeClamp(double value, double low, double high) { return std::min(std::max(value, low), high); }

Json composeTextComponent(const QString& text, double x, double y, double width, double height, double fontSize,
                          qint64 color, std::optional<qint64> background, bool bold, int zIndex) {
  Json c = Json::object();
  c["id"] = _genId(QStringLiteral("cmp")).toStdString();
  c["type"] = "text";
  c["text"] = text.toStdString();
  c["x"] = x;
  c["y"] = y;
  c["width"] = width;
  c["height"] = height;
  c["fontSize"] = fontSize;
  c["color"] = color;
  if (background) c["backgroundColor"] = *background;
  // Transparent, so no default border is drawn around a heading.
  c["borderColor"] = 0;
  c["alignment"] = "left";
  if (bold) c["bold"] = true;
  c["zIndex"] = zIndex;
  return c;
}

Json& composeComponents(Json& page) {
  if (!page.contains("components") || !page["components"].is_array()) page["components"] = Json::array();
  return page["components"];
}

// Theme colours with their published values as fallbacks.
qint64 themePrimary() { return _runtimeThemeArgb(QStringLiteral("primary"), 0xFF2196F3LL); }
qint64 themeSecondary() { return _runtimeThemeArgb(QStringLiteral("secondary"), 0xFF9E9E9ELL); }
qint64 themeSurface() { return _runtimeThemeArgb(QStringLiteral("surface"), 0xDE000000LL); }
qint64 themeOnBackground() { return _runtimeThemeArgb(QStringLiteral("onBackground"), 0xFFFFFFFFLL); }
qint64 themeOnSurface() { return _runtimeThemeArgb(QStringLiteral("onSurface"), 0xFFFFFFFFLL); }

}  // namespace compose_style_detail

qint64 _runtimeThemeArgb(const QString& name, qint64 fallback) {
  const Json* v = compose_style_detail::composeConstant("runtimeTheme", name);
  if (!v || !v->is_number_integer()) return fallback;
  return v->is_number_unsigned() ? qint64(v->get<quint64>()) : v->get<qint64>();
}

double _typeScale(const QString& name, double fallback) {
  const Json* v = compose_style_detail::composeConstant("typeScale", name);
  if (!v || !v->is_number()) return fallback;
  return v->get<double>();
}

QStringList _parseStringListArg(const Json* value, const QStringList& defaultList, const QString& name) {
  const QString lead = QStringLiteral("compose_matrix_page: ") + name;
  if (!value || value->is_null()) return defaultList;
  QStringList out;
  if (value->is_array()) {
    for (const Json& e : *value) {
      const QString text = (e.is_string() ? jsonString(e) : _valueText(e)).trimmed();
      if (!text.isEmpty()) out << text;
    }
  } else if (value->is_string()) {
    for (const QString& piece : jsonString(*value).split(QLatin1Char(','))) {
      const QString text = piece.trimmed();
      if (!text.isEmpty()) out << text;
    }
  } else {
    throw McpToolException(lead + QStringLiteral(" must be a string array or comma-separated string"));
  }
  if (out.isEmpty()) throw McpToolException(lead + QStringLiteral(" must be non-empty"));
  return out;
}

int _addComposeHeroChrome(Json& page, bool polished, const ComposeHeading& heading, double originX, double canvasW) {
  using namespace compose_style_detail;  // NOLINT: function scope only
  const double textWidth = composeClamp(canvasW - originX - 64, 320, canvasW - originX);
  Json components = composeComponents(page);
  if (polished) {
    const double caption = _typeScale(QStringLiteral("caption"), 12);
    components.push_back(composeTextComponent(QStringLiteral(" "), originX, 36, 72, 12, 1, themePrimary(),
                                              themePrimary(), false, 1));
    components.push_back(composeTextComponent(heading.eyebrow.toUpper(), originX, 56, textWidth, 22, caption,
                                              themePrimary(), std::nullopt, true, 2));
    components.push_back(composeTextComponent(heading.title, originX, 78, textWidth, 48,
                                              _typeScale(QStringLiteral("display"), 34), themeOnBackground(),
                                              std::nullopt, true, 2));
    components.push_back(composeTextComponent(heading.subtitle, originX, 128, textWidth, 28,
                                              _typeScale(QStringLiteral("subtitle"), 16), themeSecondary(),
                                              std::nullopt, false, 2));
    components.push_back(composeTextComponent(QStringLiteral("OUTPUTS"), originX, 172, textWidth, 22, caption,
                                              themeSecondary(), std::nullopt, true, 2));
    page["components"] = std::move(components);
    return 5;
  }
  components.push_back(composeTextComponent(heading.title, originX, 24, textWidth, 44,
                                            _typeScale(QStringLiteral("headline"), 24), themeOnBackground(),
                                            std::nullopt, true, 1));
  page["components"] = std::move(components);
  return 1;
}

void _addComposeSurfacePanel(Json& page, const ComposeGridBox& box, double canvasW, double canvasH) {
  using namespace compose_style_detail;  // NOLINT: function scope only
  const double cols = double(box.columns);
  const double rows = double(box.rows);
  const double px = composeClamp(box.originX - 28, 16, canvasW);
  const double py = composeClamp(box.originY - 28, 16, canvasH);
  const double pw = composeClamp(cols * box.cellWidth + (cols - 1) * box.hGap + 56, 80, canvasW - px - 16);
  const double ph = composeClamp(rows * box.cellHeight + (rows - 1) * box.vGap + 56, 80, canvasH - py - 16);
  composeComponents(page).push_back(
      composeTextComponent(QStringLiteral(" "), px, py, pw, ph, 1, themeSurface(), themeSurface(), false, 0));
}

void _addComposeFooterHint(Json& page, double originX, double y, double canvasW, const QString& text) {
  using namespace compose_style_detail;  // NOLINT: function scope only
  composeComponents(page).push_back(composeTextComponent(text, originX, y, composeClamp(canvasW - originX - 64, 240, 900),
                                                         22, _typeScale(QStringLiteral("caption"), 12),
                                                         themeSecondary(), std::nullopt, false, 2));
}

void _applyComposeRoomyCellSize(Json& gridArgs, const QString& cellType, double originX, double originY, qint64 rows,
                                qint64 columns, double hGap, double vGap, double canvasW, double canvasH) {
  for (const char* key : {"cell_width", "cell_height", "width", "height"})
    if (gridArgs.contains(key)) return;
  const double cols = double(columns);
  const double rws = double(rows);
  const double height = cellType == QLatin1String("dropdownWithLabel") ? 88 : 64;
  const double width = compose_style_detail::composeClamp((canvasW - originX - 64 - (cols - 1) * hGap) / cols, 200, 360);
  if (originX + cols * width + (cols - 1) * hGap > canvasW + 0.5) return;
  if (rws * height + (rws - 1) * vGap > canvasH - originY - 64) return;
  gridArgs["cell_width"] = width;
  gridArgs["cell_height"] = height;
}

void _styleComposeGridCells(Json& page, const QStringList& componentIds) {
  using namespace compose_style_detail;  // NOLINT: function scope only
  const QSet<QString> ids(componentIds.begin(), componentIds.end());
  Json& components = composeComponents(page);
  for (Json& c : components) {
    if (!c.is_object()) continue;
    const auto id = c.find("id");
    if (id == c.end() || !id->is_string() || !ids.contains(jsonString(*id))) continue;
    Json themed = c;
    themed["labelColor"] = themePrimary();
    themed["valueColor"] = themeOnSurface();
    themed["backgroundColor"] = themeSurface();
    themed["borderRadius"] = 8.0;
    themed["shape"] = "roundedRectangle";
    themed["fontSize"] = _typeScale(QStringLiteral("body"), 14) + 1;
    themed["bold"] = false;
    c = std::move(themed);
  }
}

}  // namespace brelo::mcp

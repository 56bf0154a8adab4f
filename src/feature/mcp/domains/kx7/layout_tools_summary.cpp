#include "feature/mcp/domains/kx7/layout_tools_summary.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_records.h"

namespace brelo::mcp {

namespace layout_summary_detail {

constexpr const char* kReadToolsAsset = "source/json/mcp/kx7_tools_layout_read.json";

const Json& summaryNull() {
  static const Json none;
  return none;
}

const Json& summaryEmptyList() {
  static const Json empty = Json::array();
  return empty;
}

const Json& summaryField(const Json& object, const char* key) {
  if (!object.is_object()) return summaryNull();
  const auto it = object.find(key);
  return it == object.end() ? summaryNull() : *it;
}

const Json& summaryList(const Json& object, const char* key) {
  const Json& value = summaryField(object, key);
  return value.is_array() ? value : summaryEmptyList();
}

std::string summaryText(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  return _valueText(value).toStdString();
}

[[noreturn]] void summaryNotANumber(const char* key, const Json& value) {
  throw std::runtime_error(std::string(key) + " must be a number (got: " + _kindName(value).toStdString() + ")");
}

// Null or missing reads as none.
std::optional<double> summaryNumber(const Json& object, const char* key) {
  const Json& value = summaryField(object, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_number()) summaryNotANumber(key, value);
  return value.get<double>();
}

double summaryNumberOr0(const Json& object, const char* key) { return summaryNumber(object, key).value_or(0); }

void summaryCount(Json& counts, const std::string& key) {
  const auto it = counts.find(key);
  if (it == counts.end())
    counts[key] = 1;
  else
    *it = it->get<qint64>() + 1;
}

Json summaryIdList(const Json& layout, const char* key) {
  const Json& list = summaryList(layout, key);
  Json items = Json::array();
  for (const Json& entry : list) {
    if (!entry.is_object()) continue;
    const Json& id = summaryField(entry, "id");
    Json item = Json::object();
    item["id"] = id.is_null() ? Json() : Json(summaryText(id));
    item["name"] = summaryField(entry, "name");
    items.push_back(std::move(item));
  }
  Json out = Json::object();
  out["count"] = list.size();
  out["items"] = std::move(items);
  return out;
}

Json summaryPage(const Json& layout, const Json& page, std::string idText) {
  Json out = Json::object();
  out["id"] = std::move(idText);
  out["name"] = summaryField(page, "name");
  const Json& width = summaryField(page, "canvasWidth");
  const Json& height = summaryField(page, "canvasHeight");
  out["canvasWidth"] = width.is_null() ? summaryField(layout, "canvasWidth") : width;
  out["canvasHeight"] = height.is_null() ? summaryField(layout, "canvasHeight") : height;
  const Json& components = summaryList(page, "components");
  out["componentCount"] = components.size();

  Json byType = Json::object();
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const Json& c : components) {
    if (!c.is_object()) continue;
    const Json& type = summaryField(c, "type");
    summaryCount(byType, type.is_null() ? std::string("unknown") : summaryText(type));
    const double x = summaryNumberOr0(c, "x");
    const double y = summaryNumberOr0(c, "y");
    const double right = x + summaryNumberOr0(c, "width");
    const double bottom = y + summaryNumberOr0(c, "height");
    if (!any) {
      minX = x, minY = y, maxX = right, maxY = bottom;
      any = true;
      continue;
    }
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, right);
    maxY = std::max(maxY, bottom);
  }
  out["componentsByType"] = std::move(byType);
  if (any) out["bounds"] = Json{{"minX", minX}, {"minY", minY}, {"maxX", maxX}, {"maxY", maxY}};

  Json ids = Json::array();
  for (const Json& c : components) {
    if (!c.is_object()) continue;
    const Json& id = summaryField(c, "id");
    if (!id.is_null()) ids.push_back(summaryText(id));
  }
  out["componentIds"] = std::move(ids);
  return out;
}

}  // namespace layout_summary_detail

Json _layoutConciseSummary(const Json& layout, bool bootstrap, bool hasLayout, const std::optional<QString>& pageId) {
  using namespace layout_summary_detail;
  const Json& pages = summaryList(layout, "pages");
  Json out = Json::object();
  out["response_format"] = "concise";
  out["steer"] = _kx7ToolTexts(QLatin1String(kReadToolsAsset)).at("texts").at("conciseLayoutSteer");
  for (const char* key : {"name", "version", "canvasWidth", "canvasHeight", "lastModifiedEpochMs"})
    out[key] = summaryField(layout, key);
  out["hasLayout"] = hasLayout;
  out["bootstrap"] = bootstrap;
  out["pageCount"] = pages.size();

  const std::optional<std::string> filter = pageId ? std::optional<std::string>(pageId->toStdString()) : std::nullopt;
  Json summaries = Json::array();
  for (const Json& page : pages) {
    if (!page.is_object()) continue;
    const Json& id = summaryField(page, "id");
    std::string idText = id.is_null() ? std::string() : summaryText(id);
    if (filter && idText != *filter) continue;
    summaries.push_back(summaryPage(layout, page, std::move(idText)));
  }
  out["pages"] = std::move(summaries);

  if (!pageId)
    for (const char* key : {"commands", "variables", "buttonGroups"}) out[key] = summaryIdList(layout, key);
  return out;
}

Json _layoutPageListing(const Json& layout) {
  using namespace layout_summary_detail;
  Json out = Json::array();
  for (const Json& page : summaryList(layout, "pages")) {
    if (!page.is_object()) continue;
    const Json& components = summaryList(page, "components");
    Json byType = Json::object();
    for (const Json& c : components) {
      const Json& type = summaryField(c, "type");
      if (type.is_string()) summaryCount(byType, type.get_ref<const std::string&>());
    }
    Json entry = Json::object();
    for (const char* key : {"id", "name", "canvasWidth", "canvasHeight"}) entry[key] = summaryField(page, key);
    entry["componentCount"] = components.size();
    entry["componentsByType"] = std::move(byType);
    out.push_back(std::move(entry));
  }
  return out;
}

Json _layoutMetricsEntries(const Json& layout, const Json& pageId) {
  using namespace layout_summary_detail;
  Json out = Json::array();
  for (const Json& page : summaryList(layout, "pages")) {
    if (!page.is_object()) continue;
    if (!pageId.is_null() && summaryField(page, "id") != pageId) continue;
    std::optional<double> w = summaryNumber(page, "canvasWidth");
    if (!w) w = summaryNumber(layout, "canvasWidth");
    std::optional<double> h = summaryNumber(page, "canvasHeight");
    if (!h) h = summaryNumber(layout, "canvasHeight");
    const double width = w.value_or(kMetricsDefaultCanvasWidth);
    const double height = h.value_or(kMetricsDefaultCanvasHeight);

    double minLeft = width, minTop = height, maxRight = 0, maxBottom = 0;
    qint64 count = 0;
    for (const Json& c : summaryList(page, "components")) {
      if (!c.is_object()) continue;
      const char* const geometry[] = {"x", "y", "width", "height"};
      if (std::any_of(std::begin(geometry), std::end(geometry),
                      [&](const char* key) { return summaryField(c, key).is_null(); }))
        continue;
      const double x = *summaryNumber(c, "x");
      const double y = *summaryNumber(c, "y");
      const double cw = *summaryNumber(c, "width");
      const double ch = *summaryNumber(c, "height");
      maxRight = std::max(maxRight, x + cw);
      maxBottom = std::max(maxBottom, y + ch);
      minLeft = std::min(minLeft, x);
      minTop = std::min(minTop, y);
      ++count;
    }
    const double area = width * height;
    // The covered part runs from the canvas origin to the content's far corner.
    double blank = area > 0 ? 1 - (std::max(maxRight, 0.0) * std::max(maxBottom, 0.0)) / area : 1;
    // Content beyond any real size (infinite over infinite) leaves nothing blank.
    blank = std::isnan(blank) ? 0.0 : std::clamp(blank, 0.0, 1.0);

    Json entry = Json::object();
    entry["pageId"] = summaryField(page, "id");
    entry["pageName"] = summaryField(page, "name");
    entry["canvasWidth"] = width;
    entry["canvasHeight"] = height;
    entry["contentBounds"] = Json{{"maxRight", maxRight}, {"maxBottom", maxBottom}, {"minLeft", minLeft}, {"minTop", minTop}};
    entry["overflow"] = Json{{"rightPx", maxRight > width ? maxRight - width : 0.0},
                             {"bottomPx", maxBottom > height ? maxBottom - height : 0.0},
                             {"negativeOrigin", minLeft < 0 || minTop < 0}};
    entry["blankRatio"] = blank;
    entry["componentCount"] = count;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace brelo::mcp

// The design family: the screen targets a layout is designed for, scaling a
// layout's geometry to one of them (or by factors), and the placeholder of a
// page capture. Scaling only multiplies geometry; it never reflows.
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <QSet>
#include <QString>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/mcp/domains/kx7/design_scaling.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/layout_review_targets.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace design_tools_detail {

constexpr const char* kAsset = "source/json/mcp/kx7_tools_design.json";
constexpr int kScaleSampleLimit = 8;
constexpr double kDefaultMinFontSize = 8;
constexpr double kDefaultMinTouch = 44;

const std::string& designText(const char* key) {
  return _kx7ToolTexts(QLatin1String(kAsset)).at("texts").at(key).get_ref<const std::string&>();
}

// Absent gives none; a value that is not a text is refused naming it.
std::optional<QString> designOptionalText(const Json& args, const char* key) {
  const Json* v = _argValue(args, key);
  if (!v) return std::nullopt;
  if (!v->is_string())
    throw McpToolException(QLatin1String(key) + QStringLiteral(" must be a string (got: ") + _kindName(*v) +
                               QLatin1Char(')'),
                           QStringLiteral("bad_args"));
  return jsonString(*v);
}

bool designFlagIs(const Json& args, const char* key, bool value) {
  const Json* v = _argValue(args, key);
  return v && v->is_boolean() && v->get<bool>() == value;
}

// A target side or a factor: a positive finite number is that number, and
// anything else (0, -1, a text such as "2") counts as not given. A positive
// value must still keep the canvas within its bounds.
std::optional<double> designPositiveArg(const Json& args, const char* key, const QString& tool, double min,
                                        double max) {
  const Json* v = _argValue(args, key);
  const std::optional<double> n = _positiveNumOrNull(v);
  if (!n) return std::nullopt;
  if (*n < min || *n > max)
    throw McpToolException(mcpIntegerRangeRefusal(tool, QLatin1String(key), *v),
                           QString::fromLatin1(kGeometryBadArgsCode));
  return n;
}

[[noreturn]] void scaleFail(const QString& message) { throw McpToolException(QStringLiteral("scale_layout: ") + message); }

Json targetEntry(const kx7::DesignTarget& t) {
  Json out = Json::object();
  out["id"] = t.id.toStdString();
  out["label"] = t.label.toStdString();
  out["targetClass"] = kx7::designTargetClassName(t.targetClass).toStdString();
  out["orientation"] = kx7::designOrientationName(t.orientation).toStdString();
  out["width"] = double(t.width);
  out["height"] = double(t.height);
  out["dimensions"] = t.dimensions().toStdString();
  out["safeInsets"] = double(t.safeMarginPx);
  out["minTouchTarget"] = double(t.minTouchPx);
  return out;
}

QCoro::Task<McpToolResult> listDesignTargets(Json args) {
  const std::optional<QString> targetClass = designOptionalText(args, "target_class");
  Json targets = Json::array();
  for (const kx7::DesignTarget& t : kx7::designTargets())
    if (!targetClass || kx7::designTargetClassName(t.targetClass) == *targetClass) targets.push_back(targetEntry(t));
  Json answer = Json::object();
  answer["count"] = targets.size();
  answer["targets"] = std::move(targets);
  co_return McpToolResult::json(answer);
}

// A geometry record of a component as the samples show it.
Json geometryRecord(const Json& component) {
  Json out = Json::object();
  for (const char* key : {"id", "x", "y", "width", "height"}) {
    auto it = component.find(key);
    out[key] = it == component.end() ? Json() : *it;
  }
  auto font = component.find("fontSize");
  if (font != component.end() && !font->is_null()) out["fontSize"] = *font;
  return out;
}

double sideAfter(const Json& component, const char* key) {
  auto it = component.find(key);
  return it != component.end() && it->is_number() ? it->get<double>() : 0;
}

double pageCanvasSide(const Json& page, const char* key, double fallback) {
  auto it = page.find(key);
  if (it == page.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("page ") + key + " must be a number");
  return it->get<double>();
}

std::optional<QString> componentTypeOf(const Json& component) {
  auto it = component.find("type");
  if (it == component.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error("component type must be a string");
  return jsonString(*it);
}

QString normalisedChoice(const Json& args, const char* key, const char* fallback) {
  const QString value = designOptionalText(args, key).value_or(QString()).trimmed().toLower();
  return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QCoro::Task<McpToolResult> scaleLayout(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = designFlagIs(args, "dry_run", true);
  const bool scaleFonts = designFlagIs(args, "scale_fonts", true);
  const bool updateMetadataTarget = !designFlagIs(args, "update_metadata_target", false);
  std::optional<QString> pageId = designOptionalText(args, "page_id");
  if (pageId && pageId->isEmpty()) pageId.reset();

  const QString origin = normalisedChoice(args, "origin", "canvas");
  if (origin != QLatin1String("canvas") && origin != QLatin1String("content"))
    scaleFail(QStringLiteral("origin must be \"canvas\" or \"content\""));
  const QString mode = normalisedChoice(args, "mode", "fit");
  if (mode != QLatin1String("fit") && mode != QLatin1String("fill") && mode != QLatin1String("stretch"))
    scaleFail(QStringLiteral("mode must be fit, fill, or stretch"));
  const double minFontSize = _positiveNumOrNull(_argValue(args, "min_font_size")).value_or(kDefaultMinFontSize);

  Json layout = co_await _decodeLayout(bridge, deviceId);

  if (pageId && !_findPage(layout, *pageId))
    scaleFail(QStringLiteral("unknown page \"") + *pageId + QStringLiteral("\" on device ") + deviceId);

  const std::pair<double, double> canvas = _layoutCanvasForTarget(layout);
  const double canvasW = canvas.first;
  const double canvasH = canvas.second;
  if (!(canvasW > 0) || !(canvasH > 0)) scaleFail(QStringLiteral("layout canvasWidth/Height must be > 0"));

  const kx7::DesignTarget* target = nullptr;
  const std::optional<QString> targetId = designOptionalText(args, "target_id");
  if (targetId && !targetId->isEmpty()) {
    target = kx7::designTargetById(*targetId);
    if (!target)
      _throwUnknownDesignTarget(QStringLiteral("scale_layout: unknown design target \"") + *targetId + '"', *targetId);
  }

  std::optional<std::pair<double, double>> targetSize;
  if (target) targetSize = std::make_pair(double(target->width), double(target->height));
  // A target side is a canvas side; the canvas a factor makes is checked
  // below.
  const QString argsTool = QStringLiteral("kx7_scale_layout");
  const std::optional<double> tw =
      designPositiveArg(args, "target_width", argsTool, kMinLayoutCanvasSide, kx7::kMaxLayoutCanvasSide);
  const std::optional<double> th =
      designPositiveArg(args, "target_height", argsTool, kMinLayoutCanvasSide, kx7::kMaxLayoutCanvasSide);
  if (tw.has_value() != th.has_value()) scaleFail(QStringLiteral("target_width and target_height must both be set"));
  if (tw && th) {
    if (target && (*tw != target->width || *th != target->height))
      scaleFail(QStringLiteral("target_width/height conflict with target_id"));
    targetSize = std::make_pair(*tw, *th);
  }

  const auto factorArg = [&args, &argsTool](const char* key) {
    return designPositiveArg(args, key, argsTool, kMcpAboveZero, kx7::kMaxLayoutCanvasSide);
  };
  const std::optional<double> s = factorArg("scale");
  const std::optional<double> sx0 = factorArg("scale_x");
  const std::optional<double> sy0 = factorArg("scale_y");
  if (sx0.has_value() != sy0.has_value()) scaleFail(QStringLiteral("scale_x and scale_y must both be set"));
  double sx = 0;
  double sy = 0;
  QString source;
  if (s) {
    if (sx0 || targetSize) scaleFail(QStringLiteral("pass only one of scale, scale_x/y, or target size"));
    sx = sy = *s;
    source = QStringLiteral("scale");
  } else if (sx0 && sy0) {
    if (targetSize) scaleFail(QStringLiteral("pass only one of scale, scale_x/y, or target size"));
    sx = *sx0;
    sy = *sy0;
    source = QStringLiteral("scale_xy");
  } else {
    if (!targetSize) scaleFail(QStringLiteral("provide target_id, target_width+height, scale, or scale_x+scale_y"));
    const double rx = targetSize->first / canvasW;
    const double ry = targetSize->second / canvasH;
    if (mode == QLatin1String("stretch")) {
      sx = rx;
      sy = ry;
    } else if (mode == QLatin1String("fill")) {
      sx = sy = std::max(rx, ry);
    } else {
      sx = sy = std::min(rx, ry);
    }
    source = QStringLiteral("target_") + mode;
  }
  if (!(sx > 0) || !(sy > 0)) scaleFail(QStringLiteral("computed scale must be > 0"));
  // A factor source sizes canvases by the factors; a target size sets them.
  const bool byTargetSize = !s && !sx0;

  double ox = 0;
  double oy = 0;
  if (origin == QLatin1String("content")) {
    const std::optional<ContentBBox> box = _contentBBox(layout, pageId);
    if (!box) scaleFail(QStringLiteral("origin=content needs at least one component"));
    ox = box->minX;
    oy = box->minY;
  }
  const double minTouch = target ? double(target->minTouchPx) : kDefaultMinTouch;

  int componentsScaled = 0;
  int fontsScaled = 0;
  int belowMinTouchAfter = 0;
  Json samples = Json::array();
  QSet<QString> scaledIds;
  auto pages = layout.find("pages");
  if (pages != layout.end() && pages->is_array()) {
    for (Json& page : *pages) {
      if (!page.is_object()) continue;
      auto idIt = page.find("id");
      if (pageId && idIt != page.end() && idIt->is_string() && jsonString(*idIt) != *pageId) continue;
      const Json pageIdValue = idIt != page.end() ? *idIt : Json();
      auto components = page.find("components");
      if (components != page.end() && components->is_array()) {
        for (Json& component : *components) {
          if (!component.is_object()) continue;
          const std::optional<QString> type = componentTypeOf(component);
          const bool sampled = samples.size() < std::size_t(kScaleSampleLimit);
          Json before = sampled ? geometryRecord(component) : Json();
          fontsScaled += _scaleComponentGeometry(component, ox, oy, scaleFonts, minFontSize, sx, sy);
          if (type && _isInteractiveComponentType(*type) &&
              (sideAfter(component, "width") < minTouch || sideAfter(component, "height") < minTouch))
            ++belowMinTouchAfter;
          if (sampled) {
            Json sample = Json::object();
            sample["page_id"] = pageIdValue;
            sample["before"] = std::move(before);
            sample["after"] = geometryRecord(component);
            samples.push_back(std::move(sample));
          }
          auto cid = component.find("id");
          if (cid != component.end() && cid->is_string()) scaledIds.insert(jsonString(*cid));
          ++componentsScaled;
        }
      }
      if (byTargetSize) {
        page["canvasWidth"] = targetSize->first;
        page["canvasHeight"] = targetSize->second;
      } else {
        const double pw = pageCanvasSide(page, "canvasWidth", canvasW);
        const double ph = pageCanvasSide(page, "canvasHeight", canvasH);
        page["canvasWidth"] = pw * sx;
        page["canvasHeight"] = ph * sy;
      }
    }
  }

  const double afterW = byTargetSize ? targetSize->first : canvasW * sx;
  const double afterH = byTargetSize ? targetSize->second : canvasH * sy;
  layout["canvasWidth"] = afterW;
  layout["canvasHeight"] = afterH;

  // With one page scaled, a group keeps the remembered geometry of members
  // elsewhere as it was: those members did not move.
  const int originalLayoutsScaled =
      _scaleGroupOriginalLayouts(layout, ox, oy, sx, sy, pageId ? &scaledIds : nullptr);

  const bool metadataTargetUpdated = updateMetadataTarget && target;
  if (metadataTargetUpdated) _setDesignTargetMetadata(layout, target->id);

  // A preview is refused as the save would be: first every canvas the
  // factors made (from 1 to the largest side: 1e-308 would leave a canvas of
  // 1e-305), refused as the factor's fault, then every scaled box.
  if (!byTargetSize) {
    const auto sideFits = [](const Json& v) {
      return !v.is_number() || (v.get<double>() >= kMinLayoutCanvasSide && kx7::layoutCanvasSideInBounds(v.get<double>()));
    };
    bool widthFits = sideFits(layout["canvasWidth"]);
    bool heightFits = sideFits(layout["canvasHeight"]);
    if (const auto scaled = layout.find("pages"); scaled != layout.end() && scaled->is_array())
      for (const Json& page : *scaled) {
        if (!page.is_object()) continue;
        widthFits = widthFits && sideFits(page.value("canvasWidth", Json()));
        heightFits = heightFits && sideFits(page.value("canvasHeight", Json()));
      }
    const char* fault = !widthFits ? (s ? "scale" : "scale_x") : !heightFits ? (s ? "scale" : "scale_y") : nullptr;
    if (fault)
      throw McpToolException(mcpIntegerRangeRefusal(argsTool, QLatin1String(fault), *_argValue(args, fault)),
                             QString::fromLatin1(kGeometryBadArgsCode));
  }
  _requireCanvasSideInBounds(afterW, QStringLiteral("scale_layout"), QStringLiteral("the scaled canvas width"));
  _requireCanvasSideInBounds(afterH, QStringLiteral("scale_layout"), QStringLiteral("the scaled canvas height"));
  _refuseGeometryOutOfBounds(layout, QStringLiteral("scale_layout"));

  QString saveWarning;
  if (!dryRun) {
    const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
    saveWarning = commit.saveWarning;
  }

  Json answer = Json::object();
  answer["device_id"] = deviceId.toStdString();
  answer["dry_run"] = dryRun;
  if (!saveWarning.isEmpty()) answer["saveWarning"] = saveWarning.toStdString();
  Json scale = Json::object();
  scale["x"] = sx;
  scale["y"] = sy;
  scale["source"] = source.toStdString();
  scale["mode"] = mode.toStdString();
  scale["origin"] = origin.toStdString();
  scale["origin_xy"] = Json::array({ox, oy});
  answer["scale"] = std::move(scale);
  answer["canvas"] = Json{{"before", Json{{"width", canvasW}, {"height", canvasH}}},
                          {"after", Json{{"width", afterW}, {"height", afterH}}}};
  if (target)
    answer["target"] = Json{{"id", target->id.toStdString()},
                            {"label", target->label.toStdString()},
                            {"dimensions", target->dimensions().toStdString()}};
  Json summary = Json::object();
  summary["componentsScaled"] = componentsScaled;
  summary["fontsScaled"] = fontsScaled;
  summary["originalLayoutsScaled"] = originalLayoutsScaled;
  summary["belowMinTouchAfter"] = belowMinTouchAfter;
  summary["minTouchTarget"] = minTouch;
  summary["scaleFonts"] = scaleFonts;
  summary["metadataTargetUpdated"] = metadataTargetUpdated;
  if (scaleFonts) summary["note"] = designText("scaleFontsNote");
  answer["summary"] = std::move(summary);
  answer["samples"] = std::move(samples);
  answer["next"] = designText("scaleNext");
  co_return _mutationJson(layout, answer);
}

QCoro::Task<McpToolResult> screenshot(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const std::optional<QString> pageId = designOptionalText(args, "page_id");
  const Json layout = co_await _decodeLayout(bridge, deviceId);
  auto pages = layout.find("pages");
  const std::size_t pageCount = pages != layout.end() && pages->is_array() ? pages->size() : 0;

  Json answer = Json::object();
  answer["available"] = false;
  answer["spike"] = true;
  answer["device_id"] = deviceId.toStdString();
  if (pageId) answer["page_id"] = pageId->toStdString();
  answer["pageCount"] = pageCount;
  answer["status"] = "not_implemented";
  answer["feasibility"] = Json{{"approach", designText("screenshotApproach")},
                               {"blockedOn", designText("screenshotBlockedOn")},
                               {"workaround", designText("screenshotWorkaround")}};
  answer["hint"] = designText("screenshotHint");
  co_return McpToolResult::json(answer);
}

}  // namespace design_tools_detail

void _registerDesignTools(McpServer& server, Kx7McpBridge& bridge) {
  using namespace design_tools_detail;
  const QString asset = QLatin1String(kAsset);
  Kx7McpBridge* b = &bridge;
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_list_design_targets"),
                                     [](Json args) { return listDesignTargets(std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_scale_layout"),
                                     [b](Json args) { return scaleLayout(*b, std::move(args)); }));
  McpTool shot = _kx7ToolRecord(asset, QStringLiteral("kx7_screenshot"),
                                [b](Json args) { return screenshot(*b, std::move(args)); });
  shot.experimental = true;
  shot.searchTags = {QStringLiteral("screenshot"), QStringLiteral("png"), QStringLiteral("visual"),
                     QStringLiteral("capture")};
  server.registerTool(std::move(shot));
}

}  // namespace brelo::mcp

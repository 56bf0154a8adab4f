// Geometry, style and control-health rules: components that leave the
// canvas, overlap, failed to load, are too small to tap or sit in the safe
// margin, mostly empty pages, colours outside the palette, and dropdowns
// whose options, labels and bound variable disagree.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/devices/kx7/design/layout_design_readers.h"
#include "feature/devices/kx7/design/layout_design_texts.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/variables/variable_option_matching.h"

namespace brelo::kx7 {

namespace dr = design_review;
namespace dt = design_texts;

namespace {

struct GeoBox {
  double x, y, w, h;
};

// All four of x, y, width and height, or none.
std::optional<GeoBox> geoBoxOf(const Json& c) {
  const auto x = dr::geomValue(c, "x");
  const auto y = dr::geomValue(c, "y");
  const auto w = dr::geomValue(c, "width");
  const auto h = dr::geomValue(c, "height");
  if (!x || !y || !w || !h) return std::nullopt;
  // Edges past the largest double cannot be measured or written as JSON.
  if (!std::isfinite(*x + *w) || !std::isfinite(*y + *h)) return std::nullopt;
  return GeoBox{*x, *y, *w, *h};
}

// The overlap rule's working record.
struct GeoComponentBox {
  QString id;
  QString type;
  double x, y, width, height;
};

bool geoIsOneOf(const QString& type, std::initializer_list<const char*> set) {
  return std::any_of(set.begin(), set.end(), [&](const char* t) { return type == QLatin1String(t); });
}

bool geoIsBackground(const QString& type) { return geoIsOneOf(type, {"image", "rtsp", "placeholder"}); }

bool geoIsInteractive(const QString& type) {
  return geoIsOneOf(type, {"button", "dropdown", "dropdownWithLabel", "radioGroup", "toggleButton", "toggleGroup",
                           "slider", "pageJumpButton", "devicePanelButton", "pageJumpDropdown", "popupMenu"});
}

bool geoIsTouchChecked(const QString& type) {
  return geoIsOneOf(type, {"button", "dropdown", "dropdownWithLabel", "toggleButton", "slider"});
}

Json geoSuggestion(const QString& text) {
  Json fix = Json::object();
  fix[dt::kSuggestion] = text;
  return fix;
}

QString geoType(const Json& c) { return dr::requiredText(dr::member(c, "type"), "type").value_or(QString()); }

// Both palettes' colours, plus opaque black, opaque white and transparent.
bool geoInPalette(const Json& value) {
  std::uint64_t v = 0;
  if (value.is_number_unsigned()) {
    v = value.get<std::uint64_t>();
  } else {
    const std::int64_t s = value.get<std::int64_t>();
    if (s < 0) return false;
    v = static_cast<std::uint64_t>(s);
  }
  if (v == 0 || v == 0xFF000000u || v == 0xFFFFFFFFu) return true;
  for (const auto& e : kDesignRuntimeTheme)
    if (!e.text && e.argb == v) return true;
  for (const auto& e : kDesignColorScale)
    if (!e.text && e.argb == v) return true;
  return false;
}

QString geoHex(const Json& value) {
  if (value.is_number_unsigned()) return QString::number(value.get<std::uint64_t>(), 16).toUpper();
  const std::int64_t s = value.get<std::int64_t>();
  if (s >= 0) return QString::number(static_cast<std::uint64_t>(s), 16).toUpper();
  // The magnitude without overflowing at the most negative value.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(-(s + 1)) + 1;
  return QLatin1Char('-') + QString::number(magnitude, 16).toUpper();
}

std::optional<VariableType> geoVariableType(const Json* type) {
  if (!type || !type->is_string()) return std::nullopt;
  const std::string& t = type->get_ref<const std::string&>();
  if (t == "number") return VariableType::number;
  if (t == "boolean") return VariableType::boolean;
  if (t == "list") return VariableType::list;
  if (t == "string") return VariableType::string;
  return std::nullopt;
}

QString geoOptionsList(const QStringList& options) {
  return QLatin1Char('[') + options.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

void LayoutDesignAnalyzer::checkOverflow(const Json& components, const PageId& pageId, Observations& out, double W,
                                         double H) {
  for (const Json& c : components) {
    const auto box = geoBoxOf(c);
    if (!box) continue;
    const auto [x, y, w, h] = *box;
    if (!(W > 0 && H > 0 && w > 0 && h > 0)) continue;

    double cx = x >= 0 ? x : 0;
    double cy = y >= 0 ? y : 0;
    double cw = std::min(w, W);
    double ch = std::min(h, H);
    if (cx + cw > W) {
      if (cx >= W)
        cx = W - cw;  // wholly outside: move it back
      else
        cw = W - cx;  // partly outside: shrink it
    }
    if (cy + ch > H) {
      if (cy >= H)
        cy = H - ch;
      else
        ch = H - cy;
    }
    if (cx == x && cy == y && cw == w && ch == h) continue;

    QStringList issues;
    if (x < 0 || y < 0) issues.push_back(dr::fill(dt::kNegativeOrigin, {numberText(x), numberText(y)}));
    if (x + w > W) issues.push_back(dr::fill(dt::kPastRight, {dr::whole(x + w - W)}));
    if (y + h > H) issues.push_back(dr::fill(dt::kPastBottom, {dr::whole(y + h - H)}));

    Json patch = Json::object();
    if (cx != x) patch["x"] = dr::roundTo(cx, 1);
    if (cy != y) patch["y"] = dr::roundTo(cy, 1);
    if (cw != w) patch["width"] = dr::roundTo(cw, 1);
    if (ch != h) patch["height"] = dr::roundTo(ch, 1);

    const PageId id = dr::requiredText(dr::member(c, "id"), "id");
    Json fix =
        geoSuggestion(dr::fill(dt::kOverflowSuggestion, {dr::whole(cx), dr::whole(cy), dr::whole(cw), dr::whole(ch)}));
    if (id && !id->isEmpty()) fix[dt::kPatchExample] = dr::patchExample(*id, std::move(patch));
    out.push_back(DesignReviewObservation(
        QString::fromUtf8(dt::kCanvasOverflow), DesignReviewSeverity::concern,
        dr::fill(dt::kOverflowMessage, {issues.join(QStringLiteral("; ")), numberText(W), numberText(H)}), pageId, id,
        std::move(fix)));
  }
}

void LayoutDesignAnalyzer::checkOverlap(const Json& components, const PageId& pageId, Observations& out) {
  QList<GeoComponentBox> boxes;
  for (const Json& c : components) {
    const auto id = dr::requiredText(dr::member(c, "id"), "id");
    const auto box = geoBoxOf(c);
    if (!id || !box || !(box->w > 0 && box->h > 0)) continue;
    boxes.push_back({*id, geoType(c), box->x, box->y, box->w, box->h});
  }
  for (qsizetype i = 0; i < boxes.size(); ++i) {
    const GeoComponentBox& a = boxes[i];
    const double aRight = a.x + a.width;
    const double aBottom = a.y + a.height;
    for (qsizetype j = i + 1; j < boxes.size(); ++j) {
      const GeoComponentBox& b = boxes[j];
      const double bRight = b.x + b.width;
      const double bBottom = b.y + b.height;
      // Strict, so boxes that only touch along an edge do not overlap.
      if (!(b.x < aRight && a.x < bRight && b.y < aBottom && a.y < bBottom)) continue;
      if (geoIsBackground(a.type) || geoIsBackground(b.type)) continue;
      const bool interactive = geoIsInteractive(a.type) && geoIsInteractive(b.type);
      const double ow = std::min(aRight, bRight) - std::max(a.x, b.x);
      const double oh = std::min(aBottom, bBottom) - std::max(a.y, b.y);
      if (!interactive && !(ow >= 2 && oh >= 2 && ow * oh >= 4)) continue;

      QString message = dr::fill(dt::kOverlapMessage, {a.id, a.type, b.id, b.type, dr::whole(ow), dr::whole(oh)});
      if (interactive) message += QString::fromUtf8(dt::kOverlapInteractive);
      message += QString::fromUtf8(dt::kOverlapBackgrounds);
      if (!interactive) message += QString::fromUtf8(dt::kOverlapPassive);

      Json fix = Json::object();
      fix["otherComponentId"] = b.id;
      // Saturated: JSON has no infinity.
      const double area = std::isfinite(ow * oh) ? ow * oh : std::numeric_limits<double>::max();
      fix["overlapPx"] = {{"width", ow}, {"height", oh}, {"area", area}};
      fix[dt::kSuggestion] =
          interactive ? dr::fill(dt::kOverlapInteractiveSuggestion, {b.id, dr::whole(aRight), dr::whole(aBottom)})
                      : QString::fromUtf8(dt::kOverlapPassiveSuggestion);
      Json patch = Json::object();
      patch["x"] = aRight;
      fix[dt::kPatchExample] = dr::patchExample(b.id, std::move(patch));
      out.push_back(
          DesignReviewObservation(QString::fromUtf8(interactive ? dt::kInteractiveCollision : dt::kComponentOverlap),
                                  interactive ? DesignReviewSeverity::concern : DesignReviewSeverity::suggestion,
                                  message, pageId, a.id, std::move(fix)));
    }
  }
}

void LayoutDesignAnalyzer::checkBrokenControls(const Json& components, const PageId& pageId, Observations& out) {
  for (const Json& c : components) {
    if (!c.is_object() || geoType(c) != QLatin1String("placeholder")) continue;
    const QString id = dr::requiredText(dr::member(c, "id"), "id").value_or(QString());
    if (id.isEmpty()) continue;
    const auto originalType = dr::textOf(dr::member(c, "placeholderOriginalType"));
    const auto parseError = dr::textOf(dr::member(c, "placeholderParseError"));
    const Json* rawValue = dr::member(c, "placeholderRaw");
    const bool hasRaw = rawValue && rawValue->is_object();
    const bool knownType = originalType && !originalType->isEmpty();

    const QString label =
        knownType ? dr::fill(dt::kBrokenLabel, {*originalType}) : QString::fromUtf8(dt::kBrokenControlLabel);

    std::optional<Json> suggested;
    if (hasRaw && knownType && *originalType != QLatin1String("placeholder")) {
      Json s = *rawValue;
      s["type"] = *originalType;
      s["id"] = id;
      // The stub's own geometry first (the reader may have moved it), then
      // the original's, then the reader's defaults; values copied as they are.
      const auto geometry = [&](const char* key, Json fallback) {
        const Json* own = dr::member(c, key);
        const Json* original = dr::member(*rawValue, key);
        if (own && !own->is_null())
          s[key] = *own;
        else if (original && !original->is_null())
          s[key] = *original;
        else
          s[key] = std::move(fallback);
      };
      geometry("x", 0);
      geometry("y", 0);
      geometry("width", 160);
      geometry("height", 48);
      s.erase("placeholderOriginalType");
      s.erase("placeholderParseError");
      s.erase("placeholderRaw");
      suggested = std::move(s);
    }

    const QString detail =
        parseError && !parseError->isEmpty() ? QStringLiteral(": ") + *parseError : QStringLiteral(".");
    Json fix = Json::object();
    fix[dt::kKind] = dt::kExistingPlaceholder;
    fix["originalType"] = originalType ? Json(*originalType) : Json(nullptr);
    fix["parseError"] = parseError ? Json(*parseError) : Json(nullptr);
    if (hasRaw) fix["preservedRaw"] = *rawValue;

    Json args = Json::object();
    if (pageId) args["page_id"] = *pageId;
    args["component_id"] = id;
    Json remove = Json::object();
    remove["action"] = "remove";
    remove["tool"] = dt::kRemoveTool;
    remove["args"] = std::move(args);
    remove["note"] = dt::kRemoveNote;

    Json recreate = Json::object();
    recreate["action"] = "recreate";
    recreate["tool"] = dt::kAddTool;
    if (suggested) {
      recreate["steps"] = Json::array({dt::kRecreateStepRemove, dt::kRecreateStepAdd});
      recreate["suggestedComponent"] = std::move(*suggested);
    } else {
      recreate["note"] = dr::fill(dt::kRecreateNote, {id});
      Json geometry = Json::object();
      for (const char* key : {"x", "y", "width", "height"}) {
        const Json* v = dr::member(c, key);
        geometry[key] = v ? *v : Json(nullptr);
      }
      recreate["geometry"] = std::move(geometry);
    }
    fix["actions"] = Json::array({std::move(remove), std::move(recreate)});

    out.push_back(DesignReviewObservation(QString::fromUtf8(dt::kBrokenControl), DesignReviewSeverity::concern,
                                          dr::fill(dt::kBrokenMessage, {id, label, detail}), pageId, id,
                                          std::move(fix)));
  }
}

void LayoutDesignAnalyzer::checkMinTouchTarget(const Json& components, const DesignTarget& target, const PageId& pageId,
                                               Observations& out) {
  const double minTouch = target.minTouchPx;
  for (const Json& c : components) {
    if (!c.is_object() || !geoIsTouchChecked(geoType(c))) continue;
    const auto w = dr::geomValue(c, "width");
    const auto h = dr::geomValue(c, "height");
    if (!w || !h) continue;
    const double m = *w < *h ? *w : *h;
    if (!(m < minTouch)) continue;
    out.push_back(DesignReviewObservation(
        QString::fromUtf8(dt::kSubMinSizeComponent), DesignReviewSeverity::suggestion,
        dr::fill(dt::kMinTouchMessage, {dr::whole(m), dr::whole(minTouch), target.label}), pageId,
        dr::requiredText(dr::member(c, "id"), "id"), geoSuggestion(dr::fill(dt::kMinTouchSuggestion, {dr::whole(minTouch)}))));
  }
}

void LayoutDesignAnalyzer::checkMarginViolation(const Json& components, const DesignTarget& target,
                                                const PageId& pageId, Observations& out, double W, double H) {
  const double M = target.safeMarginPx;
  for (const Json& c : components) {
    const auto box = geoBoxOf(c);
    if (!box) continue;
    const auto [x, y, w, h] = *box;
    const PageId id = dr::requiredText(dr::member(c, "id"), "id");
    const auto report = [&](const char* message, double distance, const char* suggestion, double bound) {
      out.push_back(DesignReviewObservation(QString::fromUtf8(dt::kMarginViolation), DesignReviewSeverity::suggestion,
                                            dr::fill(message, {dr::whole(distance), dr::whole(M)}), pageId, id,
                                            geoSuggestion(dr::fill(suggestion, {dr::whole(bound)}))));
    };
    // A component already past an edge is the overflow rule's on that side.
    if (0 <= x && x < M) report(dt::kMarginLeftMessage, x, dt::kMarginLeftSuggestion, M);
    if (0 <= y && y < M) report(dt::kMarginTopMessage, y, dt::kMarginTopSuggestion, M);
    if (W - M < x + w && x + w <= W) report(dt::kMarginRightMessage, W - (x + w), dt::kMarginRightSuggestion, W - M);
    if (H - M < y + h && y + h <= H) report(dt::kMarginBottomMessage, H - (y + h), dt::kMarginBottomSuggestion, H - M);
  }
}

void LayoutDesignAnalyzer::checkSparseCanvas(const Json& components, const PageId& pageId, Observations& out, double W,
                                             double H) {
  if (components.empty()) {
    out.push_back(DesignReviewObservation(QString::fromUtf8(dt::kSparseCanvas), DesignReviewSeverity::info,
                                          QString::fromUtf8(dt::kEmptyPageMessage), pageId, std::nullopt,
                                          geoSuggestion(QString::fromUtf8(dt::kEmptyPageSuggestion))));
    return;
  }
  // The content area runs from the canvas origin.
  double right = 0;
  double bottom = 0;
  for (const Json& c : components) {
    const auto box = geoBoxOf(c);
    if (!box) continue;
    right = std::max(right, box->x + box->w);
    bottom = std::max(bottom, box->y + box->h);
  }
  const double area = W * H;
  const double blank = area > 0 ? 1 - (right * bottom) / area : 1;
  if (!(blank > 0.85)) return;
  out.push_back(DesignReviewObservation(QString::fromUtf8(dt::kSparseCanvas), DesignReviewSeverity::info,
                                        dr::fill(dt::kSparseMessage, {dr::whole(blank * 100), dr::whole(right),
                                                                      dr::whole(bottom), dr::whole(W), dr::whole(H)}),
                                        pageId, std::nullopt, geoSuggestion(QString::fromUtf8(dt::kSparseSuggestion))));
}

void LayoutDesignAnalyzer::checkOffPaletteColor(const Json& components, const PageId& pageId, Observations& out) {
  static constexpr const char* kColorKeys[] = {"backgroundColor", "textColor",       "borderColor",
                                               "color",           "foregroundColor", "labelColor",
                                               "valueColor",      "activeColor",     "tintColor"};
  for (const Json& c : components) {
    if (!c.is_object()) continue;
    const Json* style = dr::member(c, "style");
    for (const char* key : kColorKeys) {
      const Json* value = dr::member(c, key);
      if (!value || value->is_null()) value = style ? dr::member(*style, key) : nullptr;
      // Only integer colours are judged; a text colour is left alone.
      if (!value || !value->is_number_integer() || geoInPalette(*value)) continue;
      out.push_back(DesignReviewObservation(QString::fromUtf8(dt::kOffPaletteColor), DesignReviewSeverity::info,
                                            dr::fill(dt::kOffPaletteMessage, {QString::fromUtf8(key), geoHex(*value)}),
                                            pageId, dr::requiredText(dr::member(c, "id"), "id"),
                                            geoSuggestion(QString::fromUtf8(dt::kOffPaletteSuggestion))));
      break;
    }
  }
}

void LayoutDesignAnalyzer::checkDropdownVariableIntegrity(const Json& components, const Json& buttonGroups,
                                                          const QHash<QString, const Json*>& variables,
                                                          const PageId& pageId, Observations& out) {
  for (const Json& c : components) {
    if (!c.is_object()) continue;
    const QString type = geoType(c);
    if (type != QLatin1String("dropdown") && type != QLatin1String("dropdownWithLabel")) continue;
    const PageId id = dr::requiredText(dr::member(c, "id"), "id");
    const Json* group = dr::groupForComponent(buttonGroups, id);
    const QStringList options = dr::optionsOf(c, group);
    if (options.isEmpty()) continue;
    const auto labels = dr::displayLabelsOf(c, group);

    const auto report = [&](const char* rule, DesignReviewSeverity severity, QString message, Json fix) {
      out.push_back(
          DesignReviewObservation(QString::fromUtf8(rule), severity, std::move(message), pageId, id, std::move(fix)));
    };

    if (!labels) {
      report(dt::kMissingDisplayLabels, DesignReviewSeverity::suggestion,
             QString::fromUtf8(dt::kNoDisplayLabelsMessage),
             geoSuggestion(QString::fromUtf8(dt::kNoDisplayLabelsSuggestion)));
    } else if (labels->size() != options.size()) {
      report(
          dt::kMissingDisplayLabels, DesignReviewSeverity::suggestion,
          dr::fill(dt::kDisplayLabelsCountMessage, {QString::number(labels->size()), QString::number(options.size())}),
          geoSuggestion(QString::fromUtf8(dt::kDisplayLabelsCountSuggestion)));
    }

    const QString variableId = dr::requiredText(dr::member(c, "variableId"), "variableId").value_or(QString());
    if (variableId.isEmpty()) continue;
    const Json* variable = variables.value(variableId, nullptr);
    if (!variable) {
      report(dt::kVariableOptionMismatch, DesignReviewSeverity::concern,
             dr::fill(dt::kMissingBoundVariableMessage, {variableId}),
             geoSuggestion(QString::fromUtf8(dt::kMissingBoundVariableSuggestion)));
      continue;
    }

    const auto variableType = geoVariableType(dr::member(*variable, "type"));
    const auto withVariable = [&](const char* suggestion) {
      Json fix = geoSuggestion(QString::fromUtf8(suggestion));
      fix["variableId"] = variableId;
      return fix;
    };
    if (variableType == VariableType::number &&
        std::any_of(options.begin(), options.end(), [](const QString& o) { return !parseNumberText(o.trimmed()); })) {
      report(dt::kVariableOptionMismatch, DesignReviewSeverity::concern,
             dr::fill(dt::kNonNumericOptionsMessage, {variableId, geoOptionsList(options)}),
             withVariable(dt::kNonNumericOptionsSuggestion));
    }

    const auto value = dr::textOf(dr::member(*variable, "value"));
    if (matchVariableValueToOptionString(value, options, variableType)) continue;
    const QString message = !value || dr::isBlank(*value)
                                ? dr::fill(dt::kEmptyValueMessage, {variableId})
                                : dr::fill(dt::kUnmatchedValueMessage, {variableId, *value, geoOptionsList(options)});
    report(dt::kVariableOptionMismatch, DesignReviewSeverity::concern, message,
           withVariable(dt::kSeedSelectionSuggestion));
  }
}

}  // namespace brelo::kx7

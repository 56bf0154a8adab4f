#include "feature/devices/kx7/design/layout_design_readers.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_texts.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7::design_review {

namespace {

constexpr double kDefaultCanvasWidth = 1920;
constexpr double kDefaultCanvasHeight = 1080;

// [sign] "0x" hex digits, as integer texts may be written.
std::optional<double> drHexNumber(const QString& s) {
  qsizetype i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) negative = s[i++] == QLatin1Char('-');
  if (s.size() - i < 3 || s[i] != QLatin1Char('0') || (s[i + 1] != QLatin1Char('x') && s[i + 1] != QLatin1Char('X')))
    return std::nullopt;
  const QString digits = s.mid(i + 2);
  for (QChar c : digits)
    if (!(c.unicode() < 128 && std::isxdigit(c.unicode()))) return std::nullopt;
  bool ok = false;
  const qulonglong v = digits.toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  const double d = static_cast<double>(v);
  return negative ? -d : d;
}

// [sign] "NaN" or "Infinity".
std::optional<double> drNonFinite(const QString& s) {
  QString body = s;
  bool negative = false;
  if (!body.isEmpty() && (body[0] == QLatin1Char('+') || body[0] == QLatin1Char('-'))) {
    negative = body[0] == QLatin1Char('-');
    body.remove(0, 1);
  }
  if (body == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
  if (body == QLatin1String("Infinity"))
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return std::nullopt;
}

}  // namespace

const Json* member(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

std::optional<QString> textOf(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  return valueText(*value);
}

std::optional<QString> requiredText(const Json* value, const char* key) {
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string())
    throw DesignReviewTypeError(std::string("\"") + key + "\" must be a text, not " + value->type_name());
  return QString::fromStdString(value->get<std::string>());
}

bool isNonEmptyText(const Json* value) {
  return value && value->is_string() && !value->get_ref<const std::string&>().empty();
}

const Json* listOf(const Json* value) { return value && value->is_array() ? value : nullptr; }

std::optional<double> geomNum(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (!value->is_string()) return std::nullopt;
  const QString s = jsonString(*value).trimmed();
  if (const auto n = parseNumberText(s)) return n->toDouble();
  if (const auto hex = drHexNumber(s)) return hex;
  return drNonFinite(s);
}

std::optional<double> geomValue(const Json& component, const char* key) {
  const auto v = geomNum(member(component, key));
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<double> canvasNumber(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_number())
    throw DesignReviewTypeError(std::string("a canvas size must be a number, not ") + value->type_name());
  return value->get<double>();
}

const Json* groupForComponent(const Json& buttonGroups, const std::optional<QString>& componentId) {
  if (!componentId || !buttonGroups.is_array()) return nullptr;
  const std::string id = componentId->toStdString();
  for (const Json& group : buttonGroups) {
    const Json* ids = listOf(member(group, "componentIds"));
    if (!ids) continue;
    for (const Json& member : *ids)
      if (member.is_string() && member.get_ref<const std::string&>() == id) return &group;
  }
  return nullptr;
}

QHash<QString, const Json*> indexVariables(const Json& layout) {
  QHash<QString, const Json*> index;
  const Json* variables = listOf(member(layout, "variables"));
  if (!variables) return index;
  for (const Json& variable : *variables) {
    if (!variable.is_object()) continue;
    const auto id = requiredText(member(variable, "id"), "id");
    if (id && !id->isEmpty()) index.insert(*id, &variable);
  }
  return index;
}

const DesignTarget* metadataTarget(const Json& layout) {
  const Json* metadata = member(layout, "metadata");
  if (!metadata || !metadata->is_object()) return nullptr;
  const Json* target = member(*metadata, "designTarget");
  if (isNonEmptyText(target)) return designTargetById(jsonString(*target));
  if (target && target->is_object()) {
    const Json* id = member(*target, "id");
    if (id && id->is_string()) return designTargetById(jsonString(*id));
  }
  return nullptr;
}

const DesignTarget* inferDesignTarget(const Json& layout) {
  if (const DesignTarget* t = metadataTarget(layout)) return t;
  const double w = canvasNumber(member(layout, "canvasWidth")).value_or(kDefaultCanvasWidth);
  const double h = canvasNumber(member(layout, "canvasHeight")).value_or(kDefaultCanvasHeight);
  return nearestDesignTarget(w, h);
}

QStringList textsOf(const Json* list) {
  QStringList out;
  if (!listOf(list)) return out;
  for (const Json& e : *list) out.push_back(valueText(e));
  return out;
}

QStringList labelsOf(const Json* list) {
  QStringList out = textsOf(list);
  out.removeIf([](const QString& s) { return s.isEmpty(); });
  return out;
}

qsizetype trimmedCodePoints(const QString& text) { return text.trimmed().toUcs4().size(); }

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

QString longestOf(const QStringList& texts) {
  QString best;
  bool any = false;
  for (const QString& t : texts) {
    if (!any || t.size() > best.size()) best = t;
    any = true;
  }
  return best;
}

QString preview(const QString& text, qsizetype max) {
  return text.size() > max ? text.left(max) + QString::fromUtf8(design_texts::kEllipsis) : text;
}

QStringList optionsOf(const Json& component, const Json* group) {
  if (group) {
    const auto childType = textOf(member(*group, "childType"));
    const Json* list = listOf(member(*group, "optionsList"));
    if (childType && (*childType == QLatin1String("dropdown") || *childType == QLatin1String("dropdownWithLabel")) &&
        list && !list->empty())
      return textsOf(list);
  }
  const Json* own = listOf(member(component, "options"));
  if (own && !own->empty()) return textsOf(own);
  return {};
}

std::optional<QStringList> displayLabelsOf(const Json& component, const Json* group) {
  const Json* own = listOf(member(component, "displayLabels"));
  if (own && !own->empty()) return textsOf(own);
  if (group) {
    const Json* shared = listOf(member(*group, "optionsDisplayLabels"));
    if (shared && !shared->empty()) return textsOf(shared);
  }
  return std::nullopt;
}

QString fill(const char* tmpl, std::initializer_list<QString> args) {
  const QString t = QString::fromUtf8(tmpl);
  const QString* values = args.begin();
  const qsizetype count = static_cast<qsizetype>(args.size());
  QString out;
  out.reserve(t.size() + 32);
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i] == QLatin1Char('%') && i + 1 < t.size() && t[i + 1] >= QLatin1Char('1') && t[i + 1] <= QLatin1Char('9')) {
      const qsizetype n = t[i + 1].unicode() - '1';
      if (n < count) {
        out += values[n];
        ++i;
        continue;
      }
    }
    out += t[i];
  }
  return out;
}

QString whole(double value) { return fixedNumberText(value, 0); }

double roundTo(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Through the decimal text: the same rounding as the numbers in messages.
  return fixedNumberText(value, decimals).toDouble();
}

Json patchExample(const QString& componentId, Json patch) {
  Json out = Json::object();
  out[design_texts::kPatchComponentId] = componentId;
  out[design_texts::kPatch] = std::move(patch);
  return out;
}

}  // namespace brelo::kx7::design_review

#include "feature/mcp/domains/kx7/component_coercion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/mcp/domains/kx7/helpers.h"

namespace brelo::mcp {

namespace {

constexpr const char* kCoerceToString = "coerced to string";
constexpr const char* kCoerceMapToMpv = "coerced map to mpv options string";
constexpr const char* kCoerceListToMpv = "coerced list to mpv options string";
constexpr const char* kCoerceStringToList = "coerced string to list (comma/pipe-separated or single value)";
constexpr const char* kCoerceListElements = "coerced list elements to strings";
constexpr const char* kCoerceStringToIdList = "coerced string to nullable id list";
constexpr const char* kCoerceIdListElements = "coerced list elements to nullable id strings";
constexpr const char* kCoercePercent = "coerced percent string to 0–1";
constexpr const char* kCoerceHundredScale = "coerced 0–100 scale to 0–1";
constexpr const char* kCoerceToInt = "coerced to int";
constexpr const char* kCoerceStringToNumber = "coerced string to number";
constexpr const char* kCoerceToIntArgb = "coerced to int ARGB";
constexpr const char* kCoerceColorString = "coerced color string to ARGB int";
constexpr const char* kCoerceStateColors = "coerced to List<int?> ARGB (hex strings / single value wrapped)";
constexpr const char* kCoerceSingleAction = "coerced single action map to list";
constexpr const char* kCoerceActionFields = "coerced action id fields to strings / openDeviceId to int";
constexpr const char* kCoerceMapValuesToInt = "coerced map values to int";
constexpr const char* kCoerceStringToInt = "coerced string to int";
constexpr const char* kCoerceToBool = "coerced to bool";
constexpr const char* kCoerceCodePoint = "coerced to int codePoint";
constexpr const char* kCoerceStringCodePoint = "coerced string codePoint to int";
constexpr const char* kDropIconName = "dropped — icon must be int codePoint (not a Material name)";
constexpr const char* kDropIconKind = "dropped — icon must be int codePoint (got ";
constexpr const char* kDropCropShape = "dropped — crop must be {x,y,width,height}";
constexpr const char* kDropEmptyCrop = "dropped — empty crop rect";
constexpr const char* kOmitFullCrop = "omitted — full-frame crop is default";
constexpr const char* kCropAlias = "aliased to crop.";
constexpr const char* kCoerceDropped = "dropped — ";
constexpr const char* kCoerceMustBeNumber = " must be a number";
constexpr const char* kCoerceMustBeArgb = " must be ARGB int (or #RRGGBB / 0xAARRGGBB string)";
constexpr const char* kCoerceMustBeBool = " must be a boolean";

bool coerceIsHexDigit(QChar c) {
  const ushort u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool coerceIsHexLetter(QChar c) {
  const ushort u = c.unicode();
  return (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

std::optional<qint64> coerceJsonInteger(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

// The value's text form, null as the empty text (the lookups' reading).
QString coerceTextOrEmpty(const Json& v) { return v.is_null() ? QString() : _valueText(v); }

bool coerceIsNullWord(const QString& trimmed) {
  return trimmed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
         trimmed.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

struct CoerceMapping {
  const char* from;
  const char* to;
};

// Looks the value up exactly, then (when asked) in lower case; on a hit the
// mapped text replaces it with a "normalized" note.
template <std::size_t N>
void coerceNormalize(ComponentFieldRun& run, const char* key, const CoerceMapping (&table)[N], bool lowerRetry,
                     const char* suffix = nullptr) {
  if (!run.gate(key) || !run.has(key)) return;
  Json& value = run.component[key];
  const QString given = coerceTextOrEmpty(value);
  const auto find = [&table](const QString& text) -> const char* {
    for (const CoerceMapping& m : table) {
      if (text == QLatin1String(m.from)) return m.to;
    }
    return nullptr;
  };
  const char* mapped = find(given);
  if (!mapped && lowerRetry) mapped = find(given.toLower());
  if (!mapped) return;
  value = mapped;
  QString reason = QStringLiteral("normalized \"") + given + QStringLiteral("\" → \"") + QLatin1String(mapped) +
                   QLatin1Char('"');
  if (suffix) reason += QLatin1Char(' ') + QLatin1String(suffix);
  run.note(QLatin1String(key), reason);
}

}  // namespace

// --- the run ---

bool ComponentFieldRun::gate(const char* key) const {
  return !onlyKeys || onlyKeys->contains(QLatin1String(key));
}

bool ComponentFieldRun::has(const char* key) const { return component.is_object() && component.contains(key); }

bool ComponentFieldRun::typeIs(std::initializer_list<const char*> types) const {
  if (!type) return false;
  for (const char* t : types) {
    if (*type == QLatin1String(t)) return true;
  }
  return false;
}

void ComponentFieldRun::note(const QString& key, const QString& reason) {
  notes.push_back(Json{{"key", key}, {"reason", reason}});
}

// --- parsers ---

std::optional<qint64> _coerceArgbInt(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number_integer()) return coerceJsonInteger(value);
  if (value.is_number_float()) return _truncateReal(value.get<double>());
  if (!value.is_string()) return std::nullopt;
  const QString trimmed = jsonString(value).trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QString rest = trimmed;
  bool prefixed = false;
  if (rest.startsWith(QLatin1Char('#'))) {
    rest = rest.mid(1);
    prefixed = true;
  } else if (rest.startsWith(QLatin1String("0x")) || rest.startsWith(QLatin1String("0X"))) {
    rest = rest.mid(2);
    prefixed = true;
  }
  const qsizetype n = rest.size();
  if (n == 0) return std::nullopt;
  bool allHex = true;
  bool anyLetter = false;
  for (const QChar c : rest) {
    allHex = allHex && coerceIsHexDigit(c);
    anyLetter = anyLetter || coerceIsHexLetter(c);
  }
  if (!allHex) return _parseIntegerText(trimmed);
  if (!prefixed) {
    const bool hexForm = n == 6 || n == 8 || ((n == 3 || n == 4) && anyLetter);
    if (!hexForm) {
      if (anyLetter) return std::nullopt;
      return _parseIntegerText(rest);
    }
  }
  QString digits;
  switch (n) {
    case 3:
      digits = QStringLiteral("FF");
      for (const QChar c : rest) digits += QString(2, c);
      break;
    case 4:
      for (const QChar c : rest) digits += QString(2, c);
      break;
    case 6: digits = QStringLiteral("FF") + rest; break;
    case 8: digits = rest; break;
    default: return std::nullopt;
  }
  bool ok = false;
  const qulonglong argb = digits.toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return static_cast<qint64>(argb);
}

std::optional<bool> _coerceBoolish(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) {
    const double d = value.get<double>();
    if (d == 1) return true;
    if (d == 0) return false;
    return std::nullopt;
  }
  if (value.is_string()) {
    const QString t = jsonString(value).trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0")) return false;
  }
  return std::nullopt;
}

Json _splitAgentStringList(const QString& text, bool dropEmpty, bool nullableSlots) {
  Json out = Json::array();
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return out;
  QStringList parts;
  if (trimmed.contains(QLatin1Char('|'))) {
    parts = trimmed.split(QLatin1Char('|'));
  } else if (trimmed.contains(QLatin1Char(','))) {
    parts = trimmed.split(QLatin1Char(','));
  } else {
    parts = {trimmed};
  }
  for (const QString& raw : parts) {
    const QString part = raw.trimmed();
    if (nullableSlots) {
      if (part.isEmpty() || coerceIsNullWord(part)) {
        out.push_back(nullptr);
      } else {
        out.push_back(part);
      }
    } else if (!(dropEmpty && part.isEmpty())) {
      out.push_back(part);
    }
  }
  return out;
}

std::optional<bool> _fontWeightToBold(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return coerceJsonInteger(value).value_or(0) > 599;
  if (value.is_number_float()) return _truncateReal(value.get<double>()) > 599;
  if (!value.is_string()) return std::nullopt;
  const QString t = jsonString(value).trimmed().toLower();
  for (const char* w : {"bold", "bolder", "heavy", "black", "w600", "w700", "w800", "w900"}) {
    if (t == QLatin1String(w)) return true;
  }
  for (const char* w : {"normal", "regular", "medium", "light", "thin", "w100", "w200", "w300", "w400", "w500"}) {
    if (t == QLatin1String(w)) return false;
  }
  if (auto n = _parseIntegerText(t)) return *n > 599;
  return std::nullopt;
}

double _numOr(const Json& value, double defaultValue) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    if (auto n = kx7::parseNumberText(jsonString(value))) return n->toDouble();
  }
  return defaultValue;
}

std::optional<Json> _parseNumberText(const QString& text) {
  if (auto i = _parseIntegerText(text)) return Json(*i);
  if (auto n = kx7::parseNumberText(text)) return Json(n->toDouble());
  return std::nullopt;
}

// --- coercion steps ---

void _coerceScalarTextKeys(ComponentFieldRun& run) {
  for (const char* key : {"selectionValue", "activeValue", "commandId", "macroId", "variableId", "overrideCommandId",
                          "targetPageId", "label", "text", "valueSuffix", "mpvOptions", "imagePath"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    Json& v = run.component[key];
    if (v.is_number() || v.is_boolean()) {
      v = _valueText(v);
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceToString));
    }
  }
}

void _coerceMpvOptions(ComponentFieldRun& run) {
  const char* key = "mpvOptions";
  if (!run.gate(key) || !run.has(key)) return;
  Json& v = run.component[key];
  if (v.is_object()) {
    QStringList lines;
    for (auto it = v.begin(); it != v.end(); ++it) {
      lines.push_back(QString::fromStdString(it.key()) + QLatin1Char('=') + _valueText(it.value()));
    }
    v = lines.join(QLatin1Char('\n'));
    run.note(QLatin1String(key), QString::fromUtf8(kCoerceMapToMpv));
  } else if (v.is_array()) {
    QStringList lines;
    for (const Json& item : v) lines.push_back(_valueText(item));
    v = lines.join(QLatin1Char('\n'));
    run.note(QLatin1String(key), QString::fromUtf8(kCoerceListToMpv));
  }
}

void _coerceTextListKeys(ComponentFieldRun& run) {
  for (const char* key :
       {"options", "displayLabels", "stateLabels", "labels", "stateValues", "optionValues", "pageIds", "levels"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    Json& v = run.component[key];
    if (v.is_string()) {
      v = _splitAgentStringList(jsonString(v), /*dropEmpty=*/true);
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceStringToList));
    } else if (v.is_array()) {
      bool changed = false;
      for (Json& item : v) {
        if (item.is_null() || item.is_string()) continue;
        item = _valueText(item);
        changed = true;
      }
      if (changed) run.note(QLatin1String(key), QString::fromUtf8(kCoerceListElements));
    }
  }
}

void _coerceNullableIdLists(ComponentFieldRun& run) {
  for (const char* key : {"commandIdsOnEdge", "selectCommandIds"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    Json& v = run.component[key];
    if (v.is_string()) {
      v = _splitAgentStringList(jsonString(v), false, /*nullableSlots=*/true);
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceStringToIdList));
    } else if (v.is_array()) {
      Json rebuilt = Json::array();
      bool changed = false;
      for (const Json& item : v) {
        if (item.is_null()) {
          rebuilt.push_back(nullptr);
        } else if (item.is_string()) {
          const QString original = jsonString(item);
          const QString t = original.trimmed();
          if (t.isEmpty()) {
            rebuilt.push_back(nullptr);  // an empty slot reads as none anyway
          } else if (coerceIsNullWord(t)) {
            rebuilt.push_back(nullptr);
            changed = true;
          } else {
            rebuilt.push_back(t);
            changed = changed || t != original;
          }
        } else {
          rebuilt.push_back(_valueText(item));
          changed = true;
        }
      }
      if (changed) {
        v = std::move(rebuilt);
        run.note(QLatin1String(key), QString::fromUtf8(kCoerceIdListElements));
      }
    }
  }
}

void _coerceOpacity(ComponentFieldRun& run) {
  const char* key = "opacity";
  if (!run.gate(key) || !run.has(key)) return;
  Json& v = run.component[key];
  if (v.is_string()) {
    const QString t = jsonString(v).trimmed();
    if (!t.endsWith(QLatin1Char('%'))) return;  // plain number text is the number step's
    if (auto n = _parseNumberText(t.chopped(1).trimmed())) {
      v = std::clamp(n->get<double>() / 100.0, 0.0, 1.0);
      run.note(QLatin1String(key), QString::fromUtf8(kCoercePercent));
    }
  } else if (v.is_number()) {
    const double d = v.get<double>();
    if (d > 1 && d <= 100) {
      v = d / 100.0;
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceHundredScale));
    }
  }
}

void _coerceNumberKeys(ComponentFieldRun& run) {
  static const char* const integerKeys[] = {"zIndex", "liveCommandDebounceMs", "valueDecimals"};
  for (const char* key : {"fontSize", "borderRadius", "opacity", "scale", "tintStrength", "aspectRatio", "focalX",
                          "focalY", "min", "max", "step", "zIndex", "x", "y", "width", "height",
                          "liveCommandDebounceMs", "valueDecimals"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    bool integerKey = false;
    for (const char* k : integerKeys) integerKey = integerKey || std::strcmp(k, key) == 0;
    Json& v = run.component[key];
    if (v.is_number_float() && integerKey) {
      v = _truncateReal(v.get<double>());
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceToInt));
    } else if (v.is_string()) {
      auto n = _parseNumberText(jsonString(v));
      if (!n) {
        run.component.erase(key);
        run.note(QLatin1String(key), QString::fromUtf8(kCoerceDropped) + QLatin1String(key) + QString::fromUtf8(kCoerceMustBeNumber));
        continue;
      }
      if (integerKey && n->is_number_float()) *n = _truncateReal(n->get<double>());
      v = std::move(*n);
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceStringToNumber));
    }
  }
}

void _coerceColorKeys(ComponentFieldRun& run) {
  for (const char* key : {"backgroundColor", "textColor", "borderColor", "color", "foregroundColor", "labelColor",
                          "valueColor", "activeColor", "tintColor", "activeTrackColor", "inactiveTrackColor",
                          "thumbColor"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    Json& v = run.component[key];
    if (v.is_number_integer()) continue;
    if (v.is_number_float()) {
      v = _truncateReal(v.get<double>());
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceToIntArgb));
      continue;
    }
    if (auto argb = _coerceArgbInt(v)) {
      v = *argb;
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceColorString));
    } else if (!v.is_null()) {
      run.component.erase(key);
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceDropped) + QLatin1String(key) + QString::fromUtf8(kCoerceMustBeArgb));
    }
  }
}

void _coerceStateColorLists(ComponentFieldRun& run) {
  for (const char* key : {"stateBackgroundArgb", "stateForegroundArgb"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    Json& v = run.component[key];
    if (v.is_null()) continue;
    bool changed = false;
    Json items;
    if (v.is_array()) {
      items = std::move(v);
    } else {
      items = Json::array();
      items.push_back(std::move(v));
      changed = true;
    }
    for (Json& item : items) {
      if (item.is_null() || item.is_number_integer()) continue;
      changed = true;
      if (item.is_number_float()) {
        item = _truncateReal(item.get<double>());
      } else if (item.is_string() && (jsonString(item).trimmed().isEmpty() || coerceIsNullWord(jsonString(item).trimmed()))) {
        item = nullptr;
      } else if (auto argb = _coerceArgbInt(item)) {
        item = *argb;
      } else {
        item = nullptr;
      }
    }
    v = std::move(items);
    if (changed) run.note(QLatin1String(key), QString::fromUtf8(kCoerceStateColors));
  }
}

void _coerceActionLists(ComponentFieldRun& run) {
  for (const char* key : {"tapActions", "items", "actions"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    Json& v = run.component[key];
    if (v.is_object()) {
      Json single = std::move(v);
      v = Json::array();
      v.push_back(std::move(single));
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceSingleAction));
    }
    if (!v.is_array()) continue;
    bool anyConverted = false;
    for (Json& item : v) {
      if (!item.is_object()) continue;
      for (const char* field : {"commandId", "macroId", "targetPageId", "setVariableId", "label"}) {
        auto it = item.find(field);
        if (it != item.end() && (it->is_number() || it->is_boolean())) {
          *it = _valueText(*it);
          anyConverted = true;
        }
      }
      auto device = item.find("openDeviceId");
      if (device != item.end()) {
        if (device->is_string()) {
          if (auto n = _parseIntegerText(jsonString(*device))) {
            *device = *n;
            anyConverted = true;
          }
        } else if (device->is_number_float()) {
          *device = _truncateReal(device->get<double>());
          anyConverted = true;
        }
      }
    }
    if (anyConverted) run.note(QLatin1String(key), QString::fromUtf8(kCoerceActionFields));
  }
}

void _coerceGroupIndexValues(ComponentFieldRun& run) {
  const char* key = "groupIndexValues";
  if (!run.gate(key) || !run.has(key)) return;
  Json& v = run.component[key];
  if (!v.is_object()) return;
  Json rebuilt = Json::object();
  bool replace = false;
  for (auto it = v.begin(); it != v.end(); ++it) {
    const Json& value = it.value();
    if (value.is_number_integer()) {
      rebuilt[it.key()] = value;
    } else if (value.is_null()) {
      // left out, and alone no reason to rewrite
    } else {
      replace = true;
      if (value.is_number_float()) {
        rebuilt[it.key()] = _truncateReal(value.get<double>());
      } else if (value.is_string()) {
        if (auto n = _parseIntegerText(jsonString(value))) rebuilt[it.key()] = *n;
      }
    }
  }
  if (!replace) return;
  v = std::move(rebuilt);
  run.note(QLatin1String(key), QString::fromUtf8(kCoerceMapValuesToInt));
}

void _coerceTargetDeviceId(ComponentFieldRun& run) {
  const char* key = "targetDeviceId";
  if (!run.gate(key) || !run.has(key)) return;
  Json& v = run.component[key];
  if (v.is_string()) {
    if (auto n = _parseIntegerText(jsonString(v))) {
      v = *n;
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceStringToInt));
    }
  } else if (v.is_number_float()) {
    v = _truncateReal(v.get<double>());
  }
}

void _coerceBooleanKeys(ComponentFieldRun& run) {
  for (const char* key : {"bold", "italic", "underline", "strikethrough", "showValue", "vertical", "horizontal",
                          "grayscale", "locked", "lockAspectRatio", "variableShowSelected", "commandOnDragEnd"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    Json& v = run.component[key];
    if (v.is_boolean()) continue;
    if (auto b = _coerceBoolish(v)) {
      v = *b;
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceToBool));
    } else if (!v.is_null()) {
      run.component.erase(key);
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceDropped) + QLatin1String(key) + QString::fromUtf8(kCoerceMustBeBool));
    }
  }
}

void _coerceIconCodePoint(ComponentFieldRun& run) {
  const char* key = "icon";
  if (!run.typeIs({"button", "pageJumpButton", "devicePanelButton"})) return;
  if (!run.gate(key) || !run.has(key)) return;
  Json& v = run.component[key];
  if (v.is_null() || v.is_number_integer()) return;
  if (v.is_number_float()) {
    v = _truncateReal(v.get<double>());
    run.note(QLatin1String(key), QString::fromUtf8(kCoerceCodePoint));
  } else if (v.is_string()) {
    if (auto n = _parseIntegerText(jsonString(v))) {
      v = *n;
      run.note(QLatin1String(key), QString::fromUtf8(kCoerceStringCodePoint));
    } else {
      run.component.erase(key);
      run.note(QLatin1String(key), QString::fromUtf8(kDropIconName));
    }
  } else {
    const QString kind = _kindName(v);
    run.component.erase(key);
    run.note(QLatin1String(key), QString::fromUtf8(kDropIconKind) + kind + QLatin1Char(')'));
  }
}

void _coerceImageCrop(ComponentFieldRun& run) {
  if (!run.typeIs({"image"})) return;
  static const char* const flatKeys[] = {"cropX", "cropY", "cropWidth", "cropHeight"};
  static const char* const fields[] = {"x", "y", "width", "height"};
  bool gated = run.gate("crop");
  for (const char* k : flatKeys) gated = gated || run.gate(k);
  if (!gated) return;

  std::optional<Json> start;
  if (run.has("crop") && run.component["crop"].is_object()) {
    start = Json::object();
    for (const char* f : fields) {
      auto it = run.component["crop"].find(f);
      if (it != run.component["crop"].end() && it->is_primitive()) (*start)[f] = *it;
    }
  }
  std::optional<double> flat[4];
  bool anyFlat = false;
  for (int i = 0; i < 4; ++i) {
    if (!run.has(flatKeys[i])) continue;
    const Json value = run.component[flatKeys[i]].is_primitive() ? run.component[flatKeys[i]] : Json();
    run.component.erase(flatKeys[i]);
    run.note(QLatin1String(flatKeys[i]), QString::fromUtf8(kCropAlias) + QLatin1String(fields[i]));
    if (value.is_number()) {
      flat[i] = value.get<double>();
    } else if (value.is_string()) {
      if (auto n = kx7::parseNumberText(jsonString(value))) flat[i] = n->toDouble();
    }
    anyFlat = anyFlat || flat[i].has_value();
  }
  if (anyFlat) {
    if (!start) start = Json{{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}};
    for (int i = 0; i < 4; ++i) {
      if (flat[i]) (*start)[fields[i]] = *flat[i];
    }
  }
  if (!start) {
    if (run.has("crop")) {
      run.component.erase("crop");
      run.note(QStringLiteral("crop"), QString::fromUtf8(kDropCropShape));
    }
    return;
  }
  const auto read = [&start](const char* f, double def) {
    auto it = start->find(f);
    return std::clamp(it == start->end() ? def : _numOr(*it, def), 0.0, 1.0);
  };
  const double x = read("x", 0);
  const double y = read("y", 0);
  double width = read("width", 1);
  double height = read("height", 1);
  if (x + width > 1) width = 1 - x;
  if (y + height > 1) height = 1 - y;
  if (width < 0.0001 || height < 0.0001) {
    run.component.erase("crop");
    run.note(QStringLiteral("crop"), QString::fromUtf8(kDropEmptyCrop));
  } else if (x <= 0.000001 && y <= 0.000001 && width >= 0.999999 && height >= 0.999999) {
    run.component.erase("crop");
    run.note(QStringLiteral("crop"), QString::fromUtf8(kOmitFullCrop));
  } else {
    run.component["crop"] = Json{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
  }
}

// --- value normalisation ---

void _normalizeTextAlignment(ComponentFieldRun& run) {
  if (!run.typeIs({"text"})) return;
  static const CoerceMapping table[] = {{"start", "left"},    {"end", "right"},     {"middle", "center"},
                                  {"justify", "center"}, {"leading", "left"}, {"trailing", "right"}};
  coerceNormalize(run, "alignment", table, true);
}

void _normalizeTapTrigger(ComponentFieldRun& run) {
  if (!run.typeIs({"rtsp"})) return;
  static const CoerceMapping table[] = {{"full", "fullArea"},     {"entire", "fullArea"},    {"whole", "fullArea"},
                                  {"anywhere", "fullArea"}, {"area", "fullArea"},      {"fullscreen", "fullArea"},
                                  {"icon", "corner"},       {"button", "corner"},      {"badge", "corner"},
                                  {"cornerOnly", "corner"}, {"corners", "corner"}};
  coerceNormalize(run, "tapTrigger", table, true);
}

void _normalizeImageAlignment(ComponentFieldRun& run) {
  if (!run.typeIs({"image"})) return;
  static const CoerceMapping table[] = {
      {"left", "centerLeft"}, {"right", "centerRight"}, {"top", "topCenter"}, {"bottom", "bottomCenter"}};
  coerceNormalize(run, "alignment", table, false, "(image alignment; not text left|center|right)");
}

void _normalizeImageFit(ComponentFieldRun& run) {
  if (!run.typeIs({"image"})) return;
  static const CoerceMapping table[] = {
      {"aspectFit", "contain"},   {"aspect_fit", "contain"}, {"scaleAspectFit", "contain"},
      {"aspectFill", "cover"},    {"aspect_fill", "cover"},  {"scaleAspectFill", "cover"},
      {"stretch", "fill"},        {"scaleToFill", "fill"},   {"fit_width", "fitWidth"},
      {"fit-width", "fitWidth"},  {"fit_height", "fitHeight"}, {"fit-height", "fitHeight"},
      {"scale_down", "scaleDown"}, {"scale-down", "scaleDown"}};
  coerceNormalize(run, "fit", table, false, "(image fit)");
}

void _normalizeShape(ComponentFieldRun& run) {
  if (!run.typeIs({"button", "pageJumpButton", "devicePanelButton", "dropdownWithLabel", "radioGroup"})) return;
  static const CoerceMapping table[] = {{"rounded", "roundedRectangle"},   {"rounded_rect", "roundedRectangle"},
                                  {"roundedRect", "roundedRectangle"}, {"roundRect", "roundedRectangle"},
                                  {"round", "circle"},                 {"rect", "rectangle"}};
  coerceNormalize(run, "shape", table, false);
}

void _normalizeButtonType(ComponentFieldRun& run) {
  if (!run.typeIs({"button", "pageJumpButton", "devicePanelButton"})) return;
  static const CoerceMapping table[] = {{"flat", "text"},         {"label", "text"},     {"outlined", "text"},
                                  {"ghost", "text"},        {"filled", "elevated"}, {"contained", "elevated"},
                                  {"raised", "elevated"},   {"primary", "elevated"}};
  coerceNormalize(run, "buttonType", table, false);
}

void _normalizeSliderValueMode(ComponentFieldRun& run) {
  if (!run.typeIs({"slider"})) return;
  static const CoerceMapping table[] = {{"steps", "discrete"}, {"stepped", "discrete"},   {"step", "discrete"},
                                  {"snap", "discrete"},  {"levels", "discrete"},    {"curve", "curved"},
                                  {"log", "curved"},     {"logarithmic", "curved"}, {"continuous", "linear"},
                                  {"range", "linear"}};
  coerceNormalize(run, "valueMode", table, true);
}

void _normalizeSliderCurveType(ComponentFieldRun& run) {
  if (!run.typeIs({"slider"})) return;
  static const CoerceMapping table[] = {{"log", "logarithmic"},  {"loge", "logarithmic"},       {"ln", "logarithmic"},
                                  {"sqrt", "squareRoot"},  {"root", "squareRoot"},        {"square_root", "squareRoot"},
                                  {"sqroot", "squareRoot"}};
  coerceNormalize(run, "curveType", table, true);
}

void _normalizeImageSource(ComponentFieldRun& run) {
  if (!run.typeIs({"image"})) return;
  static const CoerceMapping table[] = {{"network", "online"}, {"http", "online"}, {"https", "online"}, {"url", "online"},
                                  {"web", "online"},     {"file", "asset"},  {"bundle", "asset"}, {"local", "asset"}};
  coerceNormalize(run, "imageSource", table, false);
}

}  // namespace brelo::mcp

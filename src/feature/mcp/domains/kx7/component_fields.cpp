#include "feature/mcp/domains/kx7/component_fields.h"

#include <cstring>
#include <functional>

#include <QHash>
#include <QSet>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/mcp/domains/kx7/component_coercion.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "services/stream/stream_mpv_options.h"
#include "services/stream/stream_preview_types.h"

namespace brelo::mcp {

namespace {

constexpr const char* kHonoredFieldsAsset = "source/json/mcp/kx7_honored_fields.json";

constexpr const char* kFieldsStyleDropped = "dropped from style — top-level %1 already set";
constexpr const char* kFieldsStyleHoisted = "hoisted to top-level %1 (MCP colors/style are top-level)";
constexpr const char* kFieldsWeightUnreadable = "dropped — use bold bool (got %1)";
constexpr const char* kFieldsBoldAlreadySet = "dropped — use bold (already set)";
constexpr const char* kFieldsBoldAliased = "aliased to bold (%1)";
constexpr const char* kFieldsAlignAliased = "aliased to alignment (left|center|right)";
constexpr const char* kFieldsAlignAlreadySet = "dropped — use alignment (already set)";
constexpr const char* kFieldsAlignNoType = "dropped — set type before textAlign (aliases to alignment on text)";
constexpr const char* kFieldsAlignOtherType = "not honored for type \"%1\" — alignment alias is text-only";
constexpr const char* kFieldsTitleNoType = "dropped — set type before title (aliases to text/label)";
constexpr const char* kFieldsSetTypeBefore = "dropped — set type before ";
constexpr const char* kFieldsNotHonoredType = "not honored for type \"%1\"";
constexpr const char* kFieldsUseTarget = "dropped — use %1 (already set)";
constexpr const char* kFieldsAliasedTo = "aliased to %1";
constexpr const char* kFieldsVerticalTrue = "aliased to vertical:true";
constexpr const char* kFieldsVerticalFalse = "aliased to vertical:false";
constexpr const char* kFieldsHorizontalTrue = "aliased to horizontal:true";
constexpr const char* kFieldsHorizontalFalse = "aliased to horizontal:false";
constexpr const char* kFieldsOrientationDropped = "dropped — use vertical (slider) or horizontal (radioGroup)";
constexpr const char* kFieldsGrayscaleAliased = "aliased to grayscale";
constexpr const char* kFieldsGrayscaleDropped = "dropped — use grayscale";
constexpr const char* kFieldsStreamMapSet = "dropped — use streamUrlByValue (already set)";
constexpr const char* kFieldsStreamUrlAliased = "aliased to streamUrlByValue{\"0\": url}";
constexpr const char* kFieldsTapTriggerSet = "dropped — use tapTrigger (fullArea|corner)";
constexpr const char* kFieldsTapTriggerAliased = "aliased to tapTrigger (%1)";
constexpr const char* kFieldsStreamUrlText = "coerced URL string to streamUrlByValue{\"0\": url}";
constexpr const char* kFieldsEmptyPath = "dropped — empty ";
constexpr const char* kFieldsImagePathSet = "dropped — use imagePath (already set)";
constexpr const char* kFieldsImagePathAliased = "aliased to imagePath (image)";
constexpr const char* kFieldsStreamListAliased = "aliased to streamUrlByValue";
constexpr const char* kFieldsStreamListMap = "coerced URL list to streamUrlByValue map";
constexpr const char* kFieldsPlayerOptionRefused = "dropped — not an allowed stream player option";
constexpr const char* kFieldsStreamSchemeRefused = "dropped — stream URL scheme not allowed: ";
constexpr const char* kFieldsTextDefaulted = "defaulted to empty string (text requires text)";
constexpr const char* kFieldsToggleNoText = "toggleButton has no text — set stateLabels (default A/B/C)";
constexpr const char* kFieldsToggleNoTextColor = "toggleButton has no textColor — use foregroundColor / stateForegroundArgb";
constexpr const char* kFieldsNotHonoredFilter = "not honored for type \"%1\" (see %2)";
constexpr const char* kFieldsTooDeep = "dropped — nested deeper than %1 levels";
constexpr const char* kFieldsPressAndHoldTruncated = "pressAndHold requires exactly 2 states — truncated extras";

// Longer scheme texts are cut in the refusal note.
constexpr qsizetype kFieldsSchemeNoteLimit = 40;

QString fieldsText(const char* pattern, const QString& a) {
  QString text = QString::fromUtf8(pattern);
  return text.contains(QLatin1String("%1")) ? text.arg(a) : text;
}

QString fieldsTextOrEmpty(const Json& v) { return v.is_null() ? QString() : _valueText(v); }

// Moves `source`'s value to `key`'s place without copying it.
void fieldsMove(Json& component, const char* source, const char* target) {
  Json value = std::move(component[source]);
  component.erase(source);
  component[target] = std::move(value);
}

struct FieldsMoveRule {
  std::initializer_list<const char*> sources;
  std::initializer_list<const char*> types;  // empty: every type
  const char* target;
  const char* moved;    // "%1" stands for the type
  const char* already;  // likewise
  bool oneGate;         // any source in the key set lets every source run
  bool wrapList;        // a single value becomes a one-item list
};

void fieldsApplyMove(ComponentFieldRun& run, const FieldsMoveRule& rule) {
  if (rule.types.size() > 0 && !run.typeIs(rule.types)) return;
  bool anyGate = false;
  for (const char* s : rule.sources) anyGate = anyGate || run.gate(s);
  const QString typeText = run.type.value_or(QString());
  for (const char* source : rule.sources) {
    if (rule.oneGate ? !anyGate : !run.gate(source)) continue;
    if (!run.has(source)) continue;
    if (!run.has(rule.target)) {
      Json value = std::move(run.component[source]);
      run.component.erase(source);
      if (rule.wrapList && !value.is_array()) {
        Json list = Json::array();
        list.push_back(std::move(value));
        value = std::move(list);
      }
      run.component[rule.target] = std::move(value);
      run.note(QLatin1String(source), fieldsText(rule.moved, typeText));
    } else {
      run.component.erase(source);
      run.note(QLatin1String(source), fieldsText(rule.already, typeText));
    }
  }
}

const FieldsMoveRule kMoveRulesNineToEighteen[] = {
    {{"stateLabels"}, {"toggleGroup"}, "labels", "aliased to labels (toggleGroup segment titles)",
     "dropped — toggleGroup uses labels (already set)", false, false},
    {{"labels"}, {"toggleButton"}, "stateLabels", "aliased to stateLabels (toggleButton)",
     "dropped — toggleButton uses stateLabels (already set)", false, false},
    {{"commandIdsOnEdge"}, {"toggleGroup"}, "selectCommandIds", "aliased to selectCommandIds (toggleGroup)",
     "dropped — toggleGroup uses selectCommandIds (already set)", false, false},
    {{"selectCommandIds"}, {"toggleButton"}, "commandIdsOnEdge", "aliased to commandIdsOnEdge (toggleButton)",
     "dropped — toggleButton uses commandIdsOnEdge (already set)", false, false},
    {{"pageId"}, {"pageJumpButton"}, "targetPageId", "aliased to targetPageId (pageJumpButton)",
     "dropped — use targetPageId (already set)", false, false},
    {{"deviceId"}, {"devicePanelButton"}, "targetDeviceId", "aliased to targetDeviceId (devicePanelButton)",
     "dropped — use targetDeviceId (already set)", false, false},
    {{"foregroundColor"}, {"button", "pageJumpButton", "devicePanelButton", "popupMenu"}, "textColor",
     "aliased to textColor (%1 has no foregroundColor)", "dropped — use textColor (already set)", false, false},
    {{"color"}, {"button", "pageJumpButton", "devicePanelButton", "popupMenu"}, "textColor",
     "aliased to textColor (%1 foreground field)", "dropped — use textColor (already set)", false, false},
    {{"textColor", "foregroundColor"}, {"text"}, "color", "aliased to color (text foreground field)",
     "dropped — use color (already set)", true, false},
    {{"text"}, {"popupMenu", "dropdownWithLabel", "pageJumpDropdown", "slider"}, "label",
     "aliased to label (%1 title field)", "dropped — %1 uses label (already set)", false, false},
};

const FieldsMoveRule kMoveRuleSuffix{{"suffix"}, {"slider"}, "valueSuffix", "aliased to valueSuffix",
                               "dropped — use valueSuffix (already set)", false, false};
const FieldsMoveRule kMoveRuleDisplayLabel{{"displayLabel"}, {}, "displayLabels", "aliased to displayLabels",
                                     "dropped — use displayLabels (already set)", false, true};
const FieldsMoveRule kMoveRuleBackground{{"bg", "bgColor", "background"}, {}, "backgroundColor", "aliased to backgroundColor",
                                   "dropped — use backgroundColor (already set)", false, false};
const FieldsMoveRule kMoveRuleLabelColor{{"textColor", "color", "foregroundColor"}, {"dropdownWithLabel", "slider"},
                                   "labelColor", "aliased to labelColor (%1)", "dropped — use labelColor (already set)",
                                   true, false};
const FieldsMoveRule kMoveRuleTapActions{{"actions"}, {"rtsp"}, "tapActions", "aliased to tapActions (rtsp)",
                                   "dropped — use tapActions (already set)", false, false};

void fieldsDropTooDeep(ComponentFieldRun& run) {
  std::vector<std::string> deep;
  for (auto it = run.component.begin(); it != run.component.end(); ++it) {
    if (_jsonNestedDeeperThan(it.value(), kMaxComponentValueDepth)) deep.push_back(it.key());
  }
  for (const std::string& key : deep) {
    run.component.erase(key);
    run.note(QString::fromStdString(key), fieldsText(kFieldsTooDeep, QString::number(kMaxComponentValueDepth)));
  }
}

void fieldsHoistStyle(ComponentFieldRun& run) {
  if (!run.gate("style") || !run.has("style") || !run.component["style"].is_object()) return;
  bool anyLeft = false;
  for (const char* key : {"textColor", "color", "backgroundColor", "borderColor", "foregroundColor", "fontSize",
                          "fontWeight", "bold", "italic", "underline", "labelOutline", "labelOutlineColor",
                          "strikethrough", "borderRadius", "shape", "alignment"}) {
    if (!run.component["style"].contains(key)) continue;
    const QString noteKey = QStringLiteral("style.") + QLatin1String(key);
    Json value = std::move(run.component["style"][key]);
    run.component["style"].erase(key);
    anyLeft = true;
    if (run.has(key)) {
      run.note(noteKey, fieldsText(kFieldsStyleDropped, QLatin1String(key)));
    } else {
      run.component[key] = std::move(value);
      run.note(noteKey, fieldsText(kFieldsStyleHoisted, QLatin1String(key)));
    }
  }
  if (anyLeft && run.component["style"].empty()) run.component.erase("style");
}

void fieldsFontWeight(ComponentFieldRun& run) {
  if (!run.gate("fontWeight") || !run.has("fontWeight")) return;
  const Json& v = run.component["fontWeight"];
  const std::optional<bool> bold = _fontWeightToBold(v);
  if (!bold) {
    run.note(QStringLiteral("fontWeight"),
             fieldsText(kFieldsWeightUnreadable, v.is_string() ? jsonString(v) : _kindName(v)));
  } else if (run.has("bold")) {
    run.note(QStringLiteral("fontWeight"), QString::fromUtf8(kFieldsBoldAlreadySet));
  } else {
    run.component["bold"] = *bold;
    run.note(QStringLiteral("fontWeight"),
             fieldsText(kFieldsBoldAliased, *bold ? QStringLiteral("true") : QStringLiteral("false")));
  }
  run.component.erase("fontWeight");
}

void fieldsTextAlign(ComponentFieldRun& run) {
  if (!run.gate("textAlign") || !run.has("textAlign")) return;
  const QString key = QStringLiteral("textAlign");
  if (run.typeIs({"text"})) {
    if (!run.has("alignment")) {
      fieldsMove(run.component, "textAlign", "alignment");
      run.note(key, QString::fromUtf8(kFieldsAlignAliased));
      return;
    }
    run.note(key, QString::fromUtf8(kFieldsAlignAlreadySet));
  } else if (!run.type) {
    run.note(key, QString::fromUtf8(kFieldsAlignNoType));
  } else {
    run.note(key, fieldsText(kFieldsAlignOtherType, *run.type));
  }
  run.component.erase("textAlign");
}

void fieldsTitleAliases(ComponentFieldRun& run, std::initializer_list<const char*> keys) {
  const char* target = nullptr;
  if (run.typeIs({"popupMenu", "dropdownWithLabel", "pageJumpDropdown", "slider"})) {
    target = "label";
  } else if (run.typeIs({"text", "button", "pageJumpButton", "devicePanelButton"})) {
    target = "text";
  }
  for (const char* key : keys) {
    if (!run.gate(key) || !run.has(key)) continue;
    const QString noteKey = QLatin1String(key);
    if (!target) {
      if (!run.type) {
        run.note(noteKey, noteKey == QLatin1String("title") ? QString::fromUtf8(kFieldsTitleNoType)
                                                             : QString::fromUtf8(kFieldsSetTypeBefore) + noteKey);
      } else {
        run.note(noteKey, fieldsText(kFieldsNotHonoredType, *run.type));
      }
    } else if (run.has(target)) {
      run.note(noteKey, fieldsText(kFieldsUseTarget, QLatin1String(target)));
    } else {
      fieldsMove(run.component, key, target);
      run.note(noteKey, fieldsText(kFieldsAliasedTo, QLatin1String(target)));
      continue;
    }
    run.component.erase(key);
  }
}

void fieldsOrientation(ComponentFieldRun& run) {
  if (!run.gate("orientation") || !run.has("orientation")) return;
  const QString word = fieldsTextOrEmpty(run.component["orientation"]).toLower();
  const bool vertical = word == QLatin1String("vertical") || word == QLatin1String("portrait");
  const bool horizontal =
      word == QLatin1String("horizontal") || word == QLatin1String("landscape") || word == QLatin1String("row");
  const QString key = QStringLiteral("orientation");
  run.component.erase("orientation");
  if (run.typeIs({"slider"}) && vertical && !run.has("vertical")) {
    run.component["vertical"] = true;
    run.note(key, QString::fromUtf8(kFieldsVerticalTrue));
  } else if (run.typeIs({"slider"}) && horizontal && !run.has("vertical")) {
    run.component["vertical"] = false;
    run.note(key, QString::fromUtf8(kFieldsVerticalFalse));
  } else if (run.typeIs({"radioGroup"}) && horizontal && !run.has("horizontal")) {
    run.component["horizontal"] = true;
    run.note(key, QString::fromUtf8(kFieldsHorizontalTrue));
  } else if (run.typeIs({"radioGroup"}) && vertical && !run.has("horizontal")) {
    run.component["horizontal"] = false;
    run.note(key, QString::fromUtf8(kFieldsHorizontalFalse));
  } else {
    run.note(key, QString::fromUtf8(kFieldsOrientationDropped));
  }
}

void fieldsGreyAliases(ComponentFieldRun& run) {
  for (const char* key : {"gray", "grey"}) {
    if (!run.gate(key) || !run.has(key)) continue;
    const Json value = run.component[key].is_primitive() ? run.component[key] : Json();
    run.component.erase(key);
    if (run.typeIs({"image"}) && !run.has("grayscale")) {
      run.component["grayscale"] = _coerceBoolish(value).value_or(false);
      run.note(QLatin1String(key), QString::fromUtf8(kFieldsGrayscaleAliased));
    } else {
      run.note(QLatin1String(key), QString::fromUtf8(kFieldsGrayscaleDropped));
    }
  }
}

bool fieldsStreamMapSet(const ComponentFieldRun& run) {
  if (!run.has("streamUrlByValue")) return false;
  const Json& m = run.component["streamUrlByValue"];
  return m.is_object() && !m.empty();
}

void fieldsRtsp(ComponentFieldRun& run) {
  if (!run.typeIs({"rtsp"})) return;
  // Stream URL aliases.
  static const char* const urlKeys[] = {"url", "streamUrl", "rtspUrl"};
  bool urlGate = false;
  for (const char* k : urlKeys) urlGate = urlGate || run.gate(k);
  if (urlGate) {
    const bool set = fieldsStreamMapSet(run);
    std::optional<QString> remembered;
    for (const char* key : urlKeys) {
      if (!run.has(key)) continue;
      const QString text = fieldsTextOrEmpty(run.component[key]);
      if (!remembered && !text.isEmpty()) remembered = text;
      run.note(QLatin1String(key), QString::fromUtf8(set ? kFieldsStreamMapSet : kFieldsStreamUrlAliased));
      run.component.erase(key);
    }
    if (!set && remembered) run.component["streamUrlByValue"] = Json{{"0", *remembered}};
  }
  fieldsApplyMove(run, kMoveRuleTapActions);
  // fullArea alias.
  if (run.gate("fullArea") && run.has("fullArea")) {
    const bool full = run.component["fullArea"].is_boolean() && run.component["fullArea"].get<bool>();
    run.component.erase("fullArea");
    if (run.has("tapTrigger")) {
      run.note(QStringLiteral("fullArea"), QString::fromUtf8(kFieldsTapTriggerSet));
    } else {
      const QString trigger = full ? QStringLiteral("fullArea") : QStringLiteral("corner");
      run.component["tapTrigger"] = trigger;
      run.note(QStringLiteral("fullArea"), fieldsText(kFieldsTapTriggerAliased, trigger));
    }
  }
  _normalizeTapTrigger(run);
  // A single URL text.
  if (run.gate("streamUrlByValue") && run.has("streamUrlByValue") && run.component["streamUrlByValue"].is_string()) {
    const QString url = jsonString(run.component["streamUrlByValue"]).trimmed();
    if (!url.isEmpty()) {
      run.component["streamUrlByValue"] = Json{{"0", url}};
      run.note(QStringLiteral("streamUrlByValue"), QString::fromUtf8(kFieldsStreamUrlText));
    }
  }
}

void fieldsImagePaths(ComponentFieldRun& run) {
  static const char* const pathKeys[] = {"url", "assetPath", "src", "href", "path"};
  bool gate = false;
  for (const char* k : pathKeys) gate = gate || run.gate(k);
  if (!gate) return;
  for (const char* key : pathKeys) {
    if (!run.has(key)) continue;
    const QString text = fieldsTextOrEmpty(run.component[key]);
    run.component.erase(key);
    if (text.isEmpty()) {
      run.note(QLatin1String(key), QString::fromUtf8(kFieldsEmptyPath) + QLatin1String(key));
    } else if (run.has("imagePath")) {
      run.note(QLatin1String(key), QString::fromUtf8(kFieldsImagePathSet));
    } else {
      run.component["imagePath"] = text;
      if (!run.has("imageSource")) {
        const bool online = std::strcmp(key, "url") == 0 || std::strcmp(key, "src") == 0 || std::strcmp(key, "href") == 0;
        run.component["imageSource"] = online ? "online" : "asset";
      }
      run.note(QLatin1String(key), QString::fromUtf8(kFieldsImagePathAliased));
    }
  }
}

Json fieldsUrlMapFromList(const Json& list) {
  Json map = Json::object();
  int position = 0;
  for (const Json& item : list) {
    const QString text = fieldsTextOrEmpty(item);
    if (!text.isEmpty()) map[QString::number(position).toStdString()] = text;
    ++position;
  }
  return map;
}

void fieldsStreamUrlLists(ComponentFieldRun& run) {
  if (!run.typeIs({"rtsp"})) return;
  if (run.gate("streamUrls") && run.has("streamUrls")) {
    if (run.has("streamUrlByValue") || !run.component["streamUrls"].is_array()) {
      run.note(QStringLiteral("streamUrls"), QString::fromUtf8(kFieldsStreamMapSet));
    } else {
      Json map = fieldsUrlMapFromList(run.component["streamUrls"]);
      if (!map.empty()) run.component["streamUrlByValue"] = std::move(map);
      run.note(QStringLiteral("streamUrls"), QString::fromUtf8(kFieldsStreamListAliased));
    }
    run.component.erase("streamUrls");
  }
  if (run.gate("streamUrlByValue") && run.has("streamUrlByValue") && run.component["streamUrlByValue"].is_array()) {
    run.component["streamUrlByValue"] = fieldsUrlMapFromList(run.component["streamUrlByValue"]);
    run.note(QStringLiteral("streamUrlByValue"), QString::fromUtf8(kFieldsStreamListMap));
  }
}

// The stream player later drops options and refuses URL schemes outside its
// allow-lists; refusing them here tells the client which entries will not
// work. Not gated by the patch's keys: earlier aliases may have written
// these keys, and a refused entry must never slip through.
void fieldsStreamAllowLists(ComponentFieldRun& run) {
  if (run.has("mpvOptions") && run.component["mpvOptions"].is_string()) {
    const ScreenedMpvOptions screened = screenStreamMpvOptions(jsonString(run.component["mpvOptions"]));
    if (!screened.refused.isEmpty()) {
      run.component["mpvOptions"] = screened.kept;
      for (const QString& name : screened.refused) {
        run.note(QStringLiteral("mpvOptions.") + name, QString::fromUtf8(kFieldsPlayerOptionRefused));
      }
    }
  }
  if (run.has("streamUrlByValue") && run.component["streamUrlByValue"].is_object()) {
    Json& map = run.component["streamUrlByValue"];
    std::vector<std::string> refused;
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (!it->is_string()) continue;
      const QString url = jsonString(*it).trimmed();
      if (url.isEmpty() || StreamPreviewUrlTypes::isAllowedStreamUrl(url)) continue;
      refused.push_back(it.key());
      const qsizetype sep = url.indexOf(QLatin1String("://"));
      QString scheme = sep > 0 ? url.left(sep).toLower() : QStringLiteral("(none)");
      if (scheme.size() > kFieldsSchemeNoteLimit) scheme = scheme.left(kFieldsSchemeNoteLimit) + QStringLiteral("…");
      run.note(QStringLiteral("streamUrlByValue.") + QString::fromStdString(it.key()),
               QString::fromUtf8(kFieldsStreamSchemeRefused) + scheme);
    }
    for (const std::string& key : refused) map.erase(key);
  }
}

void fieldsTextDefault(ComponentFieldRun& run) {
  if (!run.typeIs({"text"}) || !run.gate("text") || run.has("text")) return;
  run.component["text"] = "";
  run.note(QStringLiteral("text"), QString::fromUtf8(kFieldsTextDefaulted));
}

struct FieldsHonoredTable {
  Json byType;  // type -> [keys], common keys first
  QHash<QString, QSet<QString>> sets;
};

const FieldsHonoredTable& fieldsHonored() {
  static const FieldsHonoredTable table = [] {
    const Json doc = jsonParseStrict(Assets::readBytes(QLatin1String(kHonoredFieldsAsset)).toStdString(),
                                     kHonoredFieldsAsset);
    FieldsHonoredTable out;
    out.byType = Json::object();
    for (auto it = doc.at("types").begin(); it != doc.at("types").end(); ++it) {
      Json keys = doc.at("common");
      for (const Json& k : it.value()) keys.push_back(k);
      QSet<QString> set;
      for (const Json& k : keys) set.insert(jsonString(k));
      out.sets.insert(QString::fromStdString(it.key()), set);
      out.byType[it.key()] = std::move(keys);
    }
    return out;
  }();
  return table;
}

QString fieldsToggleReason(const QString& key) {
  if (key == QLatin1String("text")) return QString::fromUtf8(kFieldsToggleNoText);
  if (key == QLatin1String("textColor")) return QString::fromUtf8(kFieldsToggleNoTextColor);
  return {};
}

void fieldsFilterHonored(ComponentFieldRun& run) {
  if (!run.type || run.type->isEmpty() || !run.component.is_object()) return;
  const auto& sets = fieldsHonored().sets;
  auto found = sets.constFind(*run.type);
  if (found == sets.constEnd()) return;
  QStringList keys;
  if (run.onlyKeys) {
    for (const QString& k : *run.onlyKeys) {
      if (run.component.contains(k.toStdString())) keys.push_back(k);
    }
  } else {
    for (auto it = run.component.begin(); it != run.component.end(); ++it) keys.push_back(QString::fromStdString(it.key()));
  }
  for (const QString& key : keys) {
    if (key == QLatin1String("type") || found->contains(key)) continue;
    run.component.erase(key.toStdString());
    QString reason = *run.type == QLatin1String("toggleButton") ? fieldsToggleReason(key) : QString();
    if (reason.isEmpty()) {
      reason = QString::fromUtf8(kFieldsNotHonoredFilter).arg(*run.type, QLatin1String(kLayoutFieldsResourceUri));
    }
    run.note(key, reason);
  }
}

std::optional<QString> fieldsOwnType(const Json& component) {
  if (!component.is_object()) return std::nullopt;
  auto it = component.find("type");
  if (it == component.end() || it->is_null()) return std::nullopt;
  return _valueText(*it);
}

void fieldsClampTo(Json& component, const char* key, const std::function<Json(int)>& fill) {
  Json list = component.contains(key) && component[key].is_array() ? std::move(component[key]) : Json::array();
  Json two = Json::array();
  for (int i = 0; i < 2; ++i) {
    if (i < static_cast<int>(list.size())) {
      two.push_back(std::move(list[static_cast<std::size_t>(i)]));
    } else {
      two.push_back(fill(i));
    }
  }
  component[key] = std::move(two);
}

}  // namespace

Json _prepareComponentFields(Json& component, const std::optional<QString>& knownType,
                             const std::optional<QStringList>& onlyKeys) {
  Json notes = Json::array();
  if (!component.is_object()) return notes;
  ComponentFieldRun run{component, onlyKeys ? &*onlyKeys : nullptr,
                        knownType ? knownType : fieldsOwnType(component), notes};

  fieldsDropTooDeep(run);
  fieldsHoistStyle(run);                 // 1
  fieldsFontWeight(run);                 // 2
  _coerceScalarTextKeys(run);            // 3
  _coerceMpvOptions(run);                // 4
  _coerceTextListKeys(run);              // 5
  _coerceNullableIdLists(run);           // 6
  fieldsTextAlign(run);                  // 7
  _normalizeTextAlignment(run);          // 8
  for (const FieldsMoveRule& rule : kMoveRulesNineToEighteen) fieldsApplyMove(run, rule);  // 9 to 18
  fieldsTitleAliases(run, {"title"});            // 19
  fieldsTitleAliases(run, {"name", "caption"});  // 20
  fieldsApplyMove(run, kMoveRuleSuffix);         // 21
  fieldsApplyMove(run, kMoveRuleDisplayLabel);   // 22
  fieldsOrientation(run);                        // 23
  fieldsGreyAliases(run);                        // 24
  fieldsApplyMove(run, kMoveRuleBackground);     // 25
  fieldsApplyMove(run, kMoveRuleLabelColor);     // 26
  fieldsRtsp(run);                               // 27
  if (run.typeIs({"image"})) {                   // 28
    fieldsImagePaths(run);
    _normalizeImageAlignment(run);
    _normalizeImageFit(run);
    _coerceImageCrop(run);
  }
  _normalizeShape(run);       // 29
  _normalizeButtonType(run);  // 30
  _normalizeSliderValueMode(run);  // 31
  _normalizeSliderCurveType(run);
  _normalizeImageSource(run);      // 32
  _coerceIconCodePoint(run);       // 33
  _coerceOpacity(run);             // 34
  _coerceNumberKeys(run);          // 35
  _coerceColorKeys(run);           // 36
  _coerceStateColorLists(run);     // 37
  _coerceActionLists(run);         // 38
  _coerceGroupIndexValues(run);    // 39
  fieldsStreamUrlLists(run);       // 40
  fieldsStreamAllowLists(run);
  _coerceTargetDeviceId(run);      // 41
  _coerceBooleanKeys(run);         // 42
  fieldsTextDefault(run);          // 43
  fieldsFilterHonored(run);        // 44
  const Json repairs = _stripKnownComponentFootguns(component);  // 45
  for (const Json& n : repairs) notes.push_back(n);
  return _dedupeIgnoredKeys(notes);  // 46
}

Json _stripKnownComponentFootguns(Json& component) {
  Json notes = Json::array();
  if (fieldsOwnType(component) != QStringLiteral("toggleButton")) return notes;
  for (const char* key : {"text", "textColor"}) {
    if (!component.contains(key)) continue;
    component.erase(key);
    notes.push_back(Json{{"key", key}, {"reason", fieldsToggleReason(QLatin1String(key))}});
  }
  auto hold = component.find("pressAndHold");
  if (hold != component.end() && hold->is_boolean() && hold->get<bool>()) {
    const int before = component.contains("stateLabels") ? _listLength(component["stateLabels"]) : 0;
    _clampTogglePressAndHoldJson(component);
    if (before > 2) {
      notes.push_back(Json{{"key", "stateLabels"}, {"reason", QString::fromUtf8(kFieldsPressAndHoldTruncated)}});
    }
  }
  return notes;
}

void _clampTogglePressAndHoldJson(Json& component) {
  if (!component.is_object()) return;
  fieldsClampTo(component, "stateLabels", [](int i) { return Json(i == 0 ? "Idle" : "Moving"); });
  fieldsClampTo(component, "stateValues", [](int i) { return Json(std::to_string(i)); });
  fieldsClampTo(component, "commandIdsOnEdge", [](int) { return Json(); });
  for (const char* key : {"stateBackgroundArgb", "stateForegroundArgb"}) {
    if (component.contains(key)) fieldsClampTo(component, key, [](int) { return Json(); });
  }
}

Json _dedupeIgnoredKeys(const Json& notes) {
  Json out = Json::array();
  if (!notes.is_array()) return out;
  QSet<QString> seen;
  for (const Json& n : notes) {
    if (!n.is_object()) continue;
    auto key = n.find("key");
    const QString keyText = key == n.end() || key->is_null() ? QString() : _valueText(*key);
    if (keyText.isEmpty()) continue;
    QString identity = keyText;
    auto cid = n.find("componentId");
    if (cid != n.end() && !cid->is_null()) {
      const QString id = _valueText(*cid);
      if (!id.isEmpty()) identity = id + QStringLiteral("::") + keyText;
    }
    if (seen.contains(identity)) continue;
    seen.insert(identity);
    out.push_back(n);
  }
  return out;
}

Json _kHonoredFieldsByType() { return fieldsHonored().byType; }

int _listLength(const Json& value) { return value.is_array() ? static_cast<int>(value.size()) : 0; }

}  // namespace brelo::mcp

#pragma once
// The value side of the component field normaliser: the loose-value parsers
// (colours, booleans, lists, font weights), the coercion steps that bring one
// group of keys each into the layout's exact value forms, and the tables
// that map foreign names of enumerated values to the layout's own. Every
// step rewrites the component in place and explains each change in a note.
#include <initializer_list>
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

// One normaliser run over one component object: the key gate of patch mode,
// the component's type and the run's note list ({"key", "reason"} objects).
struct ComponentFieldRun {
  Json& component;
  const QStringList* onlyKeys = nullptr;  // nullptr in whole mode
  std::optional<QString> type;            // absent when neither given nor set
  Json& notes;

  // Whole mode looks at every key; patch mode only at the patch's keys.
  bool gate(const char* key) const;
  bool has(const char* key) const;
  bool typeIs(std::initializer_list<const char*> types) const;
  void note(const QString& key, const QString& reason);
};

// --- parsers ---
// An ARGB colour from an integer, a truncated real, "#RGB", "#ARGB",
// "#RRGGBB", "#AARRGGBB", "0x..." or decimal integer text; none otherwise.
std::optional<qint64> _coerceArgbInt(const Json& value);
// true/false from booleans, 1/0 and "true", "yes", "1", "false", "no", "0".
std::optional<bool> _coerceBoolish(const Json& value);
// Splits at "|" (or else at ","), trimming each part; returns a JSON list of
// texts, with nullableSlots of texts and nulls.
Json _splitAgentStringList(const QString& text, bool dropEmpty = false, bool nullableSlots = false);
// true for weights above 599 and the bold names, false for the lighter ones.
std::optional<bool> _fontWeightToBold(const Json& value);
// A number as a real; real text read as such; anything else the default.
double _numOr(const Json& value, double defaultValue);
// Integer text first, then a finite decimal real; none otherwise.
std::optional<Json> _parseNumberText(const QString& text);

// --- coercion steps ---
void _coerceScalarTextKeys(ComponentFieldRun& run);
void _coerceMpvOptions(ComponentFieldRun& run);
void _coerceTextListKeys(ComponentFieldRun& run);
void _coerceNullableIdLists(ComponentFieldRun& run);
void _coerceOpacity(ComponentFieldRun& run);
void _coerceNumberKeys(ComponentFieldRun& run);
void _coerceColorKeys(ComponentFieldRun& run);
void _coerceStateColorLists(ComponentFieldRun& run);
void _coerceActionLists(ComponentFieldRun& run);
void _coerceGroupIndexValues(ComponentFieldRun& run);
void _coerceTargetDeviceId(ComponentFieldRun& run);
void _coerceBooleanKeys(ComponentFieldRun& run);
void _coerceIconCodePoint(ComponentFieldRun& run);  // button kinds only
void _coerceImageCrop(ComponentFieldRun& run);      // image only

// --- value normalisation (each only for its types) ---
void _normalizeTextAlignment(ComponentFieldRun& run);   // text
void _normalizeTapTrigger(ComponentFieldRun& run);      // rtsp
void _normalizeImageAlignment(ComponentFieldRun& run);  // image
void _normalizeImageFit(ComponentFieldRun& run);        // image
void _normalizeShape(ComponentFieldRun& run);
void _normalizeButtonType(ComponentFieldRun& run);
void _normalizeSliderValueMode(ComponentFieldRun& run);
void _normalizeSliderCurveType(ComponentFieldRun& run);
void _normalizeImageSource(ComponentFieldRun& run);

}  // namespace brelo::mcp

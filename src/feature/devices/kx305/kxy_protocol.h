#pragma once
// KXY protocol of the KX-305: unit and slot ids, addresses, preview URLs, the
// default matrix presets, the routing tiles and the command builders. Pure
// functions; the session sends what they build.
#include <QString>

#include <optional>
#include <string>

#include "common/json_fwd.h"

namespace brelo::kx305 {

// Digits only, zero-padded to three ("ENC-7" -> "007"); a text without digits
// is padded as it came; longer ids keep every digit.
QString padUnitId(const QString& text);
// The same with two digits (wall handles, presets, windows).
QString padSlotId(const QString& text);
// Four dotted decimal parts lose their leading zeros; anything else is only
// trimmed.
QString normalizeIp(const QString& text);
// The unit's three-digit id from its id field, its names or its sequence.
std::optional<QString> resolveUnitId(const Json& unit, bool encoder);
QString buildPreviewRtspUrl(const QString& address);
Json defaultMatrixPresetScenes();
// Free receivers (shown, in no wall) followed by the shown walls.
Json buildFlatRoutingTiles(const Json& outputs, const Json& videoWalls);

QString buildSwitchAll(const QString& dec, const QString& enc);
QString buildSwitchAudio(const QString& dec, const QString& enc);
QString buildSwitchVideo(const QString& dec, const QString& enc);
QString buildSwitchRs232(const QString& dec, const QString& enc);
QString buildWallSource(const QString& enc, const QString& preset, const QString& handle, const QString& window);
// Note the order: preset first, then the wall handle (the text has the handle first).
QString buildApplyWall(const QString& preset, const QString& handle);
QString buildCreateMatrixPreset(const QString& preset);
QString buildApplyMatrixPreset(const QString& preset);
QString buildSetEncName(const QString& enc, const QString& name);
QString buildSetDecName(const QString& dec, const QString& name);
QString buildEncAudio(const QString& enc, const QString& source);
QString buildDecVolume(const QString& dec, int volume);
QString buildEncReboot(const QString& enc);
QString buildDecReboot(const QString& dec);
QString buildEncLed(const QString& enc, bool on);
QString buildDecLed(const QString& dec, bool on);

// The name as the controller stores it: trimmed, control characters dropped,
// every run of white space one "_"; the empty text when nothing is left.
QString sanitizeKxyUnitName(const QString& name);

// The text of a JSON value as the records use it (strings as they are, null
// as the empty text).
QString textOf(const Json& value);
// The same text as UTF-8, for keys and comparisons that stay in the map.
std::string utf8TextOf(const Json& value);
// The record's member `key` by reference; a null value when the record is
// not a map or has no such member (no copy, unlike Json::value).
const Json& memberOf(const Json& record, const char* key);

}  // namespace brelo::kx305

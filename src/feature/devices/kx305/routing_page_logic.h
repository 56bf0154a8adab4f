#pragma once
// KX-305 routing page without a window: the tiles, the empty-page texts, the
// "All" menu that routes one encoder to every plain decoder, and the
// "Presets" menu. Recalling a matrix preset sends only its APPLY command;
// saving the current routing over a preset (CREATE) is a separate entry that
// the page confirms first.
#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx305 {

class Device;

namespace texts {
inline constexpr const char* kAllMenu = "All";
inline constexpr const char* kPresetsMenu = "Presets";
inline constexpr const char* kNoMatrixPresets = "No matrix presets";
inline constexpr const char* kPresetPrefix = "Preset ";
inline constexpr const char* kNoVisibleDecoders = "No visible decoders.\nCheck Filter to show outputs or video walls.";
inline constexpr const char* kNoUnits =
    "No encoders/decoders in the controller project.\nCommission units on the controller (KXY GET STATUS "
    "In/Out), then reopen this page.";
inline constexpr const char* kSelectedTxUnit = "selectedTxUnit: ";
inline constexpr const char* kSavePresetPrefix = "Save Routing to ";
inline constexpr const char* kSavePresetTitle = "Save Matrix Preset";
inline constexpr const char* kSavePresetText =
    "Store the current routing of every decoder as %1? The routing it held before is overwritten on the "
    "controller.";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kModeMatrix = "matrix";
inline constexpr const char* kModeAudio = "audio";
}  // namespace texts

struct RoutingMenuItem {
  QString label;
  QString value;
  bool enabled = true;
};

// Shown plain decoders followed by shown walls, from the driver's ports map.
Json routingTiles(const Device& device);
// The wall name of a record is set (present, not empty, not "null").
bool wallNameSet(const Json& record);
// The text of an empty tile area.
QString emptyTilesText(const Json& ports);
// 4 columns when the area is wider than high, else 2.
int routingColumns(int width, int height);

// One item per shown input; label and value the alias, else the true name.
QList<RoutingMenuItem> allMenuItems(const Json& ports);
// Routes `source` to every plain decoder tile in tile order ("audio" mode
// when audio routing is on, else "matrix"); the number of decoders routed.
int routeAllDecoders(Device& device, const QString& source);

// One item per shown scene (value: the two-digit preset number), or the one
// disabled "No matrix presets".
QList<RoutingMenuItem> presetMenuItems(const Json& ports);
// The save entries for the same presets (none when there is no preset).
QList<RoutingMenuItem> presetSaveItems(const Json& ports);
// Recalls the preset: "KXY APPLY MATRIX PRESET p" only.
void applyMatrixPreset(Device& device, const QString& number);
// Overwrites the preset with the current routing ("KXY CREATE MATRIX PRESET p").
void saveMatrixPreset(Device& device, const QString& number);

}  // namespace brelo::kx305

#include "feature/devices/kx305/routing_page_logic.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/main_page_controller.h"
#include "feature/devices/kx305/refresh_system.h"

namespace brelo::kx305 {

namespace routing_page_detail {

const Json& listOf(const Json& ports, const char* key) {
  static const Json empty = Json::array();
  if (!ports.is_object()) return empty;
  const auto it = ports.find(key);
  return it != ports.end() && it->is_array() ? *it : empty;
}

QString aliasOrTrueName(const Json& record) {
  const QString alias = record.contains(keys::kAliasName) ? textOf(record[keys::kAliasName]) : QString();
  return alias.isEmpty() ? textOf(record.value(keys::kTrueName, Json())) : alias;
}

struct PresetEntry {
  QString number;
  QString label;
};

QList<PresetEntry> shownPresets(const Json& ports) {
  QList<PresetEntry> out;
  for (const Json& scene : listOf(ports, "scenes")) {
    if (!scene.is_object()) continue;
    if (scene.contains(keys::kShow) && scene[keys::kShow] == false) continue;
    const bool hasId = scene.contains(keys::kPresetId) && !scene[keys::kPresetId].is_null();
    const Json& source = hasId ? scene[keys::kPresetId] : scene.value(keys::kName, Json());
    const QString number = padSlotId(source.is_number() ? QString::fromStdString(source.dump()) : textOf(source));
    const bool hasName = scene.contains(keys::kName) && !scene[keys::kName].is_null();
    const Json& name = hasName ? scene[keys::kName] : Json();
    const QString label = hasName ? (name.is_string() ? textOf(name) : QString::fromStdString(name.dump()))
                                  : QLatin1String(texts::kPresetPrefix) + number;
    out.push_back({number, label});
  }
  return out;
}

}  // namespace routing_page_detail
using namespace routing_page_detail;

Json routingTiles(const Device& device) {
  return buildFlatRoutingTiles(listOf(device.ports(), "outputs"), listOf(device.ports(), "videoWalls"));
}

bool wallNameSet(const Json& record) {
  if (!record.is_object() || !record.contains(keys::kVideoWallName)) return false;
  const QString name = textOf(record[keys::kVideoWallName]);
  return !name.isEmpty() && name != QLatin1String(kNullText);
}

QString emptyTilesText(const Json& ports) {
  const bool units = !listOf(ports, "outputs").empty() || !listOf(ports, "inputs").empty();
  return QString::fromUtf8(units ? texts::kNoVisibleDecoders : texts::kNoUnits);
}

int routingColumns(int width, int height) { return width > height ? 4 : 2; }

QList<RoutingMenuItem> allMenuItems(const Json& ports) {
  QList<RoutingMenuItem> items;
  for (const Json& input : listOf(ports, "inputs")) {
    if (!input.is_object()) continue;
    if (input.contains(keys::kShow) && input[keys::kShow] != true) continue;
    const QString name = aliasOrTrueName(input);
    items.push_back({name, name, true});
  }
  return items;
}

int routeAllDecoders(Device& device, const QString& source) {
  debugLog(QLatin1String(texts::kSelectedTxUnit) + source);
  const QString mode = QString::fromUtf8(settingsSwitchOn(device.settings(), texts::kAudioRoutingKey)
                                             ? texts::kModeAudio
                                             : texts::kModeMatrix);
  int routed = 0;
  // A copy: every route rewrites the ports map the tiles come from.
  const Json tiles = routingTiles(device);
  for (const Json& tile : tiles) {
    if (wallNameSet(tile)) continue;
    const QString alias = tile.contains(keys::kAliasName) ? textOf(tile[keys::kAliasName]) : QString();
    const QString decoder = tile.contains(keys::kAliasName) ? alias : textOf(tile.value(keys::kTrueName, Json()));
    if (KX305RefreshSystem::instance().routeImmediate(device, mode, decoder, source)) ++routed;
  }
  return routed;
}

QList<RoutingMenuItem> presetMenuItems(const Json& ports) {
  QList<RoutingMenuItem> items;
  for (const PresetEntry& p : shownPresets(ports)) items.push_back({p.label, p.number, true});
  if (items.isEmpty()) items.push_back({QString::fromUtf8(texts::kNoMatrixPresets), QString(), false});
  return items;
}

QList<RoutingMenuItem> presetSaveItems(const Json& ports) {
  QList<RoutingMenuItem> items;
  for (const PresetEntry& p : shownPresets(ports))
    items.push_back({QLatin1String(texts::kSavePresetPrefix) + p.label, p.number, true});
  return items;
}

void applyMatrixPreset(Device& device, const QString& number) {
  const QString command = buildApplyMatrixPreset(padSlotId(number));
  debugLog(command);
  device.writeCommand(command);
}

void saveMatrixPreset(Device& device, const QString& number) {
  const QString command = buildCreateMatrixPreset(padSlotId(number));
  debugLog(command);
  device.writeCommand(command);
}

}  // namespace brelo::kx305

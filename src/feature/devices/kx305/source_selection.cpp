#include "feature/devices/kx305/source_selection.h"

#include <algorithm>
#include <cmath>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/main_page_controller.h"
#include "feature/devices/kx305/refresh_system.h"
#include "feature/devices/kx305/routing_page_logic.h"

namespace brelo::kx305 {

namespace source_selection_detail {

QString recordText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) ? textOf(record[key]) : QString();
}

Json* listIn(Json& ports, const char* key) {
  if (!ports.is_object() || !ports.contains(key) || !ports[key].is_array()) return nullptr;
  return &ports[key];
}

const Json& constList(const Json& ports, const char* key) {
  static const Json empty = Json::array();
  if (!ports.is_object()) return empty;
  const auto it = ports.find(key);
  return it != ports.end() && it->is_array() ? *it : empty;
}

bool isWallTile(const Json& tile) { return fieldSet(tile, keys::kVideoWallName); }

}  // namespace source_selection_detail
using namespace source_selection_detail;

bool valueSet(const Json& value) {
  if (value.is_null()) return false;
  const QString text = textOf(value);
  return !text.isEmpty() && text != QLatin1String(kNullText);
}

bool fieldSet(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && valueSet(record[key]);
}

Json findPortMap(const Json& list, const std::function<bool(const Json&)>& test) {
  if (list.is_array())
    for (const Json& entry : list)
      if (entry.is_object() && test(entry)) return entry;
  return Json::object();
}

bool unitMatchesName(const Json& unit, const Json& name) {
  const QString text = textOf(name);
  if (text.isEmpty() || text == QLatin1String(kNullText) || !unit.is_object()) return false;
  for (const char* key : {keys::kAliasName, keys::kTrueName, keys::kTx, "txName"})
    if (unit.contains(key) && textOf(unit[key]) == text) return true;
  return false;
}

QString videoWallDisplayName(const Json& value) {
  const QString text = textOf(value);
  if (text.isEmpty() || text == QLatin1String(kNullText)) return QString();
  const int at = text.lastIndexOf(QLatin1Char('_'));
  return at >= 0 ? text.mid(at + 1) : text;
}

bool showLivePreviews(const Device& device) { return settingsSwitchOn(device.settings(), keys::kShowPreviews); }

QString unitName(const Json& record) {
  const QString alias = recordText(record, keys::kAliasName);
  return alias.isEmpty() ? recordText(record, keys::kTrueName) : alias;
}

bool applyRenameAnswer(Device& device, bool encoder, Json& unit, const std::optional<QString>& answer) {
  if (!answer) return false;
  const QString name = answer->trimmed();
  if (name.isEmpty() || name == unitName(unit)) return false;
  return device.renameUnit(encoder, name, unit);
}

Json* tileRecordOf(Device& device, const Json& tile) {
  if (!tile.is_object()) return nullptr;
  if (isWallTile(tile)) {
    Json* walls = listIn(device.ports(), "videoWalls");
    if (!walls) return nullptr;
    const QString name = recordText(tile, keys::kVideoWallName);
    for (Json& wall : *walls)
      if (wall.is_object() && recordText(wall, keys::kVideoWallName) == name) return &wall;
    return nullptr;
  }
  Json* outputs = listIn(device.ports(), "outputs");
  if (!outputs) return nullptr;
  const bool byTrueName = fieldSet(tile, keys::kTrueName);
  const char* key = byTrueName ? keys::kTrueName : keys::kAliasName;
  const QString name = recordText(tile, key);
  for (Json& out : *outputs)
    if (out.is_object() && recordText(out, key) == name) return &out;
  return nullptr;
}

void writeTileFields(Device& device, Json& tile, const Json& fields) {
  for (const auto& [k, v] : fields.items()) tile[k] = v;
  Json* own = tileRecordOf(device, tile);
  if (!own || own == &tile) return;
  for (const auto& [k, v] : fields.items()) (*own)[k] = v;
  if (!isWallTile(*own)) device.storeUnitRecord(*own);
}

InputCardMarks inputCardMarks(const Json& tile, const Json& input) {
  InputCardMarks marks;
  const bool hasAlias = input.is_object() && input.contains(keys::kAliasName);
  const QString alias = recordText(input, keys::kAliasName);
  const QString trueName = recordText(input, keys::kTrueName);
  // A route names its source by alias once rebound, by true name before
  // (the demo's routes, a decoder's own status read).
  const auto names = [&](const QString& source) {
    return (hasAlias && source == alias) || (!trueName.isEmpty() && source == trueName);
  };
  const QString video = recordText(tile, keys::kInputVideo);
  const QString audio = recordText(tile, keys::kInputAudio);
  const bool isVideo = tile.contains(keys::kInputVideo) && names(video);
  const bool isAudio = tile.contains(keys::kInputAudio) && names(audio);
  marks.frame = isVideo ? CardFrame::video : isAudio ? CardFrame::audio : CardFrame::none;
  marks.videoBadge = fieldSet(tile, keys::kInputVideo) && names(video);
  marks.audioBadge = fieldSet(tile, keys::kInputAudio) && names(audio) && !(fieldSet(tile, keys::kInputVideo) && names(video));
  return marks;
}

QString inputCardMode(const Device& device) {
  return QString::fromUtf8(settingsSwitchOn(device.settings(), texts::kAudioRoutingKey) ? texts::kModeAudio
                                                                                       : texts::kModeMatrix);
}

Json* findWallByName(Device& device, const QString& name) {
  Json* walls = listIn(device.ports(), "videoWalls");
  if (!walls) return nullptr;
  for (Json& wall : *walls) {
    if (!wall.is_object()) continue;
    for (const char* key : {keys::kVideoWallName, keys::kName, keys::kWallHandle})
      if (wall.contains(key) && textOf(wall[key]) == name) return &wall;
  }
  return nullptr;
}

bool sendWallSource(Device& device, const Json& input, const Json* wall, const QString& handle) {
  const std::optional<QString> enc = resolveUnitId(input, true);
  if (!enc) {
    debugLog(QStringLiteral("KX305: cannot resolve ENC id for wall source ") + jsonEncode(input));
    return false;
  }
  const auto slot = [wall](const char* key, const QString& fallback) {
    return padSlotId(wall && wall->is_object() && wall->contains(key) && !(*wall)[key].is_null() ? textOf((*wall)[key])
                                                                                                 : fallback);
  };
  const QString wallId = slot(keys::kWallHandle, handle);
  const QString preset = slot(keys::kPreset, QLatin1String(kDefaultSlot));
  const QString window = slot(keys::kWindow, QLatin1String(kDefaultSlot));
  const QString source = buildWallSource(*enc, preset, wallId, window);
  debugLog(source);
  device.writeCommand(source);
  const QString apply = buildApplyWall(preset, wallId);
  debugLog(apply);
  device.writeCommand(apply);
  return true;
}

void handleInputSelection(Device& device, Json& tile, const Json& input, const QString& mode, const Json& selection) {
  const QString alias = recordText(input, keys::kAliasName);
  const QString listText = jsonEncode(selection);
  debugLog(QStringLiteral("Selected TX Unit: ") + alias);
  debugLog(QStringLiteral("selectedRx: ") + listText);
  auto& system = KX305RefreshSystem::instance();
  if (selection.is_array() && !selection.empty()) {
    debugLog(QStringLiteral("mode: ") + mode);
    for (const Json& entry : selection) {
      const QString name = recordText(entry, keys::kName);
      if (recordText(entry, "type") == QLatin1String(texts::kTypeVideoWall) && selection.size() == 1) {
        Json* wall = findWallByName(device, name);
        const QString handle = wall && wall->contains(keys::kWallHandle) ? textOf((*wall)[keys::kWallHandle]) : name;
        sendWallSource(device, input, wall, handle);
        if (isWallTile(tile)) writeTileFields(device, tile, Json{{keys::kTx, alias}});
      } else {
        system.routeImmediate(device, mode, name, alias);
      }
    }
    debugLog(QStringLiteral("executed vw logic, selectedRx: ") + listText + QStringLiteral(" to ") + alias);
    return;
  }
  if (isWallTile(tile)) {
    debugLog(QStringLiteral("selected vw: ") + recordText(tile, keys::kVideoWallName));
    writeTileFields(device, tile, Json{{keys::kTx, alias}});
    const QString handle = tile.contains(keys::kWallHandle) ? recordText(tile, keys::kWallHandle) : recordText(tile, keys::kVideoWallName);
    const Json wall = tile;
    sendWallSource(device, input, &wall, handle);
    return;
  }
  debugLog(QStringLiteral("selected Rx: ") + recordText(tile, keys::kAliasName));
  const QString trueName = recordText(input, keys::kTrueName);
  Json fields = Json::object();
  if (mode != QLatin1String(texts::kModeAudio)) {
    fields["txName"] = trueName;
    fields[keys::kInputMatrix] = alias;
    fields[keys::kInputVideo] = alias;
  }
  if (mode != QLatin1String(texts::kModeVideo)) fields[keys::kInputAudio] = alias;
  writeTileFields(device, tile, fields);
  debugLog(QStringLiteral("KX305: no video wall reset sent to ") + recordText(tile, keys::kIp) +
           QStringLiteral(" (this controller needs none)"));
  const QString decoder = tile.contains(keys::kAliasName) ? recordText(tile, keys::kAliasName) : recordText(tile, keys::kTrueName);
  const QString encoder = input.contains(keys::kAliasName) ? alias : trueName;
  system.routeImmediate(device, mode, decoder, encoder);
}

Json wholeWallSelection(const Json& wall) {
  return Json::array({Json{{keys::kName, recordText(wall, keys::kVideoWallName)}, {"type", texts::kTypeVideoWall}}});
}

void selectWholeWall(Json& selection, const Json& wall) {
  debugLog(QStringLiteral("Select whole video wall"));
  selection = wholeWallSelection(wall);
  debugLog(QStringLiteral("selectedRx: ") + jsonEncode(selection));
}

bool selectionNames(const Json& selection, const QString& name) {
  if (!selection.is_array()) return false;
  return std::any_of(selection.begin(), selection.end(), [&](const Json& e) { return recordText(e, keys::kName) == name; });
}

void toggleWallDecoder(Json& selection, const Json& wall, const Json& decoder) {
  const QString name = recordText(decoder, keys::kAliasName);
  debugLog(QStringLiteral("Select decoder ") + name);
  if (!selection.is_array()) selection = Json::array();
  const bool wholeWall = std::any_of(selection.begin(), selection.end(), [](const Json& e) {
    return recordText(e, "type") == QLatin1String(texts::kTypeVideoWall);
  });
  const Json entry{{keys::kName, name}, {"type", texts::kTypeDecoder}};
  if (wholeWall) {
    selection = Json::array({entry});
  } else if (selectionNames(selection, name)) {
    Json kept = Json::array();
    for (const Json& e : selection)
      if (!(recordText(e, keys::kName) == name && recordText(e, "type") == QLatin1String(texts::kTypeDecoder))) kept.push_back(e);
    selection = std::move(kept);
  } else {
    selection.push_back(entry);
  }
  if (selection.empty()) selection = wholeWallSelection(wall);
  debugLog(QStringLiteral("selectedRx: ") + jsonEncode(selection));
}

int wallLayoutRows(const Json& wall) {
  return wall.is_object() && wall.contains(keys::kRx) && wall[keys::kRx].is_array() ? static_cast<int>(wall[keys::kRx].size())
                                                                                    : 0;
}

int wallLayoutColumns(const Json& wall) {
  if (wallLayoutRows(wall) == 0) return 1;
  const Json& first = wall[keys::kRx][0];
  return first.is_array() ? static_cast<int>(first.size()) : 1;
}

QString wallPresetWallId(const Json& wall) {
  if (wall.is_object() && wall.contains(keys::kWallHandle) && !wall[keys::kWallHandle].is_null())
    return padSlotId(textOf(wall[keys::kWallHandle]));
  if (wall.is_object() && wall.contains(keys::kVideoWallName) && !wall[keys::kVideoWallName].is_null())
    return padSlotId(textOf(wall[keys::kVideoWallName]));
  return padSlotId(QLatin1String(kDefaultSlot));
}

QString wallCurrentPreset(const Json& wall) {
  if (wall.is_object() && wall.contains(keys::kPreset) && !wall[keys::kPreset].is_null())
    return padSlotId(textOf(wall[keys::kPreset]));
  return padSlotId(QLatin1String(kDefaultSlot));
}

void applyWallPreset(Device& device, const QString& preset, const QString& wallId) {
  const QString command = buildApplyWall(padSlotId(preset), padSlotId(wallId));
  device.writeCommand(command);
  debugLog(command);
}

void pressWallPreset(Device& device, Json& wall, int n) {
  const QString preset = padSlotId(QString::number(n));
  applyWallPreset(device, QString::number(n), wallPresetWallId(wall));
  wall[keys::kPreset] = preset;
  // The driver's own wall record as well: the refresh is paused while the
  // source dialog is open, and a whole-wall source choice reads the preset
  // from that record, so it would put the wall back on the old one.
  for (const char* key : {keys::kVideoWallName, keys::kWallHandle}) {
    if (!wall.is_object() || !wall.contains(key) || wall[key].is_null()) continue;
    Json* own = findWallByName(device, textOf(wall[key]));
    if (!own) continue;
    if (own != &wall) (*own)[keys::kPreset] = preset;
    break;
  }
}

Json initialSelection(const Json& tile) {
  if (!isWallTile(tile)) return Json::array();
  return Json::array({Json{{keys::kName, recordText(tile, keys::kVideoWallName)}, {"type", texts::kTypeVideoWall}}});
}

SourceDialogModel prepareSourceDialog(const Device& device, const Json& tile, const SourceDialogModel* previous) {
  SourceDialogModel m;
  if (previous) {
    m.videoSources = previous->videoSources;
    m.audioSources = previous->audioSources;
  }
  if (!m.videoSources.is_array()) m.videoSources = Json::array();
  if (!m.audioSources.is_array()) m.audioSources = Json::array();
  const Json& inputs = constList(device.ports(), "inputs");
  for (auto [key, list] : {std::pair{keys::kInputVideo, &m.videoSources}, std::pair{keys::kInputAudio, &m.audioSources}}) {
    if (!fieldSet(tile, key)) continue;
    const Json name = tile[key];
    *list = Json::array({findPortMap(inputs, [&](const Json& e) { return unitMatchesName(e, name); })});
  }
  m.wallRecord = Json::object();
  m.wallRows = Json::array();
  if (isWallTile(tile)) {
    m.wall = true;
    const QString name = recordText(tile, keys::kVideoWallName);
    m.wallRecord = findPortMap(constList(device.ports(), "videoWalls"),
                               [&](const Json& e) { return recordText(e, keys::kVideoWallName) == name; });
    const Json layout = m.wallRecord.contains(keys::kRx) ? m.wallRecord[keys::kRx] : tile.value(keys::kRx, Json());
    const Json& outputs = constList(device.ports(), "outputs");
    if (layout.is_array()) {
      for (const Json& element : layout) {
        Json row = Json::array();
        if (element.is_array()) {
          for (const Json& entry : element) {
            const QString decoder = textOf(entry);
            for (const Json& out : outputs) {
              if (!out.is_object()) continue;
              if (recordText(out, keys::kAliasName) == decoder || recordText(out, keys::kTrueName) == decoder) {
                row.push_back(out);
                break;
              }
            }
          }
        }
        m.wallRows.push_back(std::move(row));
      }
    }
    debugLog(QStringLiteral("vw: ") + jsonEncode(m.wallRecord));
    m.wallDisplayName = videoWallDisplayName(m.wallRecord.value(keys::kVideoWallName, Json()));
  }
  debugLog(QStringLiteral("selectedMode: ") + QString::fromLatin1(m.wall ? "[videoWall]" : "[]"));
  m.title = m.wall ? QLatin1String(texts::kVideoWallTitle) +
                         (m.wallDisplayName.isEmpty() ? QLatin1String(texts::kUnknown) : m.wallDisplayName)
                   : QLatin1String(texts::kDecoderTitle) + recordText(tile, keys::kAliasName);
  m.sourceEncoder = !m.audioSources.empty()   ? m.audioSources[0]
                    : !m.videoSources.empty() ? m.videoSources[0]
                                              : Json::object();
  return m;
}

Json selectableInputs(const Device& device) {
  Json out = Json::array();
  for (const Json& input : constList(device.ports(), "inputs"))
    if (input.is_object() && !(input.contains(keys::kShow) && input[keys::kShow] == false)) out.push_back(input);
  return out;
}

int inputGridColumns(int windowWidth) { return windowWidth >= 800 ? 3 : 2; }

QString encAudioSourceOf(const Json& encoder) {
  const QString source = encoder.is_object() && encoder.contains(keys::kAudioSource) ? textOf(encoder[keys::kAudioSource])
                                                                                    : QString::fromLatin1(cmd::kHdmi);
  return QString::fromLatin1(source.toUpper() == QLatin1String(cmd::kAnalog) ? cmd::kAnalog : cmd::kHdmi);
}

int volumeLevel(const Json& decoder) {
  if (!decoder.is_object() || !decoder.contains(keys::kVolumeAll)) return 100;
  const Json& v = decoder[keys::kVolumeAll];
  if (v.is_number()) return static_cast<int>(v.get<double>());
  bool ok = false;
  const double parsed = textOf(v).toDouble(&ok);
  return ok ? static_cast<int>(parsed) : 100;
}

namespace source_selection_detail {

void storeVolume(Device& device, Json& decoder, int level) {
  decoder[keys::kVolumeAll] = level;
  if (Json* own = tileRecordOf(device, decoder); own && own != &decoder) {
    (*own)[keys::kVolumeAll] = level;
    device.storeUnitRecord(*own);
  } else {
    device.storeUnitRecord(decoder);
  }
}

void logAndSend(Device& device, const QString& command) {
  debugLog(command);
  device.writeCommand(command);
}

}  // namespace source_selection_detail

int stepVolume(Device& device, Json& decoder, bool up) {
  const int level = volumeLevel(decoder);
  const int next = up ? std::min(level + 10, 100) : std::max(level - 10, 0);
  storeVolume(device, decoder, next);
  const std::optional<QString> id = resolveUnitId(decoder, false);
  if (!id) {
    debugLog(QStringLiteral("KX305: cannot resolve DEC for volume button"));
    return next;
  }
  logAndSend(device, buildDecVolume(*id, next));
  return next;
}

bool commitVolume(Device& device, Json& decoder, double value) {
  const std::optional<QString> id = resolveUnitId(decoder, false);
  if (!id) {
    debugLog(QStringLiteral("KX305: cannot resolve DEC id for volume on ") + recordText(decoder, keys::kAliasName));
    return false;
  }
  const int level = static_cast<int>(std::trunc(std::clamp(value, 0.0, 100.0)));
  const QString command = buildDecVolume(*id, level);
  debugLog(command);
  storeVolume(device, decoder, level);
  device.writeCommand(command);
  return true;
}

bool sendUnitLed(Device& device, const Json& unit, bool encoder, bool on) {
  const std::optional<QString> id = resolveUnitId(unit, encoder);
  if (!id) {
    if (on) debugLog(QStringLiteral("KX305: cannot resolve id for LED on ") + jsonEncode(unit));
    return false;
  }
  logAndSend(device, encoder ? buildEncLed(*id, on) : buildDecLed(*id, on));
  return true;
}

bool sendUnitReboot(Device& device, const Json& unit, bool encoder) {
  const std::optional<QString> id = resolveUnitId(unit, encoder);
  if (!id) {
    debugLog(QStringLiteral("KX305: cannot resolve id for reboot"));
    return false;
  }
  logAndSend(device, encoder ? buildEncReboot(*id) : buildDecReboot(*id));
  return true;
}

QString unitKind(bool encoder) { return QString::fromUtf8(encoder ? texts::kEncoderKind : texts::kDecoderKind); }

}  // namespace brelo::kx305

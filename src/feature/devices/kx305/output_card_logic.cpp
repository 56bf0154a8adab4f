#include "feature/devices/kx305/output_card_logic.h"

#include "common/address_markers.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/main_page_controller.h"
#include "feature/devices/kx305/source_selection.h"

namespace brelo::kx305 {

namespace output_card_detail {

QString text(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) ? textOf(record[key]) : QString();
}

bool present(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && !record[key].is_null();
}

const Json& inputsOf(const Device& device) {
  static const Json empty = Json::array();
  const Json& ports = device.ports();
  return ports.is_object() && ports.contains("inputs") && ports["inputs"].is_array() ? ports["inputs"] : empty;
}

const Json& wallsOf(const Device& device) {
  static const Json empty = Json::array();
  const Json& ports = device.ports();
  return ports.is_object() && ports.contains("videoWalls") && ports["videoWalls"].is_array() ? ports["videoWalls"] : empty;
}

}  // namespace output_card_detail
using namespace output_card_detail;

bool textEmpty(const Json& record, const char* key) {
  const QString t = text(record, key);
  return !present(record, key) || t.isEmpty() || t == QLatin1String(kNullText);
}

bool decoderHasInput(const Json& tile) {
  for (const char* key : keys::kInputFields)
    if (!textEmpty(tile, key) && text(tile, key) != QLatin1String(texts::kNoInput)) return true;
  return false;
}

bool isDemoDevice(const Device& device) { return device.item.ipaddr == QLatin1String(net::kDemoAddress); }

QString resolveStreamUrl(const Device& device, const Json& unit) {
  const QString type = text(unit, keys::kDeviceType);
  QString base;
  if (type == QLatin1String(kTransmitter)) {
    base = text(unit, keys::kIp);
  } else if (type == QLatin1String(kReceiver)) {
    const QString source = present(unit, keys::kInputVideo) ? text(unit, keys::kInputVideo) : text(unit, keys::kInputMatrix);
    if (!source.isEmpty() && source != QLatin1String(kNullText))
      base = text(findPortMap(inputsOf(device), [&](const Json& e) { return unitMatchesName(e, Json(source)); }), keys::kIp);
    if (base.isEmpty()) base = text(unit, keys::kIp);
  } else if (!textEmpty(unit, keys::kVideoWallName)) {
    const Json tx = unit.value(keys::kTx, Json());
    base = text(findPortMap(inputsOf(device), [&](const Json& e) { return unitMatchesName(e, tx); }), keys::kIp);
  }
  return base.trimmed().isEmpty() ? QString() : buildPreviewRtspUrl(base);
}

QString determineBaseUrl(const Device& device, const Json& source) {
  const QString type = text(source, keys::kDeviceType);
  QString base;
  if (type == QLatin1String(kTransmitter) || type == QLatin1String(kReceiver)) {
    base = text(source, keys::kIp);
  } else if (!textEmpty(source, keys::kVideoWallName) && source.contains(keys::kTx) && source[keys::kTx].is_string() &&
             !text(source, keys::kTx).isEmpty()) {
    const Json tx = source[keys::kTx];
    const Json found = findPortMap(inputsOf(device), [&](const Json& e) { return unitMatchesName(e, tx); });
    base = present(found, "txIp") ? text(found, "txIp") : text(found, keys::kIp);
  }
  if (base.isEmpty() || base.contains(QLatin1String(net::kDemoAddress))) return QString();
  return buildPreviewRtspUrl(base);
}

PreviewKind videoPreviewKind(const Device& device, const QString& url) {
  if (isDemoDevice(device)) return PreviewKind::demoImage;
  if (!showLivePreviews(device) || url.isEmpty()) return PreviewKind::placeholder;
  return PreviewKind::video;
}

OutputCardView outputCardView(const Device& device, const Json& tile) {
  OutputCardView v;
  v.wall = !textEmpty(tile, keys::kVideoWallName);
  if (!v.wall) {
    v.title = text(tile, keys::kAliasName);
    if (v.title.isEmpty()) v.title = text(tile, keys::kTrueName);
    v.renamable = true;
    if (settingsSwitchOn(device.settings(), texts::kAudioRoutingKey) && present(tile, keys::kInputAudio) &&
        present(tile, keys::kInputVideo) && text(tile, keys::kInputAudio) != text(tile, keys::kInputVideo))
      v.audioLine = QLatin1String(texts::kAudioLinePrefix) + text(tile, keys::kInputAudio);
    v.videoLine = QLatin1String(texts::kVideoLinePrefix) +
                  (textEmpty(tile, keys::kInputVideo) ? QLatin1String(texts::kNoInput) : text(tile, keys::kInputVideo));
    if (decoderHasInput(tile)) {
      v.streamUrl = resolveStreamUrl(device, tile);
      // The card shows a VideoPreview only while previews are on.
      v.preview = showLivePreviews(device) ? videoPreviewKind(device, v.streamUrl) : PreviewKind::placeholder;
    }
    return v;
  }
  const QString tileWall = text(tile, keys::kVideoWallName);
  const QString tileName = text(tile, keys::kName);
  Json wall = findPortMap(wallsOf(device), [&](const Json& e) {
    return text(e, keys::kVideoWallName) == tileWall || text(e, keys::kName) == tileWall ||
           (present(e, keys::kVideoWallName) && text(e, keys::kVideoWallName) == tileName);
  });
  if (wall.empty()) wall = tile;
  const Json sourceValue = present(wall, keys::kTx) ? wall[keys::kTx] : wall.value("txName", Json());
  int position = -1;
  Json source = Json::object();
  const Json& inputs = inputsOf(device);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].is_object() && unitMatchesName(inputs[i], sourceValue)) {
      source = inputs[i];
      position = static_cast<int>(i);
      break;
    }
  const Json nameValue = present(wall, keys::kVideoWallName) ? wall[keys::kVideoWallName]
                         : present(wall, keys::kName)        ? wall[keys::kName]
                                                             : tile.value(keys::kVideoWallName, Json());
  v.title = videoWallDisplayName(nameValue);
  if (v.title.isEmpty()) v.title = QString::fromUtf8(texts::kVideoWallCardTitle);
  QString label = present(wall, keys::kTx) ? text(wall, keys::kTx)
                  : present(wall, "txName") ? text(wall, "txName")
                                            : text(source, keys::kTrueName);
  if (label.isEmpty() || label == QLatin1String(kNullText)) label = QString::fromUtf8(texts::kNoInput);
  v.videoLine = QLatin1String(texts::kVideoLinePrefix) + label;
  const bool found = !source.empty();
  if (isDemoDevice(device)) {
    v.preview = showLivePreviews(device) && found && !text(source, keys::kIp).isEmpty() ? PreviewKind::demoImage
                                                                                        : PreviewKind::placeholder;
    v.tintIndex = position < 0 ? 0 : position % 16;
  } else if (showLivePreviews(device) && found && !text(source, keys::kIp).isEmpty()) {
    v.streamUrl = determineBaseUrl(device, source);
    v.preview = v.streamUrl.isEmpty() ? PreviewKind::fetchError : PreviewKind::video;
  } else {
    v.preview = PreviewKind::placeholder;
  }
  if (wall.contains(keys::kRx) && wall[keys::kRx].is_array())
    for (const Json& row : wall[keys::kRx]) v.layoutCells.push_back(row.is_array() ? static_cast<int>(row.size()) : 0);
  return v;
}

}  // namespace brelo::kx305

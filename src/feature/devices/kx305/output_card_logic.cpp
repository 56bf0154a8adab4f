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

QString cardText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) ? textOf(record[key]) : QString();
}

bool cardHas(const Json& record, const char* key) {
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
  const QString t = cardText(record, key);
  return !cardHas(record, key) || t.isEmpty() || t == QLatin1String(kNullText);
}

bool decoderHasInput(const Json& tile) {
  for (const char* key : keys::kInputFields)
    if (!textEmpty(tile, key) && cardText(tile, key) != QLatin1String(texts::kNoInput)) return true;
  return false;
}

bool isDemoDevice(const Device& device) { return device.item.ipaddr == QLatin1String(net::kDemoAddress); }

QString resolveStreamUrl(const Device& device, const Json& unit) {
  const QString type = cardText(unit, keys::kDeviceType);
  QString base;
  if (type == QLatin1String(kTransmitter)) {
    base = cardText(unit, keys::kIp);
  } else if (type == QLatin1String(kReceiver)) {
    const QString source = cardHas(unit, keys::kInputVideo) ? cardText(unit, keys::kInputVideo) : cardText(unit, keys::kInputMatrix);
    if (!source.isEmpty() && source != QLatin1String(kNullText))
      base = cardText(findPortMap(inputsOf(device), [&](const Json& e) { return unitMatchesName(e, Json(source)); }), keys::kIp);
    if (base.isEmpty()) base = cardText(unit, keys::kIp);
  } else if (!textEmpty(unit, keys::kVideoWallName)) {
    const Json tx = unit.value(keys::kTx, Json());
    base = cardText(findPortMap(inputsOf(device), [&](const Json& e) { return unitMatchesName(e, tx); }), keys::kIp);
  }
  return base.trimmed().isEmpty() ? QString() : buildPreviewRtspUrl(base);
}

QString determineBaseUrl(const Device& device, const Json& source) {
  const QString type = cardText(source, keys::kDeviceType);
  QString base;
  if (type == QLatin1String(kTransmitter) || type == QLatin1String(kReceiver)) {
    base = cardText(source, keys::kIp);
  } else if (!textEmpty(source, keys::kVideoWallName) && source.contains(keys::kTx) && source[keys::kTx].is_string() &&
             !cardText(source, keys::kTx).isEmpty()) {
    const Json tx = source[keys::kTx];
    const Json found = findPortMap(inputsOf(device), [&](const Json& e) { return unitMatchesName(e, tx); });
    base = cardHas(found, "txIp") ? cardText(found, "txIp") : cardText(found, keys::kIp);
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
    v.title = cardText(tile, keys::kAliasName);
    if (v.title.isEmpty()) v.title = cardText(tile, keys::kTrueName);
    v.renamable = true;
    if (settingsSwitchOn(device.settings(), texts::kAudioRoutingKey) && cardHas(tile, keys::kInputAudio) &&
        cardHas(tile, keys::kInputVideo) && cardText(tile, keys::kInputAudio) != cardText(tile, keys::kInputVideo))
      v.audioLine = QLatin1String(texts::kAudioLinePrefix) + cardText(tile, keys::kInputAudio);
    v.videoLine = QLatin1String(texts::kVideoLinePrefix) +
                  (textEmpty(tile, keys::kInputVideo) ? QLatin1String(texts::kNoInput) : cardText(tile, keys::kInputVideo));
    if (decoderHasInput(tile)) {
      v.streamUrl = resolveStreamUrl(device, tile);
      // The card shows a VideoPreview only while previews are on.
      v.preview = showLivePreviews(device) ? videoPreviewKind(device, v.streamUrl) : PreviewKind::placeholder;
    }
    return v;
  }
  const QString tileWall = cardText(tile, keys::kVideoWallName);
  const QString tileName = cardText(tile, keys::kName);
  Json wall = findPortMap(wallsOf(device), [&](const Json& e) {
    return cardText(e, keys::kVideoWallName) == tileWall || cardText(e, keys::kName) == tileWall ||
           (cardHas(e, keys::kVideoWallName) && cardText(e, keys::kVideoWallName) == tileName);
  });
  if (wall.empty()) wall = tile;
  const Json sourceValue = cardHas(wall, keys::kTx) ? wall[keys::kTx] : wall.value("txName", Json());
  int position = -1;
  Json source = Json::object();
  const Json& inputs = inputsOf(device);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].is_object() && unitMatchesName(inputs[i], sourceValue)) {
      source = inputs[i];
      position = static_cast<int>(i);
      break;
    }
  const Json nameValue = cardHas(wall, keys::kVideoWallName) ? wall[keys::kVideoWallName]
                         : cardHas(wall, keys::kName)        ? wall[keys::kName]
                                                             : tile.value(keys::kVideoWallName, Json());
  v.title = videoWallDisplayName(nameValue);
  if (v.title.isEmpty()) v.title = QString::fromUtf8(texts::kVideoWallCardTitle);
  QString label = cardHas(wall, keys::kTx) ? cardText(wall, keys::kTx)
                  : cardHas(wall, "txName") ? cardText(wall, "txName")
                                            : cardText(source, keys::kTrueName);
  if (label.isEmpty() || label == QLatin1String(kNullText)) label = QString::fromUtf8(texts::kNoInput);
  v.videoLine = QLatin1String(texts::kVideoLinePrefix) + label;
  const bool found = !source.empty();
  if (isDemoDevice(device)) {
    v.preview = showLivePreviews(device) && found && !cardText(source, keys::kIp).isEmpty() ? PreviewKind::demoImage
                                                                                        : PreviewKind::placeholder;
    v.tintIndex = position < 0 ? 0 : position % 16;
  } else if (showLivePreviews(device) && found && !cardText(source, keys::kIp).isEmpty()) {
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

#pragma once
// What the remote add and edit page keeps in a remote's data object: the
// Wake-on-LAN MAC and switch, the Apple TV port, the pairing keys that an
// address change drops, and a decoder unit's channel id. Writes change the
// record in memory only; the page saves it.
#include <optional>

#include <QString>

#include "data/device_item.h"

namespace brelo {

class RemotePairStore {
 public:
  static std::optional<QString> readMacAddress(const DeviceItem& record);
  static bool readWolEnabled(const DeviceItem& record);
  static void writeMacAddress(DeviceItem& record, const std::optional<QString>& mac);
  static void writeWolEnabled(DeviceItem& record, bool on);
  // A port outside 1..65535 (or none) removes it.
  static void writeAppleTvPort(DeviceItem& record, std::optional<int> port);
  static std::optional<int> readAppleTvPort(const DeviceItem& record);
  static void clearPairing(DeviceItem& record);
};

class Vi794ChannelInput {
 public:
  // Twelve hex digits name the channel ending "00-00"; sixteen give the eight
  // pairs; any other text is kept, lower-cased.
  static QString normalizeChannelId(const QString& id);
  static bool sameChannelId(const QString& a, const QString& b);
  // Hex digits, lower-cased, cut to 16, in pairs joined by "-".
  static QString formatChannelInput(const QString& text);
  static QString commitChannel(const QString& text);
  static std::optional<QString> ethMacForWol(const QString& channel);
};

class Vi794ScenePersistence {
 public:
  static QString decoderChannelOf(const DeviceItem& record);
  static void setDecoderChannel(DeviceItem& record, const QString& channel);
};

}  // namespace brelo

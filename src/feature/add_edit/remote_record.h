#pragma once
// A decoder unit's channel id as the remote add and edit page keeps it in the
// record's data object (the pairing keys go through RemotePairStore). Writes
// change the record in memory only; the page saves it.
#include <optional>

#include <QString>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo {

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

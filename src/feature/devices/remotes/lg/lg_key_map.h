#pragma once
// How each remote key reaches an LG webOS TV: as an SSAP request on the main
// channel (media, volume, mute, power) or as a button frame on the pointer
// input socket (navigation).
#include <optional>

#include <QString>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class LgKeyMap {
 public:
  LgKeyMap() = delete;

  static bool usesSsap(RemoteKey key);
  // The request URI of an SSAP key; none for a pointer key.
  static std::optional<QString> ssapUri(RemoteKey key);
  // The pointer button of a navigation key; none for an SSAP key.
  static std::optional<QString> buttonName(RemoteKey key);
  // "type:button\nname:<name>\n\n"
  static QString pointerButtonPayload(const QString& name);
};

}  // namespace brelo

#include "feature/devices/remotes/roku/roku_ecp_map.h"

namespace brelo {

std::optional<QString> RokuEcpMap::ecpName(RemoteKey key) {
  switch (key) {
    case RemoteKey::up: return QStringLiteral("Up");
    case RemoteKey::down: return QStringLiteral("Down");
    case RemoteKey::left: return QStringLiteral("Left");
    case RemoteKey::right: return QStringLiteral("Right");
    case RemoteKey::select: return QStringLiteral("Select");
    case RemoteKey::back: return QStringLiteral("Back");
    case RemoteKey::home: return QStringLiteral("Home");
    case RemoteKey::playPause: return QStringLiteral("Play");
    case RemoteKey::rev: return QStringLiteral("Rev");
    case RemoteKey::fwd: return QStringLiteral("Fwd");
    case RemoteKey::volUp: return QStringLiteral("VolumeUp");
    case RemoteKey::volDown: return QStringLiteral("VolumeDown");
    case RemoteKey::mute: return QStringLiteral("VolumeMute");
    case RemoteKey::powerOn: return QStringLiteral("PowerOn");
    case RemoteKey::powerOff: return QStringLiteral("PowerOff");
    case RemoteKey::info: return QStringLiteral("Info");
    case RemoteKey::instantReplay: return QStringLiteral("InstantReplay");
  }
  return std::nullopt;
}

}  // namespace brelo

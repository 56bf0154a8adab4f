#pragma once
// Wake-on-LAN: the standard magic packet for a MAC address over UDP, so a TV
// in standby wakes before a power-on key. The broadcast address and ports are
// parameters (tests aim them at a loopback listener).
#include <array>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QCoroTask>

namespace brelo {

using MacBytes = std::array<std::uint8_t, 6>;

struct WakeOnLanTarget {
  QHostAddress broadcast{QHostAddress::Broadcast};
  QList<quint16> ports{9, 7};
};

class WakeOnLan {
 public:
  static constexpr int kPacketSize = 102;

  // True when the packet went to the broadcast address on every port; false
  // when `mac` is not a MAC address (nothing is sent) or a broadcast failed.
  // A valid `ip` also gets the packet, best effort.
  static QCoro::Task<bool> wake(QString mac, QString ip, WakeOnLanTarget target = {});
  // Twelve hex digits in any notation; anything else gives nothing.
  static std::optional<MacBytes> parseMac(const QString& text);
  static QByteArray buildMagicPacket(const MacBytes& mac);
};

}  // namespace brelo

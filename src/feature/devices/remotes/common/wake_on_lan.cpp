#include "feature/devices/remotes/common/wake_on_lan.h"

#include <QUdpSocket>

namespace brelo {

std::optional<MacBytes> WakeOnLan::parseMac(const QString& text) {
  QString hex;
  for (QChar c : text.trimmed().toLower())
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))) hex += c;
  if (hex.size() != 12) return std::nullopt;
  MacBytes out{};
  for (int i = 0; i < 6; ++i) out[static_cast<size_t>(i)] = static_cast<std::uint8_t>(hex.mid(i * 2, 2).toUInt(nullptr, 16));
  return out;
}

QByteArray WakeOnLan::buildMagicPacket(const MacBytes& mac) {
  QByteArray packet(6, char(0xFF));
  packet.reserve(kPacketSize);
  for (int i = 0; i < 16; ++i) packet.append(reinterpret_cast<const char*>(mac.data()), static_cast<qsizetype>(mac.size()));
  return packet;
}

QCoro::Task<bool> WakeOnLan::wake(QString mac, QString ip, WakeOnLanTarget target) {
  const std::optional<MacBytes> bytes = parseMac(mac);
  if (!bytes) co_return false;
  const QByteArray packet = buildMagicPacket(*bytes);
  QUdpSocket socket;
  if (!socket.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
    co_return false;
  socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
  for (quint16 port : target.ports) {
    if (socket.writeDatagram(packet, target.broadcast, port) != packet.size()) {
      socket.close();
      co_return false;
    }
  }
  if (!ip.isEmpty()) {
    const QHostAddress direct(ip.trimmed());
    if (!direct.isNull()) {
      for (quint16 port : target.ports)
        if (socket.writeDatagram(packet, direct, port) != packet.size()) break;
    }
  }
  socket.close();
  co_return true;
}

}  // namespace brelo

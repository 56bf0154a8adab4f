#pragma once
// The raw SCHD factory-reset datagrams of the KX-794 units (not mvTp frames).
#include <utility>

#include <QByteArray>
#include <QString>

namespace brelo {

class Vi794Schd {
 public:
  static constexpr int kPacketSize = 23;
  static constexpr int kOpcodeOffset = 20;
  static constexpr quint8 kOpcodeFirst = 7;
  static constexpr quint8 kOpcodeSecond = 3;

  // Opcode 7 first, then opcode 3. Any text gives a pair (the MAC bytes are
  // the channel id's first twelve hex digits, zero-padded).
  static std::pair<QByteArray, QByteArray> buildResetPair(const QString& channelId);
  // One datagram with the given opcode.
  static QByteArray buildCommand(const QString& channelId, quint8 opcode);
  // The six MAC bytes a datagram carries.
  static QByteArray _mac6(const QString& channelId);
  // True when the channel id holds a whole MAC (12 hex digits or more): a
  // padded MAC would reset some other unit, so shorter ids are never sent.
  static bool hasFullMac(const QString& channelId);
};

}  // namespace brelo

#include "services/mvtp/vi794_schd.h"

#include "services/mvtp/vi794_allocate.h"

namespace brelo {

QByteArray Vi794Schd::_mac6(const QString& channelId) {
  QByteArray hex;
  for (QChar c : Vi794Allocate::normalizeChannelId(channelId)) {
    const char l = static_cast<char>(c.toLower().unicode() < 128 ? c.toLower().unicode() : 0);
    if ((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f')) hex += l;
    if (hex.size() == 12) break;
  }
  return QByteArray::fromHex(hex.leftJustified(12, '0'));
}

QByteArray Vi794Schd::buildCommand(const QString& channelId, quint8 opcode) {
  const QByteArray mac = _mac6(channelId);
  QByteArray p(kPacketSize, '\0');
  p[0] = static_cast<char>(0xFF);
  p[1] = static_cast<char>(0xFF);
  p[2] = 'S';
  p[3] = 'C';
  p[4] = 'H';
  p[5] = 'D';
  p[6] = 0x01;
  p[7] = 'C';
  p[8] = static_cast<char>(kPacketSize);
  for (int i = 0; i < 6; ++i) p[12 + i] = mac[i];
  p[kOpcodeOffset] = static_cast<char>(opcode);
  p[21] = static_cast<char>(0xFE);
  p[22] = static_cast<char>(0xFE);
  return p;
}

std::pair<QByteArray, QByteArray> Vi794Schd::buildResetPair(const QString& channelId) {
  return {buildCommand(channelId, kOpcodeFirst), buildCommand(channelId, kOpcodeSecond)};
}

bool Vi794Schd::hasFullMac(const QString& channelId) {
  return Vi794Allocate::hexDigits(Vi794Allocate::normalizeChannelId(channelId)).size() >= 12;
}

}  // namespace brelo

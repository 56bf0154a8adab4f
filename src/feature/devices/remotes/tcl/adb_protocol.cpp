#include "feature/devices/remotes/tcl/adb_protocol.h"

#include "feature/devices/remotes/common/wire_errors.h"

namespace brelo::adb {

namespace {

void put32(QByteArray& out, std::uint32_t v) {
  out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)).append(char((v >> 16) & 0xFF)).append(char(v >> 24));
}

std::uint32_t get32(const QByteArray& b, int at) {
  return std::uint32_t(quint8(b[at])) | (std::uint32_t(quint8(b[at + 1])) << 8) |
         (std::uint32_t(quint8(b[at + 2])) << 16) | (std::uint32_t(quint8(b[at + 3])) << 24);
}

}  // namespace

std::uint32_t checksum(const QByteArray& payload) {
  std::uint32_t sum = 0;
  for (char c : payload) sum += quint8(c);
  return sum;
}

QByteArray encode(const Message& m) {
  QByteArray out;
  out.reserve(kHeaderSize + m.payload.size());
  put32(out, m.command);
  put32(out, m.arg0);
  put32(out, m.arg1);
  put32(out, std::uint32_t(m.payload.size()));
  put32(out, checksum(m.payload));
  put32(out, m.command ^ 0xFFFFFFFFu);
  out.append(m.payload);
  return out;
}

std::optional<Header> decodeHeader(const QByteArray& b) {
  if (b.size() < kHeaderSize) return std::nullopt;
  Header h{get32(b, 0), get32(b, 4), get32(b, 8), get32(b, 12), get32(b, 16), get32(b, 20)};
  if (h.magic != (h.command ^ 0xFFFFFFFFu)) throw WireFormatError(QStringLiteral("ADB message with a bad magic"));
  return h;
}

std::optional<Message> takeMessage(QByteArray& buffer, bool verifyChecksum) {
  const std::optional<Header> h = decodeHeader(buffer);
  if (!h) return std::nullopt;
  if (h->length > kMaxAcceptedPayload) throw WireFormatError(QStringLiteral("ADB message too large"));
  if (buffer.size() < kHeaderSize + qsizetype(h->length)) return std::nullopt;
  Message m{h->command, h->arg0, h->arg1, buffer.mid(kHeaderSize, h->length)};
  buffer.remove(0, kHeaderSize + h->length);
  if (verifyChecksum && checksum(m.payload) != h->checksum)
    throw WireFormatError(QStringLiteral("ADB message with a bad checksum"));
  return m;
}

}  // namespace brelo::adb

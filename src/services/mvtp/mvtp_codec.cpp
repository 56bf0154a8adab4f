#include "services/mvtp/mvtp_codec.h"

#include <cstring>

#include <QString>

#include "common/json.h"
#include "common/json_read.h"
#include "services/mvtp/mvtp_fast_json.h"

namespace brelo {

namespace {

constexpr char kMvtpMagic[] = {'m', 'v', 'T', 'p'};

void mvtpWriteHeader(char* out, qsizetype total) {
  const unsigned l = static_cast<unsigned>(total) & 0xFFFFu;
  out[0] = 'm';
  out[1] = 'v';
  out[2] = 'T';
  out[3] = 'p';
  out[4] = static_cast<char>(l & 0xFF);
  out[5] = static_cast<char>((l >> 8) & 0xFF);
  out[6] = 0;
  // Makes bytes 4 + 5 + 7 sum to 0 modulo 256.
  out[7] = static_cast<char>((0u - (l + (l >> 8))) & 0xFF);
  out[8] = 0;
  out[9] = 0;
}

// Eight bytes at a time: a datagram is read whole on every receive.
bool mvtpIsAscii(QByteArrayView bytes) {
  const char* p = bytes.data();
  qsizetype n = bytes.size();
  for (; n >= 8; p += 8, n -= 8) {
    quint64 word;
    std::memcpy(&word, p, sizeof(word));
    if (word & 0x8080808080808080ull) return false;
  }
  for (; n > 0; ++p, --n) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

bool mvtpIsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::optional<Json> mvtpParseObject(std::string_view text) {
  // The parser would read a NUL as the end of input; in JSON text it is never valid.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  // Only an object is wanted: anything else is absent without parsing.
  if (text.front() != '{') return std::nullopt;
  try {
    Json fast;
    if (mvtp_detail::fastParseJson(text, fast) == mvtp_detail::FastParse::Ok) return fast;
    std::optional<Json> value = jsonTryParseStrict(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

QByteArray MvtpCodec::frame(QByteArrayView payload) {
  QByteArray out(kHeaderSize + payload.size(), Qt::Uninitialized);
  mvtpWriteHeader(out.data(), out.size());
  if (!payload.isEmpty()) std::memcpy(out.data() + kHeaderSize, payload.data(), static_cast<size_t>(payload.size()));
  return out;
}

QByteArray MvtpCodec::encode(const Json& command) {
  {
    // Commands are small objects of plain text and integers: written straight
    // behind the header, with no text of their own to copy in.
    QByteArray out;
    out.reserve(kHeaderSize + 96);
    out.resize(kHeaderSize);
    if (mvtp_detail::fastWriteJson(command, out)) {
      out.append('\n');
      mvtpWriteHeader(out.data(), out.size());
      return out;
    }
  }
  const std::string text = jsonEncodeUtf8(command);
  const qsizetype payload = static_cast<qsizetype>(text.size()) + 1;
  QByteArray out(kHeaderSize + payload, Qt::Uninitialized);
  mvtpWriteHeader(out.data(), out.size());
  std::memcpy(out.data() + kHeaderSize, text.data(), text.size());
  out[out.size() - 1] = '\n';
  return out;
}

std::optional<Json> MvtpCodec::tryDecode(QByteArrayView bytes) {
  if (bytes.size() <= kHeaderSize || std::memcmp(bytes.data(), kMvtpMagic, 4) != 0) return std::nullopt;
  const QByteArrayView payload = bytes.sliced(kHeaderSize);
  if (mvtpIsAscii(payload)) {
    // Fast path: plain ASCII needs no replacement, only trimming.
    qsizetype b = 0;
    qsizetype e = payload.size();
    while (b < e && mvtpIsAsciiSpace(payload[b])) ++b;
    while (e > b && mvtpIsAsciiSpace(payload[e - 1])) --e;
    return mvtpParseObject(std::string_view(payload.data() + b, static_cast<size_t>(e - b)));
  }
  // Malformed UTF-8 is replaced (U+FFFD) rather than refused.
  const QByteArray text = QString::fromUtf8(payload).trimmed().toUtf8();
  return mvtpParseObject(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

}  // namespace brelo

#include "feature/devices/remotes/atv/atv_remote_proto.h"

#include "feature/devices/remotes/atv/constants.h"
#include "feature/devices/remotes/common/wire_errors.h"

namespace brelo {

namespace aw = atv_words;

namespace {

QByteArray key(int number, int wireType) { return AtvRemoteProto::varint(qint64(number) * 8 + wireType); }

QByteArray encodeUnsigned(quint64 value) {
  QByteArray out;
  while (true) {
    if (value < 128) {
      out.append(char(value));
      return out;
    }
    out.append(char((value & 0x7F) | 0x80));
    value >>= 7;
  }
}

}  // namespace

QByteArray AtvRemoteProto::varint(qint64 value) {
  if (value < 0) throw WireArgumentError(QStringLiteral("value"), QLatin1String(aw::kMustBePositive));
  return encodeUnsigned(quint64(value));
}

QByteArray AtvRemoteProto::uintField(int number, qint64 value) { return key(number, 0) + varint(value); }

QByteArray AtvRemoteProto::bytesField(int number, const QByteArray& bytes) {
  return key(number, 2) + varint(bytes.size()) + bytes;
}

QByteArray AtvRemoteProto::stringField(int number, const QString& text) { return bytesField(number, text.toUtf8()); }

QByteArray AtvRemoteProto::message(const QList<QByteArray>& fields) {
  QByteArray out;
  for (const QByteArray& f : fields) out += f;
  return out;
}

QByteArray AtvRemoteProto::frame(const QByteArray& message) { return varint(message.size()) + message; }

QByteArray AtvRemoteProto::pairingOuter(int payloadNumber, const QByteArray& payload) {
  return message({uintField(1, aw::kProtocolVersion), uintField(2, aw::kStatusOk), bytesField(payloadNumber, payload)});
}

QByteArray AtvRemoteProto::pairingRequest() {
  return pairingOuter(10, message({stringField(1, QLatin1String(aw::kServiceName)),
                                   stringField(2, QLatin1String(aw::kClientName))}));
}

QByteArray AtvRemoteProto::encoding() {
  return message({uintField(1, aw::kEncodingHexadecimal), uintField(2, aw::kCodeLength)});
}

QByteArray AtvRemoteProto::pairingOptions() {
  return pairingOuter(20, message({bytesField(1, encoding()), uintField(3, aw::kPreferredRole)}));
}

QByteArray AtvRemoteProto::pairingConfiguration() {
  return pairingOuter(30, message({bytesField(1, encoding()), uintField(2, aw::kPreferredRole)}));
}

QByteArray AtvRemoteProto::pairingSecret(const QByteArray& secret) {
  return pairingOuter(40, message({bytesField(1, secret)}));
}

QByteArray AtvRemoteProto::remoteConfigure(qint64 featureBits) {
  const QByteArray description =
      message({uintField(3, 1), stringField(4, QLatin1String(aw::kClientDescriptionVendorId)),
               stringField(5, QLatin1String(aw::kServiceName)), stringField(6, QLatin1String(aw::kClientVersion))});
  return bytesField(1, message({uintField(1, featureBits), bytesField(2, description)}));
}

QByteArray AtvRemoteProto::remoteSetActive(qint64 featureBits) { return bytesField(2, uintField(1, featureBits)); }

QByteArray AtvRemoteProto::remotePingResponse(qint64 value) { return bytesField(9, uintField(1, value)); }

QByteArray AtvRemoteProto::remoteKeyInject(int keyCode) {
  return bytesField(10, message({uintField(1, keyCode), uintField(2, aw::kKeyDirectionShort)}));
}

QByteArray AtvRemoteProto::remoteText(const QString& text, qint64 fieldCounter, qint64 imeCounter) {
  if (text.isEmpty()) throw WireArgumentError(QStringLiteral("text"), QLatin1String(aw::kCannotBeEmpty));
  const qint64 last = qint64(text.toUcs4().size()) - 1;
  const QByteArray state = message({uintField(1, last), uintField(2, last), stringField(3, text)});
  const QByteArray edit = message({uintField(1, 1), bytesField(2, state)});
  return bytesField(21, message({uintField(1, imeCounter), uintField(2, fieldCounter), bytesField(3, edit)}));
}

QByteArray AtvRemoteProto::remoteAppLink(const QString& link) { return bytesField(90, stringField(1, link)); }

std::optional<quint64> AtvRemoteProto::readVarint(const QByteArray& bytes, qsizetype& pos) {
  quint64 value = 0;
  qsizetype p = pos;
  for (int shift = 0;; shift += 7) {
    if (shift >= 70) throw WireFormatError(QLatin1String(aw::kBadVarint));
    if (p >= bytes.size()) return std::nullopt;
    const quint8 b = quint8(bytes[p++]);
    if (shift < 64) value |= quint64(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  pos = p;
  return value;
}

AtvProtoFields AtvRemoteProto::decode(const QByteArray& msg) {
  AtvProtoFields out;
  qsizetype p = 0;
  const qsizetype len = msg.size();
  auto need = [&](qsizetype& at) {
    const std::optional<quint64> v = readVarint(msg, at);
    if (!v) throw WireFormatError(QLatin1String(aw::kBadVarint));
    return *v;
  };
  while (p < len) {
    const quint64 k = need(p);
    if (k < 8) throw WireFormatError(QLatin1String(aw::kInvalidField0));
    const int number = int(k >> 3);
    switch (k % 8) {
      case 0: out.append(AtvProtoField(number, qint64(need(p)), std::nullopt)); break;
      case 2: {
        const quint64 n = need(p);
        if (n > quint64(len - p)) throw WireFormatError(QLatin1String(aw::kTruncatedField));
        out.append(AtvProtoField(number, std::nullopt, msg.mid(p, qsizetype(n))));
        p += qsizetype(n);
        break;
      }
      case 1:
        if (len - p < 8) throw WireFormatError(QLatin1String(aw::kTruncated64));
        out.append(AtvProtoField(number, std::nullopt, msg.mid(p, 8)));
        p += 8;
        break;
      case 5:
        if (len - p < 4) throw WireFormatError(QLatin1String(aw::kTruncated32));
        out.append(AtvProtoField(number, std::nullopt, msg.mid(p, 4)));
        p += 4;
        break;
      default:
        throw WireFormatError(QLatin1String(aw::kUnsupportedWireType) + QString::number(k % 8));
    }
  }
  return out;
}

const AtvProtoField* AtvRemoteProto::find(const AtvProtoFields& fields, int number) {
  for (const AtvProtoField& f : fields)
    if (f.number() == number) return &f;
  return nullptr;
}

qint64 AtvRemoteProto::intOf(const AtvProtoFields& fields, int number, qint64 fallback) {
  const AtvProtoField* f = find(fields, number);
  return f && f->intValue() ? *f->intValue() : fallback;
}

}  // namespace brelo

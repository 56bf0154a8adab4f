#pragma once
// The Android TV remote protocol's messages: a small hand-written
// protocol-buffer writer for the fixed messages the client sends, a decoder
// that splits any message into its fields, and the varint length framing.
// Pure functions; no schema compiler.
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace brelo {

// One decoded field: an integer for wire type 0, bytes for types 1, 2 and 5.
class AtvProtoField {
 public:
  AtvProtoField(int number, std::optional<qint64> intValue, std::optional<QByteArray> bytesValue)
      : m_number(number), m_intValue(intValue), m_bytesValue(std::move(bytesValue)) {}
  int number() const { return m_number; }
  const std::optional<qint64>& intValue() const { return m_intValue; }
  const std::optional<QByteArray>& bytesValue() const { return m_bytesValue; }

 private:
  int m_number;
  std::optional<qint64> m_intValue;
  std::optional<QByteArray> m_bytesValue;
};

using AtvProtoFields = QList<AtvProtoField>;

class AtvRemoteProto {
 public:
  // Argument errors: a negative value; format errors: bad bytes in decode.
  static QByteArray varint(qint64 value);
  static QByteArray uintField(int number, qint64 value);
  static QByteArray bytesField(int number, const QByteArray& bytes);
  static QByteArray stringField(int number, const QString& text);
  static QByteArray message(const QList<QByteArray>& fields);
  static QByteArray frame(const QByteArray& message);

  static QByteArray pairingOuter(int payloadNumber, const QByteArray& payload);
  static QByteArray pairingRequest();
  static QByteArray pairingOptions();
  static QByteArray pairingConfiguration();
  static QByteArray pairingSecret(const QByteArray& secret);

  static QByteArray remoteConfigure(qint64 featureBits);
  static QByteArray remoteSetActive(qint64 featureBits);
  static QByteArray remotePingResponse(qint64 value);
  static QByteArray remoteKeyInject(int keyCode);
  static QByteArray remoteText(const QString& text, qint64 fieldCounter, qint64 imeCounter);
  static QByteArray remoteAppLink(const QString& link);

  static AtvProtoFields decode(const QByteArray& message);

  // The first field with `number`, if any.
  static const AtvProtoField* find(const AtvProtoFields& fields, int number);
  // Its integer value; `fallback` when absent or not an integer.
  static qint64 intOf(const AtvProtoFields& fields, int number, qint64 fallback = 0);

  // Reads a varint at `pos`, moving `pos` past it. Absent when the bytes end
  // first; a format error for an eleventh byte.
  static std::optional<quint64> readVarint(const QByteArray& bytes, qsizetype& pos);

 private:
  static QByteArray encoding();
};

}  // namespace brelo

#include "feature/devices/remotes/appletv/opack.h"

#include <cstring>

#include <QStringDecoder>

#include "feature/devices/remotes/appletv/constants.h"

namespace brelo {

namespace atvw = appletv_words;
using Kind = OpackValue::Kind;

OpackValue::OpackValue() = default;
OpackValue::OpackValue(const OpackValue&) = default;
OpackValue::OpackValue(OpackValue&&) noexcept = default;
OpackValue& OpackValue::operator=(const OpackValue&) = default;
OpackValue& OpackValue::operator=(OpackValue&&) noexcept = default;
OpackValue::~OpackValue() = default;

OpackValue OpackValue::boolean(bool v) {
  OpackValue o;
  o.m_kind = Kind::boolean;
  o.m_bool = v;
  return o;
}
OpackValue OpackValue::integer(qint64 v) {
  OpackValue o;
  o.m_kind = Kind::integer;
  o.m_int = v;
  return o;
}
OpackValue OpackValue::real(double v) {
  OpackValue o;
  o.m_kind = Kind::real;
  o.m_real = v;
  return o;
}
OpackValue OpackValue::text(const QString& v) {
  OpackValue o;
  o.m_kind = Kind::text;
  o.m_text = v;
  return o;
}
OpackValue OpackValue::bytes(const QByteArray& v) {
  OpackValue o;
  o.m_kind = Kind::bytes;
  o.m_bytes = v;
  return o;
}
OpackValue OpackValue::array(std::vector<OpackValue> items) {
  OpackValue o;
  o.m_kind = Kind::array;
  o.m_items = std::move(items);
  return o;
}
OpackValue OpackValue::dictionary(std::vector<OpackEntry> entries) {
  OpackValue o;
  o.m_kind = Kind::dictionary;
  o.m_entries = std::move(entries);
  return o;
}

const OpackValue* OpackValue::find(const QString& key) const {
  if (m_kind != Kind::dictionary) return nullptr;
  for (const OpackEntry& e : m_entries)
    if (e.key.m_kind == Kind::text && e.key.m_text == key) return &e.value;
  return nullptr;
}

void OpackValue::set(OpackValue key, OpackValue value) {
  m_kind = Kind::dictionary;
  for (OpackEntry& e : m_entries)
    if (e.key == key) {
      e.value = std::move(value);
      return;
    }
  m_entries.push_back({std::move(key), std::move(value)});
}

void OpackValue::set(const QString& key, OpackValue value) { set(text(key), std::move(value)); }

bool OpackValue::operator==(const OpackValue& o) const {
  if (m_kind != o.m_kind) return false;
  switch (m_kind) {
    case Kind::null: return true;
    case Kind::boolean: return m_bool == o.m_bool;
    case Kind::integer: return m_int == o.m_int;
    case Kind::real: return m_real == o.m_real;
    case Kind::text: return m_text == o.m_text;
    case Kind::bytes: return m_bytes == o.m_bytes;
    case Kind::array: return m_items == o.m_items;
    case Kind::dictionary:
      if (m_entries.size() != o.m_entries.size()) return false;
      for (size_t i = 0; i < m_entries.size(); ++i)
        if (!(m_entries[i].key == o.m_entries[i].key) || !(m_entries[i].value == o.m_entries[i].value)) return false;
      return true;
  }
  return false;
}

QString OpackValue::typeName() const {
  switch (m_kind) {
    case Kind::null: return QStringLiteral("null");
    case Kind::boolean: return QStringLiteral("boolean");
    case Kind::integer: return QStringLiteral("integer");
    case Kind::real: return QStringLiteral("real");
    case Kind::text: return QStringLiteral("text");
    case Kind::bytes: return QStringLiteral("bytes");
    case Kind::array: return QStringLiteral("array");
    case Kind::dictionary: return QStringLiteral("dictionary");
  }
  return {};
}

QString OpackValue::keyText() const {
  switch (m_kind) {
    case Kind::text: return m_text;
    case Kind::integer: return QString::number(m_int);
    case Kind::real: return QString::number(m_real);
    case Kind::boolean: return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::null: return QStringLiteral("null");
    case Kind::bytes: return QString::fromLatin1(m_bytes.toHex());
    default: return typeName();
  }
}

namespace opack_detail {

void appendLe(QByteArray& out, quint64 v, int n) {
  for (int i = 0; i < n; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void need(const QByteArray& bytes, qsizetype offset, qsizetype n) {
  if (n < 0 || offset < 0 || offset > bytes.size() || bytes.size() - offset < n)
    throw std::out_of_range(atvw::kOpackRange);
}

QString decodeUtf8(const QByteArray& raw) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(raw);
  if (decoder.hasError()) throw CompanionFormatError(QString::fromLatin1(atvw::kOpackBadText));
  return text;
}

// Texts and numbers enter the table once; byte strings always.
void remember(std::vector<OpackValue>& table, const OpackValue& v) {
  if (v.kind() != Kind::bytes)
    for (const OpackValue& t : table)
      if (t.kind() != Kind::bytes && t == v) return;
  table.push_back(v);
}

}  // namespace opack_detail
using namespace opack_detail;

quint64 Opack::_readLeInt(const QByteArray& bytes, qsizetype offset, int n) {
  need(bytes, offset, n);
  quint64 v = 0;
  for (int i = 0; i < n && i < 8; ++i) v |= quint64(quint8(bytes[offset + i])) << (8 * i);
  return v;
}

qint64 Opack::_readLeSigned(const QByteArray& bytes, qsizetype offset, int n) {
  quint64 v = _readLeInt(bytes, offset, n);
  if (n < 8 && n > 0 && (v >> (8 * n - 1)) & 1) v |= ~quint64(0) << (8 * n);
  return static_cast<qint64>(v);
}

QByteArray Opack::pack(const OpackValue& map) {
  QByteArray out;
  out.reserve(64);
  _pack(map, out);
  return out;
}

void Opack::_pack(const OpackValue& v, QByteArray& out) {
  switch (v.kind()) {
    case Kind::null: out.append(char(0x04)); return;
    case Kind::boolean: out.append(char(v.asBool() ? 0x01 : 0x02)); return;
    case Kind::integer: {
      const qint64 i = v.asInt();
      if (i == -1) out.append(char(0x07));
      else if (i >= 0 && i <= 39) out.append(char(0x08 + i));
      else if (i >= -128 && i <= 127) { out.append(char(0x30)); appendLe(out, quint64(i), 1); }
      else if (i >= -32768 && i <= 32767) { out.append(char(0x31)); appendLe(out, quint64(i), 2); }
      else if (i >= -2147483648LL && i <= 2147483647LL) { out.append(char(0x32)); appendLe(out, quint64(i), 4); }
      else { out.append(char(0x33)); appendLe(out, quint64(i), 8); }
      return;
    }
    case Kind::real: {
      out.append(char(0x36));
      quint64 bits = 0;
      const double d = v.asReal();
      std::memcpy(&bits, &d, 8);
      appendLe(out, bits, 8);
      return;
    }
    case Kind::text: {
      const QByteArray raw = v.asText().toUtf8();
      const qsizetype n = raw.size();
      if (n <= 32) out.append(char(0x40 + n));
      else if (n <= 255) { out.append(char(0x61)); appendLe(out, quint64(n), 1); }
      else if (n <= 65535) { out.append(char(0x62)); appendLe(out, quint64(n), 2); }
      else { out.append(char(0x64)); appendLe(out, quint64(n), 4); }
      out.append(raw);
      return;
    }
    case Kind::bytes: {
      const QByteArray& raw = v.asBytes();
      const qsizetype n = raw.size();
      if (n <= 32) out.append(char(0x70 + n));
      else if (n <= 255) { out.append(char(0x91)); appendLe(out, quint64(n), 1); }
      else if (n <= 65535) { out.append(char(0x92)); appendLe(out, quint64(n), 2); }
      else { out.append(char(0x93)); appendLe(out, quint64(n), 4); }
      out.append(raw);
      return;
    }
    case Kind::array: {
      const size_t c = v.items().size();
      out.append(char(c < 15 ? 0xD0 + c : 0xDF));
      for (const OpackValue& item : v.items()) _pack(item, out);
      if (c >= 15) out.append(char(0x03));
      return;
    }
    case Kind::dictionary: {
      const size_t c = v.entries().size();
      out.append(char(c < 15 ? 0xE0 + c : 0xEF));
      for (const OpackEntry& e : v.entries()) {
        _pack(e.key, out);
        _pack(e.value, out);
      }
      if (c >= 15) out.append(char(0x03));
      return;
    }
  }
}

OpackValue Opack::unpack(const QByteArray& bytes) {
  std::vector<OpackValue> table;
  return _unpack(bytes, 0, table, 0).first;
}

OpackValue Opack::unpackMap(const QByteArray& bytes) {
  const OpackValue v = unpack(bytes);
  if (!v.isDictionary()) throw CompanionFormatError(QString::fromLatin1(atvw::kOpackNotMap) + v.typeName());
  OpackValue out = OpackValue::dictionary({});
  for (const OpackEntry& e : v.entries()) out.set(e.key.keyText(), e.value);
  return out;
}

std::pair<OpackValue, qsizetype> Opack::_unpack(const QByteArray& bytes, qsizetype offset,
                                                std::vector<OpackValue>& table, int depth) {
  if (offset >= bytes.size()) throw CompanionFormatError(QString::fromLatin1(atvw::kOpackEnd));
  const quint8 t = quint8(bytes[offset]);
  qsizetype at = offset + 1;
  auto stored = [&](OpackValue v, qsizetype end) {
    remember(table, v);
    return std::pair<OpackValue, qsizetype>(std::move(v), end);
  };
  if (t == 0x01) return {OpackValue::boolean(true), at};
  if (t == 0x02) return {OpackValue::boolean(false), at};
  if (t == 0x04) return {OpackValue::null(), at};
  if (t == 0x05) {
    need(bytes, at, 16);
    return stored(OpackValue::bytes(bytes.mid(at, 16)), at + 16);
  }
  if (t == 0x06) return stored(OpackValue::integer(qint64(_readLeInt(bytes, at, 8))), at + 8);
  if (t == 0x07) return {OpackValue::integer(-1), at};
  if (t >= 0x08 && t <= 0x2F) return {OpackValue::integer(t - 8), at};
  if (t == 0x35) {
    const quint32 bits = quint32(_readLeInt(bytes, at, 4));
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return stored(OpackValue::real(double(f)), at + 4);
  }
  if (t == 0x36) {
    const quint64 bits = _readLeInt(bytes, at, 8);
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return stored(OpackValue::real(d), at + 8);
  }
  if ((t & 0xF0) == 0x30) {
    const int n = 1 << (t & 0x0F);
    if (n > 8) need(bytes, at, n);
    return stored(OpackValue::integer(_readLeSigned(bytes, at, n)), at + n);
  }
  if (t >= 0x40 && t <= 0x64) {
    qsizetype n = t - 0x40;
    if (t >= 0x61) {
      const int lenBytes = t - 0x60;
      n = qsizetype(_readLeInt(bytes, at, lenBytes));
      at += lenBytes;
    }
    need(bytes, at, n);
    return stored(OpackValue::text(decodeUtf8(bytes.mid(at, n))), at + n);
  }
  if (t >= 0x70 && t <= 0x94) {
    qsizetype n = t - 0x70;
    if (t >= 0x91) {
      const int lenBytes = 1 << (t - 0x91);
      const quint64 len = _readLeInt(bytes, at, lenBytes);
      at += lenBytes;
      if (len > quint64(bytes.size())) throw std::out_of_range(atvw::kOpackRange);
      n = qsizetype(len);
    }
    need(bytes, at, n);
    return stored(OpackValue::bytes(bytes.mid(at, n)), at + n);
  }
  if (t >= 0xA0 && t <= 0xC4) {
    quint64 index = t - 0xA0;
    if (t >= 0xC1) {
      const int n = t - 0xC0;
      index = _readLeInt(bytes, at, n);
      at += n;
    }
    if (index >= table.size()) throw std::out_of_range(atvw::kOpackRange);
    return {table[size_t(index)], at};
  }
  if (t >= 0xD0 || t == 0xDF) {
    // Containers: a hostile frame must not nest deep enough to exhaust the stack.
    if (depth >= atvw::kOpackMaxDepth) throw CompanionFormatError(QString::fromLatin1(atvw::kOpackTooDeep));
  }
  if (t >= 0xD0 && t <= 0xDF) {
    std::vector<OpackValue> items;
    if (t == 0xDF) {
      while (true) {
        need(bytes, at, 1);
        if (quint8(bytes[at]) == 0x03) {
          ++at;
          break;
        }
        auto [v, next] = _unpack(bytes, at, table, depth + 1);
        items.push_back(std::move(v));
        at = next;
      }
    } else {
      const int c = t & 0x0F;
      for (int i = 0; i < c; ++i) {
        auto [v, next] = _unpack(bytes, at, table, depth + 1);
        items.push_back(std::move(v));
        at = next;
      }
    }
    return {OpackValue::array(std::move(items)), at};
  }
  if (t >= 0xE0) {
    OpackValue dict = OpackValue::dictionary({});
    auto readPair = [&] {
      auto [k, afterKey] = _unpack(bytes, at, table, depth + 1);
      auto [v, afterValue] = _unpack(bytes, afterKey, table, depth + 1);
      dict.set(std::move(k), std::move(v));
      at = afterValue;
    };
    if (t == 0xEF || t == 0xFF) {
      while (true) {
        need(bytes, at, 1);
        if (quint8(bytes[at]) == 0x03) {
          ++at;
          break;
        }
        readPair();
      }
    } else {
      const int c = t & 0x0F;
      for (int i = 0; i < c; ++i) readPair();
    }
    return {std::move(dict), at};
  }
  throw CompanionFormatError(QString::fromLatin1(atvw::kOpackBadTag) + QString::number(t, 16));
}

}  // namespace brelo

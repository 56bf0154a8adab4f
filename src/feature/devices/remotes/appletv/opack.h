#pragma once
// OPACK, the compact object encoding of the TV's companion messages, and the
// value model it decodes into. Stateless: pack writes one dictionary, unpack
// reads the value at the start of its input.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace brelo {

// A decode that does not follow the format: the caller logs the frame and drops it.
class CompanionFormatError : public std::runtime_error {
 public:
  explicit CompanionFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct OpackEntry;

class OpackValue {
 public:
  enum class Kind { null, boolean, integer, real, text, bytes, array, dictionary };

  OpackValue();
  OpackValue(const OpackValue&);
  OpackValue(OpackValue&&) noexcept;
  OpackValue& operator=(const OpackValue&);
  OpackValue& operator=(OpackValue&&) noexcept;
  ~OpackValue();

  static OpackValue null() { return {}; }
  static OpackValue boolean(bool v);
  static OpackValue integer(qint64 v);
  static OpackValue real(double v);
  static OpackValue text(const QString& v);
  static OpackValue bytes(const QByteArray& v);
  static OpackValue array(std::vector<OpackValue> items);
  static OpackValue dictionary(std::vector<OpackEntry> entries);

  Kind kind() const { return m_kind; }
  bool isNull() const { return m_kind == Kind::null; }
  bool isDictionary() const { return m_kind == Kind::dictionary; }
  bool asBool() const { return m_bool; }
  qint64 asInt() const { return m_int; }
  double asReal() const { return m_real; }
  const QString& asText() const { return m_text; }
  const QByteArray& asBytes() const { return m_bytes; }
  const std::vector<OpackValue>& items() const { return m_items; }
  const std::vector<OpackEntry>& entries() const { return m_entries; }
  std::vector<OpackEntry>& entries() { return m_entries; }

  // The value under the text key, for a dictionary; none otherwise.
  const OpackValue* find(const QString& key) const;
  // Appends, or replaces the value of an equal key (the order stays).
  void set(OpackValue key, OpackValue value);
  void set(const QString& key, OpackValue value);

  // Same kind and content; byte strings compare by content here.
  bool operator==(const OpackValue& other) const;
  // "null", "boolean", "integer", "real", "text", "bytes", "array", "dictionary".
  QString typeName() const;
  // The key's text form in unpackMap: texts as they are, numbers in decimal.
  QString keyText() const;

 private:
  Kind m_kind = Kind::null;
  bool m_bool = false;
  qint64 m_int = 0;
  double m_real = 0;
  QString m_text;
  QByteArray m_bytes;
  std::vector<OpackValue> m_items;
  std::vector<OpackEntry> m_entries;
};

struct OpackEntry {
  OpackValue key;
  OpackValue value;
};

// A dictionary with text keys, in insertion order: what unpackMap returns and
// what messages are built from.
using OpackMap = OpackValue;

class Opack {
 public:
  // The bytes of one dictionary.
  static QByteArray pack(const OpackValue& map);
  // The value at offset 0; trailing bytes are ignored.
  static OpackValue unpack(const QByteArray& bytes);
  // A dictionary whose keys are the text forms of the decoded keys.
  static OpackValue unpackMap(const QByteArray& bytes);

  static quint64 _readLeInt(const QByteArray& bytes, qsizetype offset, int n);
  static qint64 _readLeSigned(const QByteArray& bytes, qsizetype offset, int n);

 private:
  static void _pack(const OpackValue& value, QByteArray& out);
  static std::pair<OpackValue, qsizetype> _unpack(const QByteArray& bytes, qsizetype offset,
                                                  std::vector<OpackValue>& table, int depth);
};

}  // namespace brelo

#pragma once
// TLV8, the type-length-value encoding of the pairing data: a tag byte, a
// length byte and up to 255 bytes; longer values continue in items of the
// same tag.
#include <optional>
#include <utility>

#include <QByteArray>
#include <QList>

namespace brelo {

// Tag to value, in wire order.
class HapTlvMap {
 public:
  HapTlvMap() = default;
  HapTlvMap(std::initializer_list<std::pair<int, QByteArray>> items);

  // Appends, or replaces the value of a tag already held.
  void set(int tag, const QByteArray& value);
  bool contains(int tag) const { return value(tag).has_value(); }
  std::optional<QByteArray> value(int tag) const;
  const QList<std::pair<int, QByteArray>>& items() const { return m_items; }
  bool isEmpty() const { return m_items.isEmpty(); }
  bool operator==(const HapTlvMap& other) const { return m_items == other.m_items; }

 private:
  friend class HapTlv;
  QList<std::pair<int, QByteArray>> m_items;
};

// Item types of the pairing messages.
namespace HapTlvTag {
inline constexpr int method = 0;
inline constexpr int identifier = 1;
inline constexpr int salt = 2;
inline constexpr int publicKey = 3;
inline constexpr int proof = 4;
inline constexpr int encryptedData = 5;
inline constexpr int state = 6;
inline constexpr int error = 7;
inline constexpr int signature = 10;
inline constexpr int name = 17;
}  // namespace HapTlvTag

class HapTlv {
 public:
  static QByteArray write(const HapTlvMap& map);
  // Fragments of one tag join, adjacent or not; a single trailing byte is ignored.
  static HapTlvMap read(const QByteArray& bytes);
};

}  // namespace brelo

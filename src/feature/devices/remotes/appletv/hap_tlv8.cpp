#include "feature/devices/remotes/appletv/hap_tlv8.h"

#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/appletv/opack.h"

namespace brelo {

HapTlvMap::HapTlvMap(std::initializer_list<std::pair<int, QByteArray>> items) {
  for (const auto& [tag, value] : items) set(tag, value);
}

void HapTlvMap::set(int tag, const QByteArray& value) {
  for (auto& item : m_items)
    if (item.first == tag) {
      item.second = value;
      return;
    }
  m_items.append({tag, value});
}

std::optional<QByteArray> HapTlvMap::value(int tag) const {
  for (const auto& item : m_items)
    if (item.first == tag) return item.second;
  return std::nullopt;
}

QByteArray HapTlv::write(const HapTlvMap& map) {
  QByteArray out;
  for (const auto& [tag, value] : map.m_items) {
    if (value.isEmpty()) {
      out.append(char(tag & 0xFF));
      out.append(char(0));
      continue;
    }
    for (qsizetype at = 0; at < value.size(); at += 255) {
      const qsizetype n = std::min<qsizetype>(255, value.size() - at);
      out.append(char(tag & 0xFF));
      out.append(char(n));
      out.append(value.constData() + at, n);
    }
  }
  return out;
}

HapTlvMap HapTlv::read(const QByteArray& bytes) {
  HapTlvMap map;
  qsizetype at = 0;
  while (bytes.size() - at >= 2) {
    const int tag = quint8(bytes[at]);
    const int length = quint8(bytes[at + 1]);
    at += 2;
    if (bytes.size() - at < length)
      throw CompanionFormatError(QString::fromLatin1(appletv_words::kTlvTruncated) + QString::number(tag));
    const QByteArray value = bytes.mid(at, length);
    at += length;
    bool joined = false;
    for (auto& item : map.m_items)
      if (item.first == tag) {
        item.second.append(value);
        joined = true;
        break;
      }
    if (!joined) map.m_items.append({tag, value});
  }
  return map;
}

}  // namespace brelo

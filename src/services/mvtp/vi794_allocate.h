#pragma once
// Channel ids of the KX-794 units (eight lower-case hex pairs joined by "-";
// "-00-00" a decoder channel, "-00-01" an encoder channel), the scan and
// allocation commands, and the choice of the next factory decoder.
#include <optional>
#include <set>

#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

inline constexpr char kVi794FactoryAddress[] = "192.168.0.200";
inline constexpr char kVi794FactoryPrefix[] = "192.168.0.";

struct Vi794ScanCandidate {
  QString channelId;
  std::optional<QString> address;
  std::optional<QString> ethMac;
  std::optional<int> unitType;
  std::optional<QString> name;
  std::optional<QString> model;

  bool isDecoderChannel() const;
  bool isEncoderChannel() const;
  bool operator==(const Vi794ScanCandidate&) const = default;
};

class Vi794Allocate {
 public:
  static constexpr int kDecoderUnitType = 24;

  static QString normalizeChannelId(const QString& id);
  // Whether `id` is already in the form normalizeChannelId gives: sixteen
  // lower-case hex digits in dashed pairs.
  static bool isNormalChannelId(const QString& id);
  // The hex digits of `text` in order, lower case; everything else dropped.
  static QString hexDigits(const QString& text);
  static bool sameChannelId(const QString& a, const QString& b);
  static Json buildScanCommand();
  // `usedIds` holds normalised channel ids.
  static std::optional<Vi794ScanCandidate> nextUnusedDecoderCandidate(const QList<Vi794ScanCandidate>& candidates,
                                                                      const std::set<QString>& usedIds);
  static QString gatewayFor(const QString& ip);
  static Json buildAllocateConfig(const QString& channelId, const QString& ip);
};

}  // namespace brelo

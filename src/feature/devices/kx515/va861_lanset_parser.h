#pragma once
// The lanset page of the KX-515/590 units: IP, netmask and MAC from the
// IP, MK and MA input fields.
#include <optional>

#include <QString>

namespace brelo::kx515 {

struct Va861LanSettings {
  QString ip;
  QString netmask;
  QString mac;
  bool operator==(const Va861LanSettings&) const = default;
};

class Va861LansetParser {
 public:
  static std::optional<Va861LanSettings> parse(const QString& html);
  static QString normalizeMac(const QString& mac);
};

}  // namespace brelo::kx515

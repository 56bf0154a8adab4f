#pragma once
// An endpoint's web root page: its address, mask and MAC from the
// configuration fields.
#include <optional>

#include <QRegularExpression>
#include <QString>

namespace brelo::kx709 {

struct Ip755RootPageSettings {
  QString ip;
  QString netmask;
  QString mac;
  bool operator==(const Ip755RootPageSettings&) const = default;
};

class Ip755RootParser {
 public:
  static std::optional<Ip755RootPageSettings> parse(const QString& html);
  static const QRegularExpression& _macSpanRe();
  static const QRegularExpression& _octetFieldRe();
};

}  // namespace brelo::kx709

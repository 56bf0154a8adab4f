#pragma once
// An inclusive IPv4 range typed by the user, and the addresses it holds.
#include <array>
#include <optional>

#include <QString>
#include <QStringList>

namespace brelo::network_scanner {

struct IpRange {
  IpRange() = default;
  IpRange(QString start, QString end) : start(std::move(start)), end(std::move(end)) {}
  QString start;
  QString end;

  // More addresses than this are refused (end - start may be at most 1024).
  static constexpr qint64 kMaxSpan = 1024;

  // Four decimal octets of 0..255, nothing around them; leading zeros read as
  // decimal (010 is 10).
  static std::optional<std::array<int, 4>> parseOctets(const QString& text);
  static qint64 toInt32(const std::array<int, 4>& octets);
  static QString format(qint64 value);
  // Every address from start to end in ascending order; none for a bad
  // address, a reversed range or more than 1025 addresses.
  static std::optional<QStringList> enumerate(const QString& start, const QString& end);
  // .1 to .254 of the address's /24.
  static std::optional<IpRange> localSubnetFromHost(const QString& address);

  bool operator==(const IpRange&) const = default;
};

}  // namespace brelo::network_scanner

#pragma once
// Answers of the endpoints' Telnet port as the provisioning client reads
// them: address, mask, gateway, MAC and group id, and the acceptance tests.
#include <optional>

#include <QRegularExpression>
#include <QString>

namespace brelo::kx709 {

struct Ip755NetworkSettings {
  QString ip;
  QString netmask;
  QString mac;
  bool operator==(const Ip755NetworkSettings&) const = default;
};

struct Ip755StaticPeek {
  QString ip;
  QString netmask;
  QString gateway;
  bool operator==(const Ip755StaticPeek&) const = default;
};

class Ip755ResponseParser {
 public:
  static std::optional<QString> parseIp(const QString& text);
  static std::optional<QString> parseNetmask(const QString& text);
  static std::optional<QString> parseGateway(const QString& text);
  // As the endpoint wrote it, on a line of its own.
  static std::optional<QString> parseMac(const QString& text);
  // The digits on the line after the echo.
  static std::optional<int> parseGroupId(const QString& text);
  static std::optional<Ip755NetworkSettings> parseNetworkSettings(const QString& staticIpAnswer,
                                                                  const QString& macAnswer);
  static QString normalizeMac(const QString& mac);
  // a.b.c.1 of a four-part address, else "192.168.1.1".
  static QString defaultGatewayFor(const QString& ip);
  static QString formatSetStaticIpCommand(const QString& gateway, const QString& ip);
  static bool isOkResponse(const std::optional<QString>& answer);
  static bool isRebootAcknowledged(const std::optional<QString>& answer);
  // A refusal by the endpoint.
  static bool isInvalidInput(const std::optional<QString>& answer);

  static const QRegularExpression& _ipRe();
  static const QRegularExpression& _maskRe();
  static const QRegularExpression& _gwRe();
  static const QRegularExpression& _macRe();
  static const QRegularExpression& _groupRe();
};

}  // namespace brelo::kx709

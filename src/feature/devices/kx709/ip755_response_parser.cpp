#include "feature/devices/kx709/ip755_response_parser.h"

#include <QStringList>

namespace brelo::kx709 {

namespace ip755_parser_detail {

std::optional<QString> group1(const QRegularExpression& re, const QString& text) {
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1);
}

constexpr char kInvalidInput[] = "invalid input";
constexpr char kDefaultMask[] = "255.255.255.0";
constexpr char kFallbackGateway[] = "192.168.1.1";

}  // namespace ip755_parser_detail

using namespace ip755_parser_detail;

const QRegularExpression& Ip755ResponseParser::_ipRe() {
  static const QRegularExpression re(QStringLiteral("Ip\\s*:\\s*([0-9.]+)"), QRegularExpression::CaseInsensitiveOption);
  return re;
}
const QRegularExpression& Ip755ResponseParser::_maskRe() {
  static const QRegularExpression re(QStringLiteral("Netmask:\\s*([0-9.]+)"), QRegularExpression::CaseInsensitiveOption);
  return re;
}
const QRegularExpression& Ip755ResponseParser::_gwRe() {
  static const QRegularExpression re(QStringLiteral("Gateway:\\s*([0-9.]+)"), QRegularExpression::CaseInsensitiveOption);
  return re;
}
const QRegularExpression& Ip755ResponseParser::_macRe() {
  static const QRegularExpression re(QStringLiteral("^([0-9A-Fa-f]{2}(?::[0-9A-Fa-f]{2}){5})\\s*$"),
                                     QRegularExpression::MultilineOption);
  return re;
}
const QRegularExpression& Ip755ResponseParser::_groupRe() {
  static const QRegularExpression re(QStringLiteral("get_group_id\\s*\\n\\s*(\\d+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

std::optional<QString> Ip755ResponseParser::parseIp(const QString& text) { return group1(_ipRe(), text); }
std::optional<QString> Ip755ResponseParser::parseNetmask(const QString& text) { return group1(_maskRe(), text); }
std::optional<QString> Ip755ResponseParser::parseGateway(const QString& text) { return group1(_gwRe(), text); }
std::optional<QString> Ip755ResponseParser::parseMac(const QString& text) { return group1(_macRe(), text); }

std::optional<int> Ip755ResponseParser::parseGroupId(const QString& text) {
  const auto digits = group1(_groupRe(), text);
  if (!digits) return std::nullopt;
  bool ok = false;
  const int v = digits->toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<Ip755NetworkSettings> Ip755ResponseParser::parseNetworkSettings(const QString& staticIpAnswer,
                                                                              const QString& macAnswer) {
  const auto ip = parseIp(staticIpAnswer);
  const auto mask = parseNetmask(staticIpAnswer);
  const auto gw = parseGateway(staticIpAnswer);
  const auto mac = parseMac(macAnswer);
  if (!ip || !mask || !gw || !mac) return std::nullopt;
  return Ip755NetworkSettings{*ip, *mask, normalizeMac(*mac)};
}

QString Ip755ResponseParser::normalizeMac(const QString& mac) {
  return mac.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char(':'));
}

QString Ip755ResponseParser::defaultGatewayFor(const QString& ip) {
  const QStringList parts = ip.split(QLatin1Char('.'));
  if (parts.size() != 4) return QString::fromLatin1(kFallbackGateway);
  return parts.mid(0, 3).join(QLatin1Char('.')) + QStringLiteral(".1");
}

QString Ip755ResponseParser::formatSetStaticIpCommand(const QString& gateway, const QString& ip) {
  return QStringLiteral("set_static_ip ip ") + ip + QStringLiteral(" netmask ") + QLatin1String(kDefaultMask) +
         QStringLiteral(" gateway ") + gateway;
}

bool Ip755ResponseParser::isInvalidInput(const std::optional<QString>& answer) {
  return answer && answer->toLower().contains(QLatin1String(kInvalidInput));
}

bool Ip755ResponseParser::isOkResponse(const std::optional<QString>& answer) {
  if (!answer || answer->trimmed().isEmpty()) return false;
  const QString lower = answer->toLower();
  if (lower.contains(QLatin1String(kInvalidInput)) || lower.contains(QLatin1String("error"))) return false;
  const QRegularExpression ok(QStringLiteral("\\bok\\b"), QRegularExpression::CaseInsensitiveOption);
  return ok.match(*answer).hasMatch();
}

bool Ip755ResponseParser::isRebootAcknowledged(const std::optional<QString>& answer) {
  if (!answer || answer->trimmed().isEmpty()) return false;
  const QString lower = answer->toLower();
  if (lower.contains(QLatin1String(kInvalidInput))) return false;
  return lower.contains(QLatin1String("reboot"));
}

}  // namespace brelo::kx709

#include "services/mvtp/vi794_allocate.h"

#include <QRegularExpression>

#include "common/json.h"

namespace brelo {

namespace {

constexpr char kVi794LinkLocalPrefix[] = "169.254.20.";
constexpr char kVi794LinkLocalGateway[] = "169.254.8.1";

QString vi794JoinPairs(const QString& hex) {
  // Pairs of digits joined by dashes; an odd last digit is dropped.
  QString out;
  out.reserve(hex.size() / 2 * 3);
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    if (i) out += QLatin1Char('-');
    out += hex[i];
    out += hex[i + 1];
  }
  return out;
}

}  // namespace

bool Vi794ScanCandidate::isDecoderChannel() const {
  return Vi794Allocate::normalizeChannelId(channelId).endsWith(QLatin1String("-00-00")) ||
         unitType == Vi794Allocate::kDecoderUnitType;
}

bool Vi794ScanCandidate::isEncoderChannel() const {
  return Vi794Allocate::normalizeChannelId(channelId).endsWith(QLatin1String("-00-01"));
}

QString Vi794Allocate::hexDigits(const QString& text) {
  // Only ASCII letters fold to a-f, so no full case mapping is needed.
  QString hex;
  hex.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')) hex += c;
    else if (u >= u'A' && u <= u'F') hex += QChar(char16_t(u + (u'a' - u'A')));
  }
  return hex;
}

// "hh-hh-hh-hh-hh-hh-hh-hh" in lower case: the form normalising gives.
bool Vi794Allocate::isNormalChannelId(const QString& id) {
  if (id.size() != 23) return false;
  for (qsizetype i = 0; i < id.size(); ++i) {
    const char16_t u = id[i].unicode();
    if (i % 3 == 2) {
      if (u != u'-') return false;
    } else if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f'))) {
      return false;
    }
  }
  return true;
}

QString Vi794Allocate::normalizeChannelId(const QString& id) {
  // Records and packets normalise the same stored ids over and over.
  if (isNormalChannelId(id)) return id;
  const QString hex = hexDigits(id);
  if (hex.size() == 12) return vi794JoinPairs(hex) + QStringLiteral("-00-00");
  if (hex.size() == 16) return vi794JoinPairs(hex);
  static const QRegularExpression dashed(QStringLiteral("^[0-9a-fA-F\\-]{23}$"));
  if (id.contains(QLatin1Char('-')) && dashed.match(id).hasMatch()) return id.toLower();
  return id.trimmed().toLower();
}

bool Vi794Allocate::sameChannelId(const QString& a, const QString& b) {
  return normalizeChannelId(a) == normalizeChannelId(b);
}

Json Vi794Allocate::buildScanCommand() { return Json{{"cmd", "scan"}}; }

std::optional<Vi794ScanCandidate> Vi794Allocate::nextUnusedDecoderCandidate(
    const QList<Vi794ScanCandidate>& candidates, const std::set<QString>& usedIds) {
  for (const Vi794ScanCandidate& c : candidates) {
    if (usedIds.count(normalizeChannelId(c.channelId))) continue;
    if (!c.isDecoderChannel()) continue;
    const bool onFactoryNet = !c.address || c.address->isEmpty() || *c.address == QLatin1String(kVi794FactoryAddress) ||
                              c.address->startsWith(QLatin1String(kVi794FactoryPrefix));
    if (onFactoryNet) return c;
  }
  return std::nullopt;
}

QString Vi794Allocate::gatewayFor(const QString& ip) {
  if (ip.startsWith(QLatin1String(kVi794LinkLocalPrefix))) return QString::fromLatin1(kVi794LinkLocalGateway);
  const QStringList parts = ip.split(QLatin1Char('.'));
  if (parts.size() == 4) return parts.mid(0, 3).join(QLatin1Char('.')) + QStringLiteral(".1");
  return QString::fromLatin1(kVi794LinkLocalGateway);
}

Json Vi794Allocate::buildAllocateConfig(const QString& channelId, const QString& ip) {
  Json params = Json::array();
  params.push_back(Json{{"additional param/dhcp", 0}});
  params.push_back(Json{{"additional param/ip", ("[" + ip + "]:0|112").toStdString()}});
  params.push_back(Json{{"additional param/gw", gatewayFor(ip).toStdString()}});
  params.push_back(Json{{"additional param/dhcp2", 0}});
  params.push_back(Json{{"additional param/ip2", "[192.168.5.100]:0|120"}});
  params.push_back(Json{{"additional param/gw2", "192.168.5.1"}});
  Json command = Json::object();
  command["cmd"] = "config";
  command["mac"] = normalizeChannelId(channelId).toStdString();
  command["params"] = std::move(params);
  return command;
}

}  // namespace brelo

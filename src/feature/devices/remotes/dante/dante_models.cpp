#include "feature/devices/remotes/dante/dante_models.h"

#include <algorithm>

#include <QDateTime>
#include <QRegularExpression>

#include "common/json.h"
#include "common/json_read.h"

namespace brelo::remotes::dante {

namespace {

// Text field: absent or null gives the empty text; another type is refused.
QString readText(const Json& j, const char* key, const char* what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string())
    throw DanteFormatError(QStringLiteral("%1 \"%2\" must be a string").arg(QLatin1String(what), QLatin1String(key)));
  return jsonString(*it);
}

std::optional<QString> readOptionalText(const Json& j, const char* key, const char* what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw DanteFormatError(QStringLiteral("%1 \"%2\" must be a string").arg(QLatin1String(what), QLatin1String(key)));
  return jsonString(*it);
}

qint64 readChannelId(const Json& j, const char* what) {
  auto it = j.find("rxChannelId");
  if (it == j.end() || it->is_null()) return 0;
  const auto v = jsonInt64(*it);
  if (!v) throw DanteFormatError(QStringLiteral("%1 \"rxChannelId\" must be an integer").arg(QLatin1String(what)));
  return *v;
}

}  // namespace

QString danteRouteKey(const QString& rxDevice, qint64 channelId) {
  return rxDevice + QLatin1Char('|') + QString::number(channelId);
}

QString danteUtcNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

Json DanteChannel::toJson() const {
  Json j = Json::object();
  j["name"] = name;
  if (id) j["id"] = *id;
  if (sampleRate) j["sampleRate"] = *sampleRate;
  return j;
}

Json DanteDiscoveredDevice::toManualJson() const {
  Json j = Json::object();
  j["name"] = name;
  j["ip"] = ip.value_or(QString());
  return j;
}

DanteDiscoveredDevice DanteDiscoveredDevice::fromManualJson(const Json& j) {
  DanteDiscoveredDevice d;
  d.manual = true;
  if (!j.is_object()) return d;
  auto n = j.find("name");
  if (n != j.end() && n->is_string()) d.name = jsonString(*n);
  auto ip = j.find("ip");
  if (ip != j.end() && ip->is_string()) d.ip = jsonString(*ip);
  return d;
}

void sortDanteChannels(QList<DanteChannel>& channels) {
  std::stable_sort(channels.begin(), channels.end(),
                   [](const DanteChannel& a, const DanteChannel& b) { return a.id.value_or(0) < b.id.value_or(0); });
}

QString danteConfidenceName(DanteSubConfidence c) {
  switch (c) {
    case DanteSubConfidence::unknown: return QStringLiteral("unknown");
    case DanteSubConfidence::sent: return QStringLiteral("sent");
    case DanteSubConfidence::replied: return QStringLiteral("replied");
    case DanteSubConfidence::verified: return QStringLiteral("verified");
    case DanteSubConfidence::mismatch: return QStringLiteral("mismatch");
  }
  return QStringLiteral("unknown");
}

DanteSubConfidence danteConfidenceFromName(const QString& name) {
  for (auto c : {DanteSubConfidence::sent, DanteSubConfidence::replied, DanteSubConfidence::verified,
                 DanteSubConfidence::mismatch})
    if (danteConfidenceName(c) == name) return c;
  return DanteSubConfidence::unknown;
}

Json DanteSubscription::toJson() const {
  Json j = Json::object();
  j["rxDevice"] = rxDevice;
  j["rxChannelId"] = rxChannelId;
  j["txDevice"] = txDevice;
  j["txChannel"] = txChannel;
  j["confidence"] = danteConfidenceName(confidence);
  return j;
}

DanteSubscription DanteSubscription::fromJson(const Json& j) {
  const char* what = "Subscription";
  DanteSubscription s;
  s.rxDevice = readText(j, "rxDevice", what);
  s.rxChannelId = readChannelId(j, what);
  s.txDevice = readText(j, "txDevice", what);
  s.txChannel = readText(j, "txChannel", what);
  auto c = j.find("confidence");
  if (c != j.end() && c->is_string()) s.confidence = danteConfidenceFromName(jsonString(*c));
  return s;
}

QString DanteRouteEntry::label() const {
  return rxDevice + QLatin1Char('/') + QString::number(rxChannelId) + QStringLiteral(" \u2190 ") + txDevice +
         QLatin1Char('/') + txChannel;
}

Json DanteRouteEntry::toJson() const {
  Json j = Json::object();
  j["rxDevice"] = rxDevice;
  j["rxChannelId"] = rxChannelId;
  if (rxChannelName && !rxChannelName->isEmpty()) j["rxChannelName"] = *rxChannelName;
  j["txDevice"] = txDevice;
  j["txChannel"] = txChannel;
  return j;
}

DanteRouteEntry DanteRouteEntry::fromJson(const Json& j) {
  const char* what = "Route";
  DanteRouteEntry e;
  e.rxDevice = readText(j, "rxDevice", what);
  e.rxChannelId = readChannelId(j, what);
  e.rxChannelName = readOptionalText(j, "rxChannelName", what);
  e.txDevice = readText(j, "txDevice", what);
  e.txChannel = readText(j, "txChannel", what);
  return e;
}

DanteRouteEntry DanteRouteEntry::fromSubscription(const DanteSubscription& s) {
  return DanteRouteEntry{s.rxDevice, s.rxChannelId, s.txDevice, s.txChannel, std::nullopt};
}

Json DanteRoutePreset::toJson() const {
  Json j = Json::object();
  j["name"] = name;
  Json list = Json::array();
  for (const auto& r : routes) list.push_back(r.toJson());
  j["routes"] = std::move(list);
  if (savedAt) j["savedAt"] = *savedAt;
  if (notes && !notes->isEmpty()) j["notes"] = *notes;
  return j;
}

DanteRoutePreset DanteRoutePreset::fromJson(const Json& j) {
  DanteRoutePreset p;
  if (!j.is_object()) return p;
  auto n = j.find("name");
  if (n != j.end() && n->is_string()) p.name = jsonString(*n);
  auto r = j.find("routes");
  if (r != j.end() && r->is_array()) {
    for (const Json& e : *r) {
      if (!e.is_object()) continue;
      try {
        DanteRouteEntry entry = DanteRouteEntry::fromJson(e);
        if (entry.isValid()) p.routes.push_back(std::move(entry));
      } catch (const DanteFormatError&) {
        // a stored entry of the wrong shape is dropped like an invalid one
      }
    }
  }
  auto s = j.find("savedAt");
  if (s != j.end() && s->is_string()) p.savedAt = jsonString(*s);
  auto t = j.find("notes");
  if (t != j.end() && t->is_string()) p.notes = jsonString(*t);
  return p;
}

QString danteProtocolLabel(DanteProtocolVersion v) {
  return v == DanteProtocolVersion::v4_2_1_3 ? QStringLiteral("4.2.1.3") : QStringLiteral("4.4.1.3");
}

QByteArray danteProtocolCommandId(DanteProtocolVersion v) {
  return v == DanteProtocolVersion::v4_2_1_3 ? QByteArray("\x30\x10", 2) : QByteArray("\x34\x10", 2);
}

DanteProtocolVersion danteProtocolFromLabel(const QString& label) {
  return label == danteProtocolLabel(DanteProtocolVersion::v4_2_1_3) ? DanteProtocolVersion::v4_2_1_3
                                                                      : DanteProtocolVersion::v4_4_1_3;
}

std::optional<DanteProtocolVersion> danteProtocolFromRouterVers(const std::optional<QString>& routerVers) {
  if (!routerVers) return std::nullopt;
  const QString t = routerVers->trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (auto v : {DanteProtocolVersion::v4_4_1_3, DanteProtocolVersion::v4_2_1_3})
    if (t == danteProtocolLabel(v)) return v;
  static const QRegularExpression separators(QStringLiteral("[._-]"));
  const QStringList parts = t.split(separators);
  if (parts.size() < 2) return std::nullopt;
  bool ok = false;
  const int major = parts[0].toInt(&ok);
  if (!ok || major != 4) return std::nullopt;
  const int minor = parts[1].toInt(&ok);
  if (!ok) return std::nullopt;
  if (minor == 2) return DanteProtocolVersion::v4_2_1_3;
  if (minor >= 4) return DanteProtocolVersion::v4_4_1_3;
  return std::nullopt;
}

QString danteFramingName(DanteArcFraming f) {
  return f == DanteArcFraming::legacy27ff ? QStringLiteral("legacy27ff") : QStringLiteral("wrap2830");
}

}  // namespace brelo::remotes::dante

#include "feature/devices/kx204/vi794_source.h"

#include <cmath>
#include <limits>

#include <QDateTime>
#include <QHash>
#include <QUrl>

#include "common/json.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/stored_secrets.h"
#include "feature/devices/kx204/constants.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

namespace {

struct CanvasInfo {
  const char* key;
  const char* label;
  int width;
  int height;
  const char* timing;
};

// In enumeration order.
constexpr CanvasInfo kCanvases[] = {
    {"1080p", "1080p", 1920, 1080, "1920*1080|88|148|44|4|36|5|148500|1920|1080"},
    {"720p", "720p", 1280, 720, "1280*720|110|220|40|5|20|5|74250|1280|720"},
    {"4k", "4K", 3840, 2160, "3840*2160|176|296|88|8|72|10|594000|3840|2160"},
    {"720p50", "720p50", 1280, 720, "1280*720|440|220|40|5|20|5|74250|1280|720"},
    {"1080p24", "1080p24", 1920, 1080, "1920*1080|638|148|44|4|36|5|74250|1920|1080"},
    {"1080p25", "1080p25", 1920, 1080, "1920*1080|528|148|44|4|36|5|74250|1920|1080"},
    {"1080p30", "1080p30", 1920, 1080, "1920*1080|88|148|44|4|36|5|74250|1920|1080"},
    {"1080p50", "1080p50", 1920, 1080, "1920*1080|528|148|44|4|36|5|148500|1920|1080"},
    {"4k24", "4K24", 3840, 2160, "3840*2160|1276|296|88|8|72|10|297000|3840|2160"},
    {"4k25", "4K25", 3840, 2160, "3840*2160|1056|296|88|8|72|10|297000|3840|2160"},
    {"4k30", "4K30", 3840, 2160, "3840*2160|176|296|88|8|72|10|297000|3840|2160"},
    {"4k50", "4K50", 3840, 2160, "3840*2160|1056|296|88|8|72|10|594000|3840|2160"},
    {"4096p24", "4096@24", 4096, 2160, "4096*2160|1020|296|88|8|72|10|297000|4096|2160"},
    {"4096p25", "4096@25", 4096, 2160, "4096*2160|968|128|88|8|72|10|297000|4096|2160"},
    {"4096p30", "4096@30", 4096, 2160, "4096*2160|88|128|88|8|72|10|297000|4096|2160"},
    {"4096p50", "4096@50", 4096, 2160, "4096*2160|968|128|88|8|72|10|594000|4096|2160"},
    {"4096p60", "4096@60", 4096, 2160, "4096*2160|88|128|88|8|72|10|594000|4096|2160"},
    {"1360x768", "1360\u00d7768", 1360, 768, "1360*768|64|256|112|3|18|6|85500|1360|768"},
    {"1680x1050", "1680\u00d71050", 1680, 1050, "1680*1050|104|280|176|3|30|6|146250|1680|1050"},
    {"1920x1200", "1920\u00d71200", 1920, 1200, "1920*1200|136|336|200|3|36|6|193250|1920|1200"},
};

const CanvasInfo& infoOf(Vi794Canvas::Value v) { return kCanvases[static_cast<int>(v)]; }

QString normalised(const QString& id) { return Vi794Allocate::normalizeChannelId(id.trimmed()); }

// The authority of a URL-like text: after "scheme://" up to the first "/",
// "?" or "#".
QString authorityOf(const QString& url) {
  QString rest = url;
  const int scheme = rest.indexOf(QLatin1String("://"));
  if (scheme >= 0) rest = rest.mid(scheme + 3);
  int end = rest.size();
  for (QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const int at = rest.indexOf(stop);
    if (at >= 0 && at < end) end = at;
  }
  return rest.left(end);
}

struct Cached {
  bool loaded = false;
  QString user;
  QString password;
};
Cached& cachedCredentials() {
  static Cached c;
  return c;
}

}  // namespace

// ---- kinds and lenient reads ----

std::optional<Vi794SourceKind> Vi794SourceKindX::tryParse(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("tx") || t == QLatin1String("encoder")) return Vi794SourceKind::tx;
  if (t == QLatin1String("stream") || t == QLatin1String("rtsp")) return Vi794SourceKind::stream;
  return std::nullopt;
}

std::optional<Vi794SourceKind> Vi794SourceKindX::readStored(const Json& object) {
  auto it = object.find("kind");
  if (it == object.end()) return std::nullopt;
  // The names the record writer uses are taken as they stand.
  if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    if (text == nameUtf8(Vi794SourceKind::tx)) return Vi794SourceKind::tx;
    if (text == nameUtf8(Vi794SourceKind::stream)) return Vi794SourceKind::stream;
  }
  return tryParse(vi794TextOf(object, "kind"));
}

QString Vi794SourceKindX::name(Vi794SourceKind kind) {
  static const QString tx = QString::fromLatin1(nameUtf8(Vi794SourceKind::tx));
  static const QString stream = QString::fromLatin1(nameUtf8(Vi794SourceKind::stream));
  return kind == Vi794SourceKind::tx ? tx : stream;
}

const char* Vi794SourceKindX::nameUtf8(Vi794SourceKind kind) { return kind == Vi794SourceKind::tx ? "tx" : "stream"; }

std::optional<qint64> vi794AsInt(const Json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
      return std::nullopt;
    return value.get<qint64>();
  }
  if (value.is_number_float()) {
    const double d = std::trunc(value.get<double>());
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<qint64>(d);
  }
  if (value.is_null()) return std::nullopt;
  bool ok = false;
  const qint64 n = jsonValueText(value).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString vi794TextOf(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  return jsonValueText(*it).trimmed();
}

std::string vi794Utf8(const QString& text) {
  const qsizetype n = text.size();
  std::string out(static_cast<size_t>(n), '\0');
  const QChar* p = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = p[i].unicode();
    if (u >= 0x80) return text.toStdString();
    out[static_cast<size_t>(i)] = static_cast<char>(u);
  }
  return out;
}

Json vi794Object(std::size_t keys) {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(keys);
  return j;
}

void vi794Put(Json& object, const char* key, Json value) {
  object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

// ---- default stream credentials ----

std::pair<QString, QString> Vi794StreamCredentials::defaults() {
  Cached& c = cachedCredentials();
  if (c.loaded) return {c.user, c.password};
  // The texts are made once: before the store opens this runs for every pane.
  static const QString factoryUser = QString::fromLatin1(kx204::kStreamUserFactory);
  static const QString factoryPassword = QString::fromLatin1(kx204::kStreamPasswordFactory);
  static const QString userKey = QString::fromLatin1(kx204::kStreamUserPref);
  static const QString passwordKey = QString::fromLatin1(kx204::kStreamPasswordPref);
  QString user = factoryUser;
  QString password = factoryPassword;
  const auto storedUser = StoredSecrets::readPreference(userKey);
  if (storedUser && storedUser->state != SecretState::unreadable && !storedUser->value.isEmpty()) user = storedUser->value;
  const auto storedPass = StoredSecrets::readPreference(passwordKey);
  if (storedPass && storedPass->state != SecretState::unreadable && !storedPass->value.isEmpty())
    password = storedPass->value;
  // Only a read from the open store is kept; before it opens the factory pair
  // is answered afresh each time.
  auto box = DeviceData::prefsBox();
  if (box && box->isOpen()) c = Cached{true, user, password};
  return {user, password};
}

void Vi794StreamCredentials::setDefaults(const QString& user, const QString& password) {
  StoredSecrets::writePreference(QString::fromLatin1(kx204::kStreamUserPref), user);
  StoredSecrets::writePreference(QString::fromLatin1(kx204::kStreamPasswordPref), password);
  cachedCredentials() = Cached{};
}

void Vi794StreamCredentials::resetCache() { cachedCredentials() = Cached{}; }

// ---- sources ----

std::optional<Vi794Source> Vi794Source::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  Vi794Source s;
  s.id = vi794TextOf(value, "id");
  if (s.id.isEmpty()) return std::nullopt;
  QString channel;
  for (const char* key : {"encoderChannel", "channel", "sourceCid"}) {
    auto it = value.find(key);
    if (it != value.end() && !it->is_null()) {
      channel = jsonValueText(*it).trimmed();
      break;
    }
  }
  QString ip = vi794TextOf(value, "encoderIp");
  if (ip.isEmpty()) ip = vi794TextOf(value, "ip");
  QString url = vi794TextOf(value, "rtspUrl");
  if (url.isEmpty()) url = vi794TextOf(value, "stream");
  std::optional<Vi794SourceKind> kind = Vi794SourceKindX::readStored(value);
  if (!kind) {
    if (!channel.isEmpty()) kind = Vi794SourceKind::tx;
    else if (!url.isEmpty()) kind = Vi794SourceKind::stream;
    else return std::nullopt;
  }
  if (*kind == Vi794SourceKind::tx && channel.isEmpty()) return std::nullopt;
  if (*kind == Vi794SourceKind::stream && url.isEmpty()) return std::nullopt;
  if (ip.isEmpty()) ip = hostFromRtsp(url).value_or(QString());
  s.kind = *kind;
  s.encoderChannel = *kind == Vi794SourceKind::tx ? Vi794ChannelInput::commitEncoderChannel(channel) : channel;
  s.encoderIp = ip;
  s.rtspUrl = url;
  auto label = value.find("label");
  s.label = (label == value.end() || label->is_null()) ? s.id : jsonValueText(*label).trimmed();
  auto visible = value.find("visible");
  s.visible = (visible != value.end() && visible->is_boolean()) ? visible->get<bool>() : true;
  return s;
}

Json Vi794Source::toJson() const {
  Json j = vi794Object(7);
  vi794Put(j, "id", vi794Utf8(id));
  vi794Put(j, "label", vi794Utf8(label));
  vi794Put(j, "kind", Vi794SourceKindX::nameUtf8(kind));
  vi794Put(j, "encoderChannel", vi794Utf8(encoderChannel));
  vi794Put(j, "encoderIp", vi794Utf8(encoderIp));
  vi794Put(j, "rtspUrl", vi794Utf8(rtspUrl));
  vi794Put(j, "visible", visible);
  return j;
}

Vi794Source Vi794Source::copyWith(std::optional<QString> channel, std::optional<QString> ip,
                                  std::optional<bool> visibleFlag) const {
  Vi794Source s = *this;
  if (channel) s.encoderChannel = *channel;
  if (ip) s.encoderIp = *ip;
  if (visibleFlag) s.visible = *visibleFlag;
  return s;
}

QString Vi794Source::effectiveStreamAddr() const {
  if (!rtspUrl.isEmpty()) return rtspUrl;
  if (kind == Vi794SourceKind::tx) return defaultTxRtsp(encoderIp);
  return {};
}

QString Vi794Source::streamDestIp() const {
  if (kind == Vi794SourceKind::stream) return hostFromRtsp(rtspUrl).value_or(encoderIp);
  if (!encoderIp.isEmpty()) return encoderIp;
  return hostFromRtsp(rtspUrl).value_or(QString());
}

bool Vi794Source::sameLibrary(const QList<Vi794Source>& a, const QList<Vi794Source>& b) { return a == b; }

QString Vi794Source::allocateSourceCid(const QStringList& ids) {
  QSet<QString> taken;
  for (const QString& id : ids)
    if (!id.trimmed().isEmpty()) taken.insert(normalised(id));
  return allocateSourceCid(taken);
}

QString Vi794Source::allocateSourceCid(const QSet<QString>& normalisedIds) {
  for (int n = 2; n <= 255; ++n) {
    const QString candidate = Vi794Allocate::normalizeChannelId(QStringLiteral("eb-51-ed-81-ee-93-49-") +
                                                                QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')));
    if (!normalisedIds.contains(candidate)) return candidate;
  }
  const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch(), 16).rightJustified(12, QLatin1Char('0')).left(12);
  return Vi794Allocate::normalizeChannelId(stamp + QStringLiteral("0002"));
}

QList<Vi794Source> Vi794Source::ensureStreamCids(const QList<Vi794Source>& sources, const QStringList& reserved) {
  QSet<QString> taken;
  for (const QString& r : reserved)
    if (!r.trimmed().isEmpty()) taken.insert(normalised(r));
  // Each encoder channel committed once, for the taken set and the copy.
  QList<QString> committedTx(sources.size());
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const Vi794Source& s = sources[i];
    if (s.kind == Vi794SourceKind::tx && !s.encoderChannel.isEmpty()) {
      committedTx[i] = Vi794ChannelInput::commitEncoderChannel(s.encoderChannel);
      taken.insert(committedTx[i]);
    }
  }
  QList<Vi794Source> out;
  out.reserve(sources.size());
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const Vi794Source& s = sources[i];
    if (s.kind == Vi794SourceKind::stream) {
      QString channel = s.encoderChannel.trimmed().isEmpty() ? QString() : normalised(s.encoderChannel);
      if (channel.isEmpty() || taken.contains(channel)) channel = allocateSourceCid(taken);
      taken.insert(channel);
      Vi794Source copy = s;
      copy.encoderChannel = channel;
      copy.encoderIp = hostFromRtsp(s.rtspUrl).value_or(s.encoderIp);
      out << copy;
    } else if (!s.encoderChannel.isEmpty()) {
      const QString& committed = committedTx[i];
      out << (committed == s.encoderChannel ? s : s.copyWith(committed));
    } else {
      out << s;
    }
  }
  return out;
}

Vi794Source Vi794Source::reconcileStreamUrlChange(const std::optional<Vi794Source>& previous, const Vi794Source& incoming) {
  if (!previous || previous->kind != Vi794SourceKind::stream || incoming.kind != Vi794SourceKind::stream) return incoming;
  if (previous->rtspUrl == incoming.rtspUrl) return incoming;
  if (incoming.encoderChannel.isEmpty() || incoming.encoderChannel != previous->encoderChannel) return incoming;
  return incoming.copyWith(QString());
}

QList<Vi794Source> Vi794Source::reconcileLibrary(const QList<Vi794Source>& current, const QList<Vi794Source>& edited) {
  QHash<QString, Vi794Source> byId;
  for (const Vi794Source& s : current)
    if (!byId.contains(s.id)) byId.insert(s.id, s);
  QStringList reserved;
  QList<Vi794Source> collected;
  collected.reserve(edited.size());
  for (const Vi794Source& e : edited) {
    std::optional<Vi794Source> cur;
    if (auto it = byId.constFind(e.id); it != byId.constEnd()) cur = *it;
    const Vi794Source r = reconcileStreamUrlChange(cur, e);
    if (e.kind == Vi794SourceKind::stream && cur && cur->rtspUrl != e.rtspUrl && !cur->encoderChannel.isEmpty() &&
        r.encoderChannel.isEmpty())
      reserved << cur->encoderChannel;
    collected << r;
  }
  return ensureStreamCids(collected, reserved);
}

// ---- stream URLs ----

namespace {

// The readers below share one parse of the trimmed URL text.
std::optional<QString> rtspHostOf(const QString& t, const QUrl& parsed) {
  if (t.isEmpty()) return std::nullopt;
  if (parsed.isValid() && !parsed.host().isEmpty()) return parsed.host();
  QString rest = t;
  if (rest.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive)) rest = rest.mid(7);
  rest = rest.section(QLatin1Char('/'), 0, 0);
  const int at = rest.lastIndexOf(QLatin1Char('@'));
  if (at >= 0) rest = rest.mid(at + 1);
  rest = rest.section(QLatin1Char(':'), 0, 0).trimmed();
  if (rest.isEmpty()) return std::nullopt;
  return rest;
}

int rtspPortOf(const QString& t, const QUrl& parsed) {
  if (t.isEmpty()) return 554;
  if (!parsed.isValid()) return 554;
  const int port = parsed.port(-1);
  return port > 0 ? port : 554;
}

QString rtspBindAddrOf(const QString& t, const QUrl& parsed) {
  if (!parsed.isValid()) return t;
  if (authorityOf(t).indexOf(QLatin1Char('@')) < 0 && parsed.userInfo().isEmpty()) return t;
  QString out = (parsed.scheme().isEmpty() ? QStringLiteral("rtsp") : parsed.scheme()) + QStringLiteral("://");
  const QString host = parsed.host(QUrl::FullyEncoded);
  out += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
  if (parsed.port(-1) >= 0) out += QLatin1Char(':') + QString::number(parsed.port());
  out += parsed.path(QUrl::FullyEncoded);
  if (parsed.hasQuery()) out += QLatin1Char('?') + parsed.query(QUrl::FullyEncoded);
  return out;
}

std::pair<QString, QString> rtspCredentialsOf(const QString& t, const QUrl& parsed) {
  const auto fallback = Vi794StreamCredentials::defaults();
  if (t.isEmpty() || !parsed.isValid()) return fallback;
  const QString authority = authorityOf(t);
  const int at = authority.lastIndexOf(QLatin1Char('@'));
  if (at < 0) return fallback;
  const QString info = authority.left(at);
  const int colon = info.indexOf(QLatin1Char(':'));
  if (colon < 0) {
    const QString user = QUrl::fromPercentEncoding(info.toUtf8());
    if (user.isEmpty()) return fallback;
    return {user, fallback.second};
  }
  const QString user = QUrl::fromPercentEncoding(info.left(colon).toUtf8());
  if (user.isEmpty()) return fallback;
  return {user, QUrl::fromPercentEncoding(info.mid(colon + 1).toUtf8())};
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads up to `maxDigits` decimal digits at `i`: the number, or absent when
// there are none or a leading zero.
std::optional<int> readDecimal(const QString& t, qsizetype& i, int maxDigits) {
  const qsizetype start = i;
  int value = 0;
  while (i < t.size() && i - start < maxDigits && isDigit(t[i])) value = value * 10 + (t[i++].unicode() - u'0');
  const qsizetype len = i - start;
  if (len == 0 || (len > 1 && t[start] == QLatin1Char('0'))) return std::nullopt;
  return value;
}

// The common stream address "rtsp://a.b.c.d[:port][/path]" (a dotted quad as
// QUrl writes it, no user part, query, fragment or escapes), read without a
// URL parse: QUrl answers the same for it. Anything else is absent.
std::optional<Vi794StreamUrl> readPlainRtsp(const QString& t) {
  const QLatin1StringView scheme("rtsp://");
  if (!t.startsWith(scheme)) return std::nullopt;
  const qsizetype n = t.size();
  qsizetype i = scheme.size();
  const qsizetype hostStart = i;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= n || t[i] != QLatin1Char('.')) return std::nullopt;
      ++i;
    }
    const std::optional<int> v = readDecimal(t, i, 3);
    if (!v || *v > 255) return std::nullopt;
  }
  const qsizetype hostEnd = i;
  int port = -1;
  if (i < n && t[i] == QLatin1Char(':')) {
    ++i;
    const std::optional<int> v = readDecimal(t, i, 5);
    if (!v || *v == 0 || *v > 65535) return std::nullopt;
    port = *v;
  }
  if (i < n) {
    if (t[i] != QLatin1Char('/')) return std::nullopt;
    for (; i < n; ++i) {
      const char16_t c = t[i].unicode();
      const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                         c == u'.' || c == u'_' || c == u'~' || c == u'/';
      if (!plain) return std::nullopt;
    }
  }
  return Vi794StreamUrl{t.mid(hostStart, hostEnd - hostStart), port > 0 ? port : 554, Vi794StreamCredentials::defaults(), t};
}

}  // namespace

std::optional<QString> Vi794Source::hostFromRtsp(const QString& url) {
  const QString t = url.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return rtspHostOf(t, QUrl(t));
}

QString Vi794Source::defaultTxRtsp(const QString& ip) {
  const QString t = ip.trimmed();
  return t.isEmpty() ? QString() : QStringLiteral("rtsp://") + t + QStringLiteral(":554/chn0/main");
}

int Vi794Source::destPortFromRtsp(const QString& url) {
  const QString t = url.trimmed();
  return rtspPortOf(t, QUrl(t));
}

QString Vi794Source::streamAddrForBind(const QString& url) {
  const QString t = url.trimmed();
  return rtspBindAddrOf(t, QUrl(t));
}

std::pair<QString, QString> Vi794Source::credentialsFromRtsp(const QString& url) {
  const QString t = url.trimmed();
  return rtspCredentialsOf(t, QUrl(t));
}

Vi794StreamUrl Vi794StreamUrl::read(const QString& url) {
  const QString t = url.trimmed();
  if (std::optional<Vi794StreamUrl> plain = readPlainRtsp(t)) return *plain;
  const QUrl parsed(t);
  return Vi794StreamUrl{rtspHostOf(t, parsed), rtspPortOf(t, parsed), rtspCredentialsOf(t, parsed), rtspBindAddrOf(t, parsed)};
}

// ---- canvases ----

QString Vi794Canvas::key() const { return QString::fromUtf8(infoOf(m_value).key); }
QString Vi794Canvas::label() const { return QString::fromUtf8(infoOf(m_value).label); }
int Vi794Canvas::width() const { return infoOf(m_value).width; }
int Vi794Canvas::height() const { return infoOf(m_value).height; }
QString Vi794Canvas::timing() const { return QString::fromLatin1(infoOf(m_value).timing); }
QString Vi794Canvas::fullPos() const {
  return QStringLiteral("0|0|") + QString::number(width()) + QLatin1Char('|') + QString::number(height());
}

std::optional<Vi794Canvas> Vi794Canvas::tryParse(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty()) return std::nullopt;
  for (int i = 0; i < int(std::size(kCanvases)); ++i)
    if (t == QLatin1String(kCanvases[i].key)) return Vi794Canvas(static_cast<Value>(i));
  if (t == QLatin1String("1080") || t == QLatin1String("p1080")) return Vi794Canvas(p1080);
  if (t == QLatin1String("720") || t == QLatin1String("p720")) return Vi794Canvas(p720);
  if (t == QLatin1String("2160p") || t == QLatin1String("p4k") || t == QLatin1String("4k60")) return Vi794Canvas(p4k);
  if (t == QLatin1String("4096")) return Vi794Canvas(p4096p60);
  return std::nullopt;
}

Vi794Canvas Vi794Canvas::readOr4k(const QString& text) { return tryParse(text).value_or(Vi794Canvas(p4k)); }

const QList<Vi794Canvas>& Vi794Canvas::all() {
  static const QList<Vi794Canvas> list = [] {
    QList<Vi794Canvas> l;
    for (int i = 0; i < int(std::size(kCanvases)); ++i) l << Vi794Canvas(static_cast<Value>(i));
    return l;
  }();
  return list;
}

}  // namespace brelo

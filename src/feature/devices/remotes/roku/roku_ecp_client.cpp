#include "feature/devices/remotes/roku/roku_ecp_client.h"

#include <stdexcept>

#include <QUrl>
#include <QXmlStreamReader>

#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/roku/constants.h"
#include "feature/devices/remotes/roku/roku_ecp_map.h"
#include "services/shared_http_service.h"

namespace brelo {

namespace w = roku_words;

namespace {

constexpr std::chrono::milliseconds kEcpTimeout{5000};

HttpOptions ecpOptions() {
  HttpOptions o;
  o.receiveTimeout = kEcpTimeout;
  o.sendTimeout = kEcpTimeout;
  return o;
}

// The path as it goes on the wire, for the failure texts.
QString encodedPath(const QStringList& segments) {
  QString path;
  for (const QString& s : segments) path += QLatin1Char('/') + RokuEcpClient::encodeSegment(s);
  return path;
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

}  // namespace

RokuEcpClient::RokuEcpClient(QString ip) : m_ip(std::move(ip)) {}

int RokuEcpClient::port() const { return w::kEcpPort; }

QString RokuEcpClient::encodeSegment(const QString& segment) {
  // RFC 3986 pchar: unreserved, sub-delims, ":" and "@" stay.
  return QString::fromLatin1(QUrl::toPercentEncoding(segment, "!$&'()*+,;=:@"));
}

QString RokuEcpClient::uri(const QStringList& segments) const {
  const QString host = m_ip.contains(QLatin1Char(':')) && !m_ip.startsWith(QLatin1Char('['))
                           ? QLatin1Char('[') + m_ip + QLatin1Char(']')
                           : m_ip;
  return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(w::kEcpPort) + encodedPath(segments);
}

QString RokuEcpClient::appIconUrl(const QString& appId) const {
  return uri({QLatin1String(w::kSegQuery), QLatin1String(w::kSegIcon), appId});
}

QCoro::Task<bool> RokuEcpClient::ping() const {
  const QString url = uri({QLatin1String(w::kSegQuery), QLatin1String(w::kSegDeviceInfo)});
  try {
    const HttpResponse r = co_await SharedHttpService::get(url, ecpOptions());
    co_return isSuccess(r.statusCode);
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<void> RokuEcpClient::post(QStringList segments, const char* failure) const {
  const QString url = uri(segments);
  const HttpResponse r = co_await SharedHttpService::post(url, HttpBody(), ecpOptions());
  if (isSuccess(r.statusCode)) co_return;
  throw RemoteError::state(QLatin1String(failure) + QString::number(r.statusCode) + QLatin1String(w::kFailedFor) +
                           encodedPath(segments));
}

QCoro::Task<void> RokuEcpClient::keypress(RemoteKey key) const {
  const std::optional<QString> name = RokuEcpMap::ecpName(key);
  if (!name) throw RemoteError::unsupported(QLatin1String(w::kNoMapping) + remoteKeyText(key));
  co_await keypressName(*name);
}

QCoro::Task<void> RokuEcpClient::keypressName(QString name) const {
  if (name.isEmpty()) throw RemoteError::unsupported(QLatin1String(w::kEmptyKeyName));
  const QStringList segments{QLatin1String(w::kSegKeypress), name};
  co_await post(segments, w::kKeypressFailed);
}

QCoro::Task<void> RokuEcpClient::keypressLiteral(QString character) const {
  if (character.toUcs4().size() != 1) throw std::invalid_argument(w::kOneCharacter);
  const QString name = QLatin1String(w::kLiteralPrefix) + character;
  co_await keypressName(name);
}

QCoro::Task<int> RokuEcpClient::keypressText(QString text) const {
  // A copy: the walk may outlive the caller's client.
  const RokuEcpClient self = *this;
  int sent = 0;
  for (const char32_t cp : text.toUcs4()) {
    if (cp < 32) continue;
    if (sent >= w::kMaxTextChars) break;
    const QString ch = QString::fromUcs4(&cp, 1);
    co_await self.keypressLiteral(ch);
    ++sent;
  }
  co_return sent;
}

QCoro::Task<void> RokuEcpClient::launchApp(QString appId) const {
  if (appId.isEmpty()) throw RemoteError::unsupported(QLatin1String(w::kEmptyAppId));
  const QStringList segments{QLatin1String(w::kSegLaunch), appId};
  co_await post(segments, w::kLaunchFailed);
}

QCoro::Task<QList<RokuApp>> RokuEcpClient::queryApps() const {
  const QString url = uri({QLatin1String(w::kSegQuery), QLatin1String(w::kSegApps)});
  try {
    const HttpResponse r = co_await SharedHttpService::get(url, ecpOptions());
    if (!isSuccess(r.statusCode)) co_return QList<RokuApp>{};
    co_return parseAppsXml(r.text);
  } catch (...) {
    co_return QList<RokuApp>{};
  }
}

QList<RokuApp> RokuEcpClient::parseAppsXml(const QString& xml) {
  if (xml.trimmed().isEmpty()) return {};
  QList<RokuApp> apps;
  QXmlStreamReader reader(xml);
  auto attr = [&](const char* name) -> std::optional<QString> {
    const QXmlStreamAttributes a = reader.attributes();
    if (!a.hasAttribute(QLatin1String(name))) return std::nullopt;
    return a.value(QLatin1String(name)).toString();
  };
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement() || reader.name() != QLatin1String("app")) continue;
    const QString id = attr("id").value_or(QString());
    RokuApp app{id, QString(), attr("version"), attr("type"), attr("subtype")};
    app.name = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    if (reader.hasError()) break;
    if (!app.id.isEmpty() && !app.name.isEmpty()) apps.append(app);
  }
  // One fault anywhere drops the whole list.
  if (reader.hasError()) return {};
  return apps;
}

}  // namespace brelo

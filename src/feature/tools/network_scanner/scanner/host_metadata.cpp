#include "feature/tools/network_scanner/scanner/host_metadata.h"

#include <memory>

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>

#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"

namespace brelo::network_scanner {

namespace {

QString decodeLossy(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// A socket that is aborted and freed with the frame that owns it.
struct SocketDeleter {
  void operator()(QAbstractSocket* s) const {
    s->disconnect();
    s->abort();
    delete s;
  }
};

// The head of the answer is in: its status code is known.
bool headersArrived(QNetworkReply* r) {
  return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || r->isFinished();
}

// An error page is read like any other answer; a broken connection, a
// refusal or a time-out is a failure.
bool transportFailed(QNetworkReply* r) {
  const int e = int(r->error());
  if (e == QNetworkReply::NoError) return false;
  const bool statusError = (e >= 201 && e <= 299) || (e >= 401 && e <= 499);
  return !(statusError && r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
}

// True when the reply moved on (head or data, or its end) within `timeout`.
QCoro::Task<bool> waitForReply(QNetworkReply* r, bool data, std::chrono::milliseconds timeout) {
  precise_detail::WaitRace race(timeout);
  if (data) QObject::connect(r, &QNetworkReply::readyRead, &race, [w = &race] { w->settle(true); });
  else QObject::connect(r, &QNetworkReply::metaDataChanged, &race, [w = &race] { w->settle(true); });
  QObject::connect(r, &QNetworkReply::finished, &race, [w = &race] { w->settle(true); });
  const bool fired = co_await race;
  co_return fired;
}

}  // namespace

std::optional<QString> HttpMetadataParser::parseTitle(const QString& html) {
  static const QRegularExpression title(QStringLiteral("<title[^>]*>([^<]*)</title>"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = title.match(html);
  if (!m.hasMatch()) return std::nullopt;
  QString text = m.captured(1).trimmed();
  if (text.isEmpty()) return std::nullopt;
  // One after another, in this order: "&amp;lt;" ends as "<".
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&#39;"), QLatin1String("'"));
  return text;
}

std::optional<QString> HostMetadata::truncate(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  const QString t = text->trimmed();
  if (t.size() > kDetailMaxChars) return t.left(kDetailMaxChars) + QChar(0x2026);
  return t;
}

QCoro::Task<bool> HostMetadata::portOpen(QString address, int port, std::chrono::milliseconds connectTimeout) {
  HostProbeOptions o;
  o.ports = {port};
  o.timeout = connectTimeout;
  auto probing = HostProbe::probe(address, o);
  const HostProbeResult r = co_await std::move(probing);
  co_return r.reachable;
}

QCoro::Task<std::optional<QString>> HostMetadata::reverseLookup(QString address) {
  QHostAddress parsed;
  if (!parsed.setAddress(address)) co_return std::nullopt;
  // The callback's context dies with this frame, so a dropped lookup never
  // resumes it.
  struct Lookup {
    QObject context;
    AsyncLatch done;
    QHostInfo info;
  };
  auto lookup = std::make_unique<Lookup>();
  Lookup* l = lookup.get();
  QHostInfo::lookupHost(address, &l->context, [l](const QHostInfo& info) {
    l->info = info;
    l->done.open();
  });
  co_await l->done.wait();
  if (l->info.error() != QHostInfo::NoError) co_return std::nullopt;
  const QString name = l->info.hostName();
  if (name.isEmpty() || name == address) co_return std::nullopt;
  co_return name;
}

QCoro::Task<HttpMeta> HostMetadata::fetchHttpMetadata(QString address, ScanRunOptions options, bool https,
                                                      std::optional<int> port) {
  QString text = QString::fromLatin1(https ? "https" : "http") + QStringLiteral("://") + address;
  if (port) text += QLatin1Char(':') + QString::number(*port);
  text += QLatin1Char('/');
  // One client per request: closing it shuts whatever it still holds open.
  auto manager = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request{QUrl(text)};
  request.setRawHeader("User-Agent", kScannerUserAgent);
  std::unique_ptr<QNetworkReply> reply(manager->get(request));
  QNetworkReply* r = reply.get();
  // Megabytes of page are never buffered: the reader stops at the cap.
  r->setReadBufferSize(2 * kHttpBodyCap);
  // Nothing secret is sent: any certificate will do.
  QObject::connect(r, &QNetworkReply::sslErrors, r, [r] { r->ignoreSslErrors(); });
  const HttpMeta failed;
  if (!headersArrived(r)) {
    const bool headed = co_await waitForReply(r, false, options.httpTimeout);
    if (!headed || !headersArrived(r)) {
      r->abort();
      co_return failed;
    }
  }
  const bool hasServer = r->hasRawHeader("Server");
  const QString server = QString::fromUtf8(r->rawHeader("Server")).trimmed();
  QByteArray body;
  for (;;) {
    body += r->read(kHttpBodyCap - body.size());
    if (body.size() >= kHttpBodyCap) break;
    if (r->isFinished() && r->bytesAvailable() == 0) break;
    if (r->bytesAvailable() > 0) continue;
    const bool more = co_await waitForReply(r, true, options.httpTimeout);
    if (!more) {
      // A page that stops sending counts as no answer at all.
      r->abort();
      co_return failed;
    }
  }
  if (transportFailed(r)) co_return failed;
  r->abort();
  HttpMeta meta;
  meta.title = HttpMetadataParser::parseTitle(decodeLossy(body));
  if (hasServer) meta.server = server;
  co_return meta;
}

QCoro::Task<std::optional<QString>> HostMetadata::fetchTlsSubject(QString address, int port, ScanRunOptions options) {
  std::unique_ptr<QSslSocket, SocketDeleter> socket(new QSslSocket());
  socket->setPeerVerifyMode(QSslSocket::VerifyNone);
  precise_detail::WaitRace race(options.connectTimeout);
  QObject::connect(socket.get(), &QSslSocket::encrypted, &race, [r = &race] { r->settle(true); });
  QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &race, [r = &race] { r->settle(false); });
  socket->connectToHostEncrypted(address, quint16(port));
  const bool encrypted = co_await race;
  if (!encrypted || !socket->isEncrypted()) co_return std::nullopt;
  const QSslCertificate cert = socket->peerCertificate();
  if (cert.isNull()) co_return std::nullopt;
  QStringList parts;
  for (const QByteArray& attribute : cert.subjectInfoAttributes())
    for (const QString& value : cert.subjectInfo(attribute))
      parts << QLatin1Char('/') + QString::fromLatin1(attribute) + QLatin1Char('=') + value;
  co_return truncate(parts.join(QString()));
}

QCoro::Task<std::optional<QString>> HostMetadata::peekServiceBanner(QString address, int port, ScanRunOptions options) {
  std::unique_ptr<QTcpSocket, SocketDeleter> socket(new QTcpSocket());
  {
    precise_detail::WaitRace race(options.connectTimeout);
    QObject::connect(socket.get(), &QTcpSocket::connected, &race, [r = &race] { r->settle(true); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &race, [r = &race] { r->settle(false); });
    socket->connectToHost(address, quint16(port));
    const bool connected = co_await race;
    if (!connected) co_return std::nullopt;
  }
  const bool ready = co_await preciseWaitForReadyRead(socket.get(), options.readTimeout);
  if (!ready) co_return std::nullopt;
  const QString text = decodeLossy(socket->readAll()).trimmed();
  if (text.isEmpty()) co_return std::nullopt;
  static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
  co_return text.split(lineBreak).first().trimmed();
}

}  // namespace brelo::network_scanner

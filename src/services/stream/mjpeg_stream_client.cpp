#include "services/stream/mjpeg_stream_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "services/shared_http_service.h"

namespace brelo {

namespace {

constexpr const char* kMultipart = "multipart/";
constexpr const char* kNotAStream = "not an MJPEG stream: ";
constexpr const char* kHttpStatus = "HTTP status ";
constexpr const char* kStreamEnded = "stream ended";
constexpr const char* kNoPicture = "no picture";

bool isJpeg(const QByteArray& part) {
  return part.size() >= 2 && static_cast<unsigned char>(part[0]) == 0xFF &&
         static_cast<unsigned char>(part[1]) == 0xD8;
}

}  // namespace

MjpegStreamClient::MjpegStreamClient(QObject* parent) : QObject(parent) {
  m_frameWatchdog.setSingleShot(true);
  connect(&m_frameWatchdog, &QTimer::timeout, this, [this] { fail(QLatin1String(kNoPicture)); });
}

MjpegStreamClient::~MjpegStreamClient() { stop(); }

bool MjpegStreamClient::isRunning() const { return !m_reply.isNull(); }

void MjpegStreamClient::start(const QUrl& url, const Options& options) {
  stop();
  m_options = options;
  m_checkedHead = false;
  m_notJpeg = 0;
  m_parser = MjpegPartParser({}, options.limits);
  m_client = SharedHttpService::client();
  QNetworkRequest request(url);
  // A silent camera is failed by the precise picture watchdog below; Qt's
  // own transfer timer is coarse and may fire early, so it only backs the
  // watchdog up, well after it.
  request.setTransferTimeout(static_cast<int>(2 * options.timeout.count()));
  QNetworkReply* reply = m_client->get(request);
  m_reply = reply;
  connect(reply, &QNetworkReply::metaDataChanged, this, &MjpegStreamClient::handleMetaData);
  connect(reply, &QIODevice::readyRead, this, &MjpegStreamClient::handleReadyRead);
  connect(reply, &QNetworkReply::finished, this, &MjpegStreamClient::handleFinished);
  m_frameWatchdog.start(options.timeout);
}

void MjpegStreamClient::stop() {
  m_frameWatchdog.stop();
  if (QNetworkReply* reply = m_reply.data()) {
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  m_client.reset();
}

void MjpegStreamClient::fail(const QString& reason) {
  if (!m_reply) return;
  stop();
  Q_EMIT failed(reason);
}

void MjpegStreamClient::handleMetaData() {
  if (!m_reply || m_checkedHead) return;
  const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return;
  m_checkedHead = true;
  const int code = status.toInt();
  if (code != 200) {
    fail(QLatin1String(kHttpStatus) + QString::number(code));
    return;
  }
  const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  if (!type.trimmed().toLower().startsWith(kMultipart)) {
    fail(QLatin1String(kNotAStream) + QString::fromUtf8(type));
    return;
  }
  m_parser = MjpegPartParser(MjpegPartParser::boundaryFromContentType(type), m_options.limits);
}

void MjpegStreamClient::handleReadyRead() {
  if (!m_reply) return;
  if (!m_checkedHead) handleMetaData();
  if (!m_reply) return;
  const QByteArray bytes = m_reply->readAll();
  QPointer<MjpegStreamClient> self(this);
  for (const QByteArray& part : m_parser.feed(bytes)) {
    if (!isJpeg(part)) {
      ++m_notJpeg;
      continue;
    }
    m_frameWatchdog.start(m_options.timeout);
    Q_EMIT frameReceived(part);
    if (!self || !m_reply) return;
  }
}

void MjpegStreamClient::handleFinished() {
  if (!m_reply) return;
  const QString reason =
      m_reply->error() != QNetworkReply::NoError ? m_reply->errorString() : QLatin1String(kStreamEnded);
  QPointer<MjpegStreamClient> self(this);
  if (m_reply->bytesAvailable() > 0) handleReadyRead();
  if (self) fail(reason);
}

}  // namespace brelo

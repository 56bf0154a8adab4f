#include "services/http_reply_watch.h"

namespace brelo {

HttpReplyWatch::HttpReplyWatch(QNetworkReply* reply, std::chrono::milliseconds connect, std::chrono::milliseconds send,
                               std::chrono::milliseconds receive)
    : m_connect(connect), m_send(send), m_receive(receive) {
  m_timer.setSingleShot(true);
  arm(HttpErrorKind::connectionTimeout, m_connect);
  QObject::connect(reply, &QNetworkReply::uploadProgress, &m_timer, [this](qint64 sent, qint64) {
    if (sent > 0 && m_phase != HttpErrorKind::receiveTimeout) arm(HttpErrorKind::sendTimeout, m_send);
  });
  const auto receiving = [this] { arm(HttpErrorKind::receiveTimeout, m_receive); };
  QObject::connect(reply, &QNetworkReply::requestSent, &m_timer, receiving);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_timer, receiving);
  QObject::connect(reply, &QNetworkReply::downloadProgress, &m_timer, receiving);
  QObject::connect(reply, &QNetworkReply::redirected, &m_timer, [this] { arm(HttpErrorKind::connectionTimeout, m_connect); });
  QObject::connect(&m_timer, &QTimer::timeout, reply, [this, reply] {
    m_fired = true;
    reply->abort();
  });
}

void HttpReplyWatch::arm(HttpErrorKind phase, std::chrono::milliseconds limit) {
  m_phase = phase;
  m_limit = limit;
  m_timer.start(limit);
}

QString HttpReplyWatch::message() const {
  switch (m_phase) {
    case HttpErrorKind::connectionTimeout:
      return QStringLiteral("The request connection took longer than %1 ms").arg(m_limit.count());
    case HttpErrorKind::sendTimeout:
      return QStringLiteral("The request took longer than %1 ms to send data").arg(m_limit.count());
    case HttpErrorKind::receiveTimeout:
      return QStringLiteral("The request took longer than %1 ms to receive data").arg(m_limit.count());
    default:
      return {};
  }
}

HttpErrorKind httpErrorKindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return HttpErrorKind::connectionError;
    case QNetworkReply::TooManyRedirectsError:
      return HttpErrorKind::redirectError;
    case QNetworkReply::ProtocolFailure:
      return HttpErrorKind::badResponse;
    default:
      return HttpErrorKind::unknown;
  }
}

}  // namespace brelo

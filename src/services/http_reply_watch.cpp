#include "services/http_reply_watch.h"

#include <algorithm>

#include <QPointer>

namespace brelo {

HttpReplyClock::HttpReplyClock() {
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { handleTimeout(); });
}

void HttpReplyClock::setDue(Slot slot, std::chrono::milliseconds after, std::function<void()> onDue) {
  setDue(slot, QDeadlineTimer(after, Qt::PreciseTimer), std::move(onDue));
}

void HttpReplyClock::setDue(Slot slot, const QDeadlineTimer& due, std::function<void()> onDue) {
  m_due[slot] = due;
  m_onDue[slot] = std::move(onDue);
  rearm();
}

void HttpReplyClock::clear(Slot slot) {
  if (!isSet(slot)) return;
  m_due[slot] = QDeadlineTimer(QDeadlineTimer::Forever);
  rearm();
}

void HttpReplyClock::clearAll() {
  m_due.fill(QDeadlineTimer(QDeadlineTimer::Forever));
  m_timer.stop();
}

void HttpReplyClock::rearm() {
  QDeadlineTimer next(QDeadlineTimer::Forever);
  for (const QDeadlineTimer& due : m_due)
    if (due < next) next = due;
  if (next.isForever()) {
    m_timer.stop();
    return;
  }
  // A limit pushed later (every sign of progress does that to the phase)
  // leaves a timer that runs to an earlier time alone: it wakes, finds
  // nothing due and runs on to the next one.
  if (m_timer.isActive() && !(next < m_armedFor)) return;
  // Rounded up: never a fraction of a millisecond before the earliest.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next.remainingTimeAsDuration());
  m_armedFor = next;
  m_timer.start(std::max(std::chrono::milliseconds(0), left));
}

void HttpReplyClock::handleTimeout() {
  for (int slot = 0; slot < slotCount; ++slot) {
    if (m_due[slot].isForever() || !m_due[slot].hasExpired()) continue;
    m_due[slot] = QDeadlineTimer(QDeadlineTimer::Forever);
    // A limit may abort the reply, and the request awaiting it may drop
    // this clock before the call returns: nothing here is touched after.
    const std::function<void()> onDue = m_onDue[slot];
    QPointer<QTimer> alive(&m_timer);
    onDue();
    if (!alive) return;
  }
  rearm();
}

HttpReplyWatch::HttpReplyWatch(QNetworkReply* reply, std::chrono::milliseconds connect, std::chrono::milliseconds send,
                               std::chrono::milliseconds receive, HttpReplyClock* clock)
    : m_ownClock(clock ? nullptr : std::make_unique<HttpReplyClock>()),
      m_clock(clock ? clock : m_ownClock.get()),
      m_reply(reply),
      m_connect(connect),
      m_send(send),
      m_receive(receive) {
  QObject* context = m_clock->context();
  arm(HttpErrorKind::connectionTimeout, m_connect);
  QObject::connect(reply, &QNetworkReply::uploadProgress, context, [this](qint64 sent, qint64) {
    if (sent > 0 && m_phase != HttpErrorKind::receiveTimeout) arm(HttpErrorKind::sendTimeout, m_send);
  });
  const auto receiving = [this] { arm(HttpErrorKind::receiveTimeout, m_receive); };
  QObject::connect(reply, &QNetworkReply::requestSent, context, receiving);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, context, receiving);
  // Qt reports a download progress of 0 bytes as it starts a request, before
  // any connection: only bytes that came count as an answer begun.
  QObject::connect(reply, &QNetworkReply::downloadProgress, context, [receiving](qint64 received, qint64) {
    if (received > 0) receiving();
  });
  QObject::connect(reply, &QNetworkReply::redirected, context, [this] { arm(HttpErrorKind::connectionTimeout, m_connect); });
}

void HttpReplyWatch::arm(HttpErrorKind phase, std::chrono::milliseconds limit) {
  m_phase = phase;
  m_limit = limit;
  m_clock->setDue(HttpReplyClock::phaseSlot, limit, [this] {
    m_fired = true;
    if (m_reply) m_reply->abort();
  });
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

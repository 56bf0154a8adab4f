#include "services/http_reply_limits.h"

#include <algorithm>
#include <utility>

#include <QNetworkRequest>

namespace brelo {

namespace http_limits_detail {
constexpr const char* kResponseTooLargeText = "The answer is larger than %1 bytes";
constexpr const char* kRequestTimeoutText = "The request took longer than %1 ms in all";
}  // namespace http_limits_detail

std::chrono::milliseconds defaultHttpDeadline(std::chrono::milliseconds connect, std::chrono::milliseconds send,
                                              std::chrono::milliseconds receive) {
  return connect + send + receive;
}

HttpReplyLimits::HttpReplyLimits(QNetworkReply* reply, qint64 maxBodyBytes, const QDeadlineTimer& deadline,
                                 std::chrono::milliseconds deadlineLength, HttpReplyClock* clock)
    : m_reply(reply),
      m_ownClock(clock ? nullptr : std::make_unique<HttpReplyClock>()),
      m_clock(clock ? clock : m_ownClock.get()),
      m_maxBodyBytes(maxBodyBytes),
      m_deadlineLength(deadlineLength) {
  // The clock is precise (coarse timers may fire up to 5% early; the
  // deadline is a promise) and never calls a limit before it is due.
  if (!deadline.isForever()) m_clock->setDue(HttpReplyClock::deadlineSlot, deadline, [this] { fire(HttpErrorKind::requestTimeout); });

  // A small Qt buffer: past it Qt pauses reading the socket until we drain,
  // so a starved event loop cannot let the body pile up unchecked.
  reply->setReadBufferSize(kQtReadBufferBytes);
  // Qt holds readyRead back while more data is queued for the reply, so
  // under a fast peer the buffer is also looked at on a short period.
  schedulePoll();
  QObject* context = m_clock->context();
  // Checked as the body streams in, before Qt's buffer can grow past the cap.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [this] {
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    checkSize(0, known ? announced : -1);
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, context,
                   [this](qint64 received, qint64 total) { checkSize(received, total); });
  QObject::connect(reply, &QNetworkReply::readyRead, context, [this] { drain(); });
}

void HttpReplyLimits::schedulePoll() {
  m_clock->setDue(HttpReplyClock::pollSlot, kPollPeriod, [this] {
    drain();
    if (!m_fired) schedulePoll();
  });
}

void HttpReplyLimits::drain() {
  if (m_fired || !m_reply) return;
  const qint64 available = m_reply->bytesAvailable();
  if (available > 0) {
    // Read at most one byte past the cap: enough to know it is passed.
    const qint64 room = m_maxBodyBytes - m_body.size() + 1;
    m_body += m_reply->read(std::max<qint64>(0, std::min(available, room)));
  }
  checkSize(m_body.size(), -1);
}

void HttpReplyLimits::checkSize(qint64 received, qint64 announced) {
  if (m_fired || !m_reply) return;
  const qint64 held = m_body.size() + m_reply->bytesAvailable();
  if (received <= m_maxBodyBytes && announced <= m_maxBodyBytes && held <= m_maxBodyBytes) return;
  m_bytesAtAbort = std::max(received, held);
  // Nothing more is kept of an answer that is refused.
  m_body.clear();
  m_body.squeeze();
  fire(HttpErrorKind::responseTooLarge);
}

QByteArray HttpReplyLimits::takeBody() {
  drain();
  // A body that passed the cap only on this last read is refused too.
  if (m_fired) return {};
  m_clock->clear(HttpReplyClock::deadlineSlot);
  m_clock->clear(HttpReplyClock::pollSlot);
  return std::exchange(m_body, QByteArray());
}

void HttpReplyLimits::fire(HttpErrorKind kind) {
  if (m_fired) return;
  m_fired = true;
  m_kind = kind;
  m_clock->clear(HttpReplyClock::deadlineSlot);
  m_clock->clear(HttpReplyClock::pollSlot);
  // The awaiting request may resume (and drop this watcher) inside abort():
  // nothing is touched after it.
  if (m_reply) m_reply->abort();
}

QString HttpReplyLimits::message() const {
  using namespace http_limits_detail;
  if (m_kind == HttpErrorKind::responseTooLarge) return QString::fromLatin1(kResponseTooLargeText).arg(m_maxBodyBytes);
  return QString::fromLatin1(kRequestTimeoutText).arg(m_deadlineLength.count());
}

}  // namespace brelo

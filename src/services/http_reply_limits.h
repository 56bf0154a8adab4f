#pragma once
// Limits that hold over a whole answer, besides the phase time-outs of
// HttpReplyWatch: the size of the body while it streams in, and one overall
// deadline, so that neither an endless body nor a peer trickling a byte now
// and then keeps a request (and its memory) alive.
#include <chrono>
#include <memory>

#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "services/http_reply_watch.h"
#include "services/shared_http_service.h"

namespace brelo {

// The overall deadline of a request whose caller gave none: the sum of its
// connect, send and receive time-outs (15 s with the 5 s defaults), so a
// peer that answers each phase just in time still ends.
std::chrono::milliseconds defaultHttpDeadline(std::chrono::milliseconds connect, std::chrono::milliseconds send,
                                              std::chrono::milliseconds receive);

// Watches one reply: aborts it as soon as its body passes `maxBodyBytes`
// (or its Content-Length announces more), or when `deadline` expires; then
// fired() tells why it ended. The deadline is shared by the hops of a
// redirected request.
//
// The body is moved out of Qt's buffer into a counted buffer of our own on
// every read, and Qt's read buffer is kept small, so the memory a reply can
// hold stays near the cap even when the event loop is slow to come round:
// Qt stops reading from the socket while its small buffer is full.
class HttpReplyLimits {
 public:
  // `clock`: a clock shared with the reply's other limits (it must outlive
  // these); none: the limits keep their own.
  HttpReplyLimits(QNetworkReply* reply, qint64 maxBodyBytes, const QDeadlineTimer& deadline,
                  std::chrono::milliseconds deadlineLength, HttpReplyClock* clock = nullptr);
  HttpReplyLimits(const HttpReplyLimits&) = delete;
  HttpReplyLimits& operator=(const HttpReplyLimits&) = delete;

  bool fired() const { return m_fired; }
  // responseTooLarge or requestTimeout.
  HttpErrorKind kind() const { return m_kind; }
  // Body bytes the reply held when it was aborted for its size.
  qint64 bytesAtAbort() const { return m_bytesAtAbort; }
  QString message() const;
  // The whole body once the reply has finished (what Qt still holds is
  // drained first). Call once, after the reply ended without firing.
  QByteArray takeBody();

  // Qt's own read buffer per reply while a watcher is on it.
  static constexpr qint64 kQtReadBufferBytes = 64 * 1024;
  // How often the buffer is looked at besides readyRead.
  static constexpr std::chrono::milliseconds kPollPeriod{10};

 private:
  // Moves what Qt holds into m_body and checks the size.
  void drain();
  void checkSize(qint64 received, qint64 announced);
  void fire(HttpErrorKind kind);
  void schedulePoll();

  QPointer<QNetworkReply> m_reply;
  QByteArray m_body;
  std::unique_ptr<HttpReplyClock> m_ownClock;
  HttpReplyClock* m_clock;
  qint64 m_maxBodyBytes;
  std::chrono::milliseconds m_deadlineLength;
  qint64 m_bytesAtAbort = 0;
  HttpErrorKind m_kind = HttpErrorKind::requestTimeout;
  bool m_fired = false;
};

}  // namespace brelo

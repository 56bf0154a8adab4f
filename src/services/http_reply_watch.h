#pragma once
// Pieces shared by the HTTP clients built on QNetworkAccessManager: the
// phase time-outs of one reply and the error kind of a network error.
#include <chrono>

#include <QNetworkReply>
#include <QString>
#include <QTimer>

#include "services/shared_http_service.h"
#include "common/async/precise_timer.h"

namespace brelo {

// Connect, send and receive time-outs over one reply: each phase allows its
// time-out between two signs of progress; when one passes the reply is
// aborted and fired() tells why it ended.
class HttpReplyWatch {
 public:
  HttpReplyWatch(QNetworkReply* reply, std::chrono::milliseconds connect, std::chrono::milliseconds send,
                 std::chrono::milliseconds receive);
  HttpReplyWatch(const HttpReplyWatch&) = delete;
  HttpReplyWatch& operator=(const HttpReplyWatch&) = delete;

  bool fired() const { return m_fired; }
  HttpErrorKind phase() const { return m_phase; }
  std::chrono::milliseconds limit() const { return m_limit; }
  // "The request connection took longer than N ms" and its two siblings.
  QString message() const;

 private:
  void arm(HttpErrorKind phase, std::chrono::milliseconds limit);

  PreciseTimer m_timer;
  std::chrono::milliseconds m_connect, m_send, m_receive;
  std::chrono::milliseconds m_limit{0};
  HttpErrorKind m_phase = HttpErrorKind::connectionTimeout;
  bool m_fired = false;
};

HttpErrorKind httpErrorKindOf(QNetworkReply::NetworkError error);

}  // namespace brelo

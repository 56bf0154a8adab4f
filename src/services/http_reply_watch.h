#pragma once
// Pieces shared by the HTTP clients built on QNetworkAccessManager: the one
// timer of a reply's limits, the phase time-outs of one reply and the error
// kind of a network error.
#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "services/shared_http_service.h"
#include "common/async/precise_timer.h"

namespace brelo {

// One precise timer for every time limit kept over one reply (the phase
// time-out, the overall deadline, the buffer poll): each limit sets when it is
// next due, the timer runs to the earliest, and a limit is called no earlier
// than its due time. Sharing it spares a request a timer object per limit.
// The limits' callbacks run on the reply's thread; a clock outlives the
// watchers that share it.
class HttpReplyClock {
 public:
  enum Slot { phaseSlot, deadlineSlot, pollSlot, slotCount };

  HttpReplyClock();
  HttpReplyClock(const HttpReplyClock&) = delete;
  HttpReplyClock& operator=(const HttpReplyClock&) = delete;

  // The receiver of the watchers' connections: they end with the clock.
  QObject* context() { return &m_timer; }
  // Calls `onDue` once `after` has passed (a slot holds one due time).
  void setDue(Slot slot, std::chrono::milliseconds after, std::function<void()> onDue);
  void setDue(Slot slot, const QDeadlineTimer& due, std::function<void()> onDue);
  void clear(Slot slot);
  void clearAll();
  bool isSet(Slot slot) const { return !m_due[slot].isForever(); }

 private:
  void rearm();
  void handleTimeout();

  PreciseTimer m_timer;
  std::array<QDeadlineTimer, slotCount> m_due{QDeadlineTimer(QDeadlineTimer::Forever), QDeadlineTimer(QDeadlineTimer::Forever),
                                              QDeadlineTimer(QDeadlineTimer::Forever)};
  std::array<std::function<void()>, slotCount> m_onDue;
  QDeadlineTimer m_armedFor{QDeadlineTimer::Forever};  // what the running timer was started for
};

// Connect, send and receive time-outs over one reply: each phase allows its
// time-out between two signs of progress; when one passes the reply is
// aborted and fired() tells why it ended.
class HttpReplyWatch {
 public:
  // `clock`: a clock shared with the reply's other limits (it must outlive
  // this watch); none: the watch keeps its own.
  HttpReplyWatch(QNetworkReply* reply, std::chrono::milliseconds connect, std::chrono::milliseconds send,
                 std::chrono::milliseconds receive, HttpReplyClock* clock = nullptr);
  HttpReplyWatch(const HttpReplyWatch&) = delete;
  HttpReplyWatch& operator=(const HttpReplyWatch&) = delete;

  bool fired() const { return m_fired; }
  HttpErrorKind phase() const { return m_phase; }
  std::chrono::milliseconds limit() const { return m_limit; }
  // "The request connection took longer than N ms" and its two siblings.
  QString message() const;

 private:
  void arm(HttpErrorKind phase, std::chrono::milliseconds limit);

  std::unique_ptr<HttpReplyClock> m_ownClock;
  HttpReplyClock* m_clock;
  QPointer<QNetworkReply> m_reply;
  std::chrono::milliseconds m_connect, m_send, m_receive;
  std::chrono::milliseconds m_limit{0};
  HttpErrorKind m_phase = HttpErrorKind::connectionTimeout;
  bool m_fired = false;
};

HttpErrorKind httpErrorKindOf(QNetworkReply::NetworkError error);

}  // namespace brelo

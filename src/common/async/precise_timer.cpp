#include "common/async/precise_timer.h"

#include <QAbstractSocket>
#include <QMetaObject>

namespace brelo {

PreciseTimer::PreciseTimer(QObject* parent) : QTimer(parent) { setTimerType(Qt::PreciseTimer); }

PreciseTimer* PreciseTimer::singleShot(QObject* parent) {
  auto* timer = new PreciseTimer(parent);
  timer->setSingleShot(true);
  return timer;
}

namespace precise_detail {

WaitRace::WaitRace(std::chrono::milliseconds timeout) {
  m_deadline.setSingleShot(true);
  QObject::connect(&m_deadline, &QTimer::timeout, this, [this] { settle(false); });
  if (timeout.count() >= 0) m_deadline.start(timeout);
}

void WaitRace::settle(bool fired) {
  if (m_settled) return;
  m_settled = true;
  m_fired = fired;
  m_deadline.stop();
  if (auto waiter = std::exchange(m_waiter, {}))
    QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

}  // namespace precise_detail

QCoro::Task<void> preciseSleep(std::chrono::milliseconds duration) {
  QElapsedTimer clock;
  clock.start();
  // The re-check keeps the lower bound even if a wake-up comes a little early.
  do {
    const std::chrono::milliseconds left = duration - std::chrono::milliseconds(clock.elapsed());
    precise_detail::WaitRace race(std::max(left, std::chrono::milliseconds(0)));
    co_await race;
  } while (clock.elapsed() < duration.count());
}

QCoro::Task<bool> preciseWaitForReadyRead(QIODevice* device, std::chrono::milliseconds timeout) {
  if (!device || !device->isOpen()) co_return false;
  if (device->bytesAvailable() > 0) co_return true;
  precise_detail::WaitRace race(timeout);
  QObject::connect(device, &QIODevice::readyRead, &race, [r = &race] { r->settle(true); });
  QObject::connect(device, &QIODevice::aboutToClose, &race, [r = &race] { r->settle(false); });
  QObject::connect(device, &QObject::destroyed, &race, [r = &race] { r->settle(false); });
  if (auto* socket = qobject_cast<QAbstractSocket*>(device))
    QObject::connect(socket, &QAbstractSocket::disconnected, &race, [r = &race] { r->settle(false); });
  const bool fired = co_await race;
  co_return fired;
}

QCoro::Task<std::optional<qint64>> preciseWaitForBytesWritten(QIODevice* device, std::chrono::milliseconds timeout) {
  if (!device || !device->isOpen()) co_return std::nullopt;
  if (device->bytesToWrite() == 0) co_return qint64(0);
  qint64 written = 0;
  precise_detail::WaitRace race(timeout);
  QObject::connect(device, &QIODevice::bytesWritten, &race, [r = &race, &written](qint64 n) {
    written = n;
    r->settle(true);
  });
  QObject::connect(device, &QIODevice::aboutToClose, &race, [r = &race] { r->settle(false); });
  QObject::connect(device, &QObject::destroyed, &race, [r = &race] { r->settle(false); });
  if (auto* socket = qobject_cast<QAbstractSocket*>(device))
    QObject::connect(socket, &QAbstractSocket::disconnected, &race, [r = &race] { r->settle(false); });
  const bool fired = co_await race;
  if (!fired) co_return std::nullopt;
  co_return qint64(written);
}

}  // namespace brelo

#include "common/greeting_login.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QCoroAbstractSocket>

#include "common/debug_log.h"
#include "common/link_notes.h"
#include "common/socket_support.h"
#include "common/async/precise_timer.h"

namespace brelo::net {

namespace {
std::chrono::milliseconds greetingRemaining(const QElapsedTimer& clock, std::chrono::milliseconds deadline) {
  const auto left = deadline - std::chrono::milliseconds(clock.elapsed());
  return left.count() > 0 ? left : std::chrono::milliseconds(0);
}
}  // namespace

QCoro::Task<GreetingResult> awaitGreeting(QString host, quint16 port, std::chrono::milliseconds deadline,
                                          std::function<bool(const QByteArray&)> isGreeting, qsizetype maxBytes) {
  GreetingResult result;
  QElapsedTimer clock;
  clock.start();
  host = host.trimmed();
  if (host.isEmpty() || isUnroutableHostText(host)) {
    debugLog("Greeting login: no usable address " + host);
    co_return result;
  }
  const std::optional<QHostAddress> address = co_await lookupFirstAddress(host, greetingRemaining(clock, deadline));
  if (!address || isUnroutableAddress(*address)) {
    debugLog("Greeting login: address not found " + host);
    co_return result;
  }
  auto socket = std::make_unique<QTcpSocket>();
  QString error;
  const bool connected = co_await connectWithin(socket.get(), *address, port, greetingRemaining(clock, deadline), &error);
  if (!connected) {
    debugLog(QStringLiteral("Greeting login: connect to %1:%2 failed: %3").arg(host, QString::number(port), error));
    co_return result;
  }
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  // The socket's own buffer stops at the cap too, so a flooding peer is not
  // read into memory behind our back.
  socket->setReadBufferSize(maxBytes);
  while (true) {
    result.received += socket->read(maxBytes - result.received.size());
    if (isGreeting(result.received)) {
      result.greeted = true;
      socket->setReadBufferSize(0);  // the session reads as much as it likes
      result.socket = std::move(socket);
      co_return result;
    }
    const auto left = greetingRemaining(clock, deadline);
    if (left.count() == 0 || socket->state() != QAbstractSocket::ConnectedState) break;
    if (result.received.size() >= maxBytes) break;
    const bool more = co_await preciseWaitForReadyRead(socket.get(), left);
    if (!more && socket->bytesAvailable() == 0) break;
  }
  LinkNotes::note(host, LinkFailure::silent);
  debugLog(QStringLiteral("Greeting login: no greeting from %1:%2 (%3 bytes read)")
               .arg(host, QString::number(port), QString::number(result.received.size())));
  // The close is inside the deadline too.
  const auto closeTime = std::min(greetingRemaining(clock, deadline), std::chrono::milliseconds(1000));
  co_await closeWithin(socket.get(), closeTime);
  co_return result;
}

}  // namespace brelo::net

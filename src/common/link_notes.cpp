#include "common/link_notes.h"

#include <algorithm>
#include <deque>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include "common/async/precise_timer.h"
#include "common/socket_support.h"

namespace brelo::net {

namespace {

struct LinkNote {
  quint64 number;
  QString host;
  LinkFailure failure;
};

struct LinkNoteBook {
  std::deque<LinkNote> notes;
  quint64 next = 1;
};

// Enough for the attempts of one open or Test, however many hosts it tries.
constexpr size_t kMaxLinkNotes = 64;

LinkNoteBook& linkNoteBook() {
  static LinkNoteBook book;
  return book;
}

QString linkHostKey(const QString& host) {
  const QString text = host.trimmed();
  QHostAddress address;
  if (address.setAddress(text)) return address.toString();
  return text.toLower();
}

int linkWeight(LinkFailure failure) {
  switch (failure) {
    case LinkFailure::wrongLogin:
      return 6;
    case LinkFailure::stalled:
      return 5;
    case LinkFailure::silent:
      return 4;
    case LinkFailure::refused:
      return 3;
    case LinkFailure::noAnswer:
      return 2;
    case LinkFailure::noRoute:
      return 1;
    case LinkFailure::none:
      break;
  }
  return 0;
}

std::chrono::milliseconds linkRemaining(const QElapsedTimer& clock, std::chrono::milliseconds total) {
  const auto left = total - std::chrono::milliseconds(clock.elapsed());
  return left.count() > 0 ? left : std::chrono::milliseconds(1);
}

}  // namespace

QString linkProtocolName(LinkProtocol protocol) {
  switch (protocol) {
    case LinkProtocol::telnet:
      return QStringLiteral("Telnet");
    case LinkProtocol::tcp:
      return QStringLiteral("TCP");
    case LinkProtocol::http:
      break;
  }
  return QStringLiteral("HTTP");
}

namespace {
// " on port 23 (Telnet)", or nothing when the session's port is not known.
QString linkPortPart(const LinkProbe& probe) {
  if (probe.port == 0) return QString();
  return QStringLiteral(" on port %1 (%2)").arg(probe.port).arg(linkProtocolName(probe.protocol));
}
}  // namespace

QString linkAdviceText(LinkFailure failure, const QString& address, const LinkProbe& probe) {
  switch (failure) {
    case LinkFailure::refused:
      return QStringLiteral(
                 "%1 refused the connection%2. Check that control over the network is switched on in the device's "
                 "settings and that the model chosen for it is right.")
          .arg(address, linkPortPart(probe));
    case LinkFailure::silent:
      return QStringLiteral(
                 "%1 accepted the connection%2 but did not answer. The device may still be starting, or another "
                 "controller may hold its connection: wait a minute and try again, or restart the device.")
          .arg(address, linkPortPart(probe));
    case LinkFailure::stalled:
      return QStringLiteral(
                 "%1 accepted the connection%2 and began to answer, but its answer stopped before it was complete. "
                 "The device may be busy or its network link poor: wait a minute and try again, or restart the device.")
          .arg(address, linkPortPart(probe));
    case LinkFailure::noAnswer:
      return QStringLiteral(
                 "%1 did not answer the connection%2. Check that the device is switched on and connected to the same "
                 "network as this computer, and that its address is right.")
          .arg(address, linkPortPart(probe));
    case LinkFailure::wrongLogin:
      return QStringLiteral("%1 answered but did not accept the username or password. Open Edit and enter the "
                            "device's login again.")
          .arg(address);
    case LinkFailure::none:
    case LinkFailure::noRoute:
      break;
  }
  return QStringLiteral(
             "Could not reach %1: this computer found no way to it. Check that its address is right and that this "
             "computer is connected to the device's network.")
      .arg(address);
}

LinkFailure connectFailureOf(QAbstractSocket::SocketError error, bool timedOut) {
  if (error == QAbstractSocket::ConnectionRefusedError) return LinkFailure::refused;
  if (timedOut || error == QAbstractSocket::SocketTimeoutError) return LinkFailure::noAnswer;
  return LinkFailure::noRoute;
}

namespace {
// Whole seconds, rounded up, at least 1.
qint64 linkSeconds(std::chrono::milliseconds wait) { return std::max<qint64>(1, (wait.count() + 999) / 1000); }
}  // namespace

std::chrono::milliseconds silentWaitOf(const LinkProbe& probe) {
  return probe.silentWait.count() > 0 ? probe.silentWait : probe.attemptWait;
}

QString linkTryingText(const QString& address, const LinkProbe& probe, std::chrono::milliseconds perAttempt) {
  return QStringLiteral("Trying %1%2. A device that does not answer takes up to %3 s per attempt.")
      .arg(address, linkPortPart(probe))
      .arg(linkSeconds(perAttempt));
}

QString linkAcceptedText(const QString& address, const LinkProbe& probe, std::chrono::milliseconds remaining) {
  return QStringLiteral("%1 accepted the connection%2. Logging in takes up to %3 s more.")
      .arg(address, linkPortPart(probe))
      .arg(linkSeconds(remaining));
}

LinkEvents& LinkEvents::instance() {
  static LinkEvents events;
  return events;
}

void LinkEvents::noteOpened(const QString& host) { Q_EMIT instance().opened(host); }

bool LinkEvents::sameHost(const QString& a, const QString& b) { return linkHostKey(a) == linkHostKey(b); }

quint64 LinkNotes::mark() { return linkNoteBook().next; }

void LinkNotes::note(const QString& host, LinkFailure failure) {
  if (failure == LinkFailure::none) return;
  LinkNoteBook& book = linkNoteBook();
  book.notes.push_back(LinkNote{book.next++, linkHostKey(host), failure});
  while (book.notes.size() > kMaxLinkNotes) book.notes.pop_front();
}

LinkFailure LinkNotes::since(const QString& host, quint64 mark) {
  const QString key = linkHostKey(host);
  LinkFailure best = LinkFailure::none;
  for (const LinkNote& n : linkNoteBook().notes) {
    if (n.number < mark || n.host != key) continue;
    if (linkWeight(n.failure) > linkWeight(best)) best = n.failure;
  }
  return best;
}

QCoro::Task<LinkFailure> probeLink(QString host, LinkProbe probe, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  host = host.trimmed();
  if (host.isEmpty() || isUnroutableHostText(host)) co_return LinkFailure::noRoute;
  const std::optional<QHostAddress> address = co_await lookupFirstAddress(host, timeout);
  if (!address || isUnroutableAddress(*address)) co_return LinkFailure::noRoute;
  QTcpSocket socket;
  QString error;
  // connectWithin notes a refusal, a connect nobody answered or a missing route itself.
  LinkFailure connectFailure = LinkFailure::none;
  if (!co_await connectWithin(&socket, *address, probe.port, linkRemaining(clock, timeout), &error, &connectFailure))
    co_return connectFailure;
  LinkFailure result = LinkFailure::none;
  if (probe.protocol != LinkProtocol::tcp) {
    if (probe.protocol == LinkProtocol::http) {
      const QByteArray request = "GET / HTTP/1.0\r\nHost: " + host.toLatin1() + "\r\nConnection: close\r\n\r\n";
      socket.write(request);
    }
    QByteArray received;
    while (true) {
      received += socket.readAll();
      // A Telnet unit opens with its option requests or a banner; an HTTP
      // server with its status line, whatever the status.
      if (probe.protocol == LinkProtocol::telnet ? !received.isEmpty() : received.size() >= 5) break;
      if (socket.state() != QAbstractSocket::ConnectedState || clock.elapsed() >= timeout.count()) break;
      co_await preciseWaitForReadyRead(&socket, linkRemaining(clock, timeout));
    }
    const bool spoke = probe.protocol == LinkProtocol::telnet ? !received.isEmpty() : received.startsWith("HTTP/");
    if (!spoke) {
      result = LinkFailure::silent;
      LinkNotes::note(host, result);
    }
  }
  socket.abort();
  co_return result;
}

}  // namespace brelo::net

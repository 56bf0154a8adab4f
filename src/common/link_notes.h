#pragma once
// What the last connection attempts to a host ran into, as the transports saw
// it (no route, refused, connected but silent), and the port and protocol a
// model's driver opens its session with. The open flow and the add form's
// Test word their advice from these instead of one "could not connect".
#include <chrono>

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QCoroTask>

namespace brelo::net {

enum class LinkFailure {
  none,
  noRoute,     // no address for the host, or no way to it from this computer
  noAnswer,    // the connect was sent but nothing answered it before the time-out
  refused,     // the host answered the connect with a refusal
  silent,      // the connection opened but the device sent nothing usable
  stalled,     // the device began its answer (an HTTP head) and stopped before the end
  wrongLogin,  // the device answered and refused the credentials
};

enum class LinkProtocol { http, telnet, tcp };

// The session a model's driver opens: its protocol, port, the longest one
// login attempt of its driver takes by the driver's own time-outs, and how
// long an attempt takes when nothing answers its connects (the connects'
// own time-outs, those it makes before it gives up).
struct LinkProbe {
  LinkProtocol protocol = LinkProtocol::http;
  quint16 port = 80;  // 0: not known (the texts then name no port)
  std::chrono::milliseconds attemptWait{5000};
  std::chrono::milliseconds silentWait{0};  // 0: not known, attemptWait then
};
// silentWait, or attemptWait when it is not known.
std::chrono::milliseconds silentWaitOf(const LinkProbe& probe);

// "HTTP", "Telnet", "TCP".
QString linkProtocolName(LinkProtocol protocol);

// A short, process-wide record of failed connection attempts (the newest few
// dozen), keyed by the host text as the caller gave it or the address used.
class LinkNotes {
 public:
  // The number the next note gets: pass it to since() to read only what came after.
  static quint64 mark();
  static void note(const QString& host, LinkFailure failure);
  // The most telling failure noted for `host` from `mark` on (wrongLogin,
  // then stalled, silent, refused, noAnswer, noRoute); none when nothing was noted.
  static LinkFailure since(const QString& host, quint64 mark);
};

// What the user reads after a failed connection to `address`: what happened
// and what to do. noRoute (and none) is the "Could not connect" advice.
// The connect's own failure as the socket ended it: refused, timed out, or
// anything else (no route, host not found).
LinkFailure connectFailureOf(QAbstractSocket::SocketError error, bool timedOut);
QString linkAdviceText(LinkFailure failure, const QString& address, const LinkProbe& probe);
// What the wait of a login is trying, from its first second: protocol,
// address, port and the longest each attempt may take.
QString linkTryingText(const QString& address, const LinkProbe& probe, std::chrono::milliseconds perAttempt);
// The same wait once the device has accepted the connection: how long the
// login may still take.
QString linkAcceptedText(const QString& address, const LinkProbe& probe, std::chrono::milliseconds remaining);

// Tells, process-wide, when a transport's connect to a host was accepted, so
// that a wait can say what it is waiting for now.
class LinkEvents : public QObject {
  Q_OBJECT
 public:
  static LinkEvents& instance();
  // `host` as the caller gave it or the address used.
  static void noteOpened(const QString& host);
  // One host, however written ("127.0.0.1" and " 127.0.0.1 ", "Cam" and "cam").
  static bool sameHost(const QString& a, const QString& b);

 Q_SIGNALS:
  void opened(const QString& host);
};

// One probe of `probe` on `host`: resolve, connect and, for HTTP and Telnet,
// wait for the device to speak (an HTTP status line; any Telnet byte). Sends
// only an HTTP "GET /"; none when the device answered.
QCoro::Task<LinkFailure> probeLink(QString host, LinkProbe probe, std::chrono::milliseconds timeout);

}  // namespace brelo::net

#pragma once
// WebSocket connections to a TV's secure control port: the TLS check is the
// trust-on-first-use rule of tls_trust, and a connection that has not opened
// within the connect limit is aborted. Qt WebSockets' headers stay inside
// this file's source, so callers see only a forward-declared QWebSocket.
#include <chrono>
#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QCoroTask>

#include "feature/devices/remotes/transport/tls_trust.h"

class QWebSocket;

namespace brelo {

// What a permissive client carries into each connection it opens.
struct TvTlsClient {
  CertificateCheck check;
  std::chrono::milliseconds connectTimeout{12000};
  // An open channel pings the TV and is closed within this long of the last
  // frame or pong that came back (silenceLimitFor, dead_peer.h); zero leaves
  // the channel to TCP alone, which notices a TV that lost power only after
  // minutes.
  std::chrono::milliseconds deadPeerTimeout{0};
};

class InsecureWebSocket {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{12000};
  // The text a refused pin ends a connection with.
  static constexpr const char* kCertificateChangedText =
      "The TV's TLS certificate changed since it was paired. Tap Re-pair to trust the new one.";

  // A client for one TV: `pinnedCertFingerprint` is its stored pin (none
  // before the first connection); `onCertFingerprintSeen` stores a new one.
  static TvTlsClient createPermissiveClient(CertFingerprintSeen onCertFingerprintSeen,
                                            std::optional<QString> pinnedCertFingerprint);
  // Starts the handshake to `uri` ("wss://<address>:<port>/...") and returns
  // the channel at once; `parent` owns it.
  static QWebSocket* connect(const QUrl& uri, const TvTlsClient& client, QObject* parent = nullptr);
  // Completes when `socket` is open; raises a RemoteError otherwise: timeout
  // (the connect limit or `wait` passed), peer (the certificate does not match
  // the pin) or socket (refused, unreachable, closed during the handshake).
  static QCoro::Task<void> waitOpen(QWebSocket* socket, std::chrono::milliseconds wait = kConnectTimeout);
  // True once the socket's TLS check refused the TV's certificate.
  static bool refusedCertificate(const QWebSocket* socket);
  // True once the socket was aborted because the TV stopped answering pings.
  static bool peerWentSilent(const QWebSocket* socket);
};

}  // namespace brelo

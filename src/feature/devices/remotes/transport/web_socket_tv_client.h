#pragma once
// What the clients of TVs that pair over a secure WebSocket share (LG webOS,
// Samsung Tizen): the TV's address, the phase and its signal, the stored
// certificate pin (a newly pinned one leaves through a callback), the open
// and dead-peer limits, and the control channel: opened under the pin with
// the dead-peer ping and the message size limit, and failed when it errs or
// closes while its session is live.
#include <chrono>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "feature/devices/remotes/transport/dead_peer.h"
#include "feature/devices/remotes/transport/tls_trust.h"
#include "feature/devices/remotes/transport/web_socket_tv_phase.h"

class QWebSocket;

namespace brelo {

class WebSocketTvClient : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kOpenTimeout{15000};
  // An open channel pings the TV; a TV that stops answering is shown lost
  // within this long of its last answer.
  static constexpr std::chrono::milliseconds kDeadPeerTimeout = kDeadPeerNotice;
  // Incoming messages above this are refused as bad messages.
  static constexpr qint64 kMaxMessageSize = 1024 * 1024;

  ~WebSocketTvClient() override;

  const QString& address() const { return m_address; }
  WebSocketTvPhase phase() const { return m_phase; }
  std::optional<QString> pinnedCertFingerprint;
  // Limits, shorter in tests.
  std::chrono::milliseconds openTimeout = kOpenTimeout;
  std::chrono::milliseconds deadPeerTimeout = kDeadPeerTimeout;
  // True once the last connect's channel opened: the TV itself answered,
  // whatever became of the session then.
  bool channelOpened() const { return m_opened; }

 Q_SIGNALS:
  void phaseChanged(brelo::WebSocketTvPhase phase);

 protected:
  // The words a channel's end is told in.
  struct ChannelEndTexts {
    QString badMessage;  // before the close reason of a message above the limit
    QString closed;      // any other close
  };

  WebSocketTvClient(QString address, std::optional<QString> pinnedCertFingerprint,
                    CertFingerprintSeen onCertFingerprintSeen, QObject* parent);

  // Signalled only on a change, and never once disposed.
  void setPhase(WebSocketTvPhase phase);
  // Neither failed nor closed.
  bool sessionLive() const;
  // Starts the handshake to `uri` and makes the result the channel: a socket
  // error fails the session with its text, a close Qt made itself on a
  // message above the limit fails it and tears it down, any other close fails
  // it; only while it is this client's channel and its session is live.
  QWebSocket* openChannel(const QUrl& uri, ChannelEndTexts texts);
  // A newly pinned certificate: kept, and told on.
  CertFingerprintSeen fingerprintSink();

  virtual void fail(const QString& text) = 0;
  // A bad message: failed, and the connection closed.
  virtual void failAndTearDown(const QString& text) = 0;

  QPointer<QWebSocket> m_channel;
  bool m_opened = false;
  bool m_disposed = false;

 private:
  QString m_address;
  CertFingerprintSeen m_onCertFingerprintSeen;
  WebSocketTvPhase m_phase = WebSocketTvPhase::disconnected;
};

}  // namespace brelo

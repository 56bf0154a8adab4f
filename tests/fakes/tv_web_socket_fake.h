#pragma once
// A TV's secure WebSocket control port on loopback: TLS with a self-signed
// certificate made at start (regenerable, as after a TV reset), scripted
// replies to text frames, frames pushed to every client, a stall mode in
// which connections are never answered, and a log of what happened. Qt
// WebSockets stays inside the source; the header forward-declares it.
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWebSocket;
class QWebSocketServer;

namespace brelo::test {

class TvWebSocketFake : public QObject {
  Q_OBJECT
 public:
  struct LogEntry {
    QString event;  // "connected", "frame", "closed", "sslError", "silent", "back", "hung"
    QString text;   // the frame, or the error
    qint64 atMs = 0;
  };
  // The frames to answer one received frame with.
  using Script = std::function<QStringList(const QString& frame)>;

  explicit TvWebSocketFake(QObject* parent = nullptr);
  ~TvWebSocketFake() override;

  bool listen(const QHostAddress& address, quint16 port = 0);
  QString host() const;
  quint16 port() const;
  QUrl url(const QString& path = QStringLiteral("/")) const;

  // A new self-signed certificate and key, served from the next connection.
  void regenerateCertificate();
  const QSslCertificate& certificate() const { return m_certificate; }
  // Serves `other`'s certificate and key from the next connection (a TV
  // shows one certificate on all its secure ports).
  void useCertificateOf(const TvWebSocketFake& other);
  // Lower-case hex SHA-1 of the certificate's DER form.
  QString fingerprint() const;

  void setScript(Script script) { m_script = std::move(script); }
  // The frames to greet a new connection with, by its request URL (path
  // and query as the client asked).
  using ConnectScript = std::function<QStringList(const QUrl& requestUrl)>;
  void setConnectScript(ConnectScript script) { m_connectScript = std::move(script); }
  // The request URLs of the connections so far, in order.
  const QList<QUrl>& requestUrls() const { return m_requestUrls; }
  void sendToAll(const QString& frame);
  // While on, new connections wait unanswered (no TLS, no WebSocket handshake).
  void setStalled(bool stalled);
  void closeAll();
  // A power cut: the open connections stay up on the client's side but
  // nothing more is read or answered on them (no frames, no pongs), and new
  // connections wait unanswered.
  void goSilent();
  // Power back, as after a reboot: the connections of before are dropped
  // without a word and new ones are served again.
  void comeBack();
  // The open connections hang for good: they stay up on the client's side,
  // nothing more is read or answered on them and they are never cut (until
  // the next comeBack or close); new connections are served as usual.
  void hang();
  // Power off: the listener closes and every connection is cut; listen()
  // again brings the TV back with the same certificate.
  void close();

  const QList<LogEntry>& log() const { return m_log; }
  // Forgets the log and the request URLs (long runs keep them bounded).
  void clearLog() {
    m_log.clear();
    m_requestUrls.clear();
  }
  QStringList frames() const;
  int connectionCount() const { return m_connections; }
  int openClients() const { return static_cast<int>(m_clients.size()); }

 Q_SIGNALS:
  void clientConnected();
  void frameReceived(const QString& frame);

 private:
  void handleNewConnection();
  void applyCertificate();
  void record(const QString& event, const QString& text = QString());
  // Mutes the open connections, keeping them in m_silenced.
  void muteOpenConnections();
  // Cuts the muted connections.
  void cutSilenced();

  std::unique_ptr<QWebSocketServer> m_server;
  QSslCertificate m_certificate;
  QSslKey m_key;
  Script m_script;
  ConnectScript m_connectScript;
  QList<QUrl> m_requestUrls;
  QList<QWebSocket*> m_clients;
  QList<QWebSocket*> m_silenced;
  QList<LogEntry> m_log;
  QElapsedTimer m_clock;
  int m_connections = 0;
};

}  // namespace brelo::test

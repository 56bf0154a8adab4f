#pragma once
// A raw TCP device on loopback: echoes, stays silent, closes at once, answers
// in several chunks or greets with a banner. Records every byte it receives.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace brelo::test {

class TcpLineFake : public QObject {
  Q_OBJECT
 public:
  enum class Mode {
    Echo,           // every chunk is sent straight back
    Silent,         // accepts and reads, never answers
    CloseOnAccept,  // closes each connection at once, without a word
    SplitReply,     // answers each chunk with `reply` in two parts, `splitGapMs` apart
    FixedReply,     // answers each chunk with `reply`
  };

  explicit TcpLineFake(Mode mode = Mode::Echo, QObject* parent = nullptr);
  ~TcpLineFake() override;

  // Binds `address`:`port` (0 picks a free port). False when the bind fails.
  bool listen(const QHostAddress& address, quint16 port = 0);
  QHostAddress address() const { return m_server.serverAddress(); }
  quint16 port() const { return m_server.serverPort(); }
  // Stops accepting: later connects are refused.
  void stopListening() { m_server.close(); }

  void setMode(Mode mode) { m_mode = mode; }
  void setReply(const QByteArray& reply) { m_reply = reply; }
  void setSplitGapMs(int ms) { m_splitGapMs = ms; }
  // Sent to each new connection before anything else.
  void setBanner(const QByteArray& banner) { m_banner = banner; }

  QByteArray received() const { return m_received; }
  int connectionCount() const { return m_connections; }
  int closedCount() const { return m_closed; }
  void clear();

 Q_SIGNALS:
  void bytesReceived();
  void connectionClosed();

 private:
  void handleConnection();
  void handleData(QTcpSocket* socket);

  QTcpServer m_server;
  Mode m_mode;
  QByteArray m_reply = "OK\r\n";
  QByteArray m_banner;
  int m_splitGapMs = 100;
  QByteArray m_received;
  int m_connections = 0;
  int m_closed = 0;
};

}  // namespace brelo::test

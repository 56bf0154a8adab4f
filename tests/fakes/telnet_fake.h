#pragma once
// A Telnet device on loopback. Each connection plays a script of timed chunks
// (option bursts, banner, prompt, more negotiation) and records what the
// client sends back (negotiation answers and payload, byte for byte).
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace brelo::test {

class TelnetFake : public QObject {
  Q_OBJECT
 public:
  struct Step {
    int delayMs;       // after the previous step (or the accept)
    QByteArray bytes;  // sent as one write
  };

  explicit TelnetFake(QObject* parent = nullptr);
  ~TelnetFake() override;

  bool listen(const QHostAddress& address, quint16 port = 23);
  quint16 port() const { return m_server.serverPort(); }

  void setScript(QList<Step> steps) { m_script = std::move(steps); }
  // Closes each connection this many ms after its last step (-1: never).
  void setCloseAfterScriptMs(int ms) { m_closeAfterScriptMs = ms; }
  // Convenience chunks.
  static QByteArray iac(std::initializer_list<int> bytes);

  QByteArray received() const { return m_received; }
  int connectionCount() const { return m_connections; }
  int closedCount() const { return m_closed; }
  // Milliseconds from the accept to the first byte received (-1 before any).
  qint64 firstByteAfterMs() const { return m_firstByteAfterMs; }

 Q_SIGNALS:
  void bytesReceived();

 private:
  void handleConnection();

  QTcpServer m_server;
  QList<Step> m_script;
  int m_closeAfterScriptMs = -1;
  QByteArray m_received;
  int m_connections = 0;
  int m_closed = 0;
  qint64 m_firstByteAfterMs = -1;
};

}  // namespace brelo::test

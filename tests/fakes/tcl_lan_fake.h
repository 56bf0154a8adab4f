#pragma once
// A TCL TV's LAN remote port on loopback (6553): reads the length-prefixed
// frames, answers the identity message with a scripted reply, and logs every
// command after it, decrypting with its own AES-128-CBC when the reply named
// algorithm 1. The cipher here is the fake's own, with the IV a test gives.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace brelo::test {

class TclLanFake : public QObject {
  Q_OBJECT
 public:
  explicit TclLanFake(QObject* parent = nullptr);
  bool listen(const QHostAddress& address, quint16 port = 6553);
  QString host() const { return m_server.serverAddress().toString(); }
  void close() { m_server.close(); }

  // The reply to the identity message; its seventh field picks the cipher.
  QString reply = QStringLiteral("159>>TCL-TV>>1>>2>>3>>4>>0");
  bool silent = false;
  // Raw bytes sent in place of the reply.
  QByteArray rawReply;
  // The reply's 4-byte header now, its payload a moment later.
  bool splitReply = false;
  QByteArray iv = QByteArray(16, '\0');

  // Decoded commands in order (the identity, then the rest); raw payloads beside.
  QStringList commands;
  QList<QByteArray> payloads;
  int connections = 0;
  // Closes the live connection, as a TV going to standby does.
  void dropConnection();
  bool encrypted() const;

  static QByteArray aes(const QByteArray& data, bool encrypt, const QByteArray& iv);

 Q_SIGNALS:
  void command();

 private:
  void onFrame(QTcpSocket* s, const QByteArray& payload);
  QTcpServer m_server;
  QPointer<QTcpSocket> m_live;
};

}  // namespace brelo::test

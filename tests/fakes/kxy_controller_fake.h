#pragma once
// KX-305 controllers on loopback: a Telnet listener per device (127.0.0.N on
// port 23 by default) that greets with a banner and the prompt, answers each
// KXY command line from a table of reply texts followed by the prompt, and
// records every line. Faults come from DeviceFake (stall: never prompt; drop:
// close mid-command; reboot) plus split replies and raw (non-UTF-8) replies.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include "fakes/device_fake.h"

namespace brelo::test {

class KxyControllerFake : public DeviceFake {
  Q_OBJECT
 public:
  explicit KxyControllerFake(const QStringList& addresses, quint16 port = 23, QObject* parent = nullptr);
  ~KxyControllerFake() override;

  bool listenAll();
  quint16 port() const { return m_port; }

  void setBanner(QByteArray banner) { m_banner = std::move(banner); }
  void setPrompt(QByteArray prompt) { m_prompt = std::move(prompt); }
  // Replies are written in pieces of this many bytes (0: one write).
  void setChunkSize(int bytes) { m_chunkSize = bytes; }
  // The reply body for a command line (without the prompt); unknown
  // commands get an empty body.
  void setReply(const QString& command, QByteArray body) { m_replies[command] = std::move(body); }

  // Command lines received by `unit`, in order.
  QStringList commands(int unit = 0) const;
  int connectionCount(int unit = 0) const;

 private:
  struct Listener {
    std::unique_ptr<QTcpServer> server;
    QList<QPointer<QTcpSocket>> clients;
    QByteArray pending;
    int connections = 0;
    QStringList lines;
  };
  bool listenUnit(int unit);
  void handleConnection(int unit);
  void handleData(int unit, QTcpSocket* socket);
  void writeChunked(QTcpSocket* socket, const QByteArray& bytes);
  void closeUnit(int unit);

  quint16 m_port;
  QByteArray m_banner = "Welcome to the KX-IP552C\r\n";
  QByteArray m_prompt = "KX-IP552C> ";
  int m_chunkSize = 0;
  QHash<QString, QByteArray> m_replies;
  std::vector<Listener> m_listeners;
};

}  // namespace brelo::test

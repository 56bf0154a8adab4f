#pragma once
// KX-305 controllers on loopback: a Telnet listener per device (127.0.0.N on
// port 23 by default) that greets with a banner and the prompt, answers each
// KXY command line from a table of reply texts followed by the prompt, and
// records every line; with units of its own it prints its tables from them
// and applies the set commands to them. Faults come from DeviceFake (stall: never prompt; drop:
// close mid-command; reboot) plus split replies, raw (non-UTF-8) replies and
// connections that hang.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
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

  // Lines that get neither a reply nor a prompt (a controller that never prompts).
  void setSilent(const QString& command) { m_silent << command; }
  // Bytes written as they are for a line, without a prompt (a flood).
  void setRawReply(const QString& command, QByteArray bytes) { m_rawReplies[command] = std::move(bytes); }
  // False: a new connection is accepted and never greeted.
  void setGreetOnConnect(bool greet) { m_greetOnConnect = greet; }
  // Writes `bytes` unasked to every open connection of `unit`.
  void sendRaw(int unit, const QByteArray& bytes);
  // The open connections of `unit` hang: they stay open and nothing more is
  // read or answered on them, for good; new connections are served as usual.
  void hang(int unit);

  // The controller's own units, walls and matrix presets. Once a unit is
  // added, the status, wall, search and per-unit reads are printed from them
  // (a reply set for the same line still wins) and the set commands change them.
  struct Encoder {
    int id = 0;
    QString name;  // empty: the true name "ENC-00N"
    QString ip;
    QString mac;
    bool online = true;
    QString audio = QStringLiteral("HDMI");
    int volume = 50;
    bool led = false;
    int reboots = 0;
  };
  struct Decoder {
    int id = 0;
    QString name;  // empty: the true name "DEC-00N"
    QString ip;
    QString mac;
    bool online = true;
    int video = 0;  // source encoder, 0 for none
    int audio = 0;
    QString mode = QStringLiteral("Video");
    int volume = 100;
    bool led = false;
    int reboots = 0;
  };
  struct Wall {
    int handle = 1;
    QString name;
    int cols = 1;
    int rows = 1;
    std::vector<int> decoders;
    int source = 0;
    int preset = 1;
    int applied = 0;  // "APPLY WALL" lines taken
  };
  struct Route {
    int video = 0;
    int audio = 0;
    bool operator==(const Route&) const = default;
  };
  std::vector<Encoder> encoders;
  std::vector<Decoder> decoders;
  std::vector<Wall> walls;
  // Preset number -> decoder -> its route when the preset was saved.
  std::map<int, std::map<int, Route>> matrixPresets;

  Encoder* encoder(int id);
  Decoder* decoder(int id);
  Wall* wall(int handle);
  // The state's reply to a read line; null when it prints none.
  QByteArray stateReply(const QString& line) const;

  // Command lines received by `unit`, in order.
  QStringList commands(int unit = 0) const;
  // Forgets the command lines of every unit (long runs keep them bounded).
  void forgetCommands();
  int connectionCount(int unit = 0) const;

 private:
  struct Listener {
    std::unique_ptr<QTcpServer> server;
    QList<QPointer<QTcpSocket>> clients;
    // Hung connections: what comes on them is thrown away unread.
    QList<QPointer<QTcpSocket>> hung;
    QByteArray pending;
    int connections = 0;
    QStringList lines;
  };
  bool listenUnit(int unit);
  void handleConnection(int unit);
  void handleData(int unit, QTcpSocket* socket);
  void writeChunked(QTcpSocket* socket, const QByteArray& bytes);
  void closeUnit(int unit);
  // Changes the state as the line asks; false for a line that sets nothing.
  bool applySet(const QString& line);
  QByteArray statusTable() const;
  QByteArray wallTable() const;
  QByteArray searchTable() const;

  quint16 m_port;
  QByteArray m_banner = "Welcome to the KX-IP552C\r\n";
  QByteArray m_prompt = "KX-IP552C> ";
  int m_chunkSize = 0;
  QHash<QString, QByteArray> m_replies;
  QStringList m_silent;
  QHash<QString, QByteArray> m_rawReplies;
  bool m_greetOnConnect = true;
  std::vector<Listener> m_listeners;
};

}  // namespace brelo::test

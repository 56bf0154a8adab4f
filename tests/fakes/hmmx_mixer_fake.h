#pragma once
// KX-574/KX-371 mixers on loopback: a listener per mixer (127.0.0.N on port
// 3433) that pushes its HMmx status on every connection (complete, partial,
// slow, noisy, cut short or not UTF-8), and takes the commands that arrive
// on a connection, in either command set, into its routing and levels.
// Every command is logged through DeviceFake::admit.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include "fakes/device_fake.h"

namespace brelo::test {

class HmmxMixerFake : public DeviceFake {
  Q_OBJECT
 public:
  enum class Push {
    complete,     // every block and level line at once
    partial,      // only the first `partialBlocks` blocks, no level lines; stays open
    slow,         // line by line, `lineGapMs` apart
    noisy,        // with block 196, In 96 and level lines 96 and 196
    closeEarly,   // half the blocks, then the mixer closes
    notUtf8,      // a few blocks, then bytes that are no UTF-8
    silent,       // nothing
    floodLines,   // `partialBlocks` blocks, then lines that are no status until `floodBytes`; stays open
    floodLine,    // `partialBlocks` blocks, then one line without end until `floodBytes`; stays open
  };

  struct Mixer {
    int inputs = 16;
    int outputs = 16;
    // Per output index: (input index, crosspoint level) in routing order.
    QMap<int, QList<QPair<int, int>>> routing;
    // Protocol number -> level.
    QMap<int, int> levels;
    Push push = Push::complete;
    int partialBlocks = 10;
    int lineGapMs = 20;
    qint64 floodBytes = 16 * 1024 * 1024;
    // Flood bytes written before the client closed (or all of them).
    qint64 floodSent = 0;
    bool floodCutByClient = false;
    int connections = 0;
    QStringList commands;
  };

  // `inputs` and `outputs` per mixer (8 for a KX-574, 16 for a KX-371).
  HmmxMixerFake(const QStringList& addresses, int ports = 16, quint16 port = 3433, QObject* parent = nullptr);
  ~HmmxMixerFake() override;

  bool listenAll();
  Mixer& mixer(int unit = 0) { return m_mixers[static_cast<size_t>(unit)]; }
  // The status text the mixer pushes in Push::complete.
  QByteArray statusText(int unit = 0) const;
  // Spins the event loop until the mixer has taken `count` commands.
  bool waitForCommands(int unit, int count, int timeoutMs = 5000);

 Q_SIGNALS:
  void commandTaken(int unit, const QString& command);

 private:
  struct Listener {
    std::unique_ptr<QTcpServer> server;
    QList<QPointer<QTcpSocket>> clients;
  };
  bool listenUnit(int unit);
  void handleConnection(int unit);
  void handleData(int unit, QTcpSocket* socket);
  void pushStatus(int unit, QTcpSocket* socket);
  void apply(int unit, const QString& command);
  QList<QByteArray> statusLines(int unit, bool noisy) const;

  quint16 m_port;
  std::vector<Mixer> m_mixers;
  std::vector<Listener> m_listeners;
};

}  // namespace brelo::test

#pragma once
// Dante devices on loopback that speak the routing-control (ARC) protocol on
// UDP 4440, each on its own 127.0.x.y, keeping real subscriptions: the count
// query is answered with the device's receive-channel count, the receive
// pages with channel names and the names of the transmit channel and device
// feeding each, and makes and clears change what later pages report.
// Switches per device: answer only one framing, speak only one dialect,
// silence (faults().stalled), slowness (faults().delay), and replies sent
// from another address or port.
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"

class QUdpSocket;

namespace brelo::test {

class ArcDeviceFake : public DeviceFake {
  Q_OBJECT
 public:
  enum class Framing { wrap2830, legacy27ff };
  enum class Dialect { v4_4_1_3, v4_2_1_3 };

  struct Subscription {
    QString txChannel;
    QString txDevice;
    bool operator==(const Subscription&) const = default;
  };
  struct Request {
    QByteArray bytes;
    std::optional<Framing> framing;
  };
  struct Unit {
    QString name;
    QStringList rxChannels;  // channel i + 1
    QMap<int, Subscription> subscriptions;
    std::optional<Framing> onlyFraming;  // answer only this framing
    std::optional<Dialect> onlyDialect;  // apply makes and clears only in this dialect
    // Replies leave from here instead of the device's own address:port 4440.
    std::optional<QHostAddress> replyFromAddress;
    std::optional<quint16> replyFromPort;
    QList<Request> requests;
  };

  // One device per address; `rxCount` receive channels named "<name> In <n>".
  ArcDeviceFake(const QStringList& addresses, const QStringList& names, int rxCount = 8,
                QObject* parent = nullptr);
  ~ArcDeviceFake() override;

  bool listenArc();
  Unit& unit(int i) { return m_units[static_cast<size_t>(i)]; }
  // Requests of one kind seen by a device: "count", "page", "make", "clear".
  int countOf(int unit, const QString& kind) const;

  // The answers the fake sends, exposed for parser tests.
  static QByteArray countReply(Framing framing, quint16 sequence, int count);

 private:
  QByteArray answer(int unit, const QByteArray& data, Framing framing, QString* kind);
  void sendReply(int unit, const QByteArray& reply, const QHostAddress& to, quint16 port);
  QUdpSocket* replySocket(int unit);

  std::vector<Unit> m_units;
  std::vector<std::unique_ptr<QUdpSocket>> m_sockets;
  std::vector<std::unique_ptr<QUdpSocket>> m_replySockets;
};

}  // namespace brelo::test

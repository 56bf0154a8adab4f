#pragma once
// KX-515/590 units on loopback speaking the lanset web protocol: GET
// /lanset.htm shows IP, MK and MA (unquoted, as the units write them), POST
// /tgi/lanset.tgi answers "...wait..." and the unit then comes back at its
// new address after `moveDelay`, POST /tgi/restart.tgi restarts it. Every
// address of the fake has a listener; a unit lives at one address at a time,
// and an address without a unit closes connections unanswered. Each request
// is logged with the address it came from.
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"

class QTcpServer;
class QTcpSocket;

namespace brelo::test {

class LansetUnitFake : public DeviceFake {
  Q_OBJECT
 public:
  enum class PageStyle { unquoted, quoted, noMac };

  struct Unit {
    QString mac = QStringLiteral("00:0B:78:00:60:01");
    QString netmask = QStringLiteral("255.255.255.0");
    PageStyle page = PageStyle::unquoted;
    int applyStatus = 200;
    QByteArray applyBody = "<html>Please wait ... the unit restarts</html>";
    std::chrono::milliseconds moveDelay{100};
    int restarts = 0;
  };

  struct Request {
    QString address;  // the fake address it came to
    QString from;     // the client's source address
    QByteArray method;
    QByteArray path;
    QByteArray contentType;
    QByteArray body;
  };

  // One listener per address; `units` of them start at the first addresses.
  LansetUnitFake(const QStringList& addresses, int units, quint16 port = 80, QObject* parent = nullptr);
  ~LansetUnitFake() override;

  bool listen();
  Unit& unit(int i) { return m_units.at(static_cast<size_t>(i)); }
  // The unit living at `address`, or -1.
  int unitAt(const QString& address) const;
  void placeUnit(int unit, const QString& address);
  const QList<Request>& requests() const { return m_requests; }

 Q_SIGNALS:
  void unitMoved(int unit, QString address);

 private:
  void handle(const QString& address, int addressIndex, QTcpSocket* socket, const QByteArray& head, const QByteArray& body);
  QByteArray page(int unit, const QString& address) const;

  quint16 m_port;
  std::vector<Unit> m_units;
  std::map<QString, int> m_at;  // address -> unit
  std::vector<std::unique_ptr<QTcpServer>> m_servers;
  QList<Request> m_requests;
};

}  // namespace brelo::test

#include "fakes/device_fake.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTimer>

namespace brelo::test {

DeviceFake::DeviceFake(const QStringList& addresses, std::optional<quint16> httpPort, QObject* parent)
    : QObject(parent), m_httpPort(httpPort), m_startedAt(std::chrono::steady_clock::now()) {
  m_units.resize(addresses.size());
  for (int i = 0; i < unitCount(); ++i) {
    Unit& u = m_units[i];
    u.address = addresses[i];
    if (!m_httpPort) continue;
    u.server = std::make_unique<HttpFake>(QHostAddress(u.address), *m_httpPort);
    u.server->setInterceptor([this, i](const HttpFakeRequest& r, const std::function<HttpFakeResponse()>& route) {
      HttpFakeResponse fault;
      switch (admit(i, QString::fromLatin1(r.method + ' ' + r.target), r.body)) {
        case FakeOutcome::dropped:
          fault.closeWithoutAnswer = true;
          return fault;
        case FakeOutcome::stalled:
          fault.silent = true;
          return fault;
        case FakeOutcome::answered:
          break;
      }
      HttpFakeResponse answer = route();
      answer.delay += m_units[i].faults.delay;
      return answer;
    });
  }
}

DeviceFake::~DeviceFake() = default;

QStringList DeviceFake::loopbackAddresses(const QString& first, int count) {
  const quint32 base = QHostAddress(first).toIPv4Address();
  QStringList out;
  for (int i = 0; i < count; ++i) out << QHostAddress(base + static_cast<quint32>(i)).toString();
  return out;
}

DeviceFake::Unit& DeviceFake::unitAt(int unit) {
  if (unit < 0 || unit >= unitCount()) throw std::out_of_range("DeviceFake: no such device");
  return m_units[unit];
}

const DeviceFake::Unit& DeviceFake::unitAt(int unit) const {
  if (unit < 0 || unit >= unitCount()) throw std::out_of_range("DeviceFake: no such device");
  return m_units[unit];
}

QString DeviceFake::address(int unit) const { return unitAt(unit).address; }

HttpFake& DeviceFake::server(int unit) {
  Unit& u = unitAt(unit);
  if (!u.server) throw std::logic_error("DeviceFake: made without an HTTP port");
  return *u.server;
}

bool DeviceFake::listen() {
  bool all = true;
  for (Unit& u : m_units)
    if (u.server && !u.down) all = u.server->listen() && all;
  return all;
}

void DeviceFake::on(const QByteArray& method, const QString& path, Handler handler) {
  for (int i = 0; i < unitCount(); ++i)
    server(i).on(method, path, [handler, i](const HttpFakeRequest& r) { return handler(i, r); });
}

FakeFaults& DeviceFake::faults(int unit) { return unitAt(unit).faults; }

bool DeviceFake::isDown(int unit) const { return unitAt(unit).down; }

int DeviceFake::rebootCount(int unit) const { return unitAt(unit).reboots; }

void DeviceFake::reboot(int unit, std::chrono::milliseconds downtime) {
  Unit& u = unitAt(unit);
  if (u.down) return;  // already rebooting
  u.down = true;
  u.listenAfterReboot = u.server && u.server->isListening();
  if (u.server) u.server->close();
  Q_EMIT wentDown(unit);
  QTimer::singleShot(downtime, this, [this, unit] {
    Unit& back = m_units[unit];
    back.down = false;
    ++back.reboots;
    if (back.listenAfterReboot) back.server->listen();
    Q_EMIT cameUp(unit);
  });
}

FakeOutcome DeviceFake::admit(int unit, const QString& what, const QByteArray& body) {
  Unit& u = unitAt(unit);
  FakeOutcome outcome = FakeOutcome::answered;
  if (u.down) {
    outcome = FakeOutcome::dropped;
  } else if (u.faults.dropNext > 0) {
    --u.faults.dropNext;
    outcome = FakeOutcome::dropped;
  } else if (u.faults.stalled) {
    outcome = FakeOutcome::stalled;
  }
  m_log.append(FakeRequestRecord{unit, u.address, what, body, std::chrono::steady_clock::now(), outcome});
  Q_EMIT requestLogged(static_cast<int>(m_log.size()) - 1);
  return outcome;
}

QList<FakeRequestRecord> DeviceFake::logOf(int unit) const {
  QList<FakeRequestRecord> out;
  for (const FakeRequestRecord& r : m_log)
    if (r.unit == unit) out.append(r);
  return out;
}

bool DeviceFake::waitForLog(int count, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (m_log.size() < count && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return m_log.size() >= count;
}

}  // namespace brelo::test

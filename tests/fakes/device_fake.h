#pragma once
// The common half of every device fake: one or more devices of a family, each
// on a loopback address of its own (127.0.0.N on the device's real port), a
// log of every request with the time it came in, and the faults a test orders
// per device: stall (requests are taken and never answered), slow answers,
// drop (the connection closes without an answer) and reboot (gone for a
// while, then back with its session state reset). A family's fake adds only
// its protocol: routes on the devices' HTTP servers, or a listener of its own
// that asks admit() about each request and follows wentDown()/cameUp().
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "fakes/http_fake.h"

namespace brelo::test {

// What became of a request.
enum class FakeOutcome { answered, stalled, dropped };

struct FakeRequestRecord {
  int unit = 0;     // which device of the fake
  QString address;  // its loopback address
  QString what;     // "GET /cgi/get.cgi?cmd=sys_acct", a command line, ...
  QByteArray body;
  std::chrono::steady_clock::time_point at;  // when it came in
  FakeOutcome outcome = FakeOutcome::answered;
};

// The faults of one device; a test sets them as it goes.
struct FakeFaults {
  bool stalled = false;                // take requests, never answer them
  int dropNext = 0;                    // the next this many requests are dropped
  std::chrono::milliseconds delay{0};  // before every answer
};

class DeviceFake : public QObject {
  Q_OBJECT
 public:
  // One device per address; with an HTTP port each gets an HTTP server there
  // (not listening until listen()).
  explicit DeviceFake(const QStringList& addresses, std::optional<quint16> httpPort = quint16(80),
                      QObject* parent = nullptr);
  ~DeviceFake() override;

  // `count` consecutive addresses from `first`: "127.0.61.1", 3 gives
  // 127.0.61.1, 127.0.61.2 and 127.0.61.3.
  static QStringList loopbackAddresses(const QString& first, int count);

  int unitCount() const { return static_cast<int>(m_units.size()); }
  QString address(int unit = 0) const;
  bool hasHttp() const { return m_httpPort.has_value(); }
  // The device's HTTP server (only with an HTTP port).
  HttpFake& server(int unit = 0);
  // Every device's HTTP server listens; false when one cannot bind.
  bool listen();

  // A route on every device's server; the handler learns which device answers.
  using Handler = std::function<HttpFakeResponse(int unit, const HttpFakeRequest&)>;
  void on(const QByteArray& method, const QString& path, Handler handler);

  FakeFaults& faults(int unit = 0);
  // The device goes away at once (its server stops listening and drops every
  // connection; admit() drops everything) and comes back after `downtime`.
  void reboot(int unit, std::chrono::milliseconds downtime);
  bool isDown(int unit = 0) const;
  // Reboots finished so far.
  int rebootCount(int unit = 0) const;

  // Logs a request that came to `unit` and says what the device does with it.
  // HTTP requests pass here on their own; a family's own listener calls it.
  FakeOutcome admit(int unit, const QString& what, const QByteArray& body = {});

  const QList<FakeRequestRecord>& log() const { return m_log; }
  QList<FakeRequestRecord> logOf(int unit) const;
  void clearLog() { m_log.clear(); }
  // Spins the event loop until the log holds `count` entries or the time passed.
  bool waitForLog(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  std::chrono::steady_clock::time_point startedAt() const { return m_startedAt; }

 Q_SIGNALS:
  void requestLogged(int index);
  // A reboot began: a family's own listeners close, sessions end.
  void wentDown(int unit);
  // The device is back; a family's fake resets that device's state here.
  void cameUp(int unit);

 private:
  struct Unit {
    QString address;
    std::unique_ptr<HttpFake> server;
    FakeFaults faults;
    bool down = false;
    bool listenAfterReboot = false;
    int reboots = 0;
  };
  Unit& unitAt(int unit);
  const Unit& unitAt(int unit) const;

  std::optional<quint16> m_httpPort;
  std::vector<Unit> m_units;
  QList<FakeRequestRecord> m_log;
  std::chrono::steady_clock::time_point m_startedAt;
};

}  // namespace brelo::test

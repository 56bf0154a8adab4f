#pragma once
// One client of the soak run and the loopback fake it talks to: the client
// is the application's own class, the fake is the test one. The run drives
// every link through the same calls: set up, send a command, put the fake
// through a fault, trim the fake's logs.
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include <QObject>
#include <QString>
#include <QCoroTask>

namespace brelo::mdns {
class MemoryMdnsNetwork;
}

namespace brelo::soak {

// What a send came to.
struct SendResult {
  enum Kind { accepted, refused, skipped } kind = refused;
  // What the fake logs for the command once it arrives (accepted only).
  QString token;
  // The client's reason (refused only).
  QString why;
};

class Link : public QObject {
 public:
  Link(QString kind, int index, QString address) : kind(std::move(kind)), index(index), address(std::move(address)) {}
  ~Link() override = default;

  const QString kind;
  const int index;
  const QString address;

  // Starts the fake and brings the client up (pairing where needed).
  virtual QCoro::Task<bool> setUp() = 0;
  // The client says it can send now.
  virtual bool ready() const = 0;
  virtual QCoro::Task<SendResult> send(std::mt19937_64& rng) = 0;
  // The client keeps what it accepts until the peer takes it (a queue and a
  // resend after a lost connection), so every accepted command must arrive.
  virtual bool holdsCommands() const { return false; }

  // Faults. A drop cuts the connection; a stall leaves it open but the
  // fake silent; a hang leaves the open connections silent for good, never
  // cut, while new ones are served; a flood pushes many and large messages,
  // within the client's caps or beyond; a reboot closes the listener until
  // its end.
  virtual void drop() = 0;
  // False until a drop ordered for the next request has happened.
  virtual bool dropDone() const { return true; }
  virtual bool canStall() const { return true; }
  virtual void stallBegin() {}
  virtual void stallEnd() {}
  virtual bool canHang() const { return canStall(); }
  virtual void hang() {}
  virtual bool canFlood() const { return true; }
  virtual void flood(std::mt19937_64& /*rng*/, bool /*beyondCaps*/) {}
  virtual void rebootBegin(std::chrono::milliseconds downtime) = 0;
  virtual void rebootEnd() = 0;

  // Drops what the fake has logged so far (the run counts as it goes).
  virtual void trimLogs() {}
  virtual QCoro::Task<void> tearDown() = 0;

  // Called with each command token the fake acts on (answers or carries
  // out; not one it takes in and then drops or swallows).
  std::function<void(Link*, const QString&)> onHeard;
  // Called when the client says it can no longer send (its connection is gone).
  std::function<void(Link*)> onDown;

 protected:
  void heard(const QString& token) {
    if (onHeard) onHeard(this, token);
  }
  void wentDown() {
    if (onDown) onDown(this);
  }
};

// The kinds in the order the run spreads them over the fakes.
QStringList linkKinds();
// A link of `kind` on loopback address `address` (the fake binds it);
// `index` tells links apart in command texts and records.
std::unique_ptr<Link> makeLink(const QString& kind, int index, const QString& address,
                               mdns::MemoryMdnsNetwork* mdns);

}  // namespace brelo::soak

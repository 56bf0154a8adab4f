#pragma once
// The platform's mDNS/DNS-SD browser behind an interface of our own: browse
// one service type ("_companion-link._tcp", "_netaudio-arc._udp"), learn of
// services found and removed, ask for a found one to be resolved (host, port,
// addresses, TXT attributes), stop. Backends: Avahi (avahi_browser.h) and an
// in-memory one that tests drive (memory_browser.h). Events come from the
// event loop, never from inside the call that caused them.
#include <functional>
#include <memory>

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo::mdns {

// The domain browsed when none is given.
inline constexpr const char* kLocalDomain = "local";

// Instances one browse (and one list built from a browse) keeps: room for a
// large installation; names announced past it are not taken, so a peer
// announcing without end cannot grow the list without end.
inline constexpr int kMaxInstances = 4096;

// One service instance. A found or removed service carries its identity
// (name, type, domain); a resolved one carries the rest as well.
struct MdnsService {
  QString name;    // the instance name ("Out 1@Rack A", "Living Room")
  QString type;    // the service type as browsed ("_netaudio-chan._udp")
  QString domain;  // "local"
  QString host;    // the target host name ("rack-a.local"); empty until resolved
  quint16 port = 0;
  // Host addresses as text (IPv4 dotted quads, IPv6 with a "%<interface>"
  // scope when link-local), in the order they were learnt; several when the
  // service answers on several interfaces or both address families.
  QStringList addresses;
  // TXT attributes; a key without "=" maps to an empty text.
  QMap<QString, QString> txt;

  // Two services are the same instance when name, type and domain match.
  bool sameInstance(const MdnsService& other) const {
    return name == other.name && type == other.type && domain == other.domain;
  }
};

// Outcome of starting a browse: ok, or the text saying why not.
struct MdnsStartResult {
  bool ok = false;
  QString error;
};

class MdnsBrowser : public QObject {
  Q_OBJECT
 public:
  explicit MdnsBrowser(QObject* parent = nullptr) : QObject(parent) {}
  ~MdnsBrowser() override = default;

  // Starts browsing `serviceType` in `domain`; completes once the browse
  // runs, or fails (bounded in time) with a text for the user. A running
  // browse is stopped first.
  virtual QCoro::Task<MdnsStartResult> start(QString serviceType,
                                             QString domain = QString::fromLatin1(kLocalDomain)) = 0;
  // Asks for a found service to be resolved; serviceResolved follows (once
  // per address family or interface it answers on), or nothing when it
  // cannot be resolved.
  virtual void resolve(const MdnsService& service) = 0;
  // Stops browsing and drops pending resolutions; nothing is reported
  // afterwards. Safe to call when stopped.
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;

 Q_SIGNALS:
  void serviceFound(const brelo::mdns::MdnsService& service);
  void serviceResolved(const brelo::mdns::MdnsService& service);
  void serviceRemoved(const brelo::mdns::MdnsService& service);
  // A running browse ended on its own (the daemon went away); it is stopped.
  void failed(const QString& error);
};

// Makes a browser; discovery code takes one so tests can give the in-memory kind.
using MdnsBrowserFactory = std::function<std::unique_ptr<MdnsBrowser>()>;

// The platform's browsers (Avahi).
MdnsBrowserFactory platformBrowserFactory();

}  // namespace brelo::mdns

Q_DECLARE_METATYPE(brelo::mdns::MdnsService)

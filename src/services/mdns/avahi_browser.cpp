#include "services/mdns/avahi_browser.h"

#include <net/if.h>

#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "services/mdns/avahi_poll.h"
#include "services/mdns/avahi_values.h"

namespace brelo::mdns {

namespace avahi_browser_detail {

// The one thread of the process that talks to Avahi. It lives as long as the
// process: a call stuck in D-Bus may outlast any browser, and the thread is
// told to quit when the application object goes.
class AvahiThread {
 public:
  static AvahiThread& instance() {
    static AvahiThread* thread = new AvahiThread;
    return *thread;
  }
  // Runs `job` on the Avahi thread, after the jobs posted before it.
  void post(std::function<void()> job) { QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection); }
  // Only on the Avahi thread.
  const AvahiPoll* poll() {
    if (!m_poll) m_poll = std::make_unique<QtAvahiPoll>();
    return m_poll->api();
  }

 private:
  AvahiThread() {
    m_thread.setObjectName(QStringLiteral("avahi"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    qAddPostRoutine([] {
      QThread& t = instance().m_thread;
      t.quit();
      t.wait(1000);  // a call stuck in D-Bus is left to the end of the process
    });
  }
  QThread m_thread;
  QObject* m_context = nullptr;
  std::unique_ptr<QtAvahiPoll> m_poll;
};

// One browse: its Avahi client, service browser and resolvers, and the
// instances seen so far. Made on the browser's thread, used on the Avahi
// thread; it reports to the browser while the browser lives.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(AvahiMdnsBrowser* owner, quint64 generation) : m_owner(owner), m_generation(generation) {}

  // On the browser's thread, when the browser lets go of it.
  void detach() {
    std::lock_guard lock(m_ownerMutex);
    m_owner = nullptr;
  }

  // The rest runs on the Avahi thread.
  void open(const QString& type, const QString& domain) {
    if (m_closed) return;
    int error = 0;
    m_client =
        avahi_client_new(AvahiThread::instance().poll(), AvahiClientFlags(0), &Session::onClientState, this, &error);
    if (!m_client) {
      reportStarted(false, AvahiMdnsBrowser::errorText(error));
      return;
    }
    const QByteArray typeText = type.toUtf8();
    const QByteArray domainText = domain.toUtf8();
    m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, typeText.constData(),
                                          domainText.isEmpty() ? nullptr : domainText.constData(), AvahiLookupFlags(0),
                                          &Session::onBrowse, this);
    if (!m_browser) {
      const int browseError = avahi_client_errno(m_client);
      close();
      reportStarted(false, AvahiMdnsBrowser::errorText(browseError));
      return;
    }
    m_started = true;
    reportStarted(true, QString());
  }

  void resolve(const MdnsService& service) {
    if (m_closed || !m_client) return;
    const Instance* found = find(service);
    if (!found) return;
    const QByteArray name = found->service.name.toUtf8();
    const QByteArray type = found->service.type.toUtf8();
    const QByteArray domain = found->service.domain.toUtf8();
    const auto links = found->links;
    for (const auto& [interfaceIndex, protocol] : links) {
      // Addresses of the family the service was seen on, so a service on both
      // families yields both.
      AvahiServiceResolver* r =
          avahi_service_resolver_new(m_client, interfaceIndex, protocol, name.constData(), type.constData(),
                                     domain.constData(), protocol, AvahiLookupFlags(0), &Session::onResolve, this);
      if (r) m_resolvers.insert(r);
    }
  }

  void close() {
    m_closed = true;
    for (AvahiServiceResolver* r : m_resolvers) avahi_service_resolver_free(r);
    m_resolvers.clear();
    if (m_browser) avahi_service_browser_free(m_browser);
    m_browser = nullptr;
    if (m_client) avahi_client_free(m_client);
    m_client = nullptr;
  }

 private:
  struct Instance {
    MdnsService service;
    std::set<std::pair<AvahiIfIndex, AvahiProtocol>> links;  // where it was seen
  };

  Instance* find(const MdnsService& service) {
    for (Instance& i : m_instances)
      if (i.service.sameInstance(service)) return &i;
    return nullptr;
  }

  // Runs `deliver` on the browser's thread while the browser lives.
  void report(std::function<void(AvahiMdnsBrowser&)> deliver) {
    std::lock_guard lock(m_ownerMutex);
    if (!m_owner) return;
    // A browser deleted before this runs takes the posted call with it.
    AvahiMdnsBrowser* owner = m_owner;
    QMetaObject::invokeMethod(
        owner, [owner, deliver = std::move(deliver)] { deliver(*owner); }, Qt::QueuedConnection);
  }
  void reportStarted(bool ok, const QString& error) {
    report([g = m_generation, ok, error](AvahiMdnsBrowser& b) { b.handleStarted(g, ok, error); });
  }
  void reportFailure(const QString& error) {
    report([g = m_generation, error](AvahiMdnsBrowser& b) { b.handleFailure(g, error); });
  }

  static void onClientState(AvahiClient*, AvahiClientState state, void* userdata) {
    auto* self = static_cast<Session*>(userdata);
    if (state != AVAHI_CLIENT_FAILURE || !self->m_started || self->m_closed) return;
    self->reportFailure(QString::fromLatin1(kDaemonGoneText));
    self->closeLater();
  }

  static void onBrowse(AvahiServiceBrowser*, AvahiIfIndex interfaceIndex, AvahiProtocol protocol,
                       AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                       AvahiLookupResultFlags, void* userdata) {
    auto* self = static_cast<Session*>(userdata);
    if (self->m_closed) return;
    switch (event) {
      case AVAHI_BROWSER_NEW: {
        MdnsService s{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain), {}, 0, {}, {}};
        Instance* known = self->find(s);
        if (!known && self->m_instances.size() >= size_t(kMaxInstances)) break;
        if (!known) {
          self->m_instances.push_back(Instance{s, {}});
          known = &self->m_instances.back();
          self->report([g = self->m_generation, s](AvahiMdnsBrowser& b) { b.handleFound(g, s); });
        }
        known->links.insert({interfaceIndex, protocol});
        break;
      }
      case AVAHI_BROWSER_REMOVE: {
        const MdnsService s{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain), {}, 0, {}, {}};
        Instance* known = self->find(s);
        if (!known) break;
        known->links.erase({interfaceIndex, protocol});
        if (!known->links.empty()) break;
        std::erase_if(self->m_instances, [&s](const Instance& i) { return i.service.sameInstance(s); });
        self->report([g = self->m_generation, s](AvahiMdnsBrowser& b) { b.handleRemoved(g, s); });
        break;
      }
      case AVAHI_BROWSER_FAILURE: {
        const int error = self->m_client ? avahi_client_errno(self->m_client) : AVAHI_ERR_FAILURE;
        self->reportFailure(AvahiMdnsBrowser::errorText(error));
        self->closeLater();
        break;
      }
      case AVAHI_BROWSER_ALL_FOR_NOW:
      case AVAHI_BROWSER_CACHE_EXHAUSTED:
        break;
    }
  }

  static void onResolve(AvahiServiceResolver* resolver, AvahiIfIndex interfaceIndex, AvahiProtocol,
                        AvahiResolverEvent event, const char* name, const char* type, const char* domain,
                        const char* hostName, const AvahiAddress* address, uint16_t port, AvahiStringList* txt,
                        AvahiLookupResultFlags, void* userdata) {
    auto* self = static_cast<Session*>(userdata);
    self->m_resolvers.erase(resolver);
    if (event == AVAHI_RESOLVER_FOUND && !self->m_closed) {
      MdnsService s{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain), {}, 0, {}, {}};
      Instance* known = self->find(s);
      MdnsService& into = known ? known->service : s;
      into.host = QString::fromUtf8(hostName);
      into.port = port;
      const QString text = addressText(address, interfaceIndex);
      if (!text.isEmpty() && !into.addresses.contains(text)) into.addresses << text;
      into.txt = txtMap(txt);
      self->report([g = self->m_generation, into](AvahiMdnsBrowser& b) { b.handleResolved(g, into); });
    }
    avahi_service_resolver_free(resolver);
  }

  static QString addressText(const AvahiAddress* address, AvahiIfIndex interfaceIndex) {
    return avahiAddressText(address, interfaceIndex);
  }

  static QMap<QString, QString> txtMap(AvahiStringList* txt) { return avahiTxtMap(txt); }

  // Avahi objects are not freed from inside their own callbacks.
  void closeLater() {
    m_closed = true;
    AvahiThread::instance().post([self = shared_from_this()] { self->close(); });
  }

  std::mutex m_ownerMutex;
  AvahiMdnsBrowser* m_owner;
  const quint64 m_generation;
  // Avahi thread only.
  AvahiClient* m_client = nullptr;
  AvahiServiceBrowser* m_browser = nullptr;
  std::set<AvahiServiceResolver*> m_resolvers;
  std::vector<Instance> m_instances;
  bool m_started = false;
  bool m_closed = false;
};

}  // namespace avahi_browser_detail

AvahiMdnsBrowser::AvahiMdnsBrowser(QObject* parent) : MdnsBrowser(parent) {}

AvahiMdnsBrowser::~AvahiMdnsBrowser() { stop(); }

QString AvahiMdnsBrowser::errorText(int avahiError) {
  switch (avahiError) {
    case AVAHI_ERR_NO_DAEMON:
    case AVAHI_ERR_DBUS_ERROR:  // no system bus to reach it on
    case AVAHI_ERR_DISCONNECTED:
      return QString::fromLatin1(kNoDaemonText);
    default:
      return QString::fromLatin1(kFailedPrefix) + QString::fromUtf8(avahi_strerror(avahiError)) + QLatin1Char('.');
  }
}

QCoro::Task<MdnsStartResult> AvahiMdnsBrowser::start(QString serviceType, QString domain) {
  stop();
  const quint64 generation = ++m_generation;
  m_starting = true;
  m_startResult.reset();
  m_session = std::make_shared<avahi_browser_detail::Session>(this, generation);
  avahi_browser_detail::AvahiThread::instance().post(
      [session = m_session, serviceType, domain] { session->open(serviceType, domain); });
  QPointer<AvahiMdnsBrowser> self(this);
  AvahiMdnsBrowser* sender = this;
  const auto signal = &AvahiMdnsBrowser::startSettled;
  const std::chrono::milliseconds timeout = m_startTimeout;
  const bool settled = co_await preciseWaitForSignal(sender, signal, timeout);
  if (!self) co_return MdnsStartResult{false, QString::fromLatin1(kStoppedText)};
  if (!settled && generation == m_generation && m_starting) {
    debugLog(QStringLiteral("mdns: no answer from the Avahi daemon for %1").arg(serviceType));
    stop();  // the session closes once the stuck call returns
    co_return MdnsStartResult{false, QString::fromLatin1(kNoAnswerText)};
  }
  if (generation != m_generation || !m_startResult) co_return MdnsStartResult{false, QString::fromLatin1(kStoppedText)};
  co_return MdnsStartResult(*m_startResult);
}

void AvahiMdnsBrowser::resolve(const MdnsService& service) {
  if (!m_running || !m_session) return;
  avahi_browser_detail::AvahiThread::instance().post([session = m_session, service] { session->resolve(service); });
}

void AvahiMdnsBrowser::stop() {
  ++m_generation;
  m_running = false;
  if (m_session) {
    m_session->detach();
    avahi_browser_detail::AvahiThread::instance().post([session = std::move(m_session)] { session->close(); });
    m_session.reset();
  }
  if (m_starting) settleStart(MdnsStartResult{false, QString::fromLatin1(kStoppedText)});
}

void AvahiMdnsBrowser::settleStart(const MdnsStartResult& result) {
  m_starting = false;
  m_startResult = result;
  Q_EMIT startSettled(m_generation);
}

void AvahiMdnsBrowser::handleStarted(quint64 generation, bool ok, const QString& error) {
  if (generation != m_generation || !m_starting) return;
  if (!ok) {
    debugLog(QStringLiteral("mdns: %1").arg(error));
    if (m_session) {
      m_session->detach();
      avahi_browser_detail::AvahiThread::instance().post([session = std::move(m_session)] { session->close(); });
      m_session.reset();
    }
  }
  m_running = ok;
  settleStart(MdnsStartResult{ok, error});
}

void AvahiMdnsBrowser::handleFound(quint64 generation, const MdnsService& service) {
  if (generation == m_generation && m_running) Q_EMIT serviceFound(service);
}

void AvahiMdnsBrowser::handleResolved(quint64 generation, const MdnsService& service) {
  if (generation == m_generation && m_running) Q_EMIT serviceResolved(service);
}

void AvahiMdnsBrowser::handleRemoved(quint64 generation, const MdnsService& service) {
  if (generation == m_generation && m_running) Q_EMIT serviceRemoved(service);
}

void AvahiMdnsBrowser::handleFailure(quint64 generation, const QString& error) {
  if (generation != m_generation || !m_running) return;
  debugLog(QStringLiteral("mdns: %1").arg(error));
  stop();
  Q_EMIT failed(error);
}

QString avahiAddressText(const AvahiAddress* address, int interfaceIndex) {
  if (!address) return {};
  char buffer[AVAHI_ADDRESS_STR_MAX];
  if (!avahi_address_snprint(buffer, sizeof buffer, address)) return {};
  QString text = QString::fromLatin1(buffer);
  // A link-local IPv6 address means nothing without its interface.
  const bool linkLocal = address->proto == AVAHI_PROTO_INET6 && address->data.ipv6.address[0] == 0xfe &&
                         (address->data.ipv6.address[1] & 0xc0) == 0x80;
  char name[IF_NAMESIZE];
  if (linkLocal && interfaceIndex >= 0 && if_indextoname(static_cast<unsigned>(interfaceIndex), name))
    text += QLatin1Char('%') + QString::fromLatin1(name);
  return text;
}

QMap<QString, QString> avahiTxtMap(AvahiStringList* txt) {
  QMap<QString, QString> out;
  for (AvahiStringList* l = txt; l; l = avahi_string_list_get_next(l)) {
    char* key = nullptr;
    char* value = nullptr;
    size_t size = 0;
    if (avahi_string_list_get_pair(l, &key, &value, &size) != 0) continue;
    out.insert(QString::fromUtf8(key), value ? QString::fromUtf8(value, static_cast<qsizetype>(size)) : QString());
    avahi_free(key);
    avahi_free(value);
  }
  return out;
}

MdnsBrowserFactory platformBrowserFactory() {
  return [] { return std::make_unique<AvahiMdnsBrowser>(); };
}

}  // namespace brelo::mdns

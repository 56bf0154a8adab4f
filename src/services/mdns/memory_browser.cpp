#include "services/mdns/memory_browser.h"

namespace brelo::mdns {

void MemoryMdnsNetwork::announce(MdnsService service) {
  if (service.domain.isEmpty()) service.domain = QString::fromLatin1(kLocalDomain);
  for (MdnsService& known : m_services) {
    if (known.sameInstance(service)) {
      known = service;
      Q_EMIT announced(service, false);
      return;
    }
  }
  m_services.append(service);
  Q_EMIT announced(service, true);
}

void MemoryMdnsNetwork::withdraw(const MdnsService& service) {
  MdnsService identity = service;
  if (identity.domain.isEmpty()) identity.domain = QString::fromLatin1(kLocalDomain);
  const qsizetype before = m_services.size();
  m_services.removeIf([&identity](const MdnsService& s) { return s.sameInstance(identity); });
  if (m_services.size() != before) Q_EMIT withdrawn(identity);
}

const MdnsService* MemoryMdnsNetwork::find(const MdnsService& service) const {
  for (const MdnsService& s : m_services)
    if (s.sameInstance(service)) return &s;
  return nullptr;
}

MdnsBrowserFactory MemoryMdnsNetwork::factory() {
  return [this] { return std::make_unique<MemoryMdnsBrowser>(this); };
}

template <typename Deliver>
void MemoryMdnsBrowser::later(Deliver deliver) {
  QMetaObject::invokeMethod(
      this,
      [this, g = m_generation, deliver = std::move(deliver)] {
        if (m_running && g == m_generation) deliver();
      },
      Qt::QueuedConnection);
}

MemoryMdnsBrowser::MemoryMdnsBrowser(MemoryMdnsNetwork* network, QObject* parent)
    : MdnsBrowser(parent), m_network(network) {
  connect(m_network, &MemoryMdnsNetwork::announced, this, [this](const MdnsService& s, bool isNew) {
    if (!browses(s)) return;
    if (isNew) {
      later([this, id = MdnsService{s.name, s.type, s.domain, {}, 0, {}, {}}] { Q_EMIT serviceFound(id); });
    } else {
      // An update of a known instance: its new data arrives as a fresh resolve.
      later([this, s] { Q_EMIT serviceResolved(s); });
    }
  });
  connect(m_network, &MemoryMdnsNetwork::withdrawn, this, [this](const MdnsService& s) {
    if (browses(s)) later([this, s] { Q_EMIT serviceRemoved(s); });
  });
}

bool MemoryMdnsBrowser::browses(const MdnsService& service) const {
  return m_running && service.type == m_type && service.domain == m_domain;
}

QCoro::Task<MdnsStartResult> MemoryMdnsBrowser::start(QString serviceType, QString domain) {
  stop();
  if (!m_network->startError().isEmpty()) co_return MdnsStartResult{false, m_network->startError()};
  m_type = serviceType;
  m_domain = domain.isEmpty() ? QString::fromLatin1(kLocalDomain) : domain;
  m_running = true;
  for (const MdnsService& s : m_network->services())
    if (browses(s))
      later([this, id = MdnsService{s.name, s.type, s.domain, {}, 0, {}, {}}] { Q_EMIT serviceFound(id); });
  co_return MdnsStartResult{true, QString()};
}

void MemoryMdnsBrowser::resolve(const MdnsService& service) {
  if (!m_running) return;
  m_network->countResolveRequest();
  later([this, service] {
    // Resolved from what is announced when the answer comes.
    if (const MdnsService* now = m_network->find(service)) Q_EMIT serviceResolved(*now);
  });
}

void MemoryMdnsBrowser::stop() {
  m_running = false;
  ++m_generation;
}

}  // namespace brelo::mdns

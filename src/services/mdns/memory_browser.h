#pragma once
// mDNS without a network: a set of announced services kept in memory, and
// browsers over it that behave as the platform's do (found when a service of
// the browsed type is there or appears, resolved on request, removed when it
// is withdrawn; every event later, from the event loop). Tests drive the
// network; discovery code gets its browsers through factory().
#include <QList>

#include "services/mdns/mdns_browser.h"

namespace brelo::mdns {

class MemoryMdnsNetwork : public QObject {
  Q_OBJECT
 public:
  explicit MemoryMdnsNetwork(QObject* parent = nullptr) : QObject(parent) {}

  // Announces a service instance, or updates one already announced (browsers
  // then resolve the new data; nothing is found again). An empty domain is "local".
  void announce(MdnsService service);
  // The instance goes away; browsers report it removed.
  void withdraw(const MdnsService& service);
  QList<MdnsService> services() const { return m_services; }
  // While not empty, every start fails with this text.
  void setStartError(const QString& text) { m_startError = text; }
  QString startError() const { return m_startError; }
  // resolve() calls of all browsers so far.
  int resolveRequests() const { return m_resolveRequests; }
  void countResolveRequest() { ++m_resolveRequests; }
  // The announced instance with the identity of `service`, or none.
  const MdnsService* find(const MdnsService& service) const;

  // Browsers over this network (the network must outlive them).
  MdnsBrowserFactory factory();

 Q_SIGNALS:
  void announced(const brelo::mdns::MdnsService& service, bool isNew);
  void withdrawn(const brelo::mdns::MdnsService& service);

 private:
  QList<MdnsService> m_services;
  QString m_startError;
  int m_resolveRequests = 0;
};

class MemoryMdnsBrowser : public MdnsBrowser {
  Q_OBJECT
 public:
  explicit MemoryMdnsBrowser(MemoryMdnsNetwork* network, QObject* parent = nullptr);

  QCoro::Task<MdnsStartResult> start(QString serviceType, QString domain = QString::fromLatin1(kLocalDomain)) override;
  void resolve(const MdnsService& service) override;
  void stop() override;
  bool isRunning() const override { return m_running; }
  QString serviceType() const { return m_type; }

 private:
  bool browses(const MdnsService& service) const;
  // Emits from the event loop unless the browse stopped or restarted meanwhile.
  template <typename Deliver>
  void later(Deliver deliver);

  MemoryMdnsNetwork* m_network;
  QString m_type;
  QString m_domain;
  bool m_running = false;
  quint64 m_generation = 0;
};

}  // namespace brelo::mdns

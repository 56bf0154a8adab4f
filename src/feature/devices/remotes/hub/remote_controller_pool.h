#pragma once
// The one pool of remote controllers of the application: at most one live
// controller per remote record, shared by the hub page, hub fan-outs and
// control-panel commands, so a TV sees one connection and one pairing. All
// work on one device runs one piece at a time; a device is probed before a
// controller is built for it; an idle controller goes 8 s after its last
// good send; a pad lease (the remote's own page is open) blocks pool sends.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_controller.h"

namespace brelo {

class AsyncLatch;
class PreciseTimer;

// Sends are refused while the member's own page drives it.
class RemotePadActiveException : public std::runtime_error {
 public:
  explicit RemotePadActiveException(int memberId);
  int memberId() const { return m_memberId; }
  QString text() const;

 private:
  int m_memberId;
};

class RemoteMemberOfflineException : public std::runtime_error {
 public:
  RemoteMemberOfflineException(int memberId, QString address);
  int memberId() const { return m_memberId; }
  const QString& address() const { return m_address; }
  QString text() const;

 private:
  int m_memberId;
  QString m_address;
};

using RemoteControllerPtr = std::shared_ptr<RemoteController>;
using RemoteControllerFactory = std::function<RemoteControllerPtr(const DeviceItem&)>;
using RemoteReachabilityProbe = std::function<QCoro::Task<bool>(DeviceItem)>;

// The controller of a record's model id; raises RemoteError (unsupported)
// for a model without one. Brands that have no controller in this build
// fail the same way until their row is added here.
RemoteControllerPtr createRemoteController(const DeviceItem& record);

class RemoteControllerPool {
 public:
  static constexpr std::chrono::milliseconds kIdleReleaseDelay{8000};

  static RemoteControllerPool& instance();
  static RemoteControllerPool& shared() { return instance(); }

  // The controller's skipped flag after the key went out. Raises the pad,
  // offline and time-out errors, or the controller's own.
  QCoro::Task<bool> send(DeviceItem record, RemoteKey key);
  // The same without a copy of the record: the caller keeps `record` alive
  // until the task ends (the send service's job holds its members).
  QCoro::Task<bool> sendInPlace(const DeviceItem& record, RemoteKey key);
  QCoro::Task<void> release(int deviceId);
  // Adds one pad lease for the id (evicting its pooled controller).
  QCoro::Task<void> markPadActive(int deviceId);
  // Removes one pad lease; nothing for an id without one; then evicts.
  QCoro::Task<void> clearPadActive(int deviceId);
  // Evicts every pooled controller in turn; pad leases stay with their holders.
  QCoro::Task<void> disposeAll();

  bool isPadActive(int deviceId) const { return padLeases(deviceId) > 0; }
  int padLeases(int deviceId) const { return m_padLeases.value(deviceId, 0); }
  int length() const { return int(m_order.size()); }
  bool contains(int deviceId) const { return m_entries.contains(deviceId); }

  std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
  std::chrono::milliseconds sendTimeout{std::chrono::seconds(20)};
  std::chrono::milliseconds idleReleaseDelay = kIdleReleaseDelay;

  // Empty restores the built-in factory or probe.
  void setFactory(RemoteControllerFactory factory);
  void setProbe(RemoteReachabilityProbe probe);
  // Forgets every lease and entry without disposing (tests).
  void resetForTests();

 private:
  struct Entry {
    RemoteControllerPtr controller;
    QString ipaddr;
    QString kxId;
    QString data;
    // When the idle release is due (monotonic ms), or none.
    std::optional<qint64> idleDue;
    // Where the record sat in the device store when last looked up.
    qsizetype storeIndex = -1;
    bool matches(const DeviceItem& record) const {
      return record.ipaddr == ipaddr && record.kxId == kxId && record.data == data;
    }
  };
  using Work = std::function<QCoro::Task<void>()>;

  // A device someone works on, and who waits next for it, in order.
  struct Chain {
    int deviceId;
    QList<std::shared_ptr<AsyncLatch>> waiters;
  };
  // Holds a device's turn for the scope of a coroutine body.
  class Turn {
   public:
    Turn(RemoteControllerPool& pool, int deviceId) : m_pool(pool), m_deviceId(deviceId) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { m_pool.leaveTurn(m_deviceId); }

   private:
    RemoteControllerPool& m_pool;
    int m_deviceId;
  };
  // Null when the turn is the caller's at once; else the gate that opens
  // when it has been handed over.
  std::shared_ptr<AsyncLatch> enterTurn(int deviceId);
  void leaveTurn(int deviceId);
  QCoro::Task<void> runExclusive(int deviceId, Work work);
  void handleIdleTimer();
  QCoro::Task<void> evictUnlocked(int deviceId);
  void scheduleIdle(Entry& entry);
  void cancelIdle(Entry& entry);

  QHash<int, Entry> m_entries;
  QList<int> m_order;  // entry ids in insertion order
  // Only the devices with work in hand: a few at a time, so a short list.
  std::vector<Chain> m_chains;
  // One timer serves every idle release: sends only move a deadline.
  PreciseTimer* m_idleTimer = nullptr;
  QElapsedTimer m_clock;
  qint64 m_idleFireAt = 0;
  QHash<int, int> m_padLeases;
  RemoteControllerFactory m_factory;
  RemoteReachabilityProbe m_probe;
};

}  // namespace brelo

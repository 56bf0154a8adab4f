#pragma once
// The driver contract: what the login dispatch, the page lifecycle, the
// refresh timer, the user lock and the shared page controls use on any
// device driver, whatever its family. Optional members report their absence
// through the has*() queries; callers then behave as if the member were missing.
#include <memory>
#include <stdexcept>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "common/message_kind.h"
#include "data/device_item.h"
#include "data/value_notifier.h"

namespace brelo {

class CommandQueue;

// Outcome of every device login; compared by identity only.
enum class ConnResult { success, failed, nameOrPassError, ipError, telnetError, exception };
// "ConnResult.success", ... (the form the log lines use).
QString connResultName(ConnResult result);

// What a page offers the shared code: whether it is still shown, and its
// message bar. The widget page owns one and clears `mounted` when it closes;
// a destroyed context counts as unmounted.
class PageContext : public QObject {
  Q_OBJECT
 public:
  explicit PageContext(QObject* parent = nullptr) : QObject(parent) {}
  bool mounted() const { return m_mounted; }
  void setMounted(bool on) { m_mounted = on; }
  // Shows a page message bar (replacing the current one and dropping the
  // queued ones); 0 = default duration.
  void showMessage(const QString& text, int durationMs = 0, MessageKind kind = MessageKind::neutral) {
    Q_EMIT messageRequested(text, durationMs, kind);
  }
  // Queues a page message bar behind the one shown (shown at once when none
  // is); 0 = default duration.
  void queueMessage(const QString& text, int durationMs = 0, MessageKind kind = MessageKind::neutral) {
    Q_EMIT messageQueued(text, durationMs, kind);
  }
  // Removes the page's bar and drops its queued ones.
  void clearMessages() { Q_EMIT clearRequested(); }

 Q_SIGNALS:
  void messageRequested(const QString& text, int durationMs, brelo::MessageKind kind);
  void messageQueued(const QString& text, int durationMs, brelo::MessageKind kind);
  void clearRequested();

 private:
  bool m_mounted = true;
};

// True while the page behind `ctx` is still shown.
inline bool isMounted(const QPointer<PageContext>& ctx) { return ctx && ctx->mounted(); }

// What DeviceDriver::userLockableMap throws for a driver without one.
class DriverHasNoLockableMap : public std::runtime_error {
 public:
  DriverHasNoLockableMap() : std::runtime_error("this driver has no userLockableMap") {}
};

class DeviceDriver : public QObject {
  Q_OBJECT
 public:
  explicit DeviceDriver(QObject* parent = nullptr);
  ~DeviceDriver() override;

  // The record this driver works for.
  DeviceItem item;
  // The refresh timer (owned by the driver), or none.
  QPointer<QTimer> time;
  // Pages redraw when it changes.
  IntNotifier refresh;
  bool pauseTimer = false;
  int presetCount = 0;
  int inputCount = 0;
  int outputCount = 0;
  QStringList choiceChipListInput;
  QStringList choiceChipListOutput;

  // Device state and the ports and presets maps (JSON objects). A writable
  // reference is for changes made at once: keep none across a co_await.
  Json& settings();
  Json& ports();
  Json& modes();
  const Json& settings() const;
  const Json& ports() const;
  const Json& modes() const;

  // How many writable references to each map were handed out. A map can
  // only change through one, so a map whose count has not moved since a
  // driver noted it is as the driver left it: a poll that brings nothing
  // new skips comparing it. A moved count only means it may have changed.
  struct WriteCounts {
    quint64 settings = 0;
    quint64 ports = 0;
    quint64 modes = 0;
    bool operator==(const WriteCounts&) const = default;
  };
  WriteCounts writeCounts() const;

  // The model id text the class was made for (several ids may share a class).
  virtual QString kindId() const = 0;

  virtual QCoro::Task<ConnResult> login(DeviceItem item) = 0;

  // Reads the device's whole state into settings(); `device` is the driver itself.
  virtual bool hasGetAllSettings() const { return false; }
  virtual QCoro::Task<void> getAllSettings(DeviceDriver& device);
  virtual Json parsePorts(const Json& settings);
  virtual bool hasParsePresets() const { return false; }
  virtual Json parsePresets(const Json& settings);

  // Optional members.
  virtual CommandQueue* commandQueue() { return nullptr; }
  virtual bool hasDelayTimer() const { return false; }
  virtual bool hasPauseTimer() const { return true; }
  virtual QStringList deniedInput() const { return {}; }
  // The name editors send edited names through these and report success only
  // when the device accepted them: true when it did.
  virtual bool hasRemoteSetPortNames() const { return false; }
  virtual QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context);
  virtual bool hasRemoteSetPresetNames() const { return false; }
  virtual QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context);
  // Functions of this model that the per-device user lock can lock
  // (group -> key -> {"name", "enabled": false, "parent"}). A driver that
  // lists none does not override it: the base throws DriverHasNoLockableMap.
  virtual Json userLockableMap() const;

  // Stops and releases the refresh timer, if any.
  void cancelRefreshTimer();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

using DriverPtr = std::shared_ptr<DeviceDriver>;

// Builds a lockable-function group: {key: {"name", "enabled": false, "parent": group}}.
// `entries` alternates key and name.
Json lockableGroup(const char* group, std::initializer_list<const char*> entries);

}  // namespace brelo

#pragma once
// The KX-305 refresh system, one per application: routes the user just set
// are held against polls for 15 s, polls pause 3 s after a route so the
// controller can settle, and while a dialog holds a pause. It keeps each
// driver's `pauseTimer` equal to "settle pause active or a dialog pause held".
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>

#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {
class DeviceDriver;
class PreciseTimer;
}  // namespace brelo

namespace brelo::kx305 {

class Device;

class KX305RefreshSystem : public QObject {
  Q_OBJECT
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static KX305RefreshSystem& instance();

  void beginDialogPause(DeviceDriver& driver);
  void releaseDialogPause(DeviceDriver& driver);
  void clearAllPauses(DeviceDriver& driver);
  void updateRoutingImmediate(Device& driver, const QString& transmitter, const QString& mode, const QString& receiver);
  void beginRouteSettlePause(DeviceDriver& driver);
  bool isRouteSettleActive(const DeviceDriver& driver) const;
  int dialogPauses(const DeviceDriver& driver) const;

  // A route the page set is held for its receiver on its controller: two
  // controllers, or two units of one, may show the same name. The receiver
  // is its unit's "trueName", or the name itself for a receiver that the
  // unit list lacks.
  static QString receiverIdentity(const Json& outputs, const QString& receiver);
  bool hasPendingOptimisticRoute(const DeviceDriver& driver, const QString& receiverId) const;
  bool needsRoutingConfirmation(const DeviceDriver& driver, const QString& receiverId) const;
  void confirmRouting(const DeviceDriver& driver, const QString& receiverId);

  // Sends the switch command for the mode and applies it at once; false
  // (nothing sent, applied or paused) when a unit id cannot be resolved.
  bool routeImmediate(Device& driver, const QString& mode, const QString& receiver, const QString& transmitter);
  bool sendRoutingCommand(Device& driver, const QString& mode, const QString& receiver, const QString& transmitter);

  // Tests move time and shorten the settle pause; reset() forgets everything.
  void setClock(Clock clock) { m_clock = std::move(clock); }
  void setSettleDuration(std::chrono::milliseconds d) { m_settle = d; }
  void reset();

  static constexpr std::chrono::seconds kOptimisticHold{15};

 private:
  KX305RefreshSystem();
  // What the system holds for one driver; it goes with the driver.
  struct DriverState {
    int dialogs = 0;
    bool settling = false;
    PreciseTimer* timer = nullptr;
    // receiver identity -> when the page last set its route
    QHash<QString, std::chrono::steady_clock::time_point> optimisticRoutes;
  };
  DriverState& stateOf(DeviceDriver& driver);
  const std::chrono::steady_clock::time_point* optimisticRouteOf(const DeviceDriver& driver,
                                                                 const QString& receiverId) const;
  void applyPauseFlag(DeviceDriver& driver);
  std::chrono::steady_clock::time_point now() const;

  std::map<const DeviceDriver*, DriverState> m_drivers;
  Clock m_clock;
  std::chrono::milliseconds m_settle{3000};
};

// The forced refresh: everything known is dropped and read again, with a search.
QCoro::Task<void> forceRefreshFromController(Device& driver);
// Writes ports, modes and settings into the device record and saves it.
QCoro::Task<void> persistSessionUi(Device& driver);

}  // namespace brelo::kx305

#pragma once
// KX-325/KX-254 router: the main page's state and lifecycle, without a
// window. It sets up the route's driver, picks the tab the router block
// names, logs out, stores the record and saves every switch's configuration
// when the application leaves the foreground, and logs in again on return.
#include <chrono>
#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/refresh_timer.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx325 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

enum class Tab { poe = 0, routing = 1, status = 2 };
inline constexpr int kTabCount = 3;

enum class KebabMenu { manual, portInfo, routingWizard, reboot };
struct MenuEntry {
  KebabMenu value;
  QString text;
};
QList<MenuEntry> menuEntries();

enum class RebootOutcome { cancelled, rebooting, failed };

// Starts the driver's refresh timer under `tag` for the page behind `context`.
void startPageTimer(const DevicePtr& device, const char* tag, QPointer<PageContext> context,
                    std::chrono::milliseconds period = kDefaultRefreshPeriod);

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;

  // The route's driver (or a fresh one) with the route's record, initialised,
  // on the tab of its "lastViewed"; then observes the application lifecycle.
  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  // The bottom bar exists only while routing is set up.
  bool showsTabBar() const;
  // The record's tag (the title).
  QString title() const;
  void selectTab(int index) override;
  // The wizard holds the poll back while it is open.
  void wizardOpened();
  void wizardClosed();
  void portNamesClosed();
  // The restart after the confirmation answered `answer` (none: dismissed).
  QCoro::Task<RebootOutcome> reboot(std::optional<bool> answer);
  // "Rebooting <tag>" or "Reboot failed"; empty when cancelled.
  QString rebootMessage(RebootOutcome outcome) const;

  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;

 protected:
  // Page close: logout started, timer off, the record written and stored.
  void disposeDriver() override;

 private:
  void storeDetached();
};

}  // namespace brelo::kx325

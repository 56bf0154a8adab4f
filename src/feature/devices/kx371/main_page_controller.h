#pragma once
// The mixer main page without a window: its own driver with the route's
// record, the first status read, polling only while "Auto Refresh" is on,
// the view shown (0 the matrix, i the i-th group), the menu entries the user
// lock allows and their flows, the lifecycle and the close.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx371 {

enum class KebabMenu {
  manual,
  portInfo,
  cmdSetModal,
  inputVolModal,
  filter,
  groupEdit,
  showInputMatrixModifiers,
  autoRefresh,
  refreshManual
};

struct MenuEntry {
  KebabMenu value;
  const char* key;
  QString label;
  std::optional<bool> checked;
};

namespace menu_texts {
inline constexpr const char* kManual = "Product Manual";
inline constexpr const char* kPortInfo = "Input/Output Setup";
inline constexpr const char* kInputVol = "Input Volume";
inline constexpr const char* kCmdSet = "Command Set";
inline constexpr const char* kShowModifiers = "Show Matrix Details";
inline constexpr const char* kFilter = "Filter";
inline constexpr const char* kGroupEdit = "Group";
inline constexpr const char* kAutoRefresh = "Auto Refresh";
inline constexpr const char* kRefreshNow = "Refresh Now";
inline constexpr const char* kMatrix = "Matrix";
}  // namespace menu_texts

bool showModifiersOn(const Json& settings);
bool autoRefreshOn(const Json& settings);

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  DriverPtr driver() const override { return m_device; }

  // Poll period while "Auto Refresh" is on (tests run it short).
  std::chrono::milliseconds refreshPeriod{5000};

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  QPointer<PageContext> context() const { return m_context; }

  // The groups in group order (empty when there are none).
  std::vector<Json> groups() const;
  // The view shown, reset to 0 when beyond the last group.
  int currentIndex();
  void setCurrentIndex(int index);
  // The body's key: "routing_no_groups", "routing_all" or "group_<id>".
  QString viewKey();

  QList<MenuEntry> menu() const;

  // Step C and F of the menu.
  void toggleShowModifiers();
  void toggleAutoRefresh();
  // "Refresh Now": one read, then a redraw (also after a failure).
  QCoro::Task<void> refreshNow();
  // Runs `open` (a dialog or page, until it closes) with polling paused.
  QCoro::Task<void> runPaused(std::function<QCoro::Task<void>()> open, const char* errorPrefix);
  // The port-name editor: `open` gives the edited map (none when dismissed).
  QCoro::Task<void> runPortNames(FamilyResultStep open) override;

  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;

 Q_SIGNALS:
  void firstReadDone(bool ok);
  void viewChanged();

 protected:
  // The page closes: the last view kept, the driver let go.
  void disposeDriver() override;

 private:
  QCoro::Task<void> firstRead();
  void storeLastViewed();

  int m_lastViewed = 0;
};

}  // namespace brelo::kx371

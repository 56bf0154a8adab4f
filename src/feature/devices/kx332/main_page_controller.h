#pragma once
// KX-332 main page without a window: the standard page start with the
// route's driver, the tab change (which clears the chip choice), Apply of
// the chosen input to the chosen outputs, the menu's dialog steps around
// polling, the application lifecycle and the standard close.
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "feature/devices/local_model/matrix_page_controller.h"

namespace brelo::kx332 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kTabTexts[] = {"Operation", "Status"};
enum class Tab { operation = 0, status = 1 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode };
inline constexpr KebabMenu kMenuOrder[] = {KebabMenu::manual, KebabMenu::portInfo, KebabMenu::modeNameSetup,
                                           KebabMenu::saveMode, KebabMenu::loadMode};
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kApplyText = "Apply";
inline constexpr const char* kNoData = "No Data";

class MainPageController : public MatrixPageController {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }
  DriverPtr driver() const override;
  void selectTab(int index) override;
  bool canApply() const;
  // True when any routing request succeeded.
  QCoro::Task<bool> apply();

  // `open` shows the dialog and completes when it closes, with its result.
  QCoro::Task<void> runPortNames(std::function<QCoro::Task<std::optional<Json>>()> open);
  QCoro::Task<void> runPresetNames(std::function<QCoro::Task<std::optional<Json>>()> open);
  QCoro::Task<void> runSavePreset(std::function<QCoro::Task<void>()> open);
  QCoro::Task<void> runLoadPreset(std::function<QCoro::Task<void>()> open);

 private:
  DevicePtr m_device;
};

}  // namespace brelo::kx332

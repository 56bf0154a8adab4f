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

#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx332 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kTabTexts[] = {"Operation", "Status"};
enum class Tab { operation = 0, status = 1 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode };
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kNoData = "No Data";

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  void selectTab(int index) override;
  bool canApply() const override;
  // True when any routing request succeeded.
  QCoro::Task<bool> apply() override;

  QCoro::Task<void> runPortNames(FamilyResultStep open) override;
  QCoro::Task<void> runPresetNames(FamilyResultStep open) override;
  QCoro::Task<void> runSavePreset(FamilyDialogStep open) override;
  QCoro::Task<void> runLoadPreset(FamilyDialogStep open) override;
};

}  // namespace brelo::kx332

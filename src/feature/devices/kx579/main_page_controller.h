#pragma once
// KX-579 main page without a window: the standard page start with the
// route's driver, the menu's dialog steps (their editors send the names, and
// the page sends them once more), the application lifecycle and the standard
// close.
#include <functional>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx579/page_logic.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx579 {

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode };
const char* kebabMenuText(KebabMenu entry);

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  // `open` shows the dialog and completes when it closes, with its result.
  QCoro::Task<void> runPortNames(FamilyResultStep open) override;
  QCoro::Task<void> runPresetNames(FamilyResultStep open) override;
};

}  // namespace brelo::kx579

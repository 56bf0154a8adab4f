#pragma once
// KX-222 main page without a window: the standard page start with the
// route's driver, the tab change (which clears the chip choice), Apply of
// the chosen input to the chosen outputs, the menu's dialog steps, the
// application lifecycle and the standard close.
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx222 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kTabTexts[] = {"Operation", "Status"};
enum class Tab { operation = 0, status = 1 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode, audioDec };
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kLoadTitle = "Change Mode";
inline constexpr const char* kAudioDecTitle = "Audio DEC";
inline constexpr const char* kMute = "Mute";
inline constexpr int kPartialApplyWaitMs = 500;

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  void selectTab(int index) override;
  // Both chip lists hold a choice.
  bool canApply() const override;
  // True when every post the device was sent succeeded.
  QCoro::Task<bool> apply() override;

  // The menu's dialogs but the preset names': the page redraws after each.
  QCoro::Task<void> runDialog(FamilyDialogStep open);
  QCoro::Task<void> runPortNames(FamilyResultStep open) override;
  QCoro::Task<void> runPresetNames(FamilyResultStep open) override;
  QCoro::Task<void> runSavePreset(FamilyDialogStep open) override { return runDialog(std::move(open)); }
  QCoro::Task<void> runLoadPreset(FamilyDialogStep open) override { return runDialog(std::move(open)); }
};

}  // namespace brelo::kx222

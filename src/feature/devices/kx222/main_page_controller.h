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

#include "feature/devices/local_model/matrix_page_controller.h"

namespace brelo::kx222 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kTabTexts[] = {"Operation", "Status"};
enum class Tab { operation = 0, status = 1 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode, audioDec };
inline constexpr KebabMenu kMenuOrder[] = {KebabMenu::manual,        KebabMenu::audioDec, KebabMenu::portInfo,
                                           KebabMenu::modeNameSetup, KebabMenu::saveMode, KebabMenu::loadMode};
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kApplyText = "Apply";
inline constexpr const char* kLoadTitle = "Change Mode";
inline constexpr const char* kAudioDecTitle = "Audio DEC";
inline constexpr const char* kMute = "Mute";
inline constexpr int kPartialApplyWaitMs = 500;

class MainPageController : public MatrixPageController {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }
  DriverPtr driver() const override;
  void selectTab(int index) override;
  // Both chip lists hold a choice.
  bool canApply() const;
  // True when every post the device was sent succeeded.
  QCoro::Task<bool> apply();

  // `open` shows the dialog and completes when it closes, with its result.
  QCoro::Task<void> runDialog(std::function<QCoro::Task<void>()> open);
  QCoro::Task<void> runPresetNames(std::function<QCoro::Task<std::optional<Json>>()> open);

 private:
  DevicePtr m_device;
};

}  // namespace brelo::kx222

#pragma once
// KX-551 main page without a window: it builds a driver of its own from the
// route's record for the whole visit (the login's driver is left aside),
// reads the stored maps, starts the poll, and runs the menu's dialog steps,
// the preset save and load lines, the application lifecycle and the close.
#include <functional>
#include <iterator>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx551/page_logic.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx551 {

inline constexpr const char* kTabTexts[] = {"Video", "Audio", "CEC"};
enum class Tab { video = 0, audio = 1, cec = 2 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode };
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kMainTimerTag = "main";
inline constexpr const char* kPortNameError = "PortNameChangeModal error: ";
inline constexpr const char* kPresetSaved = "Preset saved";
inline constexpr const char* kPresetLoaded = "Preset loaded";
inline constexpr const char* kCommunicationError = "Communication error";
inline constexpr const char* kBackgroundLog = "detached, inactive, or paused (%1)";

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);

  // The menu's steps; `open` shows the dialog and completes when it closes
  // (with the edited ports, or the edited presets map, when it answered).
  QCoro::Task<void> runPortNames(FamilyResultStep open) override;
  QCoro::Task<void> runPresetNames(FamilyResultStep open) override;

  // The actions of the save and load dialogs: "#group<chooseId+1> exe=1|2".
  QCoro::Task<void> onPressedPresetSave(int chooseId, QPointer<PageContext> context, QString ipaddr);
  QCoro::Task<void> onPressedPresetLoad(int chooseId, QPointer<PageContext> context, QString ipaddr);

  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;
  // Stores the record when the application goes to the background.
  FamilyRecordSaver recordSaver;

 protected:
  void disposeDriver() override;

 private:
  QCoro::Task<void> sendPreset(int chooseId, QPointer<PageContext> context, QString ipaddr, bool save);
  void storeRecord();
};

}  // namespace brelo::kx551

#pragma once
// KX-551 main page without a window: it builds a driver of its own from the
// route's record for the whole visit (the login's driver is left aside),
// reads the stored maps, starts the poll, and runs the menu's dialog steps,
// the preset save and load lines, the application lifecycle and the close.
#include <functional>
#include <iterator>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx551/page_logic.h"

namespace brelo::kx551 {

inline constexpr const char* kTabTexts[] = {"Video", "Audio", "CEC"};
enum class Tab { video = 0, audio = 1, cec = 2 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode };
inline constexpr KebabMenu kMenuOrder[] = {KebabMenu::manual, KebabMenu::portInfo, KebabMenu::modeNameSetup,
                                           KebabMenu::saveMode, KebabMenu::loadMode};
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kMainTimerTag = "main";
inline constexpr const char* kPortNameError = "PortNameChangeModal error: ";
inline constexpr const char* kPresetSaved = "Preset saved";
inline constexpr const char* kPresetLoaded = "Preset loaded";
inline constexpr const char* kCommunicationError = "Communication error";
inline constexpr const char* kBackgroundLog = "detached, inactive, or paused (%1)";

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }
  int selectedTab() const { return m_tab; }
  void selectTab(int index);

  // The menu's steps; `open` shows the dialog and completes when it closes
  // (with the edited ports, or the edited presets map, when it answered).
  QCoro::Task<void> runPortNames(std::function<QCoro::Task<std::optional<Json>>()> open);
  QCoro::Task<void> runPresetNames(std::function<QCoro::Task<std::optional<Json>>()> open);

  // The actions of the save and load dialogs: "#group<chooseId+1> exe=1|2".
  QCoro::Task<void> onPressedPresetSave(int chooseId, QPointer<PageContext> context, QString ipaddr);
  QCoro::Task<void> onPressedPresetLoad(int chooseId, QPointer<PageContext> context, QString ipaddr);

  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  // Stores the record when the application goes to the background.
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;
  bool disposed() const { return m_disposed; }

 Q_SIGNALS:
  void tabChanged(int index);
  void redrawRequested();
  void lifecycleHandled(brelo::AppLifecycleState state);

 private:
  bool mounted() const { return !m_disposed && isMounted(m_context); }
  QCoro::Task<void> sendPreset(int chooseId, QPointer<PageContext> context, QString ipaddr, bool save);
  void storeRecord();

  DevicePtr m_device;
  QPointer<PageContext> m_context;
  QMetaObject::Connection m_lifecycle;
  int m_tab = 0;
  bool m_disposed = false;
};

}  // namespace brelo::kx551

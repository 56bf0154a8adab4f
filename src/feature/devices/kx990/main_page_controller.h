#pragma once
// KX-209/KX-990/KX-939 main page without a window: the page start (sizes,
// the route's driver, the stored maps, the poll, the counts, the remembered
// tab, the command handler), the tab change, the menu's dialog steps around
// polling, the application lifecycle and the standard close.
#include <functional>
#include <memory>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx990/page_logic.h"

namespace brelo::kx990 {

inline constexpr const char* kTabTexts[] = {"Operation", "Matrix"};
enum class Tab { operation = 0, matrix = 1 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode, filter };
inline constexpr KebabMenu kMenuOrder[] = {KebabMenu::manual,   KebabMenu::portInfo, KebabMenu::modeNameSetup,
                                           KebabMenu::saveMode, KebabMenu::loadMode, KebabMenu::filter};
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kLoadPresetTitle = "Load Preset";
inline constexpr const char* kPresetPath = "video_set";
inline constexpr const char* kPresetPrefix = "#preset:";
inline constexpr const char* kPresetSuffixSave = "exe=1";
inline constexpr const char* kPresetSuffixLoad = "exe=0";
// The names of inputs and outputs in the filter dialog.
inline constexpr const char* kFilterNameKey = "name";

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }
  HandlerPtr commandHandler() const { return m_handler; }
  int lastViewed() const { return m_lastViewed; }
  void selectTab(int index);

  // The menu's steps; each `open` shows its dialog and completes when it
  // closes (true, or the value, when the dialog answered one).
  QCoro::Task<void> runPortNames(std::function<QCoro::Task<bool>()> open);
  QCoro::Task<void> runPresetNames(std::function<QCoro::Task<std::optional<Json>>()> open);
  QCoro::Task<void> runSavePreset(std::function<QCoro::Task<void>()> open);
  QCoro::Task<void> runLoadPreset(std::function<QCoro::Task<void>()> open);
  QCoro::Task<void> runFilter(std::function<QCoro::Task<void>()> open);

  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }

 Q_SIGNALS:
  void tabChanged(int index);
  // The body redraws (a dialog's outcome).
  void redrawRequested();
  void lifecycleHandled(brelo::AppLifecycleState state);

 private:
  bool mounted() const { return !m_disposed && isMounted(m_context); }

  DevicePtr m_own;
  DevicePtr m_device;
  HandlerPtr m_handler;
  QPointer<PageContext> m_context;
  QMetaObject::Connection m_lifecycle;
  int m_lastViewed = 0;
  bool m_disposed = false;
};

}  // namespace brelo::kx990

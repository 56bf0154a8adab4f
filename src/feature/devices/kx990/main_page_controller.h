#pragma once
// KX-209/KX-990/KX-939 main page without a window: the page start (sizes,
// the route's driver, the stored maps, the poll, the counts, the remembered
// tab, the command handler), the tab change, the menu's dialog steps around
// polling, the application lifecycle and the standard close.
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx990/page_logic.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx990 {

inline constexpr const char* kTabTexts[] = {"Operation", "Matrix"};
enum class Tab { operation = 0, matrix = 1 };

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode, filter };
const char* kebabMenuText(KebabMenu entry);

inline constexpr const char* kLoadPresetTitle = "Load Preset";
inline constexpr const char* kPresetPath = "video_set";
inline constexpr const char* kPresetPrefix = "#preset:";
inline constexpr const char* kPresetSuffixSave = "exe=1";
inline constexpr const char* kPresetSuffixLoad = "exe=0";
// The names of inputs and outputs in the filter dialog.
inline constexpr const char* kFilterNameKey = "name";

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  HandlerPtr commandHandler() const { return m_handler; }
  int lastViewed() const { return m_tab; }
  void selectTab(int index) override;

  // The menu's steps; each `open` shows its dialog and completes when it
  // closes (with the value, when the dialog answered one).
  QCoro::Task<void> runPortNames(FamilyResultStep open) override;
  QCoro::Task<void> runPresetNames(FamilyResultStep open) override;
  QCoro::Task<void> runSavePreset(FamilyDialogStep open) override;
  QCoro::Task<void> runLoadPreset(FamilyDialogStep open) override;
  QCoro::Task<void> runFilter(FamilyDialogStep open);

 private:
  // The page's own driver, sized in the start, beside the route's.
  DevicePtr m_own;
  HandlerPtr m_handler;
};

}  // namespace brelo::kx990

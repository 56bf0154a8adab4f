#pragma once
// The state of one layout page and everything it does without a window:
// loading or applying the layout (live variables, commands and macros maps,
// macro engine, the command executor's registrations), following the device
// page's edit flag, zoom and fit, the one-page view the canvas works on, and
// the edit callbacks through which the canvas, the palette and the property
// panel change the layout in place. The page widget implements
// LayoutPageHost (dialogs, the wizard, message bars, frames) and redraws on
// the signals.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync_result.h"
#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/pages/layout_group_actions.h"
#include "feature/devices/kx7/pages/layout_group_operations.h"
#include "feature/devices/kx7/pages/layout_page_args.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace layout_page_texts {
inline constexpr char kIssuesTitle[] = "Layout issues detected";
inline constexpr char kNotNow[] = "Not now";
inline constexpr char kOpenRecovery[] = "Open recovery";
inline constexpr char kBlankTitle[] = "This layout is blank.";
inline constexpr char kBlankHint[] = "Use edit mode to populate this page";
inline constexpr char kErrorLoading[] = "Error loading layout";
inline constexpr char kNoPage[] = "Error: No page available";
inline constexpr char kFit[] = "Fit";
inline constexpr char kErrorLoadingLog[] = "Error loading layout: ";
inline constexpr char kErrorRefreshingLog[] = "Error refreshing device.item: ";
inline constexpr char kLayoutRecoveryLock[] = "layoutRecovery";
inline constexpr char kSelectionUnchanged[] = "selection unchanged";
// Until the kit catalogue and the command editor exist.
inline constexpr char kKitsLater[] = "Layout kits are coming in a later version.";
}  // namespace layout_page_texts

// "This layout has <n> issue(s) (broken references or recovered JSON). Open the recovery checklist?"
QString layoutIssuesMessage(qsizetype issueCount);
// "+2 added, −1 removed, 3 forks kept" (each part only above 0), or "selection unchanged".
QString layoutKitSyncSummary(const LayoutKitSelectionSyncResult& result);
// "Kit \"<folder>\" updated (<summary>)".
QString layoutKitSyncMessage(const LayoutKitSelectionSyncResult& result);

// What the recovery wizard is opened with, for a layout the page loaded itself.
struct LayoutRecoveryRequest {
  std::shared_ptr<LayoutModel> layout;
  LayoutIssueList loadIssues;
  std::optional<QString> rawStoredJson;
  std::optional<QString> strictLoadError;
  bool usedLenientLoader = false;
};

class LayoutPageHost {
 public:
  virtual ~LayoutPageHost() = default;
  virtual bool isShown() const = 0;
  // The page's size on screen.
  virtual QSizeF screenSize() const = 0;
  // Runs `step` after the current frame has been drawn.
  virtual void afterFrame(std::function<void()> step) = 0;
  // Completes once the current frame has been drawn.
  virtual QCoro::Task<void> waitForFrame() = 0;
  // The "Layout issues detected" question: true for "Open recovery".
  virtual QCoro::Task<bool> askOpenRecovery(QString title, QString text) = 0;
  // Pushes the wizard; completes once it has closed, with its focus target.
  virtual QCoro::Task<std::optional<LayoutRecoveryFocusTarget>> openRecoveryWizard(LayoutRecoveryRequest request) = 0;
  // "Cancel" answers false, `action` true; dismissing counts as Cancel.
  virtual QCoro::Task<bool> confirm(QString title, QString text, QString action) = 0;
  // A floating message bar, queued behind one already shown; with `offerFit`
  // it carries "Fit" (running fitCanvasToContent) and stays until dismissed.
  virtual void showPlacementMessage(const QString& message, bool offerFit) = 0;
  // A notice that stays until the user dismisses it.
  virtual void showNotice(const QString& message) { showPlacementMessage(message, false); }
  // Takes back a notice that no longer holds (shown or still queued).
  virtual void withdrawNotice(const QString& message) { (void)message; }
};

class LayoutPageController : public QObject {
  Q_OBJECT
 public:
  using LayoutLoader = std::function<QCoro::Task<LayoutLoadOutcome>(DeviceItem record)>;

  struct Options {
    // Empty: the layout store.
    LayoutLoader loadLayout;
    // Empty: the device page's record list (DeviceData::allDevices).
    std::function<std::optional<DeviceItem>(int id)> findRecord;
    // Empty: the record's user lock.
    std::function<bool(const DeviceItem& record, const QString& functionKey)> checkUserLock;
  };

  LayoutPageController(LayoutPageArgs args, LayoutPageHost& host, Options options, QObject* parent = nullptr);
  LayoutPageController(LayoutPageArgs args, LayoutPageHost& host, QObject* parent = nullptr)
      : LayoutPageController(std::move(args), host, Options{}, parent) {}
  ~LayoutPageController() override;

  // Listens to the edit flag, registers with the command executor, loads or
  // applies the layout. Separate from construction so the host is complete.
  void start();
  // The device page rebuilt this page with new arguments.
  void updateArgs(LayoutPageArgs args);
  const LayoutPageArgs& args() const { return m_args; }

  // --- state ---
  const std::shared_ptr<Device>& device() const { return m_device; }
  const std::shared_ptr<LayoutModel>& layout() const { return m_layout; }
  const OperationPagePtr& currentPage() const { return m_currentPage; }
  // The cached one-page view of the current page, or none.
  std::shared_ptr<LayoutModel> pageLayout();
  const std::shared_ptr<VariableManager>& variableManager() const { return m_variableManager; }
  const MacroEnginePtr& macroEngine() const { return m_macroEngine; }
  const CommandMap& commandsMap() const { return m_commandsMap; }
  const MacroMap& macrosMap() const { return m_macrosMap; }
  bool isLoading() const { return m_isLoading; }
  EditModeController& editController() { return *m_editController; }
  PanZoomController& panZoomController() { return *m_panZoomController; }
  bool isEditMode() const;
  const ComponentPtr& panelComponent() const { return m_panelComponent; }
  std::optional<QString> panelComponentId() const;
  void setPanelComponent(const std::optional<QString>& id);
  int panelTick() const { return m_panelTick; }
  int panelRefresh() const { return m_panelRefresh; }
  bool paletteCollapsed() const { return m_paletteCollapsed; }
  bool propertyPanelCollapsed() const { return m_propertyPanelCollapsed; }
  // Stored one frame later and only while the page is shown.
  void reportPaletteCollapsed(bool collapsed);
  void reportPropertyPanelCollapsed(bool collapsed);
  bool editViewportAligned() const { return m_editViewportAligned; }
  // The layout metadata's "showFeedbackBubbles"; false unless it is true.
  bool showFeedbackBubbles() const;
  // Raised whenever the variable store, a map or the macro engine was
  // replaced: the controls then need a new environment.
  int environmentRevision() const { return m_environmentRevision; }

  // The environment the runtime controls are built with. `openDevice` is the
  // device panel opener of the widget that shows them.
  std::shared_ptr<ControlEnvironment> buildEnvironment(
      bool editMode, std::function<QCoro::Task<bool>(qint64)> openDevice = {});

  // --- loading and applying ---
  void applyLayout(std::shared_ptr<LayoutModel> model);
  QCoro::Task<void> loadLayout();
  void rebuildCommandsMap(std::optional<QList<LayoutCommandPtr>> layoutCommands = std::nullopt);
  void syncVariableManager();
  void markLayoutDirty();

  // --- zoom and viewport ---
  Insets editorScreenChrome() const;
  void applyDefaultZoom();
  void ensureEditViewportAligned();
  void fitCanvasToContent();
  void onCanvasSizeChanged(double width, double height);
  void focusComponentForRecovery(const std::optional<QString>& componentId);

  // --- edit callbacks ---
  void onComponentAdded(const ComponentPtr& component);
  void onComponentUpdated(const ComponentPtr& component);
  void onComponentsGeometryCommitted(const QList<ComponentPtr>& components);
  bool geometryCommitAffectsPropertyPanel(const QSet<QString>& ids) const;
  // A batch lands with its top-left at (12, 12), or at `at` (canvas units)
  // when the user dropped it there.
  void onMultipleComponentsAdded(const QList<ComponentPtr>& components, const ButtonGroupPtr& group,
                                 const LayoutCommandPtr& command, const std::optional<QString>& placementLabel,
                                 const std::optional<QPointF>& at = std::nullopt);
  // The kit catalogue closed; `result` none when nothing was applied.
  void onLayoutKitCatalogClosed(const std::optional<LayoutKitSelectionSyncResult>& result);
  // A stream reported its picture size; recorded once while unknown.
  void onStreamPictureSize(const QString& componentId, int width, int height);
  void applyCommandUpdate(const LayoutCommandPtr& command);
  // The command editor saved `command` (new or edited).
  void onCommandSaved(const LayoutCommandPtr& command);

  // --- property panel ---
  PropertyPanelValues propertyPanelValues();
  // The panel changed a group: it replaces the stored one, its members
  // redraw and the group stays selected (with its isolated member).
  void onGroupUpdated(const ButtonGroupPtr& group);
  LayoutGroupActions& groupActions() { return *m_groupActions; }

 Q_SIGNALS:
  // The page is to be drawn again from this state.
  void rebuildRequested();
  // The canvas redraws that component.
  void contentBumped(const QString& componentId);
  // The property sidebar rebuilds.
  void panelRefreshChanged();
  // The property panel re-reads position and size.
  void panelTickChanged();

 private:
  void onGlobalEditChanged(bool value);
  void listenTo(GlobalEditModeController* controller);
  void registerWithExecutor();
  MacroEnginePtr createMacroEngine();
  void replaceMacroEngine();
  QList<LayoutCommandPtr> deviceCommands() const;
  void requestRebuild();
  void bumpContent(const QString& id);
  void raisePanelRefresh();
  bool shown() const { return m_host.isShown(); }
  QCoro::Task<void> offerRecovery(LayoutLoadOutcome outcome);
  // In edit mode, once per document: what reading it held to the geometry bounds.
  void maybeShowGeometryNotice();
  void withdrawStaleGeometryNotice();

  LayoutPageArgs m_args;
  LayoutPageHost& m_host;
  Options m_options;
  std::shared_ptr<Device> m_device;
  std::shared_ptr<LayoutModel> m_layout;
  OperationPagePtr m_currentPage;
  std::shared_ptr<LayoutModel> m_pageLayoutCache;
  std::optional<qint64> m_pageLayoutCacheEpoch;
  std::shared_ptr<VariableManager> m_variableManager;
  MacroEnginePtr m_macroEngine;
  CommandMap m_commandsMap;
  MacroMap m_macrosMap;
  bool m_isLoading = true;
  EditModeController* m_editController;
  PanZoomController* m_panZoomController;
  ComponentPtr m_panelComponent;
  bool m_paletteCollapsed = false;
  bool m_propertyPanelCollapsed = false;
  bool m_editViewportAligned = false;
  int m_panelTick = 0;
  int m_panelRefresh = 0;
  int m_environmentRevision = 0;
  QPointer<GlobalEditModeController> m_listening;
  QMetaObject::Connection m_editConnection;
  QMetaObject::Connection m_variablesConnection;
  CommandExecutor::PageRegistration m_registration;
  // Bumped on every load so an older load's answer is dropped.
  int m_loadGeneration = 0;
  LayoutGroupActions* m_groupActions = nullptr;
  bool m_started = false;
  std::weak_ptr<LayoutModel> m_geometryNoticeShownFor;
  // The bounded-geometry notice on screen, until what it says stops holding.
  QString m_geometryNotice;
};

}  // namespace brelo::kx7

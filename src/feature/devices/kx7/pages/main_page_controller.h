#pragma once
// The state of a KX-7 device page: the one layout of the device (loaded from
// its record, reloaded when written elsewhere, its run-time values saved),
// the re-login hooks it lends the command queue, the tabs, the page
// operations, the device-page menu and the sync macro. No widgets: the page
// implements MainPageView, so tests drive all of it with a fake view.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/device_panel/device_panel_host.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/editor/variable_listener_host.h"
#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/macros/scheduled_macro_host.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/layout_edit_controller.h"
#include "feature/devices/kx7/pages/page_management.h"
#include "feature/devices/kx7/pages/stored_layout_guard.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"

namespace brelo::kx7 {

namespace main_page_texts {
inline constexpr char kPageNotFound[] = "Error: Page not found";
inline constexpr char kFirstPageName[] = "Page 1";
inline constexpr char kNewPagePrefix[] = "Page ";
inline constexpr char kRenameTitle[] = "Rename Page";
inline constexpr char kRenameLabel[] = "Page name";
inline constexpr char kRenameAction[] = "Rename";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kDiscard[] = "Discard";
inline constexpr char kSave[] = "Save";
inline constexpr char kCommandsTab[] = "Commands";
inline constexpr char kMacrosTab[] = "Macros";
inline constexpr char kVariablesTab[] = "Variables";
// Page menu.
inline constexpr char kMenuRename[] = "Rename Page";
inline constexpr char kMenuInsertBefore[] = "Insert Page Before";
inline constexpr char kMenuInsertAfter[] = "Insert Page After";
inline constexpr char kMenuDuplicate[] = "Duplicate Page";
inline constexpr char kMenuMoveToStart[] = "Move to start";
inline constexpr char kMenuMoveToEnd[] = "Move to end";
inline constexpr char kMenuMoveLeft[] = "Move Left";
inline constexpr char kMenuMoveRight[] = "Move Right";
inline constexpr char kMenuDelete[] = "Delete Page";
// Device-page menu.
inline constexpr char kKebabConnections[] = "TCP / Telnet Connections";
inline constexpr char kKebabHttpSessions[] = "HTTP Sessions";
inline constexpr char kKebabCanvasSettings[] = "Canvas Settings";
inline constexpr char kKebabFeedbackSettings[] = "Feedback Settings";
inline constexpr char kKebabConfigurePages[] = "Configure Pages";
inline constexpr char kKebabLayoutRecovery[] = "Layout recovery\u2026";
inline constexpr char kKebabShowHelper[] = "Show layout helper";
inline constexpr char kKebabSync[] = "Sync";
inline constexpr char kKebabAbout[] = "About";
// Recovery banner.
inline constexpr char kBannerPrefix[] = "Layout has ";
inline constexpr char kBannerSuffix[] = " issue(s). Open recovery to fix or scrap broken parts.";
inline constexpr char kBannerReview[] = "Review";
inline constexpr char kBannerDismiss[] = "Dismiss";
// Sync.
inline constexpr char kNoSyncMacro[] = "No Sync macro defined";
inline constexpr char kSyncMacroNotFound[] = "Sync macro not found";
inline constexpr char kRunningSync[] = "Running sync...";
inline constexpr char kSyncCompleted[] = "Sync completed";
inline constexpr char kSyncFailed[] = "Sync failed";
inline constexpr char kSyncFailedPrefix[] = "Sync failed: ";
// A command of a demo layout: nothing goes out, the press still shows.
inline constexpr char kDemoCommandPrefix[] = "Demo: \u201c";
inline constexpr char kDemoCommandSuffix[] = "\u201d simulated, nothing was sent.";
// About.
inline constexpr char kAboutTitle[] = "About";
inline constexpr char kAboutText[] = "Custom Layout v1\nFor support please contact the designer";
inline constexpr char kAboutDone[] = "Done";
// Log lines.
inline constexpr char kLogRefreshItem[] = "Error refreshing device.item: ";
inline constexpr char kLogStaleReload[] = "MainPage: stale-reload sync failed: ";
inline constexpr char kLogPatchSync[] = "MainPage: external layout patch device sync failed: ";
inline constexpr char kLogLoadError[] = "Error loading layout: ";
inline constexpr char kLogPageNotFound[] = "MainPage.goToOperationPage: page not found: ";
inline constexpr char kLogReauthMacroFailed[] = "MainPage: Reauth macro failed: ";
inline constexpr char kLogReauthNotFound[] = "MainPage: Reauth command not found: ";
inline constexpr char kLogReauthSucceeded[] = "MainPage: Reauth command succeeded: ";
inline constexpr char kLogReauthFailed[] = "MainPage: Reauth command failed: ";
inline constexpr char kLogSyncFailed[] = "MainPage: Sync macro failed: ";
}  // namespace main_page_texts

// User lock keys the page asks.
namespace main_page_locks {
inline constexpr char kEditToggle[] = "lockEditToggle";
inline constexpr char kCommandsTab[] = "commandsBottomNav";
inline constexpr char kMacrosTab[] = "macrosBottomNav";
inline constexpr char kVariablesTab[] = "variablesBottomNav";
inline constexpr char kCanvasSettings[] = "canvasSettings";
inline constexpr char kTcpConnections[] = "tcpConnections";
inline constexpr char kHttpSessions[] = "httpSessions";
inline constexpr char kFeedbackSettings[] = "feedbackBubblesToggle";
inline constexpr char kLayoutRecovery[] = "layoutRecovery";
}  // namespace main_page_locks

inline constexpr char kSyncMacroIdKey[] = "syncMacroId";

enum class KebabMenu {
  connectionManager,
  httpSessions,
  canvasSettings,
  feedbackSettings,
  pageNames,
  layoutRecovery,
  showLayoutHelperBanner,
  sync,
  about
};
QString kebabMenuText(KebabMenu entry);

struct MainPageTabItem {
  enum class Kind { page, commands, macros, variables };
  Kind kind = Kind::page;
  QString label;
  QString pageId;  // page tabs only
};

// One entry of a page tab's menu.
struct PageMenuItem {
  enum class Action { rename, insertBefore, insertAfter, duplicate, moveToStart, moveToEnd, moveLeft, moveRight, remove };
  Action action;
  QString text;
  bool enabled = true;
};

// How the recovery wizard closed.
struct RecoveryWizardReturn {
  std::optional<LayoutRecoveryFocusTarget> focusTarget;
  bool recoveryApplied = false;
};

// What the widget page does for the controller.
class MainPageView {
 public:
  virtual ~MainPageView() = default;
  virtual bool isShown() const = 0;
  virtual void rebuild() = 0;
  // Queued behind a bar already shown, default duration.
  virtual void showMessage(const QString& text) = 0;
  // Replaces the current bar, 3 s.
  virtual void showReplacingMessage(const QString& text) = 0;
  virtual QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(QString message, QString title) = 0;
  // Unsaved edits kept aside when the application last ended: true restores
  // them, false drops them; none (closed otherwise) asks again next time.
  // `message` is the question, which says when the layout changed since.
  virtual QCoro::Task<std::optional<bool>> askRestoreDraft(QString message) = 0;
  // A save would write over changes made elsewhere: keep editing, write
  // over them or take the stored layout; none keeps editing.
  virtual QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(QString message) = 0;
  // The rename dialog: the text on "Rename" or Enter, none on "Cancel".
  virtual QCoro::Task<std::optional<QString>> askPageName(QString currentName) = 0;
  virtual QCoro::Task<std::optional<bool>> confirmPageDelete(qsizetype componentCount, QString pageName) = 0;
  virtual QCoro::Task<std::optional<ConfigurePagesDialogResult>> showConfigurePages(QString currentPageId) = 0;
  // True when the user applied changes.
  virtual QCoro::Task<bool> showCanvasSettings(OperationPagePtr page) = 0;
  virtual QCoro::Task<bool> showFeedbackSettings() = 0;
  // Pushes the recovery wizard over the page and completes when it closed.
  virtual QCoro::Task<RecoveryWizardReturn> openRecoveryWizard() = 0;
  // Opened without waiting.
  virtual void openConnectionManager() = 0;
  virtual void openHttpSessions() = 0;
  virtual void showAbout() = 0;
  virtual void showSyncOverlay(const QString& message) = 0;
  virtual void removeSyncOverlay() = 0;
  // Layout pages alive now, by page key.
  virtual void applyDefaultZoomOnLivePages() = 0;
  // False when no layout page for that key is alive.
  virtual bool focusComponentOnLivePage(const QString& pageKey, const std::optional<QString>& componentId) = 0;
};

class MainPageController : public QObject, private LayoutEditHost {
  Q_OBJECT
 public:
  struct Options {
    // Engine services of the sync and re-login macros (tests give fakes).
    MacroEngineServices macroServices{};
    // Runs one re-login command (default CommandExecutor::execute).
    std::function<QCoro::Task<QString>(LayoutCommandPtr, std::optional<QString>, std::optional<int>)> executeCommand{};
  };

  MainPageController(MainPageView& view, PageContext* context, Options options, QObject* parent = nullptr);
  MainPageController(MainPageView& view, PageContext* context, QObject* parent = nullptr)
      : MainPageController(view, context, Options{}, parent) {}
  ~MainPageController() override;

  // Start-up with the route arguments; the first load runs on its own.
  void start(const DeviceRouteArgs& args);
  // Teardown; runs once (also from the destructor).
  void dispose();
  bool isDisposed() const { return m_disposed; }

  // ---- state ----
  const std::shared_ptr<Device>& device() const { return m_device; }
  const DeviceItem& record() const;
  QString title() const;
  const std::shared_ptr<LayoutModel>& layout() const { return m_layout; }
  GlobalEditModeController& globalEditController() { return *m_editMode; }
  LayoutEditController& edit() { return *m_edit; }
  DevicePanelHost& devicePanelHost() { return *m_panelHost; }
  ScheduledMacroHost* scheduledMacroHost() const { return m_scheduledMacroHost.get(); }
  LayoutVariableListenerHost& variableListenerHost() { return m_variableListenerHost; }
  const StoredLayoutGuard& storedLayoutGuard() const { return m_guard; }
  bool isLoading() const { return m_isLoading || !m_layout; }
  int currentPageIndex() const { return m_currentPageIndex; }
  bool showCommandLibrary() const { return m_showCommandLibrary; }
  bool showMacroLibrary() const { return m_showMacroLibrary; }
  bool showVariablesPage() const { return m_showVariablesPage; }
  int layoutRevision() const { return m_layoutRevision + m_edit->layoutRevision(); }
  const QHash<QString, QString>& pageKeys() const { return m_pageKeys; }
  const LayoutIssueList& loadIssues() const { return m_loadIssues; }
  bool loadUsedLenientRecovery() const { return m_loadUsedLenientRecovery; }
  const std::optional<QString>& loadStrictError() const { return m_loadStrictError; }
  const std::optional<QString>& loadRawJson() const { return m_loadRawJson; }
  bool loadInvalidJson() const { return m_loadInvalidJson; }
  bool helperBannerDismissed() const { return m_helperBannerDismissed; }
  // The user lock allows the function.
  bool allows(const char* lockKey) const;

  // ---- layout loading ----
  QCoro::Task<void> reloadLayoutFromStorage(bool showLoading);
  QCoro::Task<void> applyExternalLayoutPatch();

  // ---- callbacks of the children ----
  bool goToOperationPage(const QString& pageId);
  void markLayoutDirty() { m_edit->markLayoutDirty(); }
  void ensureEditSession() { m_edit->ensureEditSession(); }
  void focusLayoutEditor(const LayoutRecoveryFocusTarget& target);
  void rebuildScheduledMacros(bool force = false) override;
  void onLayoutVariablesChanged();
  void scheduleRuntimeStatePersist();
  QCoro::Task<void> persistRuntimeStateImmediate();
  QCoro::Task<bool> runReauthMacro(QString host, int port, QString macroId);
  QCoro::Task<bool> runReauthCommand(QString commandId, QString host, int port);
  // A command aimed at the demo address was answered without sending.
  void onDemoCommandSimulated(const LayoutCommand& command);

  // ---- tabs ----
  QList<MainPageTabItem> tabItems() const;
  bool showsTabBar() const { return tabItems().size() >= 2; }
  int selectedTabIndex() const;
  void selectTab(int index);
  // The page shown in the layout body (clamped), or none with no pages.
  OperationPagePtr shownPage() const;
  // The key of a page, made when missing.
  QString pageKeyFor(const QString& pageId);
  void recreateLayoutPageKeys();
  // A library tab whose lock was withdrawn is left after the frame.
  void leaveLockedLibraryTabs();

  // ---- page operations ----
  QList<PageMenuItem> pageMenuItems(int index) const;
  void runPageMenuItem(int index, PageMenuItem::Action action);
  QCoro::Task<void> onPageRename(int index);
  void onPageInsert(int index);
  void onPageDuplicate(int index);
  QCoro::Task<void> confirmPageDelete(QString pageId);
  void onPageDelete(const QString& pageId);
  void onPageReorder(int from, int to);
  QCoro::Task<void> showPageNamesDialog();

  // ---- device-page menu, banner, sync ----
  QList<KebabMenu> menuEntries() const;
  QCoro::Task<void> runMenuEntry(KebabMenu entry);
  int recoveryIssueCount() const;
  bool showsRecoveryBanner() const;
  QString recoveryBannerText() const;
  QCoro::Task<void> dismissRecoveryBanner();
  QCoro::Task<void> openLayoutRecoveryWizard();
  QCoro::Task<void> runSyncMacro();

  // ---- app bar and back ----
  bool showsEditToggle() const { return allows(main_page_locks::kEditToggle); }
  bool showsSaveButton() const { return m_edit->showsSaveButton(); }
  bool canLeaveDirectly() const { return m_edit->canLeaveDirectly(); }
  QCoro::Task<bool> requestLeave() { return m_edit->requestLeave(); }
  // The window's close: unsaved edits are asked about as on Back, or, with
  // nobody to ask, kept aside as a draft.
  bool hasUnsavedEdits() const { return !m_disposed && m_edit->isDirty(); }
  QCoro::Task<bool> confirmWindowClose() { return m_edit->confirmLeave(); }
  void keepUnsavedAside() {
    if (!m_disposed) m_edit->keepUnsavedAside();
  }

 Q_SIGNALS:
  // Every finished load or patch (tests wait on it).
  void layoutLoadFinished();
  // The back rule may have changed (side panel or session).
  void leaveRuleChanged();
  // The standard handling of an application lifecycle change has run.
  void lifecycleHandled(brelo::AppLifecycleState state);

 private:
  // LayoutEditHost
  bool isShown() const override;
  void rebuild() override;
  void showMessage(const QString& text) override;
  QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(const QString& message,
                                                                          const QString& title) override;
  bool isDevicePanelOpen() const override;
  QCoro::Task<void> closeDevicePanel() override;
  void detachVariableListeners() override;
  void attachVariableListeners() override { syncLayoutVariableListeners(); }
  QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(const QString& message) override;
  QCoro::Task<bool> replaceWithStoredLayout() override;

  QCoro::Task<void> reloadSteps(bool showLoading);
  void finishLayoutReload(const LayoutLoadOutcome& outcome);
  // After the first load: a draft kept for this record is offered back.
  QCoro::Task<void> offerKeptDraft();
  // `storedText` is the record's text the candidate was read from.
  void adoptOrReplace(const std::shared_ptr<LayoutModel>& candidate, const LayoutLoadOutcome& outcome,
                      const QString& storedText);
  std::shared_ptr<LayoutModel> candidateFrom(const LayoutLoadOutcome& outcome) const;
  // True when the record was refreshed; false leaves the current one.
  void refreshDeviceItem(const char* logPrefix);
  void syncLayoutVariableListeners();
  void onLayoutVariableValueChanged(const QString& variableId);
  // A stored layout about to replace the page's contents takes the run-time
  // values the user set and that are not stored yet.
  void keepUnstoredValues(LayoutModel& candidate) const;
  void onDeviceRefresh();
  void onExternalLayoutWrite();
  void onHttpMetadataSave(const Json& httpConnections);
  void handleLifecycle(AppLifecycleState state);
  QCoro::Task<void> lifecycleSteps(AppLifecycleState state);
  void runAfterFrame(std::function<void()> action);
  QString newPageKey();
  void clampCurrentIndex();
  void clearLibraryFlags();
  MacroEnginePtr buildEngine(CommandMap commands, std::shared_ptr<VariableManager> variables,
                             std::optional<QString> host, std::optional<qint64> port);

  MainPageView& m_view;
  QPointer<PageContext> m_context;
  Options m_options;
  std::shared_ptr<Device> m_device;
  std::unique_ptr<GlobalEditModeController> m_editMode;
  StoredLayoutGuard m_guard;
  std::unique_ptr<LayoutEditController> m_edit;
  std::unique_ptr<DevicePanelHost> m_panelHost;
  std::unique_ptr<ScheduledMacroHost> m_scheduledMacroHost;
  LayoutVariableListenerHost m_variableListenerHost;
  CommandExecutor::PageRegistration m_registration;
  std::shared_ptr<LayoutModel> m_layout;

  int m_currentPageIndex = 0;
  bool m_showCommandLibrary = false;
  bool m_showMacroLibrary = false;
  bool m_showVariablesPage = false;
  QHash<QString, QString> m_pageKeys;
  bool m_isLoading = true;
  int m_layoutRevision = 0;
  LayoutIssueList m_loadIssues;
  bool m_loadUsedLenientRecovery = false;
  std::optional<QString> m_loadStrictError;
  std::optional<QString> m_loadRawJson;
  bool m_loadInvalidJson = false;
  bool m_helperBannerDismissed = false;
  // Variables whose run-time values changed and are not queued for the store yet.
  QStringList m_unqueuedValueIds;
  int m_syncOverlayGeneration = 0;
  bool m_syncOverlayShown = false;
  bool m_started = false;
  bool m_draftOffered = false;
  bool m_disposed = false;
  QMetaObject::Connection m_refreshConnection;
  QMetaObject::Connection m_externalWriteConnection;
  QMetaObject::Connection m_lifecycleConnection;
};

}  // namespace brelo::kx7

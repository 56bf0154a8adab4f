#include "feature/devices/kx7/pages/main_page_controller.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QTimer>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/error_text.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"
#include "feature/devices/kx7/macros/timer_macros.h"
#include "feature/devices/kx7/persistence/layout_drafts.h"
#include "feature/devices/kx7/persistence/layout_image_urls.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_context.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "feature/devices/kx7/variables/variable_bindings.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace locks = main_page_locks;

namespace {

QString mainPageText(const char* text) { return QString::fromUtf8(text); }

// The HTTP connection manager's metadata handler belongs to the page opened
// last; a closing page takes back only its own.
QPointer<MainPageController>& httpMetadataOwner() {
  static QPointer<MainPageController> owner;
  return owner;
}

// The last write of a closing page, then the layout's variable notifiers go.
// Released only after the frame, when the page's widgets are gone too.
QCoro::Task<void> closeLayout(DeviceItem record, std::shared_ptr<LayoutModel> layout, bool write,
                              std::function<bool(const QString&)> condition) {
  if (write) co_await LayoutStorage::saveLayoutImmediateIf(std::move(record), layout, std::move(condition));
  QTimer::singleShot(0, [layout] { layout->dispose(); });
}

}  // namespace

QString kebabMenuText(KebabMenu entry) {
  switch (entry) {
    case KebabMenu::connectionManager: return mainPageText(main_page_texts::kKebabConnections);
    case KebabMenu::httpSessions: return mainPageText(main_page_texts::kKebabHttpSessions);
    case KebabMenu::canvasSettings: return mainPageText(main_page_texts::kKebabCanvasSettings);
    case KebabMenu::feedbackSettings: return mainPageText(main_page_texts::kKebabFeedbackSettings);
    case KebabMenu::pageNames: return mainPageText(main_page_texts::kKebabConfigurePages);
    case KebabMenu::layoutRecovery: return mainPageText(main_page_texts::kKebabLayoutRecovery);
    case KebabMenu::showLayoutHelperBanner: return mainPageText(main_page_texts::kKebabShowHelper);
    case KebabMenu::sync: return mainPageText(main_page_texts::kKebabSync);
    case KebabMenu::about: return mainPageText(main_page_texts::kKebabAbout);
  }
  return {};
}

MainPageController::MainPageController(MainPageView& view, PageContext* context, Options options, QObject* parent)
    : QObject(parent),
      m_view(view),
      m_context(context),
      m_options(std::move(options)),
      m_device(std::make_shared<Device>()),
      m_editMode(std::make_unique<GlobalEditModeController>()),
      m_edit(new LayoutEditController(m_device->item, static_cast<LayoutEditHost&>(*this), *m_editMode, m_guard)),
      m_panelHost(std::make_unique<DevicePanelHost>()) {
  connect(m_panelHost.get(), &DevicePanelHost::changed, this, &MainPageController::leaveRuleChanged);
}

MainPageController::~MainPageController() { dispose(); }

const DeviceItem& MainPageController::record() const { return m_device->item; }

QString MainPageController::title() const { return m_device->item.tag; }

bool MainPageController::allows(const char* lockKey) const { return checkUserLock(m_device->item, mainPageText(lockKey)); }

// ---------------------------------------------------------------- lifecycle

void MainPageController::start(const DeviceRouteArgs& args) {
  if (m_started || m_disposed) return;
  m_started = true;
  DriverPtr fresh = std::make_shared<Device>();
  DriverPtr current = m_device;
  DriverPtr chosen = standardInitState(args, current, fresh, m_context);
  auto device = std::dynamic_pointer_cast<Device>(chosen);
  if (!device) {
    // Another family's driver under this route: keep its record on our own device.
    device = std::dynamic_pointer_cast<Device>(fresh);
    if (chosen) device->item = chosen->item;
    if (chosen) chosen->cancelRefreshTimer();
  }
  m_device = device;
  // This page never polls.
  m_device->cancelRefreshTimer();
  m_edit->setRecord(m_device->item);
  m_lifecycleConnection =
      connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &MainPageController::handleLifecycle);

  QPointer<MainPageController> self(this);
  CommandExecutor::PageHooks hooks;
  hooks.reauthMacroRunner = [self](QString host, int port, QString macroId) -> QCoro::Task<bool> {
    if (!self) co_return false;
    const bool ok = co_await self->runReauthMacro(std::move(host), port, std::move(macroId));
    co_return ok;
  };
  hooks.reauthCommandRunner = [self](QString commandId, QString host, int port) -> QCoro::Task<bool> {
    if (!self) co_return false;
    const bool ok = co_await self->runReauthCommand(std::move(commandId), std::move(host), port);
    co_return ok;
  };
  hooks.demoCommandNotice = [self](const LayoutCommand& command) {
    if (self) self->onDemoCommandSimulated(command);
  };
  m_registration = CommandExecutor::registerPage(std::move(hooks));

  httpMetadataOwner() = this;
  HttpConnectionManager::instance().setMetadataSaveHandler([self](const Json& map) {
    if (self) self->onHttpMetadataSave(map);
  });

  m_refreshConnection = connect(&m_device->refresh, &IntNotifier::changed, this, &MainPageController::onDeviceRefresh);
  m_externalWriteConnection = connect(&LayoutStorage::externalLayoutWriteVersion(), &IntNotifier::changed, this,
                                      &MainPageController::onExternalLayoutWrite);
  startDetached(reloadLayoutFromStorage(true), QStringLiteral("KX-7 first layout load"));
}

void MainPageController::handleLifecycle(AppLifecycleState state) {
  if (m_disposed) return;
  startDetached(lifecycleSteps(state), QStringLiteral("KX-7 page lifecycle"));
}

QCoro::Task<void> MainPageController::lifecycleSteps(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  // The standard handling writes the whole record: it carries the layout as
  // stored now, not the copy this page read when it last loaded, which would
  // take back run-time values and other writers' layouts.
  if (!m_device->item.isDemo()) m_device->item.layoutData = LayoutStorage::storedText(m_device->item);
  DriverPtr device = m_device;
  QPointer<PageContext> context = m_context;
  co_await standardDidChangeAppLifecycleState(state, device, context);
  // The standard resume starts a refresh timer; this page never polls.
  if (state == AppLifecycleState::resumed && device) device->cancelRefreshTimer();
  if (self) Q_EMIT lifecycleHandled(state);
}

void MainPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  if (!m_started) return;
  disconnect(m_refreshConnection);
  disconnect(m_externalWriteConnection);
  QObject::disconnect(m_editMode.get(), nullptr, m_edit.get(), nullptr);
  if (m_layout) m_variableListenerHost.detach(m_layout.get());
  // Clears only the hooks that are still this page's.
  m_registration.release();
  if (httpMetadataOwner() == this) {
    HttpConnectionManager::instance().setMetadataSaveHandler(nullptr);
    httpMetadataOwner() = nullptr;
  }
  // Run-time values not yet stored stay queued: the write below carries
  // them, and when it is refused they are applied onto what is stored.
  const bool write = m_layout && !m_edit->isDirty() && m_guard.mayWriteAutomatically();
  // Unsaved edits are dropped (the back guard asked); a substitute for an
  // unreadable stored layout is never written over it.
  if (m_layout) {
    // Nor is a layout written over changes another writer made meanwhile:
    // the store checks that at the write's turn.
    startDetached(closeLayout(m_device->item, m_layout, write, m_edit->unmovedCondition()),
                  QStringLiteral("KX-7 close save"));
  }
  m_panelHost->dispose();
  if (m_scheduledMacroHost) {
    m_scheduledMacroHost->dispose();
    m_scheduledMacroHost.reset();
  }
  standardDispose(m_device);
  disconnect(m_lifecycleConnection);
  ConnectionManager::instance().closeAll();
  TelnetConnectionManager::instance().closeAll();
}

// ---------------------------------------------------------------- loading

std::shared_ptr<LayoutModel> MainPageController::candidateFrom(const LayoutLoadOutcome& outcome) const {
  if (outcome.hadStoredLayout && outcome.model) return outcome.model;
  return std::shared_ptr<LayoutModel>(LayoutModel::empty());
}

void MainPageController::refreshDeviceItem(const char* logPrefix) {
  try {
    for (const DeviceItem& d : DeviceData::allDevices()) {
      if (d.id == m_device->item.id) {
        m_device->item = d;
        break;
      }
    }
    m_edit->setRecord(m_device->item);
  } catch (const std::exception& e) {
    debugLog(mainPageText(logPrefix) + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<void> MainPageController::reloadLayoutFromStorage(bool showLoading) {
  QPointer<MainPageController> self(this);
  std::exception_ptr error;
  try {
    co_await reloadSteps(showLoading);
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) co_return;
  const QString what = exceptionMessage(error);
  debugLog(mainPageText(main_page_texts::kLogLoadError) + what);
  if (!self || !isShown()) co_return;
  const QString key = AppDataKeys::kx7LayoutHelperBannerDismissedKey(m_device->item.id);
  const bool dismissed = co_await AppData::getBool(key);
  if (!self || !isShown()) co_return;
  m_helperBannerDismissed = dismissed;
  m_isLoading = false;
  if (m_layout) m_variableListenerHost.detach(m_layout.get());
  m_layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  m_edit->setLayout(m_layout);
  // A new document: the layout pages must read it afresh.
  ++m_layoutRevision;
  // The stored text was not read: the empty layout stands in for it.
  LayoutLoadOutcome substitute;
  substitute.storedTextUnreadable = true;
  m_guard.loaded(substitute);
  m_edit->takeStoredBase(LayoutStorage::storedText(m_device->item));
  m_loadIssues = {LayoutIssue::parse(LayoutIssueCategory::parseError, mainPageText(main_page_texts::kLogLoadError) + what,
                                     {.severity = LayoutIssueSeverity::error, .detail = what})};
  rebuild();
  Q_EMIT layoutLoadFinished();
}

QCoro::Task<void> MainPageController::reloadSteps(bool showLoading) {
  QPointer<MainPageController> self(this);
  if (showLoading) {
    m_isLoading = true;
    rebuild();
  }
  if (m_edit->isDirty()) {
    m_edit->clearPendingLayoutSaves();
  } else {
    co_await LayoutStorage::flushAll();
    if (!self || !isShown()) co_return;
  }
  refreshDeviceItem(main_page_texts::kLogRefreshItem);
  DeviceItem record = m_device->item;
  const QString readText = LayoutStorage::storedText(record);
  const LayoutLoadOutcome outcome = co_await LayoutStorage::loadLayoutWithOutcome(std::move(record));
  if (!self || !isShown()) co_return;
  std::shared_ptr<LayoutModel> candidate = candidateFrom(outcome);

  if (m_layout && m_edit->isDirty()) {
    // The unsaved edits stay; the next save writes over the record.
    finishLayoutReload(outcome);
    co_return;
  }
  if (!m_layout || candidate->lastModifiedEpochMs > m_layout->lastModifiedEpochMs) {
    adoptOrReplace(candidate, outcome, readText);
    finishLayoutReload(outcome);
    co_return;
  }
  if (candidate->lastModifiedEpochMs == m_layout->lastModifiedEpochMs) {
    finishLayoutReload(outcome);
    co_return;
  }
  // The record lags behind memory: write memory back, replace nothing. A
  // record that another writer changed meanwhile does not lag: it is left
  // as it is.
  if (m_guard.mayWriteAutomatically() && !m_edit->storeMovedOn()) {
    std::exception_ptr error;
    bool written = false;
    try {
      written = co_await m_edit->writeUnlessStoreMoved();
    } catch (...) {
      error = std::current_exception();
    }
    if (error) debugLog(mainPageText(main_page_texts::kLogStaleReload) + exceptionMessage(error));
    else if (!written) debugLog(mainPageText(main_page_texts::kLogStaleReload) + QStringLiteral("write refused"));
    if (!self || !isShown()) co_return;
  }
  m_isLoading = false;
  rebuild();
  Q_EMIT layoutLoadFinished();
}

void MainPageController::adoptOrReplace(const std::shared_ptr<LayoutModel>& candidate,
                                        const LayoutLoadOutcome& outcome, const QString& storedText) {
  m_guard.loaded(outcome);
  m_edit->takeStoredBase(storedText);
  if (!m_layout) {
    m_layout = candidate;
    m_edit->setLayout(m_layout);
    syncLayoutVariableListeners();
    return;
  }
  keepUnstoredValues(*candidate);
  m_variableListenerHost.detach(m_layout.get());
  m_layout->replaceContentsFrom(*candidate);
  syncLayoutVariableListeners();
  ++m_layoutRevision;
  m_edit->renewCleanSnapshot();
}

void MainPageController::keepUnstoredValues(LayoutModel& candidate) const {
  if (!m_layout) return;
  QStringList ids = LayoutStorage::pendingRuntimeVariableIds(m_device->item.id);
  for (const QString& id : m_unqueuedValueIds)
    if (!ids.contains(id)) ids.push_back(id);
  for (const QString& id : ids) {
    LayoutVariablePtr mine;
    for (const LayoutVariablePtr& v : *m_layout->variables)
      if (v && v->id == id) mine = v;
    if (!mine) continue;
    for (const LayoutVariablePtr& v : *candidate.variables)
      if (v && v->id == id) v->setValue(mine->value() ? makeJsonPtr(*mine->value()) : JsonPtr());
  }
}

void MainPageController::finishLayoutReload(const LayoutLoadOutcome& outcome) {
  if (!m_layout) return;
  m_loadIssues = outcome.hadStoredLayout ? outcome.issues : LayoutIssueList{};
  m_loadUsedLenientRecovery = outcome.usedLenientRecovery;
  m_loadStrictError = outcome.strictErrorText;
  m_loadRawJson = outcome.storedJson;
  m_loadInvalidJson = outcome.invalidJson;

  if (m_layout->pages->isEmpty())
    m_layout->pages->push_back(std::make_shared<OperationPage>(generateId(), mainPageText(main_page_texts::kFirstPageName)));

  QSet<QString> ids;
  for (const OperationPagePtr& page : *m_layout->pages) ids.insert(page->id);
  for (auto it = m_pageKeys.begin(); it != m_pageKeys.end();) {
    if (!ids.contains(it.key())) it = m_pageKeys.erase(it);
    else ++it;
  }
  const bool libraryShown = m_showCommandLibrary || m_showMacroLibrary || m_showVariablesPage;
  for (const OperationPagePtr& page : *m_layout->pages)
    if (libraryShown || !m_pageKeys.contains(page->id)) m_pageKeys.insert(page->id, newPageKey());
  if (m_currentPageIndex >= m_layout->pages->size()) m_currentPageIndex = 0;

  if (m_layout->metadata && m_layout->metadata->is_object()) {
    const auto found = m_layout->metadata->find(HttpConnectionManager::kMetadataKey);
    if (found != m_layout->metadata->end() && found->is_object()) {
      const Json map = *found;
      HttpConnectionManager::instance().loadFromMetadata(map);
    }
  }
  prefetchLayoutOnlineImages(*m_layout);
  syncLayoutVariableListeners();
  rebuildScheduledMacros(false);

  QPointer<MainPageController> self(this);
  const QString key = AppDataKeys::kx7LayoutHelperBannerDismissedKey(m_device->item.id);
  m_isLoading = false;
  rebuild();
  Q_EMIT layoutLoadFinished();
  // The banner flag is read back from the preferences; the banner follows.
  auto readBanner = [](QPointer<MainPageController> self, QString key) -> QCoro::Task<void> {
    const bool dismissed = co_await AppData::getBool(key);
    if (!self || !self->isShown()) co_return;
    if (dismissed == self->m_helperBannerDismissed) co_return;
    self->m_helperBannerDismissed = dismissed;
    self->rebuild();
  };
  startDetached(readBanner(self, key), QStringLiteral("KX-7 banner flag"));
  if (!m_draftOffered) {
    m_draftOffered = true;
    startDetached(offerKeptDraft(), QStringLiteral("KX-7 kept draft"));
  }
}

QCoro::Task<void> MainPageController::offerKeptDraft() {
  QPointer<MainPageController> self(this);
  const DeviceItem record = m_device->item;
  if (record.isDemo()) co_return;
  const auto drop = [](int id) {
    try {
      LayoutDrafts::drop(id);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("KX-7: the kept draft of device %1 could not be removed: %2")
                   .arg(id)
                   .arg(QString::fromUtf8(e.what())));
    }
  };
  std::unique_ptr<LayoutModel> draft;
  std::optional<QString> draftBase;
  try {
    draft = LayoutDrafts::find(record.id);
    if (draft) draftBase = LayoutDrafts::baseText(record.id);
  } catch (const std::exception& e) {
    // Not a layout any more: there is nothing to offer.
    debugLog(QStringLiteral("KX-7: the kept draft of device %1 could not be read: %2")
                 .arg(record.id)
                 .arg(QString::fromUtf8(e.what())));
    drop(record.id);
    co_return;
  }
  if (!draft) co_return;
  QString message = mainPageText(layout_edit_texts::kRestoreDraftMessage);
  if (draftBase) {
    const LayoutStoredBase::Check since = LayoutStoredBase::compare(*draftBase, LayoutStorage::storedText(record));
    if (since.movedOn)
      message += QStringLiteral("\n\n") + mainPageText(layout_edit_texts::kDraftChangedPrefix) + since.changes.text() +
                 mainPageText(layout_edit_texts::kDraftChangedSuffix);
  }
  const std::optional<bool> restore = co_await m_view.askRestoreDraft(std::move(message));
  // Left unanswered, the draft stays for the next visit.
  if (!self || !isShown() || !restore) co_return;
  if (*restore) m_edit->restoreDraft(*draft, std::move(draftBase));
  drop(record.id);
}

QCoro::Task<void> MainPageController::applyExternalLayoutPatch() {
  QPointer<MainPageController> self(this);
  if (!isShown() || m_edit->isDirty()) co_return;
  refreshDeviceItem(main_page_texts::kLogPatchSync);
  DeviceItem record = m_device->item;
  const QString readText = LayoutStorage::storedText(record);
  const LayoutLoadOutcome outcome = co_await LayoutStorage::loadLayoutWithOutcome(std::move(record));
  if (!self || !isShown()) co_return;
  // Edits may have begun while the text was read.
  if (m_edit->isDirty()) co_return;
  std::shared_ptr<LayoutModel> candidate = candidateFrom(outcome);
  // What the page holds already (its base, its own writes, the same layout
  // under another epoch) is not taken again; any other content is, whatever
  // its epoch.
  if (m_layout && m_edit->storedBase().isKnown() && !m_edit->checkStore().movedOn) co_return;
  adoptOrReplace(candidate, outcome, readText);
  finishLayoutReload(outcome);
}

QCoro::Task<bool> MainPageController::replaceWithStoredLayout() {
  if (!m_layout || !isShown()) co_return false;
  QPointer<MainPageController> self(this);
  LayoutStorage::clearPendingForDevice(m_device->item);
  refreshDeviceItem(main_page_texts::kLogRefreshItem);
  DeviceItem record = m_device->item;
  const QString readText = LayoutStorage::storedText(record);
  const LayoutLoadOutcome outcome = co_await LayoutStorage::loadLayoutWithOutcome(std::move(record));
  if (!self || !isShown() || !m_layout) co_return false;
  std::shared_ptr<LayoutModel> candidate = candidateFrom(outcome);
  adoptOrReplace(candidate, outcome, readText);
  finishLayoutReload(outcome);
  co_return true;
}

QCoro::Task<std::optional<LayoutConflictChoice>> MainPageController::showLayoutConflictDialog(const QString& message) {
  QString m = message;
  const std::optional<LayoutConflictChoice> choice = co_await m_view.showLayoutConflictDialog(std::move(m));
  co_return choice;
}

void MainPageController::onDeviceRefresh() {
  runAfterFrame([this] {
    startDetached(reloadLayoutFromStorage(!m_layout), QStringLiteral("KX-7 refresh reload"));
  });
}

void MainPageController::onExternalLayoutWrite() {
  const std::optional<int> id = LayoutStorage::lastExternalWriteDeviceId();
  if (!id || *id != m_device->item.id) return;
  runAfterFrame([this] { startDetached(applyExternalLayoutPatch(), QStringLiteral("KX-7 external layout write")); });
}

void MainPageController::onHttpMetadataSave(const Json& httpConnections) {
  if (!m_layout) return;
  if (!m_layout->metadata || !m_layout->metadata->is_object()) m_layout->metadata = std::make_shared<Json>(Json::object());
  (*m_layout->metadata)[HttpConnectionManager::kMetadataKey] = httpConnections;
  // The password left the layout; the stored text must lose it too. Unsaved
  // edits are not written along without the user: they carry the new map
  // with their own save.
  if (m_edit->isDirty() || !m_guard.mayWriteAutomatically() || m_edit->storeMovedOn()) return;
  LayoutStorage::clearPendingForDevice(m_device->item);
  startDetached(m_edit->writeUnlessStoreMoved(), QStringLiteral("KX-7 http metadata save"));
  m_edit->renewCleanSnapshot();
}

// ---------------------------------------------------------------- runtime

void MainPageController::syncLayoutVariableListeners() {
  if (!m_layout) return;
  QPointer<MainPageController> self(this);
  m_variableListenerHost.sync(*m_layout, [self](const QString& variableId) {
    if (self) self->onLayoutVariableValueChanged(variableId);
  });
}

void MainPageController::detachVariableListeners() {
  if (m_layout) m_variableListenerHost.detach(m_layout.get());
}

void MainPageController::onLayoutVariableValueChanged(const QString& variableId) {
  // In edit mode or with unsaved edits the value goes with the layout's save.
  if (m_edit->isDirty() || m_editMode->value()) return;
  if (!m_unqueuedValueIds.contains(variableId)) m_unqueuedValueIds.push_back(variableId);
  scheduleRuntimeStatePersist();
}

void MainPageController::onLayoutVariablesChanged() {
  syncLayoutVariableListeners();
  rebuildScheduledMacros(false);
}

void MainPageController::scheduleRuntimeStatePersist() {
  if (!m_guard.shouldPersistRuntimeState(m_layout != nullptr, m_edit->isDirty(), m_editMode->value())) return;
  // The values themselves are queued, not a copy of the layout: the store
  // applies them onto whatever is stored when it writes.
  LayoutStorage::saveLayout(m_device->item, m_layout, std::exchange(m_unqueuedValueIds, {}));
}

QCoro::Task<void> MainPageController::persistRuntimeStateImmediate() {
  if (!m_guard.shouldPersistRuntimeState(m_layout != nullptr, m_edit->isDirty(), m_editMode->value())) co_return;
  scheduleRuntimeStatePersist();
  co_await LayoutStorage::flushAll();
}

void MainPageController::rebuildScheduledMacros(bool force) {
  if (!m_layout) return;
  if (!m_scheduledMacroHost) {
    QPointer<MainPageController> self(this);
    m_scheduledMacroHost = std::make_unique<ScheduledMacroHost>(
        m_device->item.ipaddr, [self](const QString& pageId) { return self && self->goToOperationPage(pageId); },
        m_options.macroServices);
  }
  m_scheduledMacroHost->rebuild(buildScheduledMacroCommandsMap(*m_device, *m_layout), force, *m_layout);
}

MacroEnginePtr MainPageController::buildEngine(CommandMap commands, std::shared_ptr<VariableManager> variables,
                                               std::optional<QString> host, std::optional<qint64> port) {
  MacroEngine::Options options;
  options.variableManager = std::move(variables);
  options.commands = std::move(commands);
  options.deviceIp = std::move(host);
  options.devicePort = port;
  for (const LayoutMacroPtr& macro : *m_layout->macros) options.macros.insert(macro->id, macro);
  QPointer<MainPageController> self(this);
  options.onPageJump = [self](const QString& pageId) { return self && self->goToOperationPage(pageId); };
  options.services = m_options.macroServices;
  return MacroEngine::create(std::move(options));
}

QCoro::Task<bool> MainPageController::runReauthMacro(QString host, int port, QString macroId) {
  if (!m_layout) co_return false;
  try {
    CommandMap commands;
    for (const LayoutCommandPtr& command : *m_layout->commands) commands.insert(command->id, command);
    MacroEnginePtr engine =
        buildEngine(std::move(commands), std::make_shared<VariableManager>(), host, static_cast<qint64>(port));
    const bool ok = co_await engine->executeMacro(macroId);
    co_return ok;
  } catch (const std::exception& e) {
    debugLog(mainPageText(main_page_texts::kLogReauthMacroFailed) + QString::fromUtf8(e.what()));
  } catch (...) {
    debugLog(mainPageText(main_page_texts::kLogReauthMacroFailed) + QStringLiteral("unknown error"));
  }
  co_return false;
}

QCoro::Task<bool> MainPageController::runReauthCommand(QString commandId, QString host, int port) {
  if (!m_layout) co_return false;
  LayoutCommandPtr command;
  for (const LayoutCommandPtr& c : *m_layout->commands)
    if (c->id == commandId) {
      command = c;
      break;
    }
  if (!command) {
    debugLog(mainPageText(main_page_texts::kLogReauthNotFound) + commandId);
    co_return false;
  }
  const QString name = command->name;
  try {
    LayoutCommand::Changes changes;
    changes.target = host;
    changes.port = port;
    LayoutCommandPtr aimed = command->copyWith(changes);
    std::optional<QString> ip = host;
    std::optional<int> devicePort = port;
    if (m_options.executeCommand) co_await m_options.executeCommand(std::move(aimed), std::move(ip), devicePort);
    else co_await CommandExecutor::execute(std::move(aimed), std::move(ip), devicePort);
    debugLog(mainPageText(main_page_texts::kLogReauthSucceeded) + name);
    co_return true;
  } catch (const std::exception& e) {
    debugLog(mainPageText(main_page_texts::kLogReauthFailed) + QString::fromUtf8(e.what()));
  } catch (...) {
    debugLog(mainPageText(main_page_texts::kLogReauthFailed) + QStringLiteral("unknown error"));
  }
  co_return false;
}

// ---------------------------------------------------------------- host

bool MainPageController::isShown() const { return !m_disposed && m_view.isShown(); }

void MainPageController::rebuild() {
  if (m_disposed) return;
  m_view.rebuild();
  Q_EMIT leaveRuleChanged();
}

void MainPageController::showMessage(const QString& text) { m_view.showMessage(text); }

void MainPageController::onDemoCommandSimulated(const LayoutCommand& command) {
  if (!isShown()) return;
  // Replacing: a slider drag sends many, the newest is what counts.
  const QString shown = command.name.isEmpty() ? command.id : command.name;
  m_view.showReplacingMessage(mainPageText(main_page_texts::kDemoCommandPrefix) + shown +
                              mainPageText(main_page_texts::kDemoCommandSuffix));
}

QCoro::Task<std::optional<UnsavedLayoutChoice>> MainPageController::showUnsavedLayoutDialog(const QString& message,
                                                                                            const QString& title) {
  QString m = message;
  QString ti = title;
  const std::optional<UnsavedLayoutChoice> choice = co_await m_view.showUnsavedLayoutDialog(std::move(m), std::move(ti));
  co_return choice;
}

bool MainPageController::isDevicePanelOpen() const { return m_panelHost->isOpen(); }

QCoro::Task<void> MainPageController::closeDevicePanel() { co_await m_panelHost->close(); }

void MainPageController::runAfterFrame(std::function<void()> action) {
  QPointer<MainPageController> self(this);
  QTimer::singleShot(0, this, [self, action = std::move(action)] {
    if (self && self->isShown()) action();
  });
}

// ---------------------------------------------------------------- tabs

QList<MainPageTabItem> MainPageController::tabItems() const {
  QList<MainPageTabItem> items;
  if (m_layout)
    for (const OperationPagePtr& page : *m_layout->pages)
      items.push_back({MainPageTabItem::Kind::page, page->name, page->id});
  if (allows(locks::kCommandsTab)) items.push_back({MainPageTabItem::Kind::commands, mainPageText(main_page_texts::kCommandsTab), {}});
  if (allows(locks::kMacrosTab)) items.push_back({MainPageTabItem::Kind::macros, mainPageText(main_page_texts::kMacrosTab), {}});
  if (allows(locks::kVariablesTab)) items.push_back({MainPageTabItem::Kind::variables, mainPageText(main_page_texts::kVariablesTab), {}});
  return items;
}

int MainPageController::selectedTabIndex() const {
  const QList<MainPageTabItem> items = tabItems();
  auto indexOf = [&](MainPageTabItem::Kind kind) -> int {
    for (int i = 0; i < items.size(); ++i)
      if (items[i].kind == kind) return i;
    return -1;
  };
  int selected = -1;
  if (m_showVariablesPage) selected = indexOf(MainPageTabItem::Kind::variables);
  if (selected < 0 && m_showMacroLibrary) selected = indexOf(MainPageTabItem::Kind::macros);
  if (selected < 0 && m_showCommandLibrary) selected = indexOf(MainPageTabItem::Kind::commands);
  if (selected < 0) {
    const int pages = m_layout ? int(m_layout->pages->size()) : 0;
    selected = std::clamp(m_currentPageIndex, 0, std::max(0, pages - 1));
  }
  return std::clamp(selected, 0, std::max(0, int(items.size()) - 1));
}

void MainPageController::clearLibraryFlags() {
  m_showCommandLibrary = false;
  m_showMacroLibrary = false;
  m_showVariablesPage = false;
}

void MainPageController::selectTab(int index) {
  if (!m_layout) return;
  const QList<MainPageTabItem> items = tabItems();
  if (index < 0 || index >= items.size()) return;
  ButtonFeedback::dismissAll();
  clearLibraryFlags();
  const MainPageTabItem& item = items[index];
  if (item.kind == MainPageTabItem::Kind::page) {
    m_currentPageIndex = index;
    rebuild();
    return;
  }
  if (item.kind == MainPageTabItem::Kind::commands) m_showCommandLibrary = true;
  if (item.kind == MainPageTabItem::Kind::macros) m_showMacroLibrary = true;
  if (item.kind == MainPageTabItem::Kind::variables) m_showVariablesPage = true;
  m_edit->ensureEditSession();
  recreateLayoutPageKeys();
  startDetached(m_panelHost->close(), QStringLiteral("KX-7 close side panel"));
  rebuild();
}

void MainPageController::leaveLockedLibraryTabs() {
  const bool locked = (m_showCommandLibrary && !allows(locks::kCommandsTab)) ||
                      (m_showMacroLibrary && !allows(locks::kMacrosTab)) ||
                      (m_showVariablesPage && !allows(locks::kVariablesTab));
  if (!locked) return;
  runAfterFrame([this] {
    clearLibraryFlags();
    rebuild();
  });
}

OperationPagePtr MainPageController::shownPage() const {
  if (!m_layout || m_layout->pages->isEmpty()) return nullptr;
  const int index = std::clamp(m_currentPageIndex, 0, int(m_layout->pages->size()) - 1);
  return m_layout->pages->at(index);
}

QString MainPageController::newPageKey() {
  static quint64 counter = 0;
  return QStringLiteral("layout_page_%1").arg(++counter);
}

QString MainPageController::pageKeyFor(const QString& pageId) {
  auto it = m_pageKeys.find(pageId);
  if (it == m_pageKeys.end()) it = m_pageKeys.insert(pageId, newPageKey());
  return it.value();
}

void MainPageController::recreateLayoutPageKeys() {
  if (!m_layout) return;
  for (const OperationPagePtr& page : *m_layout->pages) m_pageKeys.insert(page->id, newPageKey());
}

bool MainPageController::goToOperationPage(const QString& pageId) {
  if (!isShown() || !m_layout) return false;
  for (int i = 0; i < m_layout->pages->size(); ++i) {
    if (m_layout->pages->at(i)->id != pageId) continue;
    ButtonFeedback::dismissAll();
    clearLibraryFlags();
    m_currentPageIndex = i;
    rebuild();
    return true;
  }
  debugLog(mainPageText(main_page_texts::kLogPageNotFound) + pageId);
  return false;
}

void MainPageController::focusLayoutEditor(const LayoutRecoveryFocusTarget& target) {
  if (!m_layout) return;
  if (!target.pageId) {
    clearLibraryFlags();
    rebuild();
  } else if (!goToOperationPage(*target.pageId)) {
    return;
  }
  const std::optional<QString> pageId = target.pageId;
  const std::optional<QString> componentId = target.componentId;
  runAfterFrame([this, pageId, componentId] {
    if (!m_layout || m_layout->pages->isEmpty()) return;
    int index = -1;
    if (pageId) {
      for (int i = 0; i < m_layout->pages->size(); ++i)
        if (m_layout->pages->at(i)->id == *pageId) index = i;
    } else {
      index = std::clamp(m_currentPageIndex, 0, int(m_layout->pages->size()) - 1);
    }
    if (index < 0) return;
    const QString id = m_layout->pages->at(index)->id;
    if (!m_pageKeys.contains(id)) return;
    m_view.focusComponentOnLivePage(m_pageKeys.value(id), componentId);
  });
}

void MainPageController::clampCurrentIndex() {
  const int pages = m_layout ? int(m_layout->pages->size()) : 0;
  if (m_currentPageIndex > pages - 1) m_currentPageIndex = std::max(0, pages - 1);
}

// ---------------------------------------------------------------- page operations

QList<PageMenuItem> MainPageController::pageMenuItems(int index) const {
  using A = PageMenuItem::Action;
  QList<PageMenuItem> items{{A::rename, mainPageText(main_page_texts::kMenuRename)},
                            {A::insertBefore, mainPageText(main_page_texts::kMenuInsertBefore)},
                            {A::insertAfter, mainPageText(main_page_texts::kMenuInsertAfter)},
                            {A::duplicate, mainPageText(main_page_texts::kMenuDuplicate)}};
  const int pages = m_layout ? int(m_layout->pages->size()) : 0;
  if (pages > 1) {
    items.push_back({A::moveToStart, mainPageText(main_page_texts::kMenuMoveToStart), index > 0});
    items.push_back({A::moveToEnd, mainPageText(main_page_texts::kMenuMoveToEnd), index < pages - 1});
    items.push_back({A::moveLeft, mainPageText(main_page_texts::kMenuMoveLeft), index > 0});
    items.push_back({A::moveRight, mainPageText(main_page_texts::kMenuMoveRight), index < pages - 1});
    items.push_back({A::remove, mainPageText(main_page_texts::kMenuDelete)});
  }
  return items;
}

void MainPageController::runPageMenuItem(int index, PageMenuItem::Action action) {
  using A = PageMenuItem::Action;
  if (!m_layout || !m_editMode->value()) return;
  const int pages = int(m_layout->pages->size());
  switch (action) {
    case A::rename:
      runAfterFrame([this, index] { startDetached(onPageRename(index), QStringLiteral("KX-7 rename page")); });
      return;
    case A::insertBefore: onPageInsert(index); return;
    case A::insertAfter: onPageInsert(index + 1); return;
    case A::duplicate: runAfterFrame([this, index] { onPageDuplicate(index); }); return;
    case A::moveToStart:
      if (pages > 1 && index > 0) onPageReorder(index, 0);
      return;
    case A::moveToEnd:
      if (pages > 1 && index < pages - 1) onPageReorder(index, pages - 1);
      return;
    case A::moveLeft:
      if (pages > 1 && index > 0) onPageReorder(index, index - 1);
      return;
    case A::moveRight:
      if (pages > 1 && index < pages - 1) onPageReorder(index, index + 1);
      return;
    case A::remove: {
      if (index < 0 || index >= pages) return;
      const QString id = m_layout->pages->at(index)->id;
      runAfterFrame([this, id] { startDetached(confirmPageDelete(id), QStringLiteral("KX-7 delete page")); });
      return;
    }
  }
}

QCoro::Task<void> MainPageController::onPageRename(int index) {
  if (!m_layout || index < 0 || index >= m_layout->pages->size()) co_return;
  QPointer<MainPageController> self(this);
  const QString pageId = m_layout->pages->at(index)->id;
  QString current = m_layout->pages->at(index)->name;
  const std::optional<QString> answer = co_await m_view.askPageName(std::move(current));
  if (!self || !isShown() || !m_layout || !answer) co_return;
  const QString name = answer->trimmed();
  if (name.isEmpty()) co_return;
  // The page is found again by id: the list may have changed meanwhile.
  OperationPagePtr page = m_layout->getPageById(pageId);
  if (!page) co_return;
  m_edit->ensureEditSession();
  page->name = name;
  rebuild();
  m_edit->markLayoutDirty();
}

void MainPageController::onPageInsert(int index) {
  if (!m_layout) return;
  m_edit->ensureEditSession();
  const int count = int(m_layout->pages->size());
  auto page = std::make_shared<OperationPage>(generateId(), mainPageText(main_page_texts::kNewPagePrefix) + QString::number(count + 1));
  m_layout->insertPage(index, page);
  m_pageKeys.insert(page->id, newPageKey());
  m_edit->markLayoutDirty();
  const int inserted = (index < 0 || index > count) ? count : index;
  if (m_currentPageIndex >= inserted) ++m_currentPageIndex;
  rebuild();
}

void MainPageController::onPageDuplicate(int index) {
  if (!m_layout || index < 0 || index >= m_layout->pages->size()) return;
  m_edit->ensureEditSession();
  OperationPagePtr copy = m_layout->duplicateOperationPage(*m_layout->pages->at(index));
  m_layout->insertPage(index + 1, copy);
  ensureVariablesForPage(*copy, *m_layout);
  onLayoutVariablesChanged();
  m_pageKeys.insert(copy->id, newPageKey());
  m_edit->markLayoutDirty();
  m_currentPageIndex = index + 1;
  rebuild();
}

QCoro::Task<void> MainPageController::confirmPageDelete(QString pageId) {
  if (!m_layout || m_layout->pages->size() < 2) co_return;
  OperationPagePtr page = m_layout->getPageById(pageId);
  if (!page) co_return;
  QPointer<MainPageController> self(this);
  const qsizetype count = page->components.size();
  QString name = page->name;
  const std::optional<bool> answer = co_await m_view.confirmPageDelete(count, std::move(name));
  if (!self || !isShown() || !answer.value_or(false)) co_return;
  onPageDelete(pageId);
}

void MainPageController::onPageDelete(const QString& pageId) {
  if (!m_layout || m_layout->pages->size() < 2) return;
  int deleted = -1;
  for (int i = 0; i < m_layout->pages->size(); ++i)
    if (m_layout->pages->at(i)->id == pageId) deleted = i;
  if (deleted < 0) return;
  m_edit->ensureEditSession();
  detachVariableListeners();
  m_layout->removePage(pageId);
  m_pageKeys.remove(pageId);
  ++m_layoutRevision;
  onLayoutVariablesChanged();
  m_edit->markLayoutDirty();
  int& c = m_currentPageIndex;
  if (deleted < c) --c;
  else if (deleted == c) c = deleted == 0 ? 0 : deleted - 1;
  clampCurrentIndex();
  rebuild();
}

void MainPageController::onPageReorder(int from, int to) {
  if (!m_layout) return;
  const int pages = int(m_layout->pages->size());
  if (from < 0 || from >= pages) return;
  const int target = std::clamp(to, 0, pages - 1);
  if (target == from) return;
  m_edit->ensureEditSession();
  OperationPagePtr page = m_layout->pages->takeAt(from);
  m_layout->pages->insert(target, page);
  int& c = m_currentPageIndex;
  if (from == c) c = target;
  else if (from < c && c <= target) --c;
  else if (target <= c && c < from) ++c;
  m_edit->markLayoutDirty();
  rebuild();
}

QCoro::Task<void> MainPageController::showPageNamesDialog() {
  if (!m_layout || m_layout->pages->isEmpty()) co_return;
  QPointer<MainPageController> self(this);
  m_edit->ensureEditSession();
  QString currentId = shownPage()->id;
  const QString noted = currentId;
  const std::optional<ConfigurePagesDialogResult> result = co_await m_view.showConfigurePages(std::move(currentId));
  if (!self || !isShown() || !result || !m_layout) co_return;
  detachVariableListeners();
  const bool changed = applyConfigurePagesResult(*m_layout, *result);
  const QSet<QString> listed(result->orderedPageIds.begin(), result->orderedPageIds.end());
  for (auto it = m_pageKeys.begin(); it != m_pageKeys.end();) {
    if (!listed.contains(it.key())) it = m_pageKeys.erase(it);
    else ++it;
  }
  for (const QString& id : result->orderedPageIds)
    if (!m_pageKeys.contains(id)) m_pageKeys.insert(id, newPageKey());
  m_currentPageIndex = remapCurrentPageIndex(noted, m_currentPageIndex, result->orderedPageIds);
  ++m_layoutRevision;
  onLayoutVariablesChanged();
  if (changed) m_edit->markLayoutDirty();
  rebuild();
}

// ---------------------------------------------------------------- device-page menu

QList<KebabMenu> MainPageController::menuEntries() const {
  QList<KebabMenu> entries;
  const bool editing = m_editMode->value();
  const bool libraryShown = m_showCommandLibrary || m_showMacroLibrary || m_showVariablesPage;
  if (allows(locks::kTcpConnections)) entries << KebabMenu::connectionManager;
  if (allows(locks::kHttpSessions)) entries << KebabMenu::httpSessions;
  if (allows(locks::kCanvasSettings) && editing) entries << KebabMenu::canvasSettings;
  if (allows(locks::kFeedbackSettings) && !libraryShown && m_layout) entries << KebabMenu::feedbackSettings;
  if (editing && m_layout && !m_layout->pages->isEmpty()) entries << KebabMenu::pageNames;
  if (m_layout && allows(locks::kLayoutRecovery)) {
    entries << KebabMenu::layoutRecovery;
    if (m_helperBannerDismissed && recoveryIssueCount() > 0) entries << KebabMenu::showLayoutHelperBanner;
  }
  entries << KebabMenu::sync << KebabMenu::about;
  return entries;
}

QCoro::Task<void> MainPageController::runMenuEntry(KebabMenu entry) {
  QPointer<MainPageController> self(this);
  switch (entry) {
    case KebabMenu::connectionManager: m_view.openConnectionManager(); co_return;
    case KebabMenu::httpSessions:
      if (m_layout) m_edit->ensureEditSession();
      m_view.openHttpSessions();
      co_return;
    case KebabMenu::canvasSettings: {
      if (!m_layout || !m_editMode->value()) co_return;
      m_edit->ensureEditSession();
      const double zoomBefore = CanvasZoomSettings::fromMetadata(m_layout->metadata.get()).defaultZoom();
      OperationPagePtr page = shownPage();
      const bool applied = co_await m_view.showCanvasSettings(std::move(page));
      if (!self || !isShown() || !applied || !m_layout) co_return;
      m_edit->markLayoutDirty();
      if (CanvasZoomSettings::fromMetadata(m_layout->metadata.get()).defaultZoom() != zoomBefore)
        m_view.applyDefaultZoomOnLivePages();
      rebuild();
      co_return;
    }
    case KebabMenu::feedbackSettings: {
      if (!m_layout) co_return;
      m_edit->ensureEditSession();
      const bool applied = co_await m_view.showFeedbackSettings();
      if (!self || !isShown() || !applied) co_return;
      m_edit->markLayoutDirty();
      rebuild();
      co_return;
    }
    case KebabMenu::pageNames: co_await showPageNamesDialog(); co_return;
    case KebabMenu::layoutRecovery:
      if (allows(locks::kLayoutRecovery)) co_await openLayoutRecoveryWizard();
      co_return;
    case KebabMenu::showLayoutHelperBanner: {
      const QString key = AppDataKeys::kx7LayoutHelperBannerDismissedKey(m_device->item.id);
      co_await AppData::setBool(key, false);
      if (!self || !isShown()) co_return;
      m_helperBannerDismissed = false;
      rebuild();
      co_return;
    }
    case KebabMenu::sync: co_await runSyncMacro(); co_return;
    case KebabMenu::about: m_view.showAbout(); co_return;
  }
}

int MainPageController::recoveryIssueCount() const {
  if (!m_layout) return 0;
  return int(mergeLoadAndIntegrityIssues(m_loadIssues, *m_layout, *m_device).size());
}

bool MainPageController::showsRecoveryBanner() const {
  return allows(locks::kLayoutRecovery) && !m_helperBannerDismissed && recoveryIssueCount() > 0;
}

QString MainPageController::recoveryBannerText() const {
  return mainPageText(main_page_texts::kBannerPrefix) + QString::number(recoveryIssueCount()) + mainPageText(main_page_texts::kBannerSuffix);
}

QCoro::Task<void> MainPageController::dismissRecoveryBanner() {
  QPointer<MainPageController> self(this);
  const QString key = AppDataKeys::kx7LayoutHelperBannerDismissedKey(m_device->item.id);
  co_await AppData::setBool(key, true);
  if (!self || !isShown()) co_return;
  m_helperBannerDismissed = true;
  rebuild();
}

QCoro::Task<void> MainPageController::openLayoutRecoveryWizard() {
  if (!m_layout) co_return;
  QPointer<MainPageController> self(this);
  m_edit->ensureEditSession();
  const QString before = jsonEncode(m_layout->toJson());
  const RecoveryWizardReturn result = co_await m_view.openRecoveryWizard();
  if (!self || !m_layout) co_return;
  // A recovery the user applied may replace an unreadable stored text.
  if (result.recoveryApplied) m_guard.recoveryApplied();
  if (jsonEncode(m_layout->toJson()) != before) m_edit->markLayoutDirty();
  if (result.focusTarget && isShown()) focusLayoutEditor(*result.focusTarget);
  if (isShown()) rebuild();
}

QCoro::Task<void> MainPageController::runSyncMacro() {
  if (!m_layout) co_return;
  QPointer<MainPageController> self(this);
  QString macroId;
  if (m_layout->metadata && m_layout->metadata->is_object()) {
    const auto found = m_layout->metadata->find(kSyncMacroIdKey);
    if (found != m_layout->metadata->end() && found->is_string()) macroId = found->get<QString>();
  }
  if (macroId.isEmpty()) {
    if (isShown()) m_view.showReplacingMessage(mainPageText(main_page_texts::kNoSyncMacro));
    co_return;
  }
  LayoutMacroPtr macro;
  for (const LayoutMacroPtr& m : *m_layout->macros)
    if (m->id == macroId) {
      macro = m;
      break;
    }
  if (!macro) {
    if (isShown()) m_view.showReplacingMessage(mainPageText(main_page_texts::kSyncMacroNotFound));
    co_return;
  }
  const int generation = ++m_syncOverlayGeneration;
  auto removeOverlay = [this, generation] {
    if (m_syncOverlayShown && generation == m_syncOverlayGeneration) {
      m_syncOverlayShown = false;
      m_view.removeSyncOverlay();
    }
  };
  std::exception_ptr error;
  bool ok = false;
  try {
    auto variables = std::make_shared<VariableManager>();
    for (const LayoutVariablePtr& variable : *m_layout->variables) variables->registerVariable(variable);
    MacroEnginePtr engine = buildEngine(buildScheduledMacroCommandsMap(*m_device, *m_layout), variables,
                                        std::nullopt, std::nullopt);
    if (macro->showOverlay && isShown()) {
      m_syncOverlayShown = true;
      m_view.showSyncOverlay(macro->overlayMessage.value_or(mainPageText(main_page_texts::kRunningSync)));
      if (macro->overlayTimeoutMs && *macro->overlayTimeoutMs > 0) {
        preciseSingleShot(std::chrono::milliseconds(*macro->overlayTimeoutMs), this, removeOverlay);
      }
    }
    ok = co_await engine->executeMacro(macroId);
    if (self) co_await persistRuntimeStateImmediate();
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return;
  removeOverlay();
  if (error) {
    const QString what = exceptionMessage(error);
    debugLog(mainPageText(main_page_texts::kLogSyncFailed) + what);
    if (isShown()) m_view.showReplacingMessage(mainPageText(main_page_texts::kSyncFailedPrefix) + what);
    co_return;
  }
  if (isShown()) m_view.showReplacingMessage(mainPageText(ok ? main_page_texts::kSyncCompleted : main_page_texts::kSyncFailed));
}

}  // namespace brelo::kx7

#include "feature/devices/kx7/pages/layout_page_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "data/device_data.h"
#include "feature/devices/kx7/commands/command_library.h"
#include "feature/devices/kx7/editor/canvas_device_guides.h"
#include "feature/devices/kx7/editor/layout_editor_chrome.h"
#include "feature/devices/kx7/editor/layout_editor_toast.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/persistence/layout_image_urls.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_context.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/variables/variable_bindings.h"

namespace brelo::kx7 {

namespace lpt = layout_page_texts;

namespace {

// The content measured for a fit never shrinks below this, and gets this margin.
constexpr double kFitMinimumExtent = 100.0;
constexpr double kFitMargin = 50.0;

QString layoutJsonText(const LayoutModel& layout) { return QString::fromStdString(layout.toJson().dump()); }

}  // namespace

QString layoutIssuesMessage(qsizetype issueCount) {
  return QStringLiteral("This layout has %1 issue(s) (broken references or recovered JSON). Open the recovery checklist?")
      .arg(issueCount);
}

QString layoutKitSyncSummary(const LayoutKitSelectionSyncResult& result) {
  QStringList parts;
  if (result.added > 0) parts << QStringLiteral("+%1 added").arg(result.added);
  if (result.removed > 0) parts << QString(QChar(0x2212)) + QStringLiteral("%1 removed").arg(result.removed);
  if (result.forksKept > 0) parts << QStringLiteral("%1 forks kept").arg(result.forksKept);
  if (parts.isEmpty()) return QString::fromLatin1(lpt::kSelectionUnchanged);
  return parts.join(QStringLiteral(", "));
}

QString layoutKitSyncMessage(const LayoutKitSelectionSyncResult& result) {
  return QStringLiteral("Kit \"%1\" updated (%2)").arg(result.folderName, layoutKitSyncSummary(result));
}

LayoutPageController::LayoutPageController(LayoutPageArgs args, LayoutPageHost& host, Options options,
                                           QObject* parent)
    : QObject(parent),
      m_args(std::move(args)),
      m_host(host),
      m_options(std::move(options)),
      m_device(m_args.device),
      m_editController(new EditModeController(this)),
      m_panZoomController(new PanZoomController(this)) {
  if (!m_options.loadLayout)
    m_options.loadLayout = [](DeviceItem record) { return LayoutStorage::loadLayoutWithOutcome(std::move(record)); };
  if (!m_options.findRecord)
    m_options.findRecord = [](int id) -> std::optional<DeviceItem> {
      for (const DeviceItem& item : DeviceData::allDevices())
        if (item.id == id) return item;
      return std::nullopt;
    };
  if (!m_options.checkUserLock)
    m_options.checkUserLock = [](const DeviceItem& record, const QString& key) { return checkUserLock(record, key); };

  LayoutGroupActionHooks hooks;
  hooks.layout = [this] { return m_layout.get(); };
  hooks.currentPage = [this] { return m_currentPage.get(); };
  hooks.isShown = [this] { return shown(); };
  hooks.confirm = [this](QString title, QString text, QString action) {
    return m_host.confirm(std::move(title), std::move(text), std::move(action));
  };
  // Every group action changes the page's components or groups: redraw.
  hooks.markLayoutDirty = [this] {
    requestRebuild();
    markLayoutDirty();
  };
  hooks.rebuildScheduledMacros = [this](bool force) {
    if (m_args.onRebuildScheduledMacros) m_args.onRebuildScheduledMacros(force);
  };
  hooks.bumpContent = [this](const QString& id) { bumpContent(id); };
  hooks.panelComponentId = [this] { return panelComponentId(); };
  hooks.setPanelComponent = [this](const std::optional<QString>& id) { setPanelComponent(id); };
  m_groupActions = new LayoutGroupActions(std::move(hooks), *m_editController, this);
}

LayoutPageController::~LayoutPageController() {
  LayoutEditorToast::instance().dismiss();
  if (m_editConnection) disconnect(m_editConnection);
  if (m_variablesConnection) disconnect(m_variablesConnection);
  // Clears only what still names this page's store and device.
  m_registration.release();
  if (m_variableManager) m_variableManager->dispose();
  // The group actions use the variable store through a raw pointer: gone first.
  delete m_groupActions;
  m_groupActions = nullptr;
}

void LayoutPageController::start() {
  if (m_started) return;
  m_started = true;
  listenTo(m_args.globalEditController);
  registerWithExecutor();
  if (!m_args.layout)
    startDetached(loadLayout(), QStringLiteral("layout page load"));
  else
    applyLayout(m_args.layout);
  ensureEditViewportAligned();
}

void LayoutPageController::listenTo(GlobalEditModeController* controller) {
  if (m_editConnection) disconnect(m_editConnection);
  m_listening = controller;
  if (!controller) {
    m_editController->setEditMode(false);
    return;
  }
  m_editConnection = connect(controller, &GlobalEditModeController::valueChanged, this,
                             [this](bool value) { onGlobalEditChanged(value); });
  m_editController->setEditMode(controller->value());
}

void LayoutPageController::registerWithExecutor() {
  CommandExecutor::PageHooks hooks;
  hooks.liveVariables = m_variableManager;
  if (m_device) hooks.activeLayoutDeviceId = m_device->item.id;
  // The new registration takes over before the old one lets go, so the
  // executor never sees a gap, and the old one clears nothing it replaced.
  m_registration = CommandExecutor::registerPage(std::move(hooks));
}

bool LayoutPageController::isEditMode() const { return m_editController->isEditMode(); }

std::optional<QString> LayoutPageController::panelComponentId() const {
  if (!m_panelComponent) return std::nullopt;
  return m_panelComponent->id;
}

void LayoutPageController::setPanelComponent(const std::optional<QString>& id) {
  if (!id || !m_currentPage) {
    m_panelComponent.reset();
    return;
  }
  m_panelComponent.reset();
  for (const auto& c : m_currentPage->components)
    if (c && c->id == *id) {
      m_panelComponent = c;
      break;
    }
}

void LayoutPageController::reportPaletteCollapsed(bool collapsed) {
  QPointer<LayoutPageController> guard(this);
  m_host.afterFrame([guard, collapsed] {
    if (!guard || !guard->shown() || guard->m_paletteCollapsed == collapsed) return;
    guard->m_paletteCollapsed = collapsed;
    guard->requestRebuild();
  });
}

void LayoutPageController::reportPropertyPanelCollapsed(bool collapsed) {
  QPointer<LayoutPageController> guard(this);
  m_host.afterFrame([guard, collapsed] {
    if (!guard || !guard->shown() || guard->m_propertyPanelCollapsed == collapsed) return;
    guard->m_propertyPanelCollapsed = collapsed;
    guard->requestRebuild();
  });
}

bool LayoutPageController::showFeedbackBubbles() const {
  if (!m_layout || !m_layout->metadata || !m_layout->metadata->is_object()) return false;
  auto it = m_layout->metadata->find("showFeedbackBubbles");
  return it != m_layout->metadata->end() && it->is_boolean() && it->get<bool>();
}

std::shared_ptr<ControlEnvironment> LayoutPageController::buildEnvironment(
    bool editMode, std::function<QCoro::Task<bool>(qint64)> openDevice) {
  auto env = std::make_shared<ControlEnvironment>();
  env->layout = m_layout;
  env->commands = m_commandsMap;
  env->macroEngine = m_macroEngine;
  env->variableManager = m_variableManager;
  if (m_device) env->deviceIp = m_device->item.ipaddr;
  env->showFeedbackBubbles = showFeedbackBubbles();
  env->isEditMode = editMode;
  env->goToOperationPage = m_args.onPageJump;
  env->openDevice = std::move(openDevice);
  QPointer<LayoutPageController> guard(this);
  env->onStreamPictureSize = [guard](const QString& id, int width, int height) {
    if (guard) guard->onStreamPictureSize(id, width, height);
  };
  return env;
}

// ---- loading and applying ----------------------------------------------------

QList<LayoutCommandPtr> LayoutPageController::deviceCommands() const {
  if (!m_device) return {};
  return CommandLibrary::convertToLayoutCommands(CommandLibrary::extractDeviceCommands(*m_device));
}

void LayoutPageController::applyLayout(std::shared_ptr<LayoutModel> model) {
  if (!model) return;
  ++m_loadGeneration;  // a load still under way would now apply an older answer
  m_layout = std::move(model);
  m_currentPage = m_layout->getPageById(m_args.pageId);
  if (!m_currentPage && !m_layout->pages->isEmpty()) m_currentPage = m_layout->pages->first();
  m_pageLayoutCache.reset();
  m_pageLayoutCacheEpoch.reset();
  if (m_variableManager) {
    if (m_variablesConnection) disconnect(m_variablesConnection);
    m_variableManager->dispose();
  }
  m_variableManager = std::make_shared<VariableManager>();
  for (const auto& v : *m_layout->variables)
    if (v) m_variableManager->registerVariable(v);
  m_variablesConnection = connect(m_variableManager.get(), &VariableManager::changed, this, [this] {
    if (shown()) requestRebuild();
  });
  rebuildCommandsMap(deviceCommands());
  m_macrosMap.clear();
  for (const auto& m : *m_layout->macros)
    if (m) m_macrosMap.insert(m->id, m);
  replaceMacroEngine();
  registerWithExecutor();
  prefetchLayoutOnlineImages(*m_layout);
  if (shown()) {
    m_isLoading = false;
    requestRebuild();
  } else {
    m_isLoading = false;
  }
  withdrawStaleGeometryNotice();
  maybeShowGeometryNotice();
}

void LayoutPageController::maybeShowGeometryNotice() {
  if (!m_layout || !m_layout->boundedOnLoad.any() || !shown() || !isEditMode()) return;
  if (m_geometryNoticeShownFor.lock() == m_layout) return;
  m_geometryNoticeShownFor = m_layout;
  m_geometryNotice = layoutGeometryBoundedNotice(m_layout->boundedOnLoad);
  m_host.showNotice(m_geometryNotice);
}

void LayoutPageController::withdrawStaleGeometryNotice() {
  // Once saved (or replaced by a layout read within the bounds) the stored
  // layout holds the bounded values: "keeps its values until you save" is over.
  if (m_geometryNotice.isEmpty() || (m_layout && m_layout->boundedOnLoad.any())) return;
  m_host.withdrawNotice(m_geometryNotice);
  m_geometryNotice.clear();
}

QCoro::Task<void> LayoutPageController::loadLayout() {
  QPointer<LayoutPageController> guard(this);
  const int generation = ++m_loadGeneration;
  m_isLoading = true;
  requestRebuild();
  if (m_device) {
    try {
      if (auto fresh = m_options.findRecord(m_device->item.id)) m_device->item = *fresh;
    } catch (const std::exception& e) {
      debugLog(QString::fromLatin1(lpt::kErrorRefreshingLog) + QString::fromUtf8(e.what()));
    }
  }
  try {
    DeviceItem record = m_device ? m_device->item : DeviceItem{};
    LayoutLoadOutcome outcome = co_await m_options.loadLayout(std::move(record));
    if (!guard || generation != m_loadGeneration) co_return;
    if (!outcome.hadStoredLayout || !outcome.model) {
      applyLayout(std::shared_ptr<LayoutModel>(LayoutModel::empty().release()));
      co_return;
    }
    applyLayout(outcome.model);
    co_await offerRecovery(std::move(outcome));
  } catch (const std::exception& e) {
    debugLog(QString::fromLatin1(lpt::kErrorLoadingLog) + QString::fromUtf8(e.what()));
    if (!guard) co_return;
    m_isLoading = false;
    m_layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    m_currentPage = m_layout->pages->isEmpty() ? nullptr : m_layout->pages->first();
    m_pageLayoutCache.reset();
    m_pageLayoutCacheEpoch.reset();
    requestRebuild();
  }
}

QCoro::Task<void> LayoutPageController::offerRecovery(LayoutLoadOutcome outcome) {
  QPointer<LayoutPageController> guard(this);
  if (!m_layout || !m_device) co_return;
  const LayoutIssueList issues = mergeLoadAndIntegrityIssues(outcome.issues, *m_layout, *m_device);
  if (issues.isEmpty() || !shown()) co_return;
  if (!m_options.checkUserLock(m_device->item, QString::fromLatin1(lpt::kLayoutRecoveryLock))) co_return;

  // The question waits until the loaded layout has been drawn.
  co_await m_host.waitForFrame();
  if (!guard) co_return;
  if (!shown()) co_return;
  const QString title = QString::fromLatin1(lpt::kIssuesTitle);
  const QString text = layoutIssuesMessage(issues.size());
  const bool open = co_await m_host.askOpenRecovery(title, text);
  if (!guard || !open || !shown() || !m_layout) co_return;

  std::shared_ptr<LayoutModel> layout = m_layout;
  const QString snapshot = layoutJsonText(*layout);
  LayoutRecoveryRequest request;
  request.layout = layout;
  request.loadIssues = outcome.issues;
  request.rawStoredJson = outcome.storedJson;
  request.strictLoadError = outcome.strictErrorText;
  request.usedLenientLoader = outcome.usedLenientRecovery || outcome.invalidJson;
  const std::optional<LayoutRecoveryFocusTarget> target = co_await m_host.openRecoveryWizard(std::move(request));
  if (!guard) co_return;
  if (m_layout && layoutJsonText(*m_layout) != snapshot) markLayoutDirty();
  if (target && shown() && m_args.onFocusLayoutEditor) m_args.onFocusLayoutEditor(*target);
}

void LayoutPageController::rebuildCommandsMap(std::optional<QList<LayoutCommandPtr>> layoutCommands) {
  if (!m_layout) return;
  m_commandsMap.clear();
  const QList<LayoutCommandPtr> builtins = layoutCommands ? *layoutCommands : deviceCommands();
  for (const auto& c : builtins)
    if (c) m_commandsMap.insert(c->id, c);
  for (const auto& c : *m_layout->commands)
    if (c) m_commandsMap.insert(c->id, c);
  if (m_variableManager) replaceMacroEngine();
  ++m_environmentRevision;
  if (m_args.onRebuildScheduledMacros) m_args.onRebuildScheduledMacros(false);
}

MacroEnginePtr LayoutPageController::createMacroEngine() {
  MacroEngine::Options o;
  o.variableManager = m_variableManager;
  o.commands = m_commandsMap;
  if (m_device) o.deviceIp = m_device->item.ipaddr;
  o.macros = m_macrosMap;
  o.onPageJump = m_args.onPageJump;
  return MacroEngine::create(std::move(o));
}

void LayoutPageController::replaceMacroEngine() {
  if (m_macroEngine) m_macroEngine->invalidate();
  m_macroEngine = createMacroEngine();
  ++m_environmentRevision;
}

void LayoutPageController::syncVariableManager() {
  if (!m_layout || !m_variableManager) return;
  QSet<QString> ids;
  for (const auto& v : *m_layout->variables)
    if (v) ids.insert(v->id);
  for (const auto& [id, variable] : m_variableManager->variables())
    if (!ids.contains(id)) m_variableManager->unregisterVariable(id);
  for (const auto& v : *m_layout->variables) {
    if (!v) continue;
    if (!m_variableManager->getVariable(v->id)) m_variableManager->registerVariable(v);
  }
}

void LayoutPageController::markLayoutDirty() {
  if (m_args.onMarkLayoutDirty) m_args.onMarkLayoutDirty();
}

void LayoutPageController::requestRebuild() { emit rebuildRequested(); }

void LayoutPageController::bumpContent(const QString& id) { emit contentBumped(id); }

void LayoutPageController::raisePanelRefresh() {
  ++m_panelRefresh;
  emit panelRefreshChanged();
}

std::shared_ptr<LayoutModel> LayoutPageController::pageLayout() {
  if (!m_layout || !m_currentPage) return nullptr;
  if (m_pageLayoutCache && m_pageLayoutCache->version == m_layout->version &&
      m_pageLayoutCacheEpoch == m_layout->lastModifiedEpochMs && !m_pageLayoutCache->pages->isEmpty() &&
      m_pageLayoutCache->pages->first()->id == m_currentPage->id &&
      m_pageLayoutCache->pages->first() == m_currentPage) {
    m_pageLayoutCache->name = m_currentPage->name;
    m_pageLayoutCache->canvasWidth = m_currentPage->canvasWidth;
    m_pageLayoutCache->canvasHeight = m_currentPage->canvasHeight;
    m_pageLayoutCache->infiniteCanvasMode = m_layout->infiniteCanvasMode;
    return m_pageLayoutCache;
  }
  m_pageLayoutCache = std::shared_ptr<LayoutModel>(LayoutModel::forPage(m_currentPage, *m_layout).release());
  // The canvas reads zoom and guide settings from the view's metadata too.
  m_pageLayoutCache->metadata = m_layout->metadata;
  m_pageLayoutCacheEpoch = m_layout->lastModifiedEpochMs;
  return m_pageLayoutCache;
}

// ---- following the arguments and the edit flag ------------------------------

void LayoutPageController::updateArgs(LayoutPageArgs args) {
  const LayoutPageArgs previous = m_args;
  m_args = std::move(args);
  const int previousId = previous.device ? previous.device->item.id : -1;
  const int newId = m_args.device ? m_args.device->item.id : -1;
  const bool sameTarget = previousId == newId && previous.pageId == m_args.pageId;
  if (sameTarget) {
    if (m_args.device) m_device = m_args.device;
    if (m_args.layout) {
      const bool revisionChanged = m_args.layoutRevision != previous.layoutRevision;
      const bool otherObject = m_args.layout != previous.layout;
      const bool notOlder = !m_layout || m_args.layout->lastModifiedEpochMs >= m_layout->lastModifiedEpochMs;
      if (revisionChanged || (otherObject && notOlder)) applyLayout(m_args.layout);
    }
  } else {
    m_device = m_args.device;
    registerWithExecutor();
    if (!m_args.layout)
      startDetached(loadLayout(), QStringLiteral("layout page load"));
    else
      applyLayout(m_args.layout);
  }
  if (m_args.globalEditController != m_listening) listenTo(m_args.globalEditController);
  withdrawStaleGeometryNotice();
}

void LayoutPageController::onGlobalEditChanged(bool value) {
  m_editController->setEditMode(value);
  if (m_layout && !value) {
    rebuildCommandsMap();
    m_editViewportAligned = false;
    QPointer<LayoutPageController> guard(this);
    m_host.afterFrame([guard] {
      if (guard && guard->shown() && !guard->isEditMode()) guard->applyDefaultZoom();
    });
  }
  if (value) {
    ensureEditViewportAligned();
    maybeShowGeometryNotice();
  }
  if (shown()) requestRebuild();
}

// ---- zoom and viewport -------------------------------------------------------

Insets LayoutPageController::editorScreenChrome() const {
  return LayoutEditorChrome::screenChromeInsets(m_paletteCollapsed, m_propertyPanelCollapsed);
}

void LayoutPageController::ensureEditViewportAligned() {
  if (m_editViewportAligned || !isEditMode()) return;
  QPointer<LayoutPageController> guard(this);
  m_host.afterFrame([guard] {
    if (!guard || !guard->shown()) return;
    LayoutEditorChrome::alignDefaultEditViewport(*guard->m_panZoomController);
    guard->applyDefaultZoom();
    guard->m_editViewportAligned = true;
  });
}

void LayoutPageController::applyDefaultZoom() {
  if (!shown()) return;
  const CanvasZoomSettings zoom = CanvasZoomSettings::fromMetadata(m_layout ? m_layout->metadata.get() : nullptr);
  if (isEditMode())
    LayoutEditorChrome::applyDefaultEditZoom(editorScreenChrome(), *m_panZoomController, m_host.screenSize(),
                                             zoom.defaultZoom());
  else
    m_panZoomController->setZoom(zoom.defaultZoom());
}

void LayoutPageController::fitCanvasToContent() {
  if (!shown() || !m_currentPage) return;
  const Insets chrome = editorScreenChrome();
  const QSizeF screen = m_host.screenSize();
  const double freeWidth = std::max(1.0, screen.width() - chrome.left - chrome.right);
  const double freeHeight = std::max(1.0, screen.height() - chrome.top - chrome.bottom);
  if (m_currentPage->components.isEmpty()) {
    m_panZoomController->reset();
    LayoutEditorChrome::alignDefaultEditViewport(*m_panZoomController);
    applyDefaultZoom();
    return;
  }
  double right = 0, bottom = 0;
  for (const auto& c : m_currentPage->components) {
    if (!c) continue;
    right = std::max(right, c->x + c->width);
    bottom = std::max(bottom, c->y + c->height);
  }
  const double contentWidth = std::max(kFitMinimumExtent, right + kFitMargin);
  const double contentHeight = std::max(kFitMinimumExtent, bottom + kFitMargin);
  m_panZoomController->zoomToFit(contentWidth, contentHeight, freeWidth, freeHeight);
}

void LayoutPageController::onCanvasSizeChanged(double width, double height) {
  if (!m_layout || !m_currentPage) return;
  m_currentPage->canvasWidth = width;
  m_currentPage->canvasHeight = height;
  m_layout->canvasWidth = width;
  m_layout->canvasHeight = height;
  requestRebuild();
  markLayoutDirty();
}

void LayoutPageController::focusComponentForRecovery(const std::optional<QString>& componentId) {
  if (!componentId || !m_layout || !m_currentPage) return;
  const bool onPage = std::any_of(m_currentPage->components.cbegin(), m_currentPage->components.cend(),
                                  [&](const ComponentPtr& c) { return c && c->id == *componentId; });
  if (!onPage) return;
  if (m_args.globalEditController) m_args.globalEditController->enterEditMode();
  m_editController->clearSelection();
  if (ButtonGroupPtr group = m_layout->getGroupByComponentId(*componentId, m_currentPage->components))
    m_editController->selectSingleInGroup(*componentId, group);
  else
    m_editController->selectComponent(*componentId);
  requestRebuild();
}

// ---- edit callbacks ----------------------------------------------------------

void LayoutPageController::onComponentAdded(const ComponentPtr& component) {
  if (!m_layout || !m_currentPage || !component) return;
  m_currentPage->components.append(component);
  ensureVariablesForComponent(*component, m_currentPage->id, *m_layout);
  syncVariableManager();
  m_panelComponent = component->type == QLatin1String("image") ? component : nullptr;
  requestRebuild();
  markLayoutDirty();
}

void LayoutPageController::onComponentUpdated(const ComponentPtr& component) {
  if (!m_layout || !m_currentPage || !component) return;
  auto& list = m_currentPage->components;
  qsizetype at = -1;
  for (qsizetype i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->id == component->id) {
      at = i;
      break;
    }
  if (at < 0) {
    markLayoutDirty();
    return;
  }
  list[at] = component;
  if (m_panelComponent && m_panelComponent->id == component->id) m_panelComponent = component;
  ensureVariablesForComponent(*component, m_currentPage->id, *m_layout);
  syncVariableManager();
  bumpContent(component->id);
  const bool concernsPanel = m_editController->isSelected(component->id) ||
                             m_editController->singleSelectedInGroupId() == component->id ||
                             (m_panelComponent && m_panelComponent->id == component->id);
  if (concernsPanel) raisePanelRefresh();
  markLayoutDirty();
}

void LayoutPageController::onComponentsGeometryCommitted(const QList<ComponentPtr>& components) {
  if (!m_layout || !m_currentPage || components.isEmpty()) return;
  QSet<QString> ids;
  for (const auto& c : components)
    if (c) ids.insert(c->id);
  if (geometryCommitAffectsPropertyPanel(ids)) {
    ++m_panelTick;
    emit panelTickChanged();
  }
  markLayoutDirty();
}

bool LayoutPageController::geometryCommitAffectsPropertyPanel(const QSet<QString>& ids) const {
  const auto& groupId = m_editController->selectedGroupId();
  if (!groupId || m_editController->singleSelectedInGroupId()) {
    const QStringList selected = m_editController->selectedComponentIds();
    if (std::any_of(selected.cbegin(), selected.cend(), [&](const QString& id) { return ids.contains(id); }))
      return true;
    if (m_panelComponent) return ids.contains(m_panelComponent->id);
    return false;
  }
  ButtonGroupPtr group = m_layout ? m_layout->getGroupById(*groupId) : nullptr;
  if (!group) return false;
  return std::any_of(group->componentIds->cbegin(), group->componentIds->cend(),
                     [&](const QString& id) { return ids.contains(id); });
}

void LayoutPageController::onMultipleComponentsAdded(const QList<ComponentPtr>& components,
                                                     const ButtonGroupPtr& group, const LayoutCommandPtr& command,
                                                     const std::optional<QString>& placementLabel,
                                                     const std::optional<QPointF>& at) {
  if (!m_currentPage || !m_layout) return;
  // A set dropped on the canvas starts where it was dropped; one made by a
  // tap always lands at the top-left of the canvas, whatever the generator chose.
  if (at) {
    LayoutEditorChrome::offsetComponentsTo(components, *at);
  } else {
    LayoutEditorChrome::offsetComponentsToOrigin(components);
  }
  for (const auto& c : components) {
    if (!c) continue;
    m_currentPage->components.append(c);
    ensureVariablesForComponent(*c, m_currentPage->id, *m_layout);
  }
  if (command) {
    m_layout->commands->append(command);
    m_commandsMap.insert(command->id, command);
    // The engine holds its own copy of the map: it must see the new command.
    if (m_variableManager) replaceMacroEngine();
    ++m_environmentRevision;
  }
  if (group) m_layout->addGroup(group);
  syncVariableManager();
  m_panelComponent.reset();
  requestRebuild();
  markLayoutDirty();
  if (!shown()) return;
  std::optional<QString> label = placementLabel;
  if (!label && group) label = group->name;
  const QString message = LayoutEditorChrome::placementSnackMessage(components, label);
  const bool offerFit = LayoutEditorChrome::placementLikelyNeedsFit(components, m_host.screenSize().width());
  m_host.showPlacementMessage(message, offerFit);
}

void LayoutPageController::onLayoutKitCatalogClosed(const std::optional<LayoutKitSelectionSyncResult>& result) {
  if (!result || !shown() || !m_layout) return;
  m_currentPage = m_layout->getPageById(m_args.pageId);
  if (!m_currentPage && !m_layout->pages->isEmpty()) m_currentPage = m_layout->pages->first();
  m_pageLayoutCache.reset();
  m_pageLayoutCacheEpoch.reset();
  syncVariableManager();
  rebuildCommandsMap();
  m_panelComponent.reset();
  requestRebuild();
  markLayoutDirty();
  if (m_args.onRebuildScheduledMacros) m_args.onRebuildScheduledMacros(false);
  if (shown()) m_host.showPlacementMessage(layoutKitSyncMessage(*result), false);
}

void LayoutPageController::onStreamPictureSize(const QString& componentId, int width, int height) {
  if (!m_currentPage) return;
  for (const auto& c : m_currentPage->components) {
    if (!c || c->id != componentId) continue;
    auto stream = std::dynamic_pointer_cast<RTSPComponent>(c);
    if (!stream) return;
    if (stream->sourceWidth.value_or(0) > 0 && stream->sourceHeight.value_or(0) > 0) return;
    RtspLayoutChanges changes;
    changes.sourceWidth = double(width);
    changes.sourceHeight = double(height);
    onComponentUpdated(stream->copyWithLayout(changes));
    return;
  }
}

void LayoutPageController::applyCommandUpdate(const LayoutCommandPtr& command) {
  if (!m_layout || !command) return;
  kx7::applyCommandUpdate(*m_layout, m_commandsMap, command);
}

void LayoutPageController::onCommandSaved(const LayoutCommandPtr& command) {
  if (!m_layout || !command) return;
  applyCommandUpdate(command);
  requestRebuild();
  rebuildCommandsMap();
  markLayoutDirty();
}

void LayoutPageController::onGroupUpdated(const ButtonGroupPtr& group) {
  if (!m_layout || !group || !replaceGroup(*m_layout, group)) return;
  for (const auto& id : *group->componentIds) bumpContent(id);
  if (m_editController->selectedGroupId() == group->id) {
    const auto isolated = m_editController->singleSelectedInGroupId();
    if (isolated)
      m_editController->selectSingleInGroup(*isolated, group);
    else
      m_editController->selectGroup(group);
  }
  markLayoutDirty();
}

PropertyPanelValues LayoutPageController::propertyPanelValues() {
  if (!m_layout || !m_currentPage) return {};
  QSet<QString> ids;
  for (const auto& c : m_currentPage->components)
    if (c) ids.insert(c->id);
  QPointer<LayoutPageController> guard(this);
  m_editController->schedulePruneStalePageSelectionIfNeeded(ids, [guard] { return guard && guard->shown(); });
  PanelSelection selection;
  selection.selectedIds = m_editController->selectedComponentIds();
  selection.selectedGroupId = m_editController->selectedGroupId();
  selection.isolatedMemberId = m_editController->singleSelectedInGroupId();
  return computePropertyPanelValues(*m_layout, *m_currentPage, selection);
}

}  // namespace brelo::kx7

#include "feature/devices/kx7/ui/layout_page.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTimer>

#include "common/async/start_detached.h"
#include "common/user_lock.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_host_scope.h"
#include "feature/devices/kx7/editor/canvas_device_guides.h"
#include "feature/devices/kx7/editor/component_presets.h"
#include "feature/devices/kx7/editor/group_topology_apply.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/selection_toolbar_logic.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/editor/ui/generator_dialogs.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/editor/ui/layout_editor_sidebar.h"
#include "feature/devices/kx7/editor/ui/layout_selection_toolbar.h"
#include "feature/devices/kx7/pages/layout_selection_actions.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "feature/devices/kx7/ui/layout_delete_confirmation.h"
#include "feature/devices/kx7/ui/layout_page_messages.h"
#include "feature/devices/kx7/ui/layout_page_shortcuts.h"
#include "feature/devices/kx7/ui/layout_recovery_wizard_page.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace lpt = layout_page_texts;

namespace {

// The property panel's header holds the sidebar's collapse button.
void adoptCollapseButton(QWidget* content, QHBoxLayout* header) {
  QToolButton* toggle = LayoutEditorSidebarScope::collapseButtonOf(content);
  if (!toggle) return;
  toggle->setParent(content);
  const QColor ink = theme::kSecondaryText;
  toggle->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; color: %1; }")
                            .arg(ink.name(QColor::HexArgb)));
  toggle->setFont(theme::font(theme::kTitleLarge));
  header->insertWidget(0, toggle);
  toggle->show();
}

constexpr int kPaletteSidebarWidth = 200;
constexpr int kPropertySidebarWidth = 300;
constexpr int kBlankHintGap = 8;
constexpr int kSpinnerWidth = 160;
const char kLockEditToggle[] = "lockEditToggle";

QLabel* centredLabel(const QString& text, int points, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(theme::font(points));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
  return label;
}

// The edit view: the canvas under the two floating sidebars, placed by hand.
class EditSurface : public QWidget {
 public:
  EditSurface(std::function<void()> place, QWidget* parent) : QWidget(parent), m_place(std::move(place)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (m_place) m_place();
  }

 private:
  std::function<void()> m_place;
};

}  // namespace

LayoutPage::LayoutPage(LayoutPageArgs args, QWidget* parent)
    : LayoutPage(std::move(args), LayoutPageController::Options{}, parent) {}

LayoutPage::LayoutPage(LayoutPageArgs args, LayoutPageController::Options options, QWidget* parent)
    : QWidget(parent), m_args(args) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_messageBar = new LayoutPlacementMessageBar(this);
  m_clipboardFeedback = new LayoutClipboardFeedback(LayoutClipboardFeedback::kDefaultFlashDuration, nullptr, this);
  connect(m_clipboardFeedback, &LayoutClipboardFeedback::flashChanged, this, [this] { updateToolbar(); });
  connect(&LayoutClipboard::instance(), &LayoutClipboard::revisionChanged, this, [this] { updateToolbar(); });

  m_controller = new LayoutPageController(std::move(args), *this, std::move(options), this);
  LayoutPageController* c = m_controller;
  connect(c, &LayoutPageController::rebuildRequested, this, [this] { scheduleRebuild(); });
  connect(c, &LayoutPageController::contentBumped, this, [this](const QString& id) {
    if (!m_canvas) return;
    m_canvas->pageComponentsChanged();
    m_canvas->notifyComponentContent(id);
  });
  connect(c, &LayoutPageController::panelRefreshChanged, this, [this] { rebuildPropertySidebar(); });
  connect(c, &LayoutPageController::panelTickChanged, this, [this] { rebuildPropertySidebar(); });
  connect(&c->editController(), &EditModeController::changed, this, [this] {
    rebuildPropertySidebar();
    updateToolbar();
  });
  c->start();
  rebuildNow();
}

LayoutPage::~LayoutPage() {
  // Nothing that answers after this point may touch the page.
  m_alive = false;
  delete m_shortcuts;
  m_shortcuts = nullptr;
  delete m_content;
  m_content = nullptr;
  for (const QPointer<QWidget>& retired : std::as_const(m_retired)) delete retired.data();
  m_retired.clear();
  delete m_controller;
  m_controller = nullptr;
}

void LayoutPage::updateArgs(LayoutPageArgs args) {
  m_args = args;
  m_controller->updateArgs(std::move(args));
  scheduleRebuild();
}

void LayoutPage::applyDefaultZoom() { m_controller->applyDefaultZoom(); }

void LayoutPage::focusComponentForRecovery(const std::optional<QString>& componentId) {
  m_controller->focusComponentForRecovery(componentId);
}

// ---- host ----------------------------------------------------------------------

QSizeF LayoutPage::screenSize() const {
  if (!size().isEmpty()) return QSizeF(size());
  if (const QWidget* w = window(); w && !w->size().isEmpty()) return QSizeF(w->size());
  return QSizeF(1280, 800);
}

void LayoutPage::afterFrame(std::function<void()> step) {
  QTimer::singleShot(0, this, [step = std::move(step)] { step(); });
}

QCoro::Task<void> LayoutPage::waitForFrame() {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(0);
  co_await qCoro(timer).waitForTimeout();
}

QCoro::Task<bool> LayoutPage::askOpenRecovery(QString title, QString text) {
  QPointer<LayoutPage> guard(this);
  const bool open = co_await LayoutPageQuestionDialog::ask(this, title, text, QString::fromLatin1(lpt::kNotNow),
                                                           QString::fromLatin1(lpt::kOpenRecovery));
  co_return guard && open;
}

QCoro::Task<std::optional<LayoutRecoveryFocusTarget>> LayoutPage::openRecoveryWizard(LayoutRecoveryRequest request) {
  QPointer<LayoutPage> guard(this);
  QPointer<Navigator> navigator = Navigator::of(this);
  if (!navigator) co_return std::nullopt;
  LayoutRecoveryWizardArgs args;
  args.layout = request.layout;
  args.device = m_controller->device().get();
  args.loadIssues = request.loadIssues;
  args.rawStoredJson = request.rawStoredJson;
  args.strictLoadError = request.strictLoadError;
  args.usedLenientLoader = request.usedLenientLoader;
  if (m_controller->device())
    args.editLocked = !checkUserLock(m_controller->device()->item, QString::fromLatin1(kLockEditToggle));
  args.onLayoutChanged = [guard] {
    if (guard && guard->m_alive) guard->scheduleRebuild();
  };
  const LayoutRecoveryWizardOutcome outcome = co_await openLayoutRecoveryWizard(navigator, std::move(args));
  co_return outcome.result.focusTarget;
}

QCoro::Task<bool> LayoutPage::confirm(QString title, QString text, QString action) {
  const QColor colour = layoutConfirmationActionColour(action);
  co_return co_await LayoutPageQuestionDialog::ask(this, title, text, QString::fromLatin1(group_operation_text::kCancel),
                                                   action, colour);
}

void LayoutPage::showPlacementMessage(const QString& message, bool offerFit) {
  if (!m_alive) return;
  std::function<void()> fit;
  if (offerFit) {
    QPointer<LayoutPage> guard(this);
    fit = [guard] {
      if (guard && guard->m_controller) guard->m_controller->fitCanvasToContent();
    };
  }
  m_messageBar->enqueue(message, std::move(fit));
}

void LayoutPage::showMessage(const QString& message) { showPlacementMessage(message, false); }

void LayoutPage::showNotice(const QString& message) {
  if (m_alive) m_messageBar->enqueueNotice(message);
}

void LayoutPage::withdrawNotice(const QString& message) {
  if (m_alive) m_messageBar->withdraw(message);
}

QCoro::Task<void> LayoutPage::runRowGridFlow(bool grid, std::optional<QPointF> at) {
  QPointer<LayoutPage> self(this);
  const std::shared_ptr<LayoutModel> layout = m_controller->layout();
  if (!layout) co_return;
  const QList<LayoutCommandPtr> commands = *layout->commands;
  const QList<LayoutVariablePtr> variables = *layout->variables;
  auto typeStep = RowGridDialog::show(this, commands, grid, variables);
  std::optional<RowGridDialogResult> request = co_await std::move(typeStep);
  if (!self || !m_alive || !request) co_return;
  const bool buttons =
      request->childType == GroupChildType::button || request->childType == GroupChildType::toggleButton;
  if (buttons && !request->command) {
    if (grid) {
      auto step = ButtonGridDialog::show(this, commands, request->cellControlType);
      const std::optional<ButtonGridDialogResult> g = co_await std::move(step);
      if (!self || !m_alive || !g) co_return;
      request = RowGridDialogResult::fromButtonGrid(*g);
    } else {
      auto step = ButtonRowDialog::show(this, commands, request->cellControlType);
      const std::optional<ButtonRowDialogResult> r = co_await std::move(step);
      if (!self || !m_alive || !r) co_return;
      request = RowGridDialogResult::fromButtonRow(*r);
    }
  }
  if (!m_palette) co_return;
  ComponentPaletteInputs inputs = m_palette->palette().inputs();
  if (at) {
    // Dropped from the palette: the set starts where the drop was.
    QPointer<LayoutPageController> controller(m_controller);
    inputs.onMultipleComponentsAdded = [controller, at](const QList<ComponentPtr>& components,
                                                        const ButtonGroupPtr& group, const LayoutCommandPtr& command,
                                                        const std::optional<QString>& label) {
      if (controller) controller->onMultipleComponentsAdded(components, group, command, label, at);
    };
  }
  ComponentPalette::createRowOrGrid(*request, inputs, [self](const QString& message) {
    if (self) self->showMessage(message);
  });
}

QCoro::Task<void> LayoutPage::resizeGroupTopology(QString groupId, std::optional<qint64> gridColumns,
                                                  std::optional<qint64> gridRows, std::optional<qint64> rowCellCount) {
  const std::shared_ptr<LayoutModel> layout = m_controller->layout();
  const OperationPagePtr page = m_controller->currentPage();
  if (!layout || !page) co_return;
  const ButtonGroupPtr group = layout->getGroupById(groupId);
  if (!group) co_return;
  QPointer<LayoutPage> guard(this);
  QPointer<LayoutPageController> controller(m_controller);
  GroupTopologyApplyArgs a;
  a.editController = &m_controller->editController();
  a.gridColumns = gridColumns;
  a.gridRows = gridRows;
  a.rowCellCount = rowCellCount;
  a.group = group;
  a.layoutModel = layout;
  a.page = page;
  a.isMounted = [guard] { return guard && guard->m_alive; };
  a.rebuildPage = [guard](const std::function<void()>& change) {
    change();
    if (guard) guard->scheduleRebuild();
  };
  a.markLayoutDirty = [controller] {
    if (controller) controller->markLayoutDirty();
  };
  a.syncVariableManager = [controller] {
    if (controller) controller->syncVariableManager();
  };
  a.rebuildScheduledMacros = [controller](bool force) {
    if (controller && controller->args().onRebuildScheduledMacros) controller->args().onRebuildScheduledMacros(force);
  };
  a.showMessage = [guard](const QString& message, int) {
    if (guard) guard->showMessage(message);
  };
  a.confirm = [guard](QString title, QString text, QString cancel, QString action) -> QCoro::Task<bool> {
    if (!guard) co_return false;
    co_return co_await LayoutPageQuestionDialog::ask(guard.data(), title, text, cancel, action);
  };
  co_await applyGroupTopologyResizeInEditor(std::move(a));
}

// ---- building --------------------------------------------------------------------

void LayoutPage::scheduleRebuild() {
  if (m_rebuildQueued || !m_alive) return;
  m_rebuildQueued = true;
  QTimer::singleShot(0, this, [this] {
    m_rebuildQueued = false;
    if (m_alive) rebuildNow();
  });
}

LayoutPage::View LayoutPage::wantedView() {
  LayoutPageController& c = *m_controller;
  if (c.isLoading()) return View::loading;
  if (!c.layout() || !c.currentPage()) return View::error;
  const bool editing = m_args.globalEditController && m_args.globalEditController->value();
  if (c.currentPage()->components.isEmpty() && !editing) return View::blank;
  if (!c.pageLayout()) return View::noPage;
  return editing ? View::edit : View::run;
}

void LayoutPage::rebuildNow() {
  if (!m_alive) return;
  const View view = wantedView();
  CanvasKey key;
  key.view = view;
  if (view == View::run || view == View::edit) {
    key.pageLayout = m_controller->pageLayout().get();
    key.environmentRevision = m_controller->environmentRevision();
    key.feedback = m_controller->showFeedbackBubbles();
    if (view == View::edit) {
      key.paletteCollapsed = m_controller->paletteCollapsed();
      key.propertyPanelCollapsed = m_controller->propertyPanelCollapsed();
    }
  }
  if (m_content && key == m_key && view != View::loading) {
    refreshKeptContent();
    return;
  }
  clearContent();
  m_view = view;
  m_key = key;
  switch (view) {
    case View::loading: {
      auto* box = new QWidget(this);
      auto* v = new QVBoxLayout(box);
      auto* spinner = new QProgressBar(box);
      spinner->setRange(0, 0);  // busy
      spinner->setTextVisible(false);
      spinner->setFixedWidth(kSpinnerWidth);
      v->addStretch(1);
      v->addWidget(spinner, 0, Qt::AlignHCenter);
      v->addStretch(1);
      m_content = box;
      break;
    }
    case View::blank:
      m_content = buildNotice(QString::fromLatin1(lpt::kBlankTitle), QString::fromLatin1(lpt::kBlankHint));
      break;
    case View::error:
      m_content = buildNotice(QString::fromLatin1(lpt::kErrorLoading));
      break;
    case View::noPage:
      m_content = buildNotice(QString::fromLatin1(lpt::kNoPage));
      break;
    case View::run:
      m_content = buildRunView();
      break;
    case View::edit:
      m_content = buildEditView();
      break;
  }
  layout()->addWidget(m_content);
  m_content->show();
  if (view == View::edit) {
    rebuildPropertySidebar();
    placeEditChrome();
    // The shortcuts work without a first click.
    m_content->setFocus(Qt::OtherFocusReason);
  }
  m_messageBar->raise();
}

void LayoutPage::clearContent() {
  delete m_shortcuts;
  m_shortcuts = nullptr;
  if (m_content) {
    // Deleted after the current event (a control inside may be what asked
    // for this rebuild), and at the latest before the state it shows.
    m_content->hide();
    // A retired canvas must not clamp the shared pan to its own mode's
    // limits while it waits to be deleted (run limits undo the edit alignment).
    for (LayoutCanvas* canvas : m_content->findChildren<LayoutCanvas*>())
      QObject::disconnect(&m_controller->panZoomController(), nullptr, canvas, nullptr);
    if (auto* canvas = qobject_cast<LayoutCanvas*>(m_content))
      QObject::disconnect(&m_controller->panZoomController(), nullptr, canvas, nullptr);
    m_content->deleteLater();
    m_retired.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    m_retired.push_back(m_content);
  }
  m_content = nullptr;
  // All of these lived in the content, which goes later.
  m_selectionActions = nullptr;
  m_canvas = nullptr;
  m_palette = nullptr;
  m_paletteSidebar = nullptr;
  m_propertySidebar = nullptr;
  m_propertyPanel = nullptr;
  m_toolbar = nullptr;
}

void LayoutPage::refreshKeptContent() {
  if (m_canvas) m_canvas->pageComponentsChanged();
  if (m_view == View::edit) {
    rebuildPropertySidebar();
    updateToolbar();
  }
}

QWidget* LayoutPage::buildNotice(const QString& title, const QString& hint) {
  auto* box = new QWidget(this);
  auto* v = new QVBoxLayout(box);
  v->setSpacing(kBlankHintGap);
  v->addStretch(1);
  const theme::ColorScheme& s = theme::colorScheme();
  v->addWidget(centredLabel(title, theme::kBodyLarge, s.onSurface, box));
  if (!hint.isEmpty()) v->addWidget(centredLabel(hint, theme::kBodySmall, theme::kHintText, box));
  v->addStretch(1);
  return box;
}

LayoutCanvas* LayoutPage::buildCanvas(bool editMode) {
  LayoutPageController& c = *m_controller;
  const std::shared_ptr<LayoutModel>& layout = c.layout();
  const Json* metadata = layout ? layout->metadata.get() : nullptr;
  LayoutCanvasInputs in;
  in.layout = c.pageLayout();
  in.environment = c.buildEnvironment(editMode, devicePanelOpener(this));
  in.panZoomController = &c.panZoomController();
  in.editController = &c.editController();
  in.zoomSettings = CanvasZoomSettings::fromMetadata(metadata);
  in.infiniteCanvasMode = layout && layout->infiniteCanvasMode;
  if (!editMode) {
    in.showGrid = false;
    in.guidesSettings = CanvasGuidesSettings{};
    return new LayoutCanvas(in);
  }
  QPointer<LayoutPageController> controller(&c);
  in.showGrid = true;
  in.guidesSettings = CanvasGuidesSettings::fromMetadata(metadata);
  in.chromeInsets = c.editorScreenChrome();
  in.onComponentAdded = [controller](const ComponentPtr& component) {
    if (controller) controller->onComponentAdded(component);
  };
  in.onComponentUpdated = [controller](const ComponentPtr& component) {
    if (controller) controller->onComponentUpdated(component);
  };
  in.onComponentsGeometryCommitted = [controller](const QList<ComponentPtr>& components) {
    if (controller) controller->onComponentsGeometryCommitted(components);
  };
  in.onCanvasSizeChanged = [controller](double width, double height) {
    if (controller) controller->onCanvasSizeChanged(width, height);
  };
  auto* toolbar = new LayoutSelectionToolbar;
  m_toolbar = toolbar;
  in.bottomBarLeading = toolbar;
  return new LayoutCanvas(in);
}

QWidget* LayoutPage::buildRunView() {
  auto* box = new QWidget(this);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  LayoutCanvas* canvas = buildCanvas(false);
  canvas->setParent(box);
  canvas->setObjectName(QStringLiteral("operation_canvas_") + m_args.pageId);
  v->addWidget(canvas);
  m_canvas = canvas;
  return box;
}

QWidget* LayoutPage::buildEditView() {
  LayoutPageController& c = *m_controller;
  QPointer<LayoutPage> self(this);
  auto* box = new EditSurface(
      [self] {
        if (self) self->placeEditChrome();
      },
      this);
  box->setFocusPolicy(Qt::StrongFocus);
  LayoutCanvas* canvas = buildCanvas(true);
  canvas->setParent(box);
  canvas->setObjectName(QStringLiteral("canvas_") + m_args.pageId);
  m_canvas = canvas;

  QPointer<LayoutPage> guard(this);
  QPointer<LayoutPageController> controller(&c);
  LayoutSelectionActionHooks hooks;
  hooks.layout = c.layout();
  hooks.currentPage = [controller]() -> std::shared_ptr<OperationPage> {
    return controller ? controller->currentPage() : nullptr;
  };
  hooks.variableManager = [controller]() -> VariableManager* {
    return controller ? controller->variableManager().get() : nullptr;
  };
  hooks.editController = &c.editController();
  hooks.feedback = m_clipboardFeedback;
  hooks.isShown = [guard] { return guard && guard->m_alive; };
  hooks.panelComponentId = [controller] { return controller ? controller->panelComponentId() : std::nullopt; };
  hooks.setPanelComponent = [controller](const std::optional<QString>& id) {
    if (controller) controller->setPanelComponent(id);
  };
  hooks.markLayoutDirty = [guard, controller] {
    if (guard) guard->scheduleRebuild();
    if (controller) controller->markLayoutDirty();
  };
  hooks.rebuildScheduledMacros = [controller](bool force) {
    if (controller && controller->args().onRebuildScheduledMacros) controller->args().onRebuildScheduledMacros(force);
  };
  hooks.deleteGroup = [controller](const QString& id) {
    if (controller) controller->groupActions().deleteGroup(id);
  };
  hooks.confirmDelete = [guard](QString title, QString text) -> QCoro::Task<bool> {
    if (!guard) co_return false;
    co_return co_await LayoutDeleteConfirmationDialog::ask(guard.data(), title, text);
  };
  m_selectionActions = new LayoutSelectionActions(std::move(hooks), box);
  m_shortcuts = new LayoutPageShortcuts(this, layoutShortcutHandlersFor(m_selectionActions), nullptr);
  QPointer<LayoutSelectionActions> actions(m_selectionActions);
  connect(m_toolbar, &LayoutSelectionToolbar::copyRequested, box, [actions] {
    if (actions) actions->copyLayoutSelection();
  });
  connect(m_toolbar, &LayoutSelectionToolbar::pasteRequested, box, [actions] {
    if (actions) actions->pasteLayoutSelection();
  });
  connect(m_toolbar, &LayoutSelectionToolbar::clearRequested, box, [actions] {
    if (actions) actions->clearLayoutSelection();
  });
  connect(m_toolbar, &LayoutSelectionToolbar::deleteRequested, box, [actions] {
    if (actions) startDetached(actions->deleteLayoutSelection(), QStringLiteral("layout selection delete"));
  });
  updateToolbar();

  ComponentPaletteInputs pin;
  pin.layoutModel = c.layout();
  pin.onMultipleComponentsAdded = [controller](const QList<ComponentPtr>& components, const ButtonGroupPtr& group,
                                               const LayoutCommandPtr& command,
                                               const std::optional<QString>& label) {
    if (controller) controller->onMultipleComponentsAdded(components, group, command, label);
  };
  pin.onOpenLayoutKitCatalog = [guard, controller]() -> QCoro::Task<void> {
    if (!controller) co_return;
    const auto open = controller->args().onOpenLayoutKitCatalog;
    if (!open) {
      if (guard) guard->showMessage(QString::fromLatin1(lpt::kKitsLater));
      co_return;
    }
    const std::optional<LayoutKitSelectionSyncResult> result = co_await open();
    if (controller) controller->onLayoutKitCatalogClosed(result);
  };
  pin.onRowGridRequested = [guard](bool grid, std::optional<QPointF> at) {
    if (guard) startDetached(guard->runRowGridFlow(grid, at), QStringLiteral("row/grid generation"));
  };
  const MatrixPresetAsk askMatrix = [guard](QObject*) -> QCoro::Task<std::optional<MatrixPresetDialogResult>> {
    if (!guard) co_return std::nullopt;
    co_return co_await MatrixPresetDialog::show(guard.data());
  };
  m_palette = new ComponentPaletteView(pin, componentPresets(askMatrix));
  LayoutEditorCollapsibleSidebar::Options left;
  left.title = QString::fromLatin1(palette_texts::kTitle);
  left.dockedLeft = true;
  left.width = kPaletteSidebarWidth;
  left.child = m_palette;
  left.showHeader = true;
  auto applying = std::make_shared<bool>(true);
  left.onCollapsedChanged = [controller, applying](bool collapsed) {
    if (controller && !*applying) controller->reportPaletteCollapsed(collapsed);
  };
  m_paletteSidebar = new LayoutEditorCollapsibleSidebar(left, box);
  m_paletteSidebar->setCollapsed(c.paletteCollapsed());
  *applying = false;
  return box;
}

void LayoutPage::rebuildPropertySidebar() {
  if (m_view != View::edit || !m_content || !m_alive) return;
  LayoutPageController& c = *m_controller;
  if (!c.currentPage()) return;
  QPointer<LayoutPageController> controller(&c);
  QPointer<LayoutPage> guard(this);
  const PropertyPanelValues values = c.propertyPanelValues();
  PropertyPanelInputs in;
  in.component = values.component;
  in.selectedComponents = values.selectedComponents;
  in.selectionCount = values.selectionCount;
  in.group = values.group;
  in.pageComponents = c.currentPage()->components;
  if (const auto& layout = c.layout()) {
    in.commands = *layout->commands;
    in.macros = *layout->macros;
    in.variables = *layout->variables;
  }
  in.layoutModel = c.layout();
  in.pageId = c.currentPage()->id;
  in.editController = &c.editController();
  in.contentTick = c.panelTick();
  in.onComponentUpdated = [controller](const ComponentPtr& component) {
    if (controller) controller->onComponentUpdated(component);
  };
  in.onComponentsUpdated = [controller](const QList<ComponentPtr>& components) {
    for (const auto& component : components)
      if (controller) controller->onComponentUpdated(component);
  };
  in.onGroupUpdated = [controller](const ButtonGroupPtr& group) {
    if (controller) controller->onGroupUpdated(group);
  };
  in.onResetGroup = [controller](const QString& id) {
    if (controller) startDetached(controller->groupActions().confirmResetGroup(id), QStringLiteral("group reset"));
  };
  in.onUngroup = [controller](const QString& id) {
    if (controller) startDetached(controller->groupActions().confirmUngroupGroup(id), QStringLiteral("ungroup"));
  };
  in.onDeleteGroup = [controller](const QString& id) {
    if (controller) startDetached(controller->groupActions().confirmDeleteGroup(id), QStringLiteral("group delete"));
  };
  in.onGroupTopologyChanged = [guard](const ButtonGroupPtr& group, std::optional<qint64> columns,
                                      std::optional<qint64> rows, std::optional<qint64> cells) {
    if (guard && group)
      startDetached(guard->resizeGroupTopology(group->id, columns, rows, cells), QStringLiteral("group resize"));
  };
  in.onDeleteComponent = [controller](const QString& id) {
    if (controller)
      startDetached(controller->groupActions().confirmAndDeleteComponent(id), QStringLiteral("component delete"));
  };
  in.onAddCommand = [guard] {
    if (guard) guard->openCommandEditor(nullptr);
  };
  in.onEditCommand = [guard](const LayoutCommandPtr& command) {
    if (guard) guard->openCommandEditor(command);
  };

  // The panel keeps its state (and the field being typed in) while it stays
  // on screen: later builds only hand it new inputs.
  if (m_propertySidebar && m_propertyPanel) {
    m_propertyPanel->setInputs(std::move(in));
    return;
  }

  auto* panel = new PropertyPanel;
  QHBoxLayout* header = panel->headerLayout();
  LayoutEditorCollapsibleSidebar::Options right;
  right.title = values.sidebarTitle;
  right.dockedLeft = false;
  right.width = kPropertySidebarWidth;
  right.child = panel;
  right.showHeader = false;
  auto applying = std::make_shared<bool>(true);
  right.onCollapsedChanged = [controller, applying, header, panel](bool collapsed) {
    if (!*applying && controller) controller->reportPropertyPanelCollapsed(collapsed);
    if (!collapsed) adoptCollapseButton(panel, header);
  };
  delete m_propertySidebar;
  m_propertySidebar = new LayoutEditorCollapsibleSidebar(right, m_content);
  if (c.propertyPanelCollapsed()) {
    m_propertySidebar->setCollapsed(true);
  } else {
    adoptCollapseButton(panel, header);
  }
  *applying = false;
  m_propertyPanel = panel;
  panel->setInputs(std::move(in));
  m_propertySidebar->show();
  placeEditChrome();
}

void LayoutPage::updateToolbar() {
  if (!m_toolbar || !m_controller || !m_controller->currentPage()) return;
  m_toolbar->setInputs(selectionToolbarInputs(layoutSelectionOf(m_controller->editController()),
                                              *m_controller->currentPage(), m_clipboardFeedback->flash()));
}

void LayoutPage::placeEditChrome() {
  if (m_view != View::edit || !m_content) return;
  const QRect area = m_content->rect();
  if (m_canvas) m_canvas->setGeometry(area);
  if (m_paletteSidebar) {
    const int h = m_paletteSidebar->isCollapsed() ? kSidebarHeaderHeight : area.height();
    const int w = m_paletteSidebar->isCollapsed() ? m_paletteSidebar->sizeHint().width() : kPaletteSidebarWidth;
    m_paletteSidebar->setGeometry(0, 0, w, h);
    m_paletteSidebar->raise();
  }
  if (m_propertySidebar) {
    const int h = m_propertySidebar->isCollapsed() ? kSidebarHeaderHeight : area.height();
    const int w = m_propertySidebar->isCollapsed() ? m_propertySidebar->sizeHint().width() : kPropertySidebarWidth;
    m_propertySidebar->setGeometry(area.width() - w, 0, w, h);
    m_propertySidebar->raise();
  }
}

void LayoutPage::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void LayoutPage::openCommandEditor(const LayoutCommandPtr& command) {
  Navigator* navigator = Navigator::of(this);
  const std::shared_ptr<LayoutModel> layout = m_controller->layout();
  if (!navigator || !layout) return;
  CustomCommandPageArgs args;
  args.command = command;
  if (m_args.device) {
    args.deviceItem = m_args.device->item;
    args.defaultTargetIp = m_args.device->item.ipaddr;
  }
  args.model = layout;
  QPointer<LayoutPageController> controller(m_controller);
  QPointer<LayoutPage> guard(this);
  args.onSaved = [guard, controller, layout](const LayoutCommandPtr& saved) {
    auto& commands = *layout->commands;
    const auto same = std::find_if(commands.begin(), commands.end(),
                                   [&saved](const LayoutCommandPtr& c) { return c->id == saved->id; });
    if (same != commands.end()) {
      *same = saved;
    } else {
      commands.append(saved);
      // The command library lists commands by their order entries.
      if (!layout->commandOrder) layout->commandOrder = std::make_shared<QStringList>();
      const QString entry = QStringLiteral("c:") + saved->id;
      if (!layout->commandOrder->contains(entry)) layout->commandOrder->append(entry);
    }
    if (!controller) return;
    controller->rebuildCommandsMap();
    controller->markLayoutDirty();
    // The page's next build hands the panel the command list with it.
    if (guard) guard->scheduleRebuild();
  };
  Page* page = new CustomCommandPage(std::move(args));
  startDetached(navigator->pushPage(page), QStringLiteral("command editor"));
}

}  // namespace brelo::kx7

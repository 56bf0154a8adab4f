#include "feature/devices/kx7/ui/main_page.h"

#include "feature/devices/kx7/layout_kits/ui/layout_kit_catalog_dialog.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_host_scope.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_overlay.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "feature/devices/kx7/ui/connection_manager_dialog.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "feature/devices/kx7/ui/dialogs/canvas_settings_dialog.h"
#include "feature/devices/kx7/ui/dialogs/feedback_settings_dialog.h"
#include "feature/devices/kx7/ui/dialogs/page_management_dialogs.h"
#include "feature/devices/kx7/ui/command_library_page.h"
#include "feature/devices/kx7/ui/http_sessions_dialog.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/layout_recovery_wizard_page.h"
#include "feature/devices/kx7/ui/macro_editor_page.h"
#include "feature/devices/kx7/ui/layout_unsaved_dialogs.h"
#include "feature/devices/kx7/ui/variables_page.h"
#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/spinner.h"
#include "widgets/shell/message_bar.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace locks = main_page_locks;

namespace {

QString pageText(const char* text) { return QString::fromUtf8(text); }

// The amber of the save button and the recovery banner.
const QColor kAmber = theme::kAmber;
const QColor kOnAmber = theme::kGrey900;
// The dim behind the sync card: black at 54 %.
const QColor kSyncDim{0x00, 0x00, 0x00, 138};
constexpr int kAppBarIconSize = 24;
constexpr int kLongPressMs = 500;
constexpr int kMenuItemHeight = 48;

constexpr char kNoticeClose[] = "Close";

enum class Icon { lock, edit, save, menu, warning, close, route, book, tree, dataObject };

ushort mainPageGlyph(Icon icon) {
  switch (icon) {
    case Icon::lock: return kIconLock;
    case Icon::edit: return kIconEdit;
    case Icon::save: return kIconSave;
    case Icon::menu: return kIconMoreVert;
    case Icon::warning: return kIconWarning;
    case Icon::close: return kIconClose;
    case Icon::route: return kIconRoute;
    case Icon::book: return kIconBook;
    case Icon::tree: return kIconAccountTree;
    case Icon::dataObject: return kIconDataObject;
  }
  return kIconMoreVert;
}

QIcon mainPageIcon(Icon icon, const QColor& colour) {
  return glyphIcon(mainPageGlyph(icon), colour, kAppBarIconSize);
}

QToolButton* appBarButton(Icon icon, const QColor& colour, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(mainPageIcon(icon, colour));
  button->setIconSize(QSize(kAppBarIconSize, kAppBarIconSize));
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  return button;
}

QLabel* panelText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodyLarge));
  return label;
}

// The dim over the whole page with a card: a spinner above the message.
class SyncOverlay : public QWidget {
 public:
  // Covers `parent` (the page's window) and follows its size.
  explicit SyncOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("syncOverlay"));
    parent->installEventFilter(this);
    auto* outer = new QVBoxLayout(this);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("syncCard"));
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, theme::kPrimaryContainer);
    pal.setColor(QPalette::WindowText, theme::kOnPrimaryContainer);
    card->setPalette(pal);
    card->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(theme::kSpacing * 2, theme::kSpacing * 2, theme::kSpacing * 2, theme::kSpacing * 2);
    col->setSpacing(theme::kSpacing);
    auto* spinner = new CircularSpinner(card);
    message = new QLabel(card);
    message->setFont(theme::font(theme::kBodyLarge));
    message->setAlignment(Qt::AlignCenter);
    col->addWidget(spinner, 0, Qt::AlignHCenter);
    col->addWidget(message);
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
  }
  QLabel* message = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kSyncDim);
  }
  // The dim swallows input meant for the page below.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
  }
};

QDialog* noticeDialog(const QString& title, const QString& text, const QString& button, QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* col = new QVBoxLayout(dialog);
  col->setSpacing(theme::kSpacing);
  auto* heading = new QLabel(title, dialog);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  auto* body = new QLabel(text, dialog);
  body->setFont(theme::font(theme::kBodyMedium));
  body->setWordWrap(true);
  auto* done = new QPushButton(button, dialog);
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  col->addWidget(heading);
  col->addWidget(body);
  col->addWidget(done, 0, Qt::AlignRight);
  return dialog;
}

}  // namespace

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx7MainPage"));
  m_controller = std::make_unique<MainPageController>(*this, context());
  setTopBarActions(buildActions());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  m_openMacroEditor = [this](LayoutMacroPtr macro, std::shared_ptr<LayoutModel> model,
                             std::function<void(LayoutMacroPtr)> onSaved) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    MacroEditorArgs args;
    args.macro = std::move(macro);
    args.model = std::move(model);
    args.onSaved = std::move(onSaved);
    args.deviceItem = m_controller->record();
    // A loop body step's command opens in the command editor over the macro editor.
    args.openCommandEditor = [self = QPointer<MainPage>(this)](StepCommandEditorRequest request) -> QCoro::Task<void> {
      Navigator* navigator = self ? Navigator::of(self.data()) : nullptr;
      if (!navigator) co_return;
      CustomCommandPageArgs editor;
      editor.command = request.command;
      editor.onSaved = request.onSaved;
      editor.model = request.model;
      editor.deviceItem = request.deviceItem;
      Page* page = new CustomCommandPage(std::move(editor));
      co_await navigator->pushPage(page);
    };
    startDetached(nav->pushPage(new MacroEditorPage(std::move(args))), QStringLiteral("macro editor"));
  };
  m_scope = new DevicePanelHostScope(&m_controller->devicePanelHost(), this);
  outer->addWidget(m_scope, 1);

  m_content = new QWidget(m_scope);
  auto* col = new QVBoxLayout(m_content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  m_banner = new QFrame(m_content);
  m_banner->setObjectName(QStringLiteral("recoveryBanner"));
  m_banner->setAutoFillBackground(true);
  QPalette amber = m_banner->palette();
  amber.setColor(QPalette::Window, kAmber);
  amber.setColor(QPalette::WindowText, kOnAmber);
  amber.setColor(QPalette::ButtonText, kOnAmber);
  m_banner->setPalette(amber);
  auto* bannerRow = new QHBoxLayout(m_banner);
  bannerRow->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  auto* warning = new QLabel(m_banner);
  warning->setPixmap(mainPageIcon(Icon::warning, kOnAmber).pixmap(kAppBarIconSize, kAppBarIconSize));
  m_bannerText = new QLabel(m_banner);
  m_bannerText->setObjectName(QStringLiteral("recoveryBannerText"));
  m_bannerText->setFont(theme::font(theme::kBodyMedium));
  m_bannerText->setWordWrap(true);
  // The application's style sheet colours labels white over any palette.
  m_bannerText->setStyleSheet(QStringLiteral("color: %1;").arg(kOnAmber.name()));
  auto* review = new QPushButton(pageText(main_page_texts::kBannerReview), m_banner);
  review->setObjectName(QStringLiteral("recoveryBannerReview"));
  review->setFlat(true);
  review->setFont(theme::font(theme::kLabelLarge, true));
  review->setStyleSheet(QStringLiteral("color: %1;").arg(kOnAmber.name()));
  auto* dismiss = appBarButton(Icon::close, kOnAmber, pageText(main_page_texts::kBannerDismiss), m_banner);
  dismiss->setObjectName(QStringLiteral("recoveryBannerDismiss"));
  bannerRow->addWidget(warning);
  bannerRow->addWidget(m_bannerText, 1);
  bannerRow->addWidget(review);
  bannerRow->addWidget(dismiss);
  col->addWidget(m_banner);
  connect(review, &QPushButton::clicked, this, [this] {
    startDetached(m_controller->openLayoutRecoveryWizard(), QStringLiteral("KX-7 recovery wizard"));
  });
  connect(dismiss, &QToolButton::clicked, this, [this] {
    startDetached(m_controller->dismissRecoveryBanner(), QStringLiteral("KX-7 dismiss banner"));
  });

  m_body = new QStackedWidget(m_content);
  m_loading = new QWidget(m_body);
  auto* loadingCol = new QVBoxLayout(m_loading);
  loadingCol->addStretch(1);
  loadingCol->addWidget(new CircularSpinner(m_loading), 0, Qt::AlignHCenter);
  loadingCol->addStretch(1);
  m_notFound = panelText(pageText(main_page_texts::kPageNotFound), m_body);
  for (QWidget* w : {m_loading, static_cast<QWidget*>(m_notFound)}) m_body->addWidget(w);
  col->addWidget(m_body, 1);

  m_tabBar = new QFrame(m_content);
  m_tabBar->setObjectName(QStringLiteral("kx7TabBar"));
  m_tabBar->setAutoFillBackground(true);
  QPalette barPalette = m_tabBar->palette();
  barPalette.setColor(QPalette::Window, theme::kPrimaryContainer);
  m_tabBar->setPalette(barPalette);
  m_tabRow = new QHBoxLayout(m_tabBar);
  m_tabRow->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, 0);
  m_tabRow->setSpacing(0);
  col->addWidget(m_tabBar);

  m_scope->setContent(m_content);
  m_scope->setOverlay(new DevicePanelOverlay(&m_controller->devicePanelHost(), m_scope));

  connect(&m_controller->globalEditController(), &GlobalEditModeController::valueChanged, this, [this] { rebuild(); });
  rebuild();
}

MainPage::~MainPage() {
  // The controller's teardown may still reach the view; the widgets are alive here.
  m_controller->dispose();
  // The tab bodies hold the controller's edit flag: they go before it does.
  delete m_variablesPage.data();
  for (const QPointer<LayoutPage>& page : m_livePages) delete page.data();
  m_livePages.clear();
  // The sync dim lives on the window, not on this page.
  delete m_syncOverlay.data();
}

QWidget* MainPage::buildActions() {
  m_actions = new QWidget();
  auto* row = new QHBoxLayout(m_actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_editToggle = appBarButton(Icon::lock, theme::kOnSurface, pageText(layout_edit_texts::kEnterEditTooltip), m_actions);
  m_editToggle->setObjectName(QStringLiteral("editToggle"));
  m_saveButton = appBarButton(Icon::save, kAmber, pageText(layout_edit_texts::kSaveLayoutTooltip), m_actions);
  m_saveButton->setObjectName(QStringLiteral("saveLayout"));
  m_menuButton = appBarButton(Icon::menu, theme::kOnSurface, QString(), m_actions);
  m_menuButton->setObjectName(QStringLiteral("devicePageMenu"));
  row->addWidget(m_editToggle);
  row->addWidget(m_saveButton);
  row->addWidget(m_menuButton);
  connect(m_editToggle, &QToolButton::clicked, this, [this] {
    startDetached(m_controller->edit().toggleEditMode(), QStringLiteral("KX-7 edit toggle"));
  });
  connect(m_saveButton, &QToolButton::clicked, this, [this] {
    startDetached(m_controller->edit().persistLayout(true), QStringLiteral("KX-7 save layout"));
  });
  connect(m_menuButton, &QToolButton::clicked, this, [this] {
    QMenu* menu = buildDeviceMenu();
    menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
  });
  return m_actions;
}

void MainPage::start(const RouteArgs& args) {
  m_controller->start(args.deviceArgs());
  rebuild();
}

QCoro::Task<bool> MainPage::mayLeave() {
  if (m_controller->canLeaveDirectly()) co_return true;
  QPointer<MainPage> self(this);
  const bool leave = co_await m_controller->requestLeave();
  co_return self && leave;
}

QCoro::Task<bool> MainPage::mayCloseWindow() {
  QPointer<MainPage> self(this);
  const bool close = co_await m_controller->confirmWindowClose();
  co_return self && close;
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  m_controller->dispose();
}

bool MainPage::loadingShown() const { return m_body->currentWidget() == m_loading; }

QWidget* MainPage::shownBody() const { return m_body->currentWidget(); }

// ---------------------------------------------------------------- rebuild

void MainPage::rebuild() {
  if (!m_body || m_controller->isDisposed()) return;
  setWindowTitle(m_controller->title());
  rebuildActions();
  rebuildBanner();
  rebuildBody();
  rebuildTabBar();
  m_controller->leaveLockedLibraryTabs();
  Q_EMIT rebuilt();
}

void MainPage::rebuildActions() {
  const bool loading = m_controller->isLoading();
  const bool editing = m_controller->globalEditController().value();
  m_editToggle->setVisible(!loading && m_controller->showsEditToggle());
  m_editToggle->setIcon(mainPageIcon(editing ? Icon::edit : Icon::lock, editing ? theme::kOnline : theme::kOnSurface));
  m_editToggle->setToolTip(m_controller->edit().editToggleTooltip());
  m_saveButton->setVisible(!loading && m_controller->showsSaveButton());
  m_menuButton->setVisible(!loading);
}

void MainPage::rebuildBanner() {
  const bool shown = !m_controller->isLoading() && m_controller->showsRecoveryBanner();
  m_banner->setVisible(shown);
  if (shown) m_bannerText->setText(m_controller->recoveryBannerText());
}

void MainPage::showBody(QWidget* body) {
  if (m_body->indexOf(body) < 0) m_body->addWidget(body);
  m_body->setCurrentWidget(body);
}

QWidget* MainPage::macroLibrary() {
  MainPageController* c = m_controller.get();
  if (m_macrosPanel) {
    // A rebuilt page hands its layout in again; the tab keeps its filter.
    m_macrosPanel->state()->updateSharedModel(c->layout());
    return m_macrosPanel;
  }
  MacroLibraryArgs args;
  args.device = c->device();
  args.sharedModel = c->layout();
  QPointer<MainPageController> controller(c);
  args.rebuildScheduledMacros = [controller](bool force) {
    if (controller) controller->rebuildScheduledMacros(force);
  };
  args.markLayoutDirty = [controller] {
    if (controller) controller->markLayoutDirty();
  };
  m_macrosPanel = new MacroLibraryPage(std::move(args), m_openMacroEditor, context(), m_body);
  m_macrosPanel->setObjectName(QStringLiteral("macroLibraryPanel"));
  return m_macrosPanel;
}

LayoutPageArgs MainPage::layoutPageArgs(const QString& pageId) const {
  MainPageController* c = m_controller.get();
  LayoutPageArgs args;
  args.device = c->device();
  args.pageId = pageId;
  args.globalEditController = &c->globalEditController();
  args.layout = c->layout();
  args.layoutRevision = c->layoutRevision();
  QPointer<MainPageController> controller(c);
  args.onFocusLayoutEditor = [controller](const LayoutRecoveryFocusTarget& target) {
    if (controller) controller->focusLayoutEditor(target);
  };
  args.onPageJump = [controller](const QString& id) { return controller && controller->goToOperationPage(id); };
  args.onRebuildScheduledMacros = [controller](bool force) {
    if (controller) controller->rebuildScheduledMacros(force);
  };
  args.onMarkLayoutDirty = [controller] {
    if (controller) controller->markLayoutDirty();
  };
  QPointer<QWidget> self(const_cast<MainPage*>(this));
  args.onOpenLayoutKitCatalog = [self, controller]() -> QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> {
    if (!self || !controller || !controller->layout()) co_return std::nullopt;
    const QString address = controller->device() ? controller->device()->item.ipaddr : QString();
    co_return co_await LayoutKitCatalogPage::open(self, address, controller->layout());
  };
  return args;
}

QWidget* MainPage::layoutBody() {
  OperationPagePtr page = m_controller->shownPage();
  if (!page) return m_notFound;
  const QString key = m_controller->pageKeyFor(page->id);
  QPointer<LayoutPage> live = m_livePages.value(key);
  if (live) {
    live->updateArgs(layoutPageArgs(page->id));
  } else {
    live = new LayoutPage(layoutPageArgs(page->id), m_body);
    live->setObjectName(QStringLiteral("layoutPage"));
    m_livePages.insert(key, live);
  }
  return live;
}

void MainPage::rebuildBody() {
  // Layout pages whose key is gone start afresh next time.
  QSet<QString> keys;
  for (const QString& key : m_controller->pageKeys()) keys.insert(key);
  for (auto it = m_livePages.begin(); it != m_livePages.end();) {
    if (!keys.contains(it.key()) || !it.value()) {
      if (it.value()) it.value()->deleteLater();
      it = m_livePages.erase(it);
    } else {
      ++it;
    }
  }
  const bool variables = m_controller->showVariablesPage();
  if (!variables && m_variablesPage) {
    m_variablesPage->deleteLater();
    m_variablesPage.clear();
  }
  // A reload that swapped the document leaves the page on a layout that may
  // be gone: it goes at once (a redraw it has queued would read that layout)
  // and starts afresh on the current one.
  if (m_variablesPage && m_variablesLayout.lock() != m_controller->layout()) delete m_variablesPage.data();
  // The library's state lives while its tab is shown.
  const bool commands = !m_controller->isLoading() && m_controller->showCommandLibrary();
  if (!commands && m_commandLibrary) {
    m_commandLibrary->deleteLater();
    m_commandLibrary.clear();
  }
  if (m_controller->isLoading()) {
    showBody(m_loading);
  } else if (commands) {
    MainPageController* c = m_controller.get();
    QPointer<MainPageController> controller(c);
    CommandLibraryPageArgs args;
    args.device = c->device();
    args.sharedModel = c->layout();
    args.rebuildScheduledMacros = [controller](bool force) {
      if (controller) controller->rebuildScheduledMacros(force);
    };
    args.markLayoutDirty = [controller] {
      if (controller) controller->markLayoutDirty();
    };
    args.messages = context();
    args.openCommandEditor = [self = QPointer<MainPage>(this)](CommandEditorRequest request) -> QCoro::Task<void> {
      Navigator* navigator = self ? Navigator::of(self.data()) : nullptr;
      if (!navigator) co_return;
      CustomCommandPageArgs editor;
      editor.command = request.command;
      editor.batchCommands = request.batchCommands;
      if (!request.defaultTargetIp.isEmpty()) editor.defaultTargetIp = request.defaultTargetIp;
      editor.model = request.model;
      editor.deviceItem = request.deviceItem;
      if (request.onSaved) editor.onSaved = [saved = request.onSaved](const LayoutCommandPtr& c) { saved(c); };
      if (request.onBatchSaved)
        editor.onBatchSaved = [saved = request.onBatchSaved](const QList<LayoutCommandPtr>& list) { saved(list); };
      Page* page = new CustomCommandPage(std::move(editor));
      co_await navigator->pushPage(page);
    };
    if (m_commandLibrary) {
      m_commandLibrary->updateArgs(args);
    } else {
      m_commandLibrary = new CommandLibraryPage(std::move(args), m_body);
      m_commandLibrary->setObjectName(QStringLiteral("commandLibraryPanel"));
    }
    showBody(m_commandLibrary);
  } else if (m_controller->showMacroLibrary()) {
    showBody(macroLibrary());
  } else if (variables) {
    if (!m_variablesPage) {
      VariablesPageArgs args;
      MainPageController* c = m_controller.get();
      args.layout = c->layout().get();
      args.editModeController = &c->globalEditController();
      QPointer<MainPageController> controller(c);
      args.onVariablesChanged = [controller] {
        if (controller) controller->onLayoutVariablesChanged();
      };
      args.onStructuralChange = [controller] {
        if (controller) controller->markLayoutDirty();
      };
      args.onRuntimeStateChange = [controller] {
        if (controller) controller->scheduleRuntimeStatePersist();
      };
      m_variablesPage = new VariablesPage(std::move(args), m_body);
      m_variablesPage->setObjectName(QStringLiteral("variablesPage"));
      m_variablesLayout = c->layout();
    }
    showBody(m_variablesPage);
  } else {
    showBody(layoutBody());
  }
}

void MainPage::rebuildTabBar() {
  // Rebuilt from a tab's own click: the old buttons go after the event.
  for (QToolButton* b : m_tabButtons) {
    m_tabRow->removeWidget(b);
    b->hide();
    b->deleteLater();
  }
  m_tabButtons.clear();
  const QList<MainPageTabItem> items = m_controller->tabItems();
  const bool shown = !m_controller->isLoading() && items.size() >= 2;
  m_tabBar->setVisible(shown);
  if (!shown) return;
  const int selected = m_controller->selectedTabIndex();
  for (int i = 0; i < items.size(); ++i) {
    const MainPageTabItem& item = items[i];
    Icon icon = Icon::route;
    if (item.kind == MainPageTabItem::Kind::commands) icon = Icon::book;
    if (item.kind == MainPageTabItem::Kind::macros) icon = Icon::tree;
    if (item.kind == MainPageTabItem::Kind::variables) icon = Icon::dataObject;
    const QColor colour = i == selected ? theme::kPrimary : theme::kOnSurfaceVariant;
    auto* button = new QToolButton(m_tabBar);
    button->setObjectName(QStringLiteral("kx7Tab"));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(mainPageIcon(icon, colour));
    button->setIconSize(QSize(kAppBarIconSize, kAppBarIconSize));
    button->setText(item.label);
    button->setFont(theme::font(theme::kLabelMedium, i == selected));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setChecked(i == selected);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, colour);
    button->setPalette(pal);
    button->setProperty("tabIndex", i);
    button->setProperty("pageTab", item.kind == MainPageTabItem::Kind::page);
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, i] {
      // A long press that opened the page menu is not a tab change.
      if (sender() && sender()->property("longPressed").toBool()) {
        sender()->setProperty("longPressed", false);
        return;
      }
      m_controller->selectTab(i);
    });
    m_tabRow->addWidget(button);
    m_tabButtons.push_back(button);
  }
}

bool MainPage::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QToolButton*>(watched);
  if (!button || !button->property("pageTab").toBool()) return Page::eventFilter(watched, event);
  const int index = button->property("tabIndex").toInt();
  if (event->type() == QEvent::MouseButtonPress && m_controller->globalEditController().value()) {
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    const int press = button->property("pressCount").toInt() + 1;
    button->setProperty("pressCount", press);
    QPointer<QToolButton> held(button);
    preciseSingleShot(std::chrono::milliseconds(kLongPressMs), this, [this, held, press, index, global] {
      if (!held || held->property("pressCount").toInt() != press || !held->isDown()) return;
      held->setProperty("longPressed", true);
      openPageMenu(index, global);
    });
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // A release before the long press ends it.
    if (!button->property("longPressed").toBool())
      button->setProperty("pressCount", button->property("pressCount").toInt() + 1);
  } else if (event->type() == QEvent::ContextMenu && m_controller->globalEditController().value()) {
    openPageMenu(index, QCursor::pos());
    return true;
  }
  return Page::eventFilter(watched, event);
}

QMenu* MainPage::openPageMenu(int index, QPoint globalPos) {
  if (!m_controller->globalEditController().value()) return nullptr;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pageMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 24px; }").arg(kMenuItemHeight));
  for (const PageMenuItem& item : m_controller->pageMenuItems(index)) {
    QAction* action = menu->addAction(item.text);
    action->setEnabled(item.enabled);
    const PageMenuItem::Action what = item.action;
    connect(action, &QAction::triggered, this, [this, index, what] { m_controller->runPageMenuItem(index, what); });
  }
  menu->popup(globalPos - QPoint(0, 10));
  return menu;
}

QMenu* MainPage::buildDeviceMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("devicePageMenuPopup"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (KebabMenu entry : m_controller->menuEntries()) {
    QAction* action = menu->addAction(kebabMenuText(entry));
    connect(action, &QAction::triggered, this, [this, entry] {
      // The chosen dialog opens after the menu has closed.
      QPointer<MainPage> self(this);
      QTimer::singleShot(0, this, [self, entry] {
        if (self && self->isShown())
          startDetached(self->m_controller->runMenuEntry(entry), QStringLiteral("KX-7 device-page menu"));
      });
    });
  }
  return menu;
}

// ---------------------------------------------------------------- view

void MainPage::showMessage(const QString& text) {
  m_queuedMessages.push_back(text);
  showNextQueuedMessage();
}

namespace {
constexpr int kQueuedMessageRecheckMs = 200;
}  // namespace

void MainPage::showNextQueuedMessage() {
  if (!isShown()) {
    m_queuedMessages.clear();
    return;
  }
  if (m_queuedMessages.isEmpty()) return;
  if (!m_messageQueueTimer) {
    m_messageQueueTimer = PreciseTimer::singleShot(this);
    connect(m_messageQueueTimer, &QTimer::timeout, this, &MainPage::showNextQueuedMessage);
  }
  const PageMessageBar* bar = messageBar();
  if (!bar->showing()) context()->showMessage(m_queuedMessages.takeFirst(), 0);
  // Looked at again when the bar in front is due to go (or sooner, in case
  // it was closed early).
  if (!m_queuedMessages.isEmpty())
    m_messageQueueTimer->start(std::clamp(bar->remainingMs() + 1, 1, kQueuedMessageRecheckMs));
}

void MainPage::showReplacingMessage(const QString& text) { showNSnackbar(context(), text); }

QCoro::Task<std::optional<UnsavedLayoutChoice>> MainPage::showUnsavedLayoutDialog(QString message, QString title) {
  QPointer<QWidget> self(this);
  const std::optional<UnsavedLayoutChoice> choice = co_await kx7::showUnsavedLayoutDialog(self, message, title);
  co_return choice;
}

QCoro::Task<std::optional<bool>> MainPage::askRestoreDraft(QString message) {
  QPointer<QWidget> self(this);
  const std::optional<bool> restore = co_await kx7::showRestoreDraftDialog(self, message);
  co_return restore;
}

QCoro::Task<std::optional<LayoutConflictChoice>> MainPage::showLayoutConflictDialog(QString message) {
  QPointer<QWidget> self(this);
  const std::optional<LayoutConflictChoice> choice = co_await kx7::showLayoutConflictDialog(self, message);
  co_return choice;
}

QCoro::Task<std::optional<QString>> MainPage::askPageName(QString currentName) {
  QPointer<QDialog> dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("renamePageDialog"));
  dialog->setWindowTitle(pageText(main_page_texts::kRenameTitle));
  auto* col = new QVBoxLayout(dialog);
  auto* heading = new QLabel(pageText(main_page_texts::kRenameTitle), dialog);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  auto* field = new QLineEdit(currentName, dialog);
  field->setObjectName(QStringLiteral("pageNameField"));
  auto* cancel = new QPushButton(pageText(main_page_texts::kCancel), dialog);
  auto* rename = new QPushButton(pageText(main_page_texts::kRenameAction), dialog);
  col->addWidget(heading);
  col->addWidget(styledField(theme::FieldStyle::outlined, pageText(main_page_texts::kRenameLabel), field, dialog));
  addDialogButtonRow(col, cancel, rename);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(rename, &QPushButton::clicked, dialog, &QDialog::accept);
  connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
  field->setFocus();
  field->selectAll();
  QDialog* raw = dialog;
  const int code = co_await showDialogAndWait(raw);
  std::optional<QString> answer;
  if (dialog) {
    if (code == QDialog::Accepted) answer = field->text();
    dialog->deleteLater();
  }
  co_return answer;
}

QCoro::Task<std::optional<bool>> MainPage::confirmPageDelete(qsizetype componentCount, QString pageName) {
  QPointer<QWidget> self(this);
  const std::optional<bool> answer = co_await showPageDeleteConfirmDialog(self, componentCount, pageName);
  co_return answer;
}

QCoro::Task<std::optional<ConfigurePagesDialogResult>> MainPage::showConfigurePages(QString currentPageId) {
  QPointer<QWidget> self(this);
  std::shared_ptr<LayoutModel> layout = m_controller->layout();
  if (!layout) co_return std::nullopt;
  const std::optional<ConfigurePagesDialogResult> result =
      co_await showConfigurePagesDialog(self, currentPageId, *layout);
  co_return result;
}

QCoro::Task<bool> MainPage::showCanvasSettings(OperationPagePtr page) {
  QPointer<QWidget> self(this);
  std::shared_ptr<LayoutModel> layout = m_controller->layout();
  if (!layout) co_return false;
  const std::optional<bool> applied = co_await showCanvasSettingsDialog(self, *layout, page);
  co_return applied.value_or(false);
}

QCoro::Task<bool> MainPage::showFeedbackSettings() {
  QPointer<QWidget> self(this);
  std::shared_ptr<LayoutModel> layout = m_controller->layout();
  if (!layout) co_return false;
  const std::optional<bool> applied = co_await showFeedbackSettingsDialog(self, *layout);
  co_return applied.value_or(false);
}

QCoro::Task<RecoveryWizardReturn> MainPage::openRecoveryWizard() {
  QPointer<Navigator> navigator = Navigator::of(this);
  MainPageController* c = m_controller.get();
  if (!navigator || !c->layout()) co_return RecoveryWizardReturn{};
  LayoutRecoveryWizardArgs args;
  args.layout = c->layout();
  args.device = c->device().get();
  args.loadIssues = c->loadIssues();
  args.rawStoredJson = c->loadRawJson();
  args.strictLoadError = c->loadStrictError();
  args.usedLenientLoader = c->loadUsedLenientRecovery() || c->loadInvalidJson();
  args.editLocked = !c->allows(locks::kEditToggle);
  QPointer<MainPage> self(this);
  args.onLayoutChanged = [self] {
    if (self && self->isShown()) self->rebuild();
  };
  const LayoutRecoveryWizardOutcome outcome = co_await openLayoutRecoveryWizard(navigator, std::move(args));
  co_return RecoveryWizardReturn{outcome.result.focusTarget, outcome.result.recoveryApplied};
}

void MainPage::openConnectionManager() {
  auto* dialog = new ConnectionManagerDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void MainPage::openHttpSessions() {
  QPointer<MainPageController> controller(m_controller.get());
  auto* dialog = new HttpSessionsDialog(m_controller->layout(), [controller] {
    if (controller) controller->markLayoutDirty();
  }, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void MainPage::showAbout() {
  QDialog* dialog = noticeDialog(pageText(main_page_texts::kAboutTitle), pageText(main_page_texts::kAboutText), pageText(main_page_texts::kAboutDone), this);
  dialog->setObjectName(QStringLiteral("aboutDialog"));
  dialog->open();
}

void MainPage::showSyncOverlay(const QString& message) {
  removeSyncOverlay();
  // The dim covers the whole window, the navigator's bar included.
  QWidget* host = window() ? window() : this;
  auto* overlay = new SyncOverlay(host);
  overlay->message->setText(message);
  overlay->setGeometry(host->rect());
  overlay->show();
  overlay->raise();
  m_syncOverlay = overlay;
  m_syncMessage = overlay->message;
}

void MainPage::removeSyncOverlay() {
  if (!m_syncOverlay) return;
  m_syncOverlay->hide();
  m_syncOverlay->deleteLater();
  m_syncOverlay = nullptr;
  m_syncMessage = nullptr;
}

void MainPage::applyDefaultZoomOnLivePages() {
  for (const QPointer<LayoutPage>& page : m_livePages)
    if (page) page->applyDefaultZoom();
}

bool MainPage::focusComponentOnLivePage(const QString& pageKey, const std::optional<QString>& componentId) {
  QPointer<LayoutPage> page = m_livePages.value(pageKey);
  if (!page) return false;
  page->focusComponentForRecovery(componentId);
  return true;
}

}  // namespace brelo::kx7

#include "feature/devices/remotes/hub/ui/main_page.h"
#include "widgets/icon_names.h"
#include "widgets/literal_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx204/ui/hub_vi794_scene_panel.h"
#include "feature/devices/kx204/ui/source_editor_sheet.h"
#include "feature/devices/remotes/hub/constants.h"
#include "feature/devices/remotes/hub/ui/hub_dialogs.h"
#include "feature/devices/remotes/hub/ui/hub_groups.h"
#include "feature/devices/remotes/hub/ui/hub_panels.h"
#include "widgets/clear_layout.h"
#include "widgets/shell/navigator.h"
#include "widgets/divider_line.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::remotes::hub {

namespace {

// The accent line under the bar and the status grey.
const QColor kAccentLine{0x45, 0x5A, 0x64};

QColor dotColorOf(OnlineState state) {
  switch (state) {
    case OnlineState::online:
      return theme::kOnline;
    case OnlineState::offline:
      return theme::withOpacity(theme::colorScheme().onSurface, 0.5);
    case OnlineState::checking:
      break;
  }
  return theme::kWarning;
}

QToolButton* barButton(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("remoteHubPage"));
  m_topActions = new QWidget(this);
  auto* bar = new QHBoxLayout(m_topActions);
  bar->setContentsMargins(0, 0, 0, 0);
  m_removeSelected = barButton(QString(), QStringLiteral("Remove selected from hub"), m_topActions);
  m_removeSelected->setIcon(glyphIcon(kIconDelete, theme::kOnSurface, 20));
  m_removeSelected->setObjectName(QStringLiteral("hubRemoveSelected"));
  connect(m_removeSelected, &QToolButton::clicked, this,
          [this] { launch(m_controller.removeSelected(), QStringLiteral("hub remove selected")); });
  // Icons only: no menu arrow beside them.
  m_topActions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  m_addButton = barButton(QString(), QStringLiteral("Add"), m_topActions);
  m_addButton->setIcon(glyphIcon(kIconAdd, theme::kOnSurface, 24));
  m_addButton->setIconSize(QSize(24, 24));
  m_addButton->setPopupMode(QToolButton::InstantPopup);
  m_addMenu = new QMenu(m_addButton);
  m_addMenu->addAction(QStringLiteral("Add existing"), this,
                       [this] { launch(m_controller.addExisting(), QStringLiteral("hub add existing")); });
  m_addMenu->addAction(QStringLiteral("Add new remote"), this,
                       [this] { launch(m_controller.addNewAndClaim(), QStringLiteral("hub add new")); });
  m_addMenu->addAction(literalAmpersands(QStringLiteral("Find & add KX-VI794TR\u2026")), this,
                       [this] { launch(m_controller.findAndAddVi794(), QStringLiteral("hub find and add")); });
  m_addMenu->addAction(QStringLiteral("Batch add\u2026"), this,
                       [this] { launch(m_controller.addBatch(), QStringLiteral("hub batch add")); });
  m_addButton->setMenu(m_addMenu);
  m_settingsButton = barButton(QString(), QStringLiteral("Settings"), m_topActions);
  m_settingsButton->setIcon(glyphIcon(kIconSettings, theme::kOnSurface, 22));
  m_settingsButton->setIconSize(QSize(22, 22));
  m_settingsButton->setPopupMode(QToolButton::InstantPopup);
  m_settingsMenu = new QMenu(m_settingsButton);
  m_settingsMenu->addAction(QStringLiteral("Manage groups\u2026"), this,
                            [this] { launch(m_controller.openManageGroups(), QStringLiteral("hub manage groups")); });
  m_settingsMenu->addAction(QStringLiteral("Hub tuning\u2026"), this,
                            [this] { launch(m_controller.openTuning(), QStringLiteral("hub tuning")); });
  m_settingsButton->setMenu(m_settingsMenu);
  bar->addWidget(m_removeSelected);
  bar->addWidget(m_addButton);
  bar->addWidget(m_settingsButton);
  setTopBarActions(m_topActions);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_subtitle = new QLabel(this);
  m_subtitle->setObjectName(QStringLiteral("hubSubtitle"));
  m_subtitle->setFont(theme::font(theme::kLabelMedium));
  // The title's second line: centred under it, on the bar's fill, small at 70 %.
  m_subtitle->setContentsMargins(theme::kSpacing, 0, theme::kSpacing, 4);
  m_subtitle->setAlignment(Qt::AlignHCenter);
  m_subtitle->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }")
                                .arg(theme::kSecondaryText.name(QColor::HexArgb),
                                     theme::kPrimaryContainer.name()));
  col->addWidget(m_subtitle);
  auto* accent = new QFrame(this);
  accent->setFixedHeight(3);
  accent->setStyleSheet(QStringLiteral("background: %1;").arg(kAccentLine.name()));
  col->addWidget(accent);
  // The rail keeps one scroll area for the page's life and only its rail is
  // made again: a redraw keeps the rail's scroll position, and a new area's
  // first pass (before it has its height) cannot leave a scroll bar over the
  // divider.
  auto* body = new QHBoxLayout();
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  m_railScroll = new QScrollArea(this);
  m_railScroll->setObjectName(QStringLiteral("hubRailScroll"));
  m_railScroll->setWidgetResizable(true);
  m_railScroll->setFrameShape(QFrame::NoFrame);
  // Up and down only, when the members outgrow the page: row texts are cut
  // to the rail's width.
  m_railScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body->addWidget(m_railScroll);
  body->addWidget(dividerLine(Qt::Vertical, theme::kOutlineVariant, this));
  m_body = new QHBoxLayout();
  m_body->setContentsMargins(0, 0, 0, 0);
  m_body->setSpacing(0);
  body->addLayout(m_body, 1);
  col->addLayout(body, 1);
  installHooks();
  connect(&m_controller, &MainPageController::changed, this, [this] {
    // One rebuild per turn, however many changes came.
    if (m_rebuildQueued) return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(this, [this] {
      m_rebuildQueued = false;
      rebuild();
    }, Qt::QueuedConnection);
  });
}

MainPage::~MainPage() { m_controller.close(); }

void MainPage::installHooks() {
  HubPageHooks& h = m_controller.hooks;
  QPointer<MainPage> self(this);
  h.message = [self](const QString& text) {
    if (self) self->context()->queueMessage(text, 4000);
  };
  h.pickExisting = [self](QList<DeviceItem> candidates) { return showMultiClaimDialog(self, std::move(candidates)); };
  h.batchAdd = [self] { return showBatchAddDialog(self); };
  h.findVi794 = [self] { return showVi794FindAddSheet(self); };
  h.pickBrand = [self] { return showBrandChoice(self); };
  h.confirm = [self](QString title, QString text, QString yes) { return showHubConfirm(self, title, text, yes); };
  h.tuning = [self] { return showHubTuningDialog(self); };
  h.openRoute = [self](QString route, RouteArgs args) -> QCoro::Task<RouteResult> {
    Navigator* nav = self ? Navigator::of(self) : nullptr;
    if (nav) co_return co_await nav->pushNamed(route, args);
    if (AppShell* shell = AppShell::instance()) co_return co_await shell->pushNamed(route, args);
    co_return std::nullopt;
  };
  h.manageGroups = [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    MainPageController* c = &self->m_controller;
    DeviceItem hub = c->hub();
    const std::function<void()> changed = [self] {
      if (self) self->rebuild();
    };
    const HubMessage message = [self](const QString& t) {
      if (self) self->context()->queueMessage(t, 4000);
    };
    co_await showHubManageGroupsSheet(self, hub, c->members(), changed, message);
  };
  h.saveSelectionAsGroup = [self](QList<int> ids) -> QCoro::Task<std::optional<RemoteHubGroup>> {
    if (!self) co_return std::nullopt;
    DeviceItem hub = self->m_controller.hub();
    const HubMessage message = [self](const QString& t) {
      if (self) self->context()->queueMessage(t, 4000);
    };
    co_return co_await showHubSaveSelectionAsGroupSheet(self, hub, self->m_controller.members(), ids, message);
  };
}

void MainPage::launch(QCoro::Task<void> task, const QString& what) {
  QPointer<MainPage> self(this);
  auto run = [](QCoro::Task<void> t, QPointer<MainPage> page) -> QCoro::Task<void> {
    co_await std::move(t);
    if (page) Q_EMIT page->operationDone();
  };
  startDetached(run(std::move(task), self), what);
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args);
  setWindowTitle(m_controller.hub().tag.isEmpty() ? QString::fromUtf8(text::kHubPlaceholder) : m_controller.hub().tag);
  rebuild();
  // The first probe pass runs once the first frame is up.
  QPointer<MainPage> self(this);
  QMetaObject::invokeMethod(this, [self] {
    if (!self || !self->m_controller.shown()) return;
    self->m_controller.syncSelectionToMembers();
    self->rebuild();
    self->launch(self->m_controller.probeMembers(), QStringLiteral("hub first probe"));
  }, Qt::QueuedConnection);
}

void MainPage::handleLeft(const RouteResult&) {
  m_controller.close();
  // Every pooled controller goes with the page; leases stay with their holders.
  startDetached(RemoteControllerPool::instance().disposeAll(), QStringLiteral("hub page dispose pool"));
}

int MainPage::railWidth(int w) const {
  if (w >= 520) return std::clamp(int(0.32 * w), 200, 280);
  if (w >= 380) return 148;
  return 112;
}

void MainPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (railWidth(event->size().width()) != m_lastRailWidth && m_controller.hub().kxId == QLatin1String("-13")) rebuild();
}

void MainPage::rebuild() {
  MainPageController& c = m_controller;
  c.refreshHubFromStore();
  const bool busy = c.busy();
  const QList<DeviceItem> members = c.members();
  const QList<DeviceItem> targets = c.targetPool();
  const bool all = c.isAllSelected();
  const int width = std::max(this->width(), 320);
  const int railW = railWidth(width);
  m_lastRailWidth = railW;
  const bool compact = railW < 160;
  setWindowTitle(c.hub().tag.isEmpty() ? QString::fromUtf8(text::kHubPlaceholder) : c.hub().tag);
  m_subtitle->setText(c.subtitle());
  m_removeSelected->setVisible(!targets.isEmpty());
  m_removeSelected->setEnabled(!busy);
  m_addButton->setEnabled(!busy);
  m_settingsButton->setEnabled(!busy);

  clearLayout(m_body);
  m_rail = nullptr;
  m_strip = nullptr;
  m_board = nullptr;
  m_scene = nullptr;
  QPointer<MainPage> self(this);

  HubMemberRailInput rail;
  rail.members = members;
  rail.selected = c.selected();
  rail.defaultMemberId = RemoteHubStore::defaultMemberIdOf(c.hub());
  rail.compact = compact;
  rail.enabled = !busy;
  rail.brandColor = [](const DeviceItem& d) {
    const QString hex = MainPageController::brandColor(d.kxId);
    return hex.isEmpty() ? theme::colorScheme().primary : QColor(hex);
  };
  rail.dotColor = [&c](const DeviceItem& d) { return dotColorOf(c.onlineOf(d.id)); };
  rail.onlineLabel = [&c](const DeviceItem& d) { return MainPageController::onlineLabel(c.onlineOf(d.id)); };
  rail.toggle = [self](int id) {
    if (self) self->m_controller.toggleSelected(id);
  };
  rail.selectAll = [self] {
    if (self) self->m_controller.selectAllMembers();
  };
  rail.clear = [self] {
    if (self) self->m_controller.clearSelection();
  };
  rail.manageGroups = [self] {
    if (self) self->launch(self->m_controller.openManageGroups(), QStringLiteral("hub manage groups"));
  };
  rail.openPad = [self](const DeviceItem& d) {
    if (self) self->launch(self->m_controller.openPad(d), QStringLiteral("hub open pad"));
  };
  rail.setDefault = [self](const DeviceItem& d) {
    if (self) self->launch(self->m_controller.setDefault(d), QStringLiteral("hub set default"));
  };
  rail.forgetPairing = [self](const DeviceItem& d) {
    if (self) self->launch(self->m_controller.forgetPairing(d), QStringLiteral("hub forget pairing"));
  };
  rail.remove = [self](const DeviceItem& d) {
    if (self) self->launch(self->m_controller.remove(d), QStringLiteral("hub remove member"));
  };
  m_railScroll->setFixedWidth(railW);
  if (QWidget* old = m_railScroll->takeWidget()) {
    // Out of the page at once; deleted later, since a tap on it may be what
    // asked for this redraw.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
  m_rail = new HubMemberRail(rail, m_railScroll);
  m_railScroll->setWidget(m_rail);

  auto* main = new QWidget(this);
  auto* col = new QVBoxLayout(main);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  col->setSpacing(theme::kSpacingSmall);
  if (!members.isEmpty()) {
    HubTargetStripInput strip;
    strip.memberCount = int(members.size());
    strip.selectedCount = int(targets.size());
    strip.allSelected = all;
    strip.groups = c.visibleGroups();
    strip.activeGroupId = c.activeGroupId();
    strip.enabled = !busy;
    strip.selectAll = rail.selectAll;
    strip.clear = rail.clear;
    strip.manageGroups = rail.manageGroups;
    strip.applyGroup = [self](const RemoteHubGroup& g) {
      if (self) self->m_controller.applyGroup(g);
    };
    if (c.canSaveAsGroup())
      strip.saveAsGroup = [self] {
        if (self) self->launch(self->m_controller.saveSelectionAsGroup(), QStringLiteral("hub save group"));
      };
    m_strip = new HubTargetStrip(strip, main);
    col->addWidget(m_strip);
    auto* buttons = new QHBoxLayout();
    auto* verify = new QPushButton(QStringLiteral("Verify"), main);
    verify->setObjectName(QStringLiteral("hubVerify"));
    auto* retry = new QPushButton(compact ? QStringLiteral("Retry") : QStringLiteral("Retry failed"), main);
    retry->setObjectName(QStringLiteral("hubRetry"));
    for (QPushButton* b : {verify, retry}) {
      b->setProperty("outlined", true);
      b->setEnabled(!busy);
    }
    connect(verify, &QPushButton::clicked, this, [this] { launch(m_controller.verifyAll(), QStringLiteral("hub verify")); });
    connect(retry, &QPushButton::clicked, this, [this] { launch(m_controller.retryFailed(), QStringLiteral("hub retry")); });
    buttons->addWidget(verify, 1);
    buttons->addWidget(retry, 1);
    col->addLayout(buttons);
  }
  if (busy) {
    auto* bar = new QProgressBar(main);
    bar->setRange(0, 0);
    bar->setFixedHeight(2);
    bar->setTextVisible(false);
    col->addWidget(bar);
  }
  auto* scroll = new QScrollArea(main);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Everything in the column wraps to its width, so it never scrolls
  // sideways (a bar left over from a wider first layout would hide a row).
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget(scroll);
  auto* innerCol = new QVBoxLayout(inner);
  innerCol->setContentsMargins(0, 0, theme::kSpacingSmall, theme::kSpacing);
  if (members.isEmpty()) {
    auto* empty = new QLabel(QString::fromUtf8(text::kNoRemotesYet), inner);
    empty->setObjectName(QStringLiteral("hubEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(int(std::max(200, height()) * 0.4));
    innerCol->addWidget(empty);
  } else {
    m_board = new HubCommandBoard(targets, !busy && !targets.isEmpty(),
                                  [self](RemoteKey key) {
                                    if (self) self->launch(self->m_controller.fanOutKey(key), QStringLiteral("hub key"));
                                  },
                                  inner);
    innerCol->addWidget(m_board);
    kx204::HubVi794ScenePanel::Config scene;
    scene.hub = c.hub();
    scene.targets = targets;
    scene.enabled = !busy && !targets.isEmpty();
    scene.sourcesOf = [](const DeviceItem& hub) {
      DeviceItem copy = hub;
      return RemoteHubStore::vi794SourcesOf(copy);
    };
    scene.writeSources = [self](DeviceItem&, const QList<Vi794Source>& sources) {
      // The panel's copy of the hub is not the page's: write into the page's.
      if (!self) return;
      RemoteHubStore::writeVi794Sources(self->m_controller.hubRecord(), sources);
    };
    scene.provisionToMembers = [](QList<DeviceItem> members, QList<Vi794Source> sources) {
      return RemoteHubStore::provisionVi794SourcesToMembers(std::move(members), std::move(sources));
    };
    scene.onApplyScene = [self](SceneRecipe recipe) -> QCoro::Task<void> {
      if (self) co_await self->m_controller.fanOutVi794Scene(recipe);
    };
    scene.onClear = [self]() -> QCoro::Task<void> {
      if (self) co_await self->m_controller.fanOutVi794Clear();
    };
    scene.onSetCanvas = [self](Vi794Canvas canvas) -> QCoro::Task<void> {
      if (self) co_await self->m_controller.fanOutVi794Canvas(canvas);
    };
    scene.onSourcesChanged = [self]() -> QCoro::Task<void> {
      if (self) co_await self->m_controller.saveHub();
    };
    scene.editSources = [](QWidget* parent, QList<Vi794Source> sources) {
      return kx204::showVi794SourceEditor(parent, std::move(sources));
    };
    m_scene = new kx204::HubVi794ScenePanel(scene, inner);
    connect(m_scene, &kx204::HubVi794ScenePanel::messageRequested, this,
            [this](const QString& t) { context()->queueMessage(t, 4000); });
    innerCol->addWidget(m_scene);
    auto* help = new QLabel(c.helpLine(), inner);
    help->setObjectName(QStringLiteral("hubHelp"));
    help->setWordWrap(true);
    help->setFont(theme::font(theme::kBodySmall));
    innerCol->addWidget(help);
  }
  innerCol->addStretch(1);
  scroll->setWidget(inner);
  col->addWidget(scroll, 1);
  m_body->addWidget(main, 1);
  // Shown now, not a turn later: a rebuild may follow a rebuild.
  main->show();
}

}  // namespace brelo::remotes::hub

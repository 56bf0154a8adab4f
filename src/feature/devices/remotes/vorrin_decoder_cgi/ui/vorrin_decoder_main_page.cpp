#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_main_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/user_lock.h"
#include "feature/devices/remotes/remote_scaffold_texts.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_canvas_geometry.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_dialogs.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_presets_page.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/remote_scene/remote_pane_canvas.h"
#include "widgets/remote_scene/remote_scene_bars.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::remotes {

namespace {

namespace mv = vorrin_menu_value;

// The page's one accent colour.
const QColor kAccent = theme::kRemoteAccent;
constexpr ushort kMoreGlyph = kIconMoreVert;
constexpr ushort kRefreshGlyph = kIconRefresh;
// As the menu's entries are padded.
constexpr QMargins kMenuHeaderMargins{24, 8, 24, 8};

inline constexpr char kBannerCompact[] = "Decoder not loaded yet";
inline constexpr char kBannerWide[] = "Decoder not loaded — refresh to pull live windows & sources";
inline constexpr char kNoVisibleSources[] = "No visible sources";
inline constexpr char kAddEditSources[] = "Add / edit sources";
inline constexpr char kLoadSamples[] = "Load sample URIs";

RemoteLayoutCatalogItem catalogItem(const VorrinLayoutPreset& p) { return {p.id(), p.label(), p.builtIn()}; }

QPushButton* textButton(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setFlat(true);
  return b;
}

}  // namespace

VorrinDecoderMainPage::VorrinDecoderMainPage(std::shared_ptr<VorrinDecoderCgi> client, QString title, QString host,
                                             DeviceItem item, bool embedded, QWidget* parent)
    : QWidget(parent),
      m_state(new VorrinDecoderMainPageState(std::move(client), std::move(item), this)),
      m_title(std::move(title)),
      m_host(std::move(host)),
      m_embedded(embedded) {
  setObjectName(QStringLiteral("vorrinDecoderMainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  QPointer<VorrinDecoderMainPage> self(this);
  m_state->askDiscard = [self](int n) -> QCoro::Task<bool> {
    if (!self) co_return false;
    QCoro::Task<bool> asked = self->askDiscard(n);
    const bool yes = co_await std::move(asked);
    co_return yes;
  };
  connect(m_state, &VorrinDecoderMainPageState::toast, this, [this](const QString& text, VorrinToastKind kind) {
    m_lastToast = text;
    if (showToast) showToast(text, kind);
  });
  m_scaffold = new RemoteSceneScaffold(
      m_title, m_embedded, [this](QWidget* parent, bool compact) { return buildToolbar(parent, compact); },
      [this](QWidget* parent, const RemoteSceneLayoutInfo& info) {
        RemoteSceneSlots s;
        const bool c = info.compact;
        s.banner = buildBanner(parent, c);
        RemoteLayoutFavoriteBar::Config strip;
        for (const VorrinLayoutPreset& p : m_state->favoritePresets()) strip.favorites << catalogItem(p);
        for (const VorrinLayoutPreset& p : m_state->allPresets()) strip.all << catalogItem(p);
        if (m_state->selectedPreset()) strip.selectedId = m_state->selectedPreset()->id();
        strip.accent = kAccent;
        strip.onSelected = [this](const RemoteLayoutCatalogItem& item) { m_state->stagePresetById(item.id); };
        strip.compact = c;
        strip.enabled = !m_state->busy();
        strip.menuTooltip = QStringLiteral("All layouts");
        strip.dropdownLabel = QStringLiteral("Preset");
        strip.customHint = QStringLiteral("Custom (unsaved)");
        s.layoutBar = new RemoteLayoutFavoriteBar(strip, parent);
        s.canvas = buildCanvas(parent, c);
        s.sources = buildSources(parent, c);
        RemoteStagedApplyBar::Config bar;
        bar.pendingCount = m_state->pendingChangeCount();
        bar.accent = kAccent;
        bar.busy = m_state->busy();
        bar.compact = c;
        bar.onApply = [this] { launch(m_state->applyDesired(false), QStringLiteral("vorrin apply")); };
        bar.onLongPressApply = [this] { launch(m_state->applyDesired(true), QStringLiteral("vorrin apply again")); };
        bar.onDiscard = [this] { m_state->discardStaged(); };
        s.stagedBar = new RemoteStagedApplyBar(bar, parent);
        return s;
      },
      this);
  col->addWidget(m_scaffold);
  // One redraw per burst of state changes.
  auto* redraw = new PreciseTimer(this);
  redraw->setSingleShot(true);
  redraw->setInterval(0);
  connect(redraw, &QTimer::timeout, this, [this] {
    if (m_scaffold) m_scaffold->refresh();
  });
  connect(m_state, &VorrinDecoderMainPageState::changed, redraw, qOverload<>(&QTimer::start));
}

VorrinDecoderMainPage::~VorrinDecoderMainPage() { m_state->dispose(); }

void VorrinDecoderMainPage::startUp() { launch(m_state->startUp(), QStringLiteral("vorrin start")); }

void VorrinDecoderMainPage::launch(QCoro::Task<void> task, const QString& what) {
  QPointer<VorrinDecoderMainPage> self(this);
  auto body = [](QPointer<VorrinDecoderMainPage> page, QCoro::Task<void> t) -> QCoro::Task<void> {
    co_await std::move(t);
    if (page) Q_EMIT page->actionDone();
  };
  startDetached(body(self, std::move(task)), what);
}

bool VorrinDecoderMainPage::allows(const char* lockKey) const {
  return checkUserLock(m_state->item(), QLatin1String(lockKey));
}

QString VorrinDecoderMainPage::menuHeader() const {
  const QString host = m_host.trimmed();
  // The demo decoder has no address: its marker is no address to show.
  QString shown = host;
  if (host.isEmpty()) shown = QString::fromUtf8(vorrin_page_text::kDash);
  else if (host == QLatin1String(vorrin::kDemoAddress)) shown = QString::fromLatin1(remote_text::kChipDemo);
  return QString::fromLatin1(m_state->caps().label) + QStringLiteral(" · ") + shown;
}

QList<QWidget*> VorrinDecoderMainPage::buildToolbar(QWidget* parent, bool compact) {
  const bool busy = m_state->busy();
  auto* more = new QToolButton(parent);
  more->setObjectName(QStringLiteral("vorrinMenu"));
  const int moreIcon = compact ? 20 : 24;
  more->setIcon(glyphIcon(kMoreGlyph, theme::kOnSurface, moreIcon));
  more->setAutoRaise(true);
  more->setToolTip(QStringLiteral("More"));
  more->setIconSize(QSize(moreIcon, moreIcon));
  more->setMinimumSize(32, 32);
  more->setEnabled(!busy);
  connect(more, &QToolButton::clicked, this, [this, more] {
    QMenu* menu = buildMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
  });
  QWidget* refresh;
  if (busy) {
    auto* ring = new CircularSpinner(parent, compact ? 16 : 18, 2.0);
    ring->setObjectName(QStringLiteral("vorrinRefreshBusy"));
    ring->setToolTip(QStringLiteral("Refresh"));
    refresh = ring;
  } else {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("vorrinRefresh"));
    const int refreshIcon = compact ? 18 : 20;
    button->setIcon(glyphIcon(kRefreshGlyph, theme::kOnSurface, refreshIcon));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Refresh"));
    button->setIconSize(QSize(refreshIcon, refreshIcon));
    button->setMinimumSize(32, 32);
    connect(button, &QToolButton::clicked, this, [this] { launch(m_state->refresh(), QStringLiteral("vorrin refresh")); });
    refresh = button;
  }
  return {more, refresh};
}

QMenu* VorrinDecoderMainPage::buildMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("vorrinMenuPopup"));
  // The header names the decoder in the secondary text colour, not as a faded entry.
  auto* header = new QWidgetAction(menu);
  header->setText(menuHeader());
  auto* headerLabel = new QLabel(menuHeader());
  headerLabel->setObjectName(QStringLiteral("vorrinMenuHeader"));
  headerLabel->setContentsMargins(kMenuHeaderMargins);
  headerLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                                 .arg(theme::kSecondaryText.name(QColor::HexArgb)));
  header->setDefaultWidget(headerLabel);
  header->setEnabled(false);
  menu->addAction(header);
  menu->addSeparator();
  auto entry = [&](const char* value, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setData(QString::fromLatin1(value));
    const QString v = QString::fromLatin1(value);
    connect(a, &QAction::triggered, this, [this, v] { handleMenu(v); });
    return a;
  };
  if (allows("editSources")) entry(mv::kSources, QString::fromUtf8(kAddEditSources));
  if (!m_state->sources().isEmpty()) entry(mv::kFilter, QStringLiteral("Show / hide sources"));
  if (allows("managePresets")) entry(mv::kPresets, QStringLiteral("Presets"));
  if (allows("layoutFavorites")) {
    QAction* fav = entry(mv::kFavorite, m_state->selectedIsFavorite() ? QStringLiteral("Remove from favorites")
                                                                      : QStringLiteral("Add to favorites"));
    fav->setEnabled(m_state->selectedPreset().has_value());
  }
  const bool polling = allows("statusPolling");
  const bool samples = allows("loadSamples");
  if (polling || samples) menu->addSeparator();
  entry(mv::kStatus, QStringLiteral("Check status"));
  if (polling) entry(mv::kPoll, QStringLiteral("Status polling…"));
  if (samples) entry(mv::kSamples, QString::fromUtf8(kLoadSamples));
  return menu;
}

void VorrinDecoderMainPage::handleMenu(const QString& value) {
  if (value == QLatin1String(mv::kSources)) launch(runSources(), QStringLiteral("vorrin sources"));
  else if (value == QLatin1String(mv::kFilter)) launch(runFilter(), QStringLiteral("vorrin filter"));
  else if (value == QLatin1String(mv::kPresets)) launch(runPresets(), QStringLiteral("vorrin presets"));
  else if (value == QLatin1String(mv::kFavorite)) launch(m_state->toggleFavoriteSelected(), QStringLiteral("vorrin favorite"));
  else if (value == QLatin1String(mv::kPoll)) launch(runPollMode(), QStringLiteral("vorrin poll mode"));
  else if (value == QLatin1String(mv::kSamples)) m_state->addSampleUris();
  else if (value == QLatin1String(mv::kStatus)) m_state->showDeviceStatus();
}

QWidget* VorrinDecoderMainPage::buildBanner(QWidget* parent, bool compact) {
  if (m_state->status() || m_state->busy()) return nullptr;
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("vorrinBanner"));
  box->setStyleSheet(QStringLiteral("QFrame#vorrinBanner { background: %1; border: 1px solid %2; border-radius: 8px; }")
                         .arg(theme::withOpacity(kAccent, 0.08).name(QColor::HexArgb),
                              theme::withOpacity(kAccent, 0.35).name(QColor::HexArgb)));
  const bool samples = allows("loadSamples");
  auto* samplesButton = samples ? textButton(QStringLiteral("Samples"), "vorrinBannerSamples", box) : nullptr;
  if (samplesButton) connect(samplesButton, &QPushButton::clicked, this, [this] { m_state->addSampleUris(); });
  auto* refresh = new QPushButton(QStringLiteral("Refresh"), box);
  refresh->setObjectName(QStringLiteral("vorrinBannerRefresh"));
  refresh->setProperty("tonal", true);
  connect(refresh, &QPushButton::clicked, this, [this] { launch(m_state->refresh(), QStringLiteral("vorrin refresh")); });
  if (compact) {
    if (samplesButton) samplesButton->setProperty("dense", true);
    refresh->setProperty("dense", true);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(10, 6, 10, 6);
    col->addWidget(new QLabel(QString::fromUtf8(kBannerCompact), box));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (samplesButton) row->addWidget(samplesButton);
    row->addWidget(refresh);
    col->addLayout(row);
  } else {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(glyphIconLabel(kIconCloudOff, kAccent, 20, box));
    auto* text = new QLabel(QString::fromUtf8(kBannerWide), box);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    if (samplesButton) row->addWidget(samplesButton);
    row->addWidget(refresh);
  }
  return box;
}

QWidget* VorrinDecoderMainPage::buildCanvas(QWidget* parent, bool compact) {
  const VorrinCanvasGeometry g = vorrinCanvasGeometry(m_state->desiredVopos());
  const QHash<QString, QString> aliases = m_state->uriAliases();
  const std::array<bool, 4> pending = m_state->pendingByWindow();
  RemotePaneCanvas::Config canvas;
  for (const VorrinCanvasRect& r : g.rects) {
    const QString uri = m_state->stagedUris().value(r.window).trimmed();
    const QString title = uri.isEmpty() ? QString() : aliases.value(uri, VorrinSourceDraft::shortUriLabel(uri));
    canvas.panes << RemotePaneItem{r.window, r.fx, r.fy, r.fw, r.fh, title, VorrinSourceDraft::shortUriLabel(uri),
                                   m_state->selectedWindow() == r.window, pending[std::size_t(r.window)]};
  }
  canvas.aspectRatio = g.aspectRatio();
  canvas.accent = kAccent;
  canvas.compact = compact;
  canvas.onTapPane = [this](int index) { m_state->selectWindow(index); };
  auto* w = new RemotePaneCanvas(canvas, parent);
  w->setObjectName(QStringLiteral("vorrinCanvas"));
  return w;
}

QWidget* VorrinDecoderMainPage::buildSources(QWidget* parent, bool compact) {
  const bool interactive = !m_state->busy();
  if (m_state->sources().isEmpty()) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("vorrinSourcesEmptyState"));
    auto* col = new QVBoxLayout(box);
    const bool hasStatus = m_state->status().has_value();
    QString hint;
    if (hasStatus)
      hint = compact ? QStringLiteral("Use ⋮ → Add / edit sources.")
                     : QStringLiteral("Use ⋮ → Add / edit sources to build the library.");
    else
      hint = compact ? QStringLiteral("Refresh decoder or use ⋮ → Add / edit sources.")
                     : QStringLiteral("Refresh the decoder, or use ⋮ → Add / edit sources.");
    auto* label = new QLabel(hint, box);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(theme::font(compact ? theme::kLabelSmall : theme::kBodySmall));
    col->addWidget(label);
    // One button a line: the pane may be narrow.
    auto* row = new QVBoxLayout;
    if (interactive && allows("editSources")) {
      auto* b = textButton(QString::fromUtf8(kAddEditSources), "vorrinEmptyAddSources", box);
      connect(b, &QPushButton::clicked, this,
              [this] { launch(runAddSource(std::nullopt), QStringLiteral("vorrin add source")); });
      row->addWidget(b, 0, Qt::AlignHCenter);
    }
    if (interactive && !hasStatus) {
      auto* b = textButton(QStringLiteral("Refresh"), "vorrinEmptyRefresh", box);
      connect(b, &QPushButton::clicked, this, [this] { launch(m_state->refresh(), QStringLiteral("vorrin refresh")); });
      row->addWidget(b, 0, Qt::AlignHCenter);
    }
    if (interactive && allows("loadSamples")) {
      auto* b = textButton(QString::fromUtf8(kLoadSamples), "vorrinEmptySamples", box);
      connect(b, &QPushButton::clicked, this, [this] { m_state->addSampleUris(); });
      row->addWidget(b, 0, Qt::AlignHCenter);
    }
    col->addLayout(row);
    col->addStretch(1);
    return box;
  }
  const std::optional<int> window = m_state->selectedWindow();
  const QString staged = window ? m_state->stagedUris().value(*window).trimmed() : QString();
  RemoteSourceChipBar::Config chips;
  for (const VorrinSourceDraft& s : m_state->listedSources())
    chips.items << RemoteSourceChipItem{s.id(), s.displayLabel(), VorrinSourceDraft::maskedUri(s.uri()),
                                        !staged.isEmpty() && staged == s.uri().trimmed()};
  chips.emptyText = QString::fromUtf8(kNoVisibleSources);
  chips.onTap = [this, interactive](const QString& id) {
    if (interactive) m_state->stageSourceById(id);
  };
  auto* bar = new RemoteSourceChipBar(chips, parent);
  bar->setObjectName(QStringLiteral("vorrinSourceChips"));
  return bar;
}

QCoro::Task<bool> VorrinDecoderMainPage::askDiscard(int pending) {
  QCoro::Task<bool> asked = askVorrinDiscard(this, pending);
  m_dialog = findChild<QDialog*>(QStringLiteral("vorrinDiscardDialog"));
  const bool yes = co_await std::move(asked);
  co_return yes;
}

QCoro::Task<void> VorrinDecoderMainPage::runFilter() {
  QPointer<VorrinDecoderMainPage> self(this);
  QList<RemoteSourceVisibilityRow> rows;
  for (const VorrinSourceDraft& s : m_state->sources())
    rows << RemoteSourceVisibilityRow{s.id(), s.displayLabel(), s.visible(), VorrinSourceDraft::maskedUri(s.uri())};
  QCoro::Task<std::optional<RemoteSourceVisibility>> dialog = showRemoteSourceVisibilityDialog(this, rows);
  m_dialog = findChild<RemoteSourceVisibilityDialog*>();
  const std::optional<RemoteSourceVisibility> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  self->m_state->setSourceVisibility(*picked);
}

QCoro::Task<void> VorrinDecoderMainPage::runSources() {
  QCoro::Task<void> sheet = showVorrinSourcesSheet(this, m_state);
  m_dialog = findChild<VorrinSourcesSheet*>();
  co_await std::move(sheet);
}

QCoro::Task<void> VorrinDecoderMainPage::runAddSource(std::optional<VorrinSourceDraft> existing) {
  QPointer<VorrinDecoderMainPage> self(this);
  QCoro::Task<std::optional<VorrinSourceInput>> asked = showVorrinSourceDialog(this, existing);
  m_dialog = findChild<VorrinSourceDialog*>();
  const std::optional<VorrinSourceInput> input = co_await std::move(asked);
  if (!self || !input) co_return;
  if (existing) self->m_state->editSource(existing->id(), input->first, input->second);
  else self->m_state->addSource(input->first, input->second);
}

QCoro::Task<void> VorrinDecoderMainPage::runPollMode() {
  QPointer<VorrinDecoderMainPage> self(this);
  QCoro::Task<std::optional<VorrinPollMode>> asked = showVorrinPollModeDialog(this, m_state->pollMode());
  m_dialog = findChild<VorrinPollModeDialog*>();
  const std::optional<VorrinPollMode> mode = co_await std::move(asked);
  if (!self || !mode) co_return;
  QCoro::Task<void> saved = self->m_state->savePollMode(*mode);
  co_await std::move(saved);
}

QCoro::Task<void> VorrinDecoderMainPage::runPresets() {
  QPointer<VorrinDecoderMainPage> self(this);
  QList<VorrinSourceDraft> sources = m_state->sources();
  QCoro::Task<void> page = openVorrinPresetsPage(this, m_state->slotsForSave(), m_state->captureVoposForPresets(),
                                                 m_state->itemPtr(), sources);
  m_dialog = findChild<VorrinPresetsPage*>();
  co_await std::move(page);
  if (!self) co_return;
  self->m_state->reloadPresets();
}

}  // namespace brelo::remotes

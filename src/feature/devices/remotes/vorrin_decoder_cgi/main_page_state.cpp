#include "feature/devices/remotes/vorrin_decoder_cgi/main_page_state.h"

#include <algorithm>

#include <QPointer>

#include "common/async/async_serial.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_rmw.h"

namespace brelo::remotes {

namespace t = vorrin_page_text;

// The decoder write of one optimistic change.
struct VorrinDecoderMainPageState::WriteOp {
  QStringList uris;                           // playlist path
  std::optional<VorrinLayoutPreset> preset;  // layout path when set
};

namespace {

QStringList fourUris(const QStringList& from) {
  QStringList out;
  for (int i = 0; i < 4; ++i) out.append(i < from.size() ? from.at(i) : QString());
  return out;
}

QString orDash(const std::optional<QString>& value) {
  return value && !value->isEmpty() ? *value : QString::fromUtf8(t::kDash);
}

VorrinPlaylistUri entryOr(const QList<VorrinPlaylistUri>& list, int i) {
  return i < list.size() ? list.at(i) : VorrinPlaylistUri::empty();
}

QCoro::Task<void> persistState(std::shared_ptr<DeviceItem> item, VorrinDecoderCurrentState state) {
  QCoro::Task<void> write = VorrinLayoutPresetStore::saveCurrentState(*item, std::move(state));
  co_await std::move(write);
}

QCoro::Task<VorrinCgiResult> sendWrite(std::shared_ptr<VorrinDecoderCgi> client, QStringList uris,
                                       std::optional<VorrinLayoutPreset> preset) {
  if (preset) {
    VorrinLayoutPreset sent = *preset;
    QCoro::Task<VorrinCgiResult> write = client->applyLayoutPreset(std::move(sent));
    const VorrinCgiResult r = co_await std::move(write);
    co_return r;
  }
  QCoro::Task<VorrinCgiResult> write = client->applyPlaylistUris(std::move(uris));
  const VorrinCgiResult r = co_await std::move(write);
  co_return r;
}

}  // namespace

VorrinDecoderMainPageState::VorrinDecoderMainPageState(std::shared_ptr<VorrinDecoderCgi> client, DeviceItem item,
                                                       QObject* parent)
    : QObject(parent),
      m_client(std::move(client)),
      m_item(std::make_shared<DeviceItem>(std::move(item))),
      m_shared(std::make_shared<Shared>()),
      m_pollTimer(this),
      m_favoriteIds{QLatin1String(vorrin::kBuiltin1x1Id), QLatin1String(vorrin::kBuiltin2x2Id)},
      m_liveUris(fourUris({})),
      m_stagedUris(fourUris({})),
      m_liveSlots(VorrinLayoutPreset::stockDefaultSlots(fourUris({}))) {
  connect(&m_pollTimer, &QTimer::timeout, this, &VorrinDecoderMainPageState::handlePollTick);
}

VorrinDecoderMainPageState::~VorrinDecoderMainPageState() { m_disposed = true; }

void VorrinDecoderMainPageState::update() { Q_EMIT changed(); }

void VorrinDecoderMainPageState::showToast(const QString& text, VorrinToastKind kind) {
  if (m_disposed || text.trimmed().isEmpty()) return;
  Q_EMIT toast(text, kind);
}

void VorrinDecoderMainPageState::dispose() {
  m_disposed = true;
  m_pollTimer.stop();
}

// ---- start-up and stored state

QCoro::Task<void> VorrinDecoderMainPageState::startUp() {
  QPointer<VorrinDecoderMainPageState> self(this);
  loadLocalSettings();
  if (!m_disposed && m_pollMode != VorrinPollMode::off) {
    QCoro::Task<void> first = refresh();
    co_await std::move(first);
  }
  if (!self || self->m_disposed) co_return;
  self->restartPolling();
}

void VorrinDecoderMainPageState::loadLocalSettings() {
  m_customPresets = VorrinLayoutPresetStore::load(*m_item);
  m_favoriteIds = VorrinLayoutPresetStore::loadFavoriteIds(*m_item);
  m_pollMode = VorrinLayoutPresetStore::loadPollMode(*m_item);
  const std::optional<VorrinDecoderCurrentState> stored = VorrinLayoutPresetStore::loadCurrentState(*m_item);
  if (stored) hydrateCurrentState(*stored);
  update();
}

void VorrinDecoderMainPageState::hydrateCurrentState(const VorrinDecoderCurrentState& state) {
  m_status = state.status;
  m_liveVopos = state.vopos;
  m_liveSlots = state.playlist;
  m_liveUris = fourUris(state.liveUris());

  const std::optional<VorrinVopos> stagedLayout = state.desiredVopos ? state.desiredVopos : state.vopos;
  const QList<VorrinPlaylistUri> stagedEntries = state.resolvedDesiredSlots();
  m_desiredVopos = stagedLayout;
  QStringList staged;
  for (const auto& e : stagedEntries) staged.append(e.uri);
  m_stagedUris = fourUris(staged);
  m_desiredSlots = state.desiredPlaylist ? std::optional(stagedEntries) : std::nullopt;

  m_sources.clear();
  for (const VorrinSourceDraft& s : state.sources) {
    const QString uri = s.uri().trimmed();
    if (uri.isEmpty()) continue;
    const QString id = s.id().isEmpty() ? takeSourceId() : s.id();
    m_sources.append(VorrinSourceDraft(id, uri, s.alias(), s.visible()));
  }
  for (const VorrinSourceDraft& s : m_sources) {
    QString digits = s.id();
    if (digits.startsWith(QLatin1Char('s'))) digits.remove(0, 1);
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (ok && m_nextSourceId < n + 1) m_nextSourceId = n + 1;
  }
  mergePlaylistIntoSources(state.playlist);
  mergePlaylistIntoSources(stagedEntries);

  m_selectedWindow = state.selectedWindow;
  m_selectedPreset = state.selectedPresetId ? presetById(*state.selectedPresetId) : std::nullopt;
  m_appliedPreset = state.appliedPresetId ? presetById(*state.appliedPresetId) : std::nullopt;
  const QList<VorrinLayoutPreset> all = allPresets();
  if (!m_appliedPreset) m_appliedPreset = VorrinDecoderLayouts::matchRecipe(state.vopos, all);
  if (!m_selectedPreset) {
    m_selectedPreset = VorrinDecoderLayouts::matchRecipe(stagedLayout, all);
    if (!m_selectedPreset) m_selectedPreset = m_appliedPreset;
  }
  ensureWindowSelection();
  m_statusLine = QString::fromUtf8(t::kLastKnown) + orDash(m_status->module) + QStringLiteral(" · ") +
                 (m_selectedPreset ? m_selectedPreset->label() : QStringLiteral("custom"));
}

// ---- polling and refresh

void VorrinDecoderMainPageState::restartPolling() {
  m_pollTimer.stop();
  if (m_disposed) return;
  if (m_pollMode == VorrinPollMode::steady) m_pollTimer.start(steadyPeriod);
  else if (m_pollMode == VorrinPollMode::full) m_pollTimer.start(fullPeriod);
}

void VorrinDecoderMainPageState::handlePollTick() {
  if (m_disposed || m_refreshing || m_shared->gate.inFlight() > 0) return;
  startDetached(refreshFromDevice(false), QStringLiteral("vorrin poll"));
}

QCoro::Task<void> VorrinDecoderMainPageState::refreshFromDevice(bool forcePlaylist) {
  if (m_disposed) co_return;
  if (m_shared->gate.inFlight() > 0) {
    // A plain refresh asked for during a write is dropped.
    if (forcePlaylist) {
      m_refreshQueued = true;
      m_queuedForcePlaylist = true;
    }
    co_return;
  }
  if (m_refreshing) {
    m_refreshQueued = true;
    m_queuedForcePlaylist = m_queuedForcePlaylist || forcePlaylist;
    co_return;
  }
  QPointer<VorrinDecoderMainPageState> self(this);
  std::shared_ptr<VorrinDecoderCgi> client = m_client;
  const int generation = m_shared->gate.generation();
  const bool keepStaged = dirty() && !forcePlaylist;
  m_refreshing = true;
  update();

  std::optional<VorrinStatus> status;
  std::optional<VorrinPlaylist> playlist;
  std::optional<VorrinVopos> layout;
  std::optional<QString> failure;
  try {
    QCoro::Task<VorrinStatus> readStatus = client->getStatus();
    status = co_await std::move(readStatus);
    QCoro::Task<VorrinPlaylist> readPlaylist = client->getPlaylist();
    playlist = co_await std::move(readPlaylist);
  } catch (const std::exception& e) {
    failure = vorrinErrorText(e);
  }
  if (!failure) {
    try {
      QCoro::Task<VorrinVopos> readLayout = client->getVopos();
      layout = co_await std::move(readLayout);
    } catch (const std::exception&) {
      // The refresh goes on without a live layout.
    }
  }
  if (!self || self->m_disposed) co_return;

  if (failure) {
    self->showToast(QString::fromUtf8(t::kRefreshFailed) + *failure, VorrinToastKind::error);
  } else if (self->m_shared->gate.inFlight() > 0 || self->m_shared->gate.generation() != generation) {
    // A write began while these answers were on the way: they may show the
    // decoder from before it.
    if (forcePlaylist) {
      self->m_refreshQueued = true;
      self->m_queuedForcePlaylist = true;
    }
  } else {
    const bool stillStaged = keepStaged && self->dirty();
    // With nothing staged over live values the decoder reported, the new
    // scene is the staged one too; otherwise every window of a first read (or
    // of a change made elsewhere) would show as pending.
    const bool nothingStaged = !self->dirty() && !self->m_liveIsOptimistic;
    self->m_status = status;
    self->m_liveVopos = layout;
    self->m_appliedPreset = VorrinDecoderLayouts::matchRecipe(layout, self->allPresets());
    const QString wnd = status->wndnum ? QString::number(*status->wndnum) : QString::fromUtf8(t::kDash);
    self->m_statusLine = orDash(status->module) + QStringLiteral(" · fw ") + orDash(status->version) +
                         QStringLiteral(" · vo ") + orDash(status->vo) + QStringLiteral(" · ") +
                         (self->m_appliedPreset ? self->m_appliedPreset->label() : QStringLiteral("custom")) +
                         QStringLiteral(" · wnd ") + wnd;
    if (!stillStaged) {
      self->syncLiveFromPlaylist(*playlist);
      self->m_liveIsOptimistic = false;
      if (nothingStaged || (!self->layoutDirty() && !self->playlistDirty())) {
        self->syncStagedFromLive();
        self->m_desiredVopos = layout;
        self->m_selectedPreset = self->m_appliedPreset;
      }
      self->mergePlaylistIntoSources(playlist->uris);
    }
    self->ensureWindowSelection();
    self->update();
    self->schedulePersistCurrentState();
  }

  self->m_refreshing = false;
  self->update();
  if (self->m_refreshQueued && self->m_shared->gate.inFlight() == 0) {
    const bool force = self->m_queuedForcePlaylist;
    self->m_refreshQueued = false;
    self->m_queuedForcePlaylist = false;
    QCoro::Task<void> again = self->refreshFromDevice(force);
    co_await std::move(again);
  }
  if (self && !self->m_disposed) Q_EMIT self->refreshEnded();
}

QCoro::Task<void> VorrinDecoderMainPageState::refresh() {
  if (m_disposed || busy()) co_return;
  QPointer<VorrinDecoderMainPageState> self(this);
  if (dirty()) {
    bool discard = false;
    if (askDiscard) {
      QCoro::Task<bool> asked = askDiscard(pendingChangeCount());
      discard = co_await std::move(asked);
    }
    if (!discard || !self || self->m_disposed || self->busy()) co_return;
    self->syncStagedFromLive();
    self->syncDesiredLayoutFromLive();
    self->update();
  }
  std::shared_ptr<Shared> shared = self->m_shared;
  co_await shared->chain.acquire();
  shared->chain.release();
  if (!self || self->m_disposed) co_return;
  if (self->m_shared->gate.inFlight() == 0) {
    QCoro::Task<void> read = self->refreshFromDevice(true);
    co_await std::move(read);
  } else {
    self->m_refreshQueued = true;
    self->m_queuedForcePlaylist = true;
  }
}

void VorrinDecoderMainPageState::syncLiveFromPlaylist(const VorrinPlaylist& playlist) {
  m_liveSlots.clear();
  QStringList uris;
  for (int i = 0; i < 4; ++i) {
    const VorrinPlaylistUri e = entryOr(playlist.uris, i);
    m_liveSlots.append(e);
    uris.append(e.uri);
  }
  m_liveUris = uris;
}

void VorrinDecoderMainPageState::syncStagedFromLive() {
  m_stagedUris = fourUris(m_liveUris);
  m_desiredSlots.reset();
}

void VorrinDecoderMainPageState::syncDesiredLayoutFromLive() {
  m_desiredVopos = m_liveVopos;
  m_selectedPreset = m_appliedPreset;
  ensureWindowSelection();
}

// ---- dirty rules

bool VorrinDecoderMainPageState::layoutDirty() const {
  if (!m_selectedPreset && !m_appliedPreset) return false;
  if (!m_selectedPreset || !m_appliedPreset) return true;
  return m_selectedPreset->id() != m_appliedPreset->id();
}

bool VorrinDecoderMainPageState::playlistDirty() const {
  for (int i = 0; i < 4; ++i)
    if (m_stagedUris.at(i).trimmed() != m_liveUris.at(i).trimmed()) return true;
  return false;
}

int VorrinDecoderMainPageState::pendingChangeCount() const {
  int n = layoutDirty() ? 1 : 0;
  for (int i = 0; i < 4; ++i)
    if (m_stagedUris.at(i).trimmed() != m_liveUris.at(i).trimmed()) ++n;
  return n;
}

std::array<bool, 4> VorrinDecoderMainPageState::pendingByWindow() const {
  std::array<bool, 4> out{};
  const bool layout = layoutDirty();
  for (int i = 0; i < 4; ++i) out[i] = layout || m_stagedUris.at(i).trimmed() != m_liveUris.at(i).trimmed();
  return out;
}

QList<VorrinLayoutPreset> VorrinDecoderMainPageState::allPresets() const {
  return VorrinDecoderLayouts::allPresets(m_customPresets);
}

std::optional<VorrinLayoutPreset> VorrinDecoderMainPageState::presetById(const QString& id) const {
  // A later preset with an id replaces an earlier one.
  std::optional<VorrinLayoutPreset> found;
  for (const VorrinLayoutPreset& p : allPresets())
    if (p.id() == id) found = p;
  return found;
}

QList<VorrinLayoutPreset> VorrinDecoderMainPageState::favoritePresets() const {
  QList<VorrinLayoutPreset> out;
  for (const QString& id : m_favoriteIds)
    if (std::optional<VorrinLayoutPreset> p = presetById(id)) out.append(*p);
  return out;
}

bool VorrinDecoderMainPageState::selectedIsFavorite() const {
  return m_selectedPreset && m_favoriteIds.contains(m_selectedPreset->id());
}

// ---- window selection and staging

QList<int> VorrinDecoderMainPageState::visibleWindowIndexes() const {
  if (m_desiredVopos && !m_desiredVopos->windows.isEmpty()) {
    QList<int> shown;
    const int n = int(std::min<qsizetype>(4, m_desiredVopos->windows.size()));
    for (int i = 0; i < n; ++i)
      if (m_desiredVopos->windows.at(i).show != 0) shown.append(i);
    if (!shown.isEmpty()) return shown;
  }
  int n = 4;
  if (m_status && m_status->wndnum) n = *m_status->wndnum;
  else if (m_desiredVopos) n = m_desiredVopos->wndnum;
  n = std::clamp(n, 1, 4);
  QList<int> all;
  for (int i = 0; i < n; ++i) all.append(i);
  return all;
}

void VorrinDecoderMainPageState::ensureWindowSelection() {
  const QList<int> visible = visibleWindowIndexes();
  if (visible.isEmpty()) {
    m_selectedWindow = 0;
    return;
  }
  if (m_selectedWindow && visible.contains(*m_selectedWindow)) return;
  m_selectedWindow = visible.first();
}

void VorrinDecoderMainPageState::selectWindow(int index) {
  if (m_selectedWindow == index) return;
  m_selectedWindow = index;
  update();
}

VorrinVopos VorrinDecoderMainPageState::baseVoposForStage() const {
  if (m_liveVopos) return *m_liveVopos;
  if (m_desiredVopos) return *m_desiredVopos;
  QList<VorrinWindowGeom> windows;
  for (int i = 0; i < 4; ++i) windows.append({0, 0, 1920, 1080, i, i == 0 ? 1 : 0});
  return {1920, 1080, 1, 0, windows};
}

void VorrinDecoderMainPageState::stagePreset(const VorrinLayoutPreset& preset) {
  if (m_disposed || busy()) return;
  m_desiredVopos = VorrinDecoderRmw::applyPreset(baseVoposForStage(), preset);
  m_selectedPreset = preset;
  if (!preset.playlist()) {
    m_desiredSlots.reset();
  } else {
    m_stagedUris = fourUris(preset.playlistUris().value_or(QStringList()));
    m_desiredSlots = preset.playlistSlots();
  }
  ensureWindowSelection();
  update();
  schedulePersistCurrentState();
}

void VorrinDecoderMainPageState::stagePresetById(const QString& id) {
  for (const VorrinLayoutPreset& p : allPresets())
    if (p.id() == id) {
      stagePreset(p);
      return;
    }
}

void VorrinDecoderMainPageState::discardStaged() {
  if (m_disposed || busy()) return;
  syncStagedFromLive();
  syncDesiredLayoutFromLive();
  update();
  schedulePersistCurrentState();
  showToast(QString::fromUtf8(t::kChangesDiscarded));
}

QList<VorrinPlaylistUri> VorrinDecoderMainPageState::slotsForSave() const {
  QList<VorrinPlaylistUri> base;
  if (m_desiredSlots) base = *m_desiredSlots;
  else if (!m_liveSlots.isEmpty()) base = m_liveSlots;
  else base = VorrinLayoutPreset::stockDefaultSlots(m_stagedUris);
  QList<VorrinPlaylistUri> out;
  for (int i = 0; i < 4; ++i) {
    VorrinPlaylistUri e = entryOr(base, i);
    e.uri = m_stagedUris.at(i);
    out.append(e);
  }
  return out;
}

// ---- apply

QCoro::Task<void> VorrinDecoderMainPageState::applyDesired(bool force) {
  if (m_disposed || busy()) co_return;
  if (!dirty() && !force) co_return;
  const bool playlistWasDirty = playlistDirty();
  const bool layoutWasDirty = layoutDirty();
  const std::optional<VorrinLayoutPreset> preset = m_selectedPreset;
  const QStringList uris = m_stagedUris;
  const QList<VorrinPlaylistUri> slotList = slotsForSave();

  if (!preset || (!layoutWasDirty && !force)) {
    // A staged layout without a preset is not sent.
    if (!playlistWasDirty && !force) co_return;
    auto change = [this, uris] {
      QList<VorrinPlaylistUri> live;
      for (int i = 0; i < 4; ++i) {
        VorrinPlaylistUri e = entryOr(m_liveSlots, i);
        e.uri = uris.at(i);
        live.append(e);
      }
      m_liveUris = uris;
      m_liveSlots = live;
      m_desiredSlots.reset();
      m_liveIsOptimistic = true;
    };
    QCoro::Task<void> step = runOptimisticWrite(change, WriteOp{uris, std::nullopt});
    co_await std::move(step);
    co_return;
  }

  const bool includePlaylist = force || playlistWasDirty || preset->playlist().has_value();
  const VorrinLayoutPreset sent(preset->id(), preset->label(), preset->wndnum(), preset->windows(), preset->builtIn(),
                                includePlaylist ? std::optional(slotList) : std::nullopt);
  const VorrinVopos stagedLayout = VorrinDecoderRmw::applyPreset(baseVoposForStage(), *preset);
  auto change = [this, preset, stagedLayout, includePlaylist, uris, slotList] {
    m_selectedPreset = preset;
    m_appliedPreset = preset;
    m_desiredVopos = stagedLayout;
    m_liveVopos = stagedLayout;
    m_liveIsOptimistic = true;
    if (includePlaylist) {
      m_liveUris = uris;
      m_liveSlots = slotList;
      m_desiredSlots.reset();
      m_stagedUris = uris;
    }
    ensureWindowSelection();
  };
  QCoro::Task<void> step = runOptimisticWrite(change, WriteOp{uris, sent});
  co_await std::move(step);
}

QCoro::Task<void> VorrinDecoderMainPageState::runOptimisticWrite(std::function<void()> change, WriteOp op) {
  std::shared_ptr<Shared> shared = m_shared;
  const int before = shared->gate.inFlight();
  shared->gate.beginOptimistic();
  change();
  update();
  if (before == 0) m_pollTimer.stop();

  QPointer<VorrinDecoderMainPageState> self(this);
  std::shared_ptr<VorrinDecoderCgi> client = m_client;
  const std::optional<QString> label = op.preset ? std::optional(op.preset->label()) : std::nullopt;
  co_await shared->chain.acquire();
  AsyncSerialGuard turn(shared->chain);

  bool ok = false;
  std::optional<VorrinCgiResult> result;
  std::optional<QString> thrown;
  try {
    QCoro::Task<VorrinCgiResult> write = sendWrite(client, op.uris, op.preset);
    result = co_await std::move(write);
  } catch (const std::exception& e) {
    thrown = vorrinErrorText(e);
  }
  if (!self || self->m_disposed) {
    // The decoder has the write; only its count on the gate ends.
    shared->gate.endWrite();
    co_return;
  }
  if (thrown) {
    self->showToast(QString::fromUtf8(t::kWriteFailed) + *thrown, VorrinToastKind::error);
  } else if (result->ok) {
    ok = true;
    self->showToast(label ? QStringLiteral("Applied “") + *label + QStringLiteral("”")
                          : QString::fromUtf8(t::kPlaylistApplied),
                    VorrinToastKind::ok);
  } else {
    self->showToast(result->message.value_or(QString::fromUtf8(t::kApplyFailed)), VorrinToastKind::error);
  }
  shared->gate.endWrite();
  self->update();

  const bool readBack = !ok || VorrinPollModes::readsBackAfterWrite(self->m_pollMode);
  if (shared->gate.inFlight() == 0) {
    self->restartPolling();
    if (!readBack) {
      if (self->m_refreshQueued) {
        const bool force = self->m_queuedForcePlaylist;
        self->m_refreshQueued = false;
        self->m_queuedForcePlaylist = false;
        QCoro::Task<void> queued = self->refreshFromDevice(force);
        co_await std::move(queued);
      } else {
        self->schedulePersistCurrentState();
      }
    } else {
      QCoro::Task<void> confirm = self->refreshFromDevice(true);
      co_await std::move(confirm);
    }
  } else if (readBack) {
    // The last write to end reads back.
    self->m_refreshQueued = true;
    self->m_queuedForcePlaylist = true;
  }
  if (self && !self->m_disposed) Q_EMIT self->writeEnded();
}

// ---- capture and save

std::optional<VorrinDecoderCurrentState> VorrinDecoderMainPageState::captureCurrentState() const {
  const auto anyText = [](const QStringList& list) {
    return std::any_of(list.begin(), list.end(), [](const QString& s) { return !s.trimmed().isEmpty(); });
  };
  const bool anySource = std::any_of(m_sources.begin(), m_sources.end(),
                                     [](const VorrinSourceDraft& s) { return !s.uri().trimmed().isEmpty(); });
  if (!m_status && !m_liveVopos && !m_desiredVopos && !anyText(m_liveUris) && !anyText(m_stagedUris) && !anySource)
    return std::nullopt;
  VorrinDecoderCurrentState s;
  if (m_status) s.status = *m_status;
  else s.status.module = QStringLiteral("local");
  s.vopos = m_liveVopos;
  s.playlist = m_liveSlots;
  if (dirty()) {
    s.desiredPlaylist = slotsForSave();
    s.desiredVopos = m_desiredVopos;
  }
  QStringList seen;
  for (const VorrinSourceDraft& src : m_sources) {
    const QString uri = src.uri().trimmed();
    if (uri.isEmpty() || seen.contains(uri)) continue;
    seen.append(uri);
    s.sources.append(src);
  }
  s.selectedWindow = m_selectedWindow;
  if (m_selectedPreset) s.selectedPresetId = m_selectedPreset->id();
  if (m_appliedPreset) s.appliedPresetId = m_appliedPreset->id();
  return s;
}

void VorrinDecoderMainPageState::schedulePersistCurrentState() {
  std::optional<VorrinDecoderCurrentState> state = captureCurrentState();
  if (!state) return;
  startDetached(persistState(m_item, std::move(*state)), QStringLiteral("vorrin save state"));
}

// ---- source library

QString VorrinDecoderMainPageState::takeSourceId() {
  return QStringLiteral("s") + QString::number(m_nextSourceId++);
}

void VorrinDecoderMainPageState::mergePlaylistIntoSources(const QList<VorrinPlaylistUri>& entries) {
  QStringList seen;
  for (const VorrinSourceDraft& s : m_sources) seen.append(s.uri());
  for (int i = 0; i < 4; ++i) {
    const QString uri = entryOr(entries, i).uri.trimmed();
    if (uri.isEmpty() || seen.contains(uri)) continue;
    seen.append(uri);
    m_sources.append(VorrinSourceDraft(takeSourceId(), uri, QString(), true));
  }
}

void VorrinDecoderMainPageState::addSampleUris() {
  if (m_disposed) return;
  for (const QString& uri : VorrinDecoderRmw::defaultRoster(caps())) {
    const bool held = std::any_of(m_sources.begin(), m_sources.end(),
                                  [&](const VorrinSourceDraft& s) { return s.uri() == uri; });
    if (!held) m_sources.append(VorrinSourceDraft(takeSourceId(), uri, QString(), true));
  }
  update();
  schedulePersistCurrentState();
  showToast(QString::fromUtf8(t::kSamplesAdded));
}

void VorrinDecoderMainPageState::stageSource(const VorrinSourceDraft& source) {
  if (m_disposed || busy()) return;
  int w = 0;
  if (m_selectedWindow) w = *m_selectedWindow;
  else m_selectedWindow = 0;
  const QString uri = source.uri().trimmed();
  if (uri.isEmpty()) return;
  m_selectedWindow = w;
  m_stagedUris[w] = uri;
  update();
  schedulePersistCurrentState();
}

void VorrinDecoderMainPageState::stageSourceById(const QString& id) {
  for (const VorrinSourceDraft& s : m_sources)
    if (s.id() == id) {
      stageSource(s);
      return;
    }
}

void VorrinDecoderMainPageState::addSource(const QString& alias, const QString& uri) {
  const QString u = uri.trimmed();
  if (m_disposed || u.isEmpty()) return;
  m_sources.append(VorrinSourceDraft(takeSourceId(), u, alias.trimmed(), true));
  update();
  schedulePersistCurrentState();
}

void VorrinDecoderMainPageState::editSource(const QString& id, const QString& alias, const QString& uri) {
  const QString u = uri.trimmed();
  if (m_disposed || u.isEmpty()) return;
  for (VorrinSourceDraft& s : m_sources)
    if (s.id() == id) {
      s = s.copyWith(u, alias.trimmed());
      update();
      schedulePersistCurrentState();
      return;
    }
}

void VorrinDecoderMainPageState::removeSource(const QString& id) {
  if (m_disposed) return;
  m_sources.removeIf([&](const VorrinSourceDraft& s) { return s.id() == id; });
  update();
  schedulePersistCurrentState();
}

void VorrinDecoderMainPageState::setSourceVisibility(const QList<QPair<QString, bool>>& visible) {
  if (m_disposed) return;
  for (VorrinSourceDraft& s : m_sources)
    for (const auto& [id, on] : visible)
      if (id == s.id()) s = s.copyWith(std::nullopt, std::nullopt, on);
  update();
  schedulePersistCurrentState();
}

QList<VorrinSourceDraft> VorrinDecoderMainPageState::listedSources() const {
  QList<VorrinSourceDraft> out;
  for (const VorrinSourceDraft& s : m_sources)
    if (s.visible()) out.append(s);
  return out;
}

QHash<QString, QString> VorrinDecoderMainPageState::uriAliases() const {
  QHash<QString, QString> map;
  for (const VorrinSourceDraft& s : m_sources) {
    const QString uri = s.uri().trimmed();
    if (!uri.isEmpty()) map.insert(uri, s.displayLabel());
  }
  return map;
}

// ---- menu entries

QString VorrinDecoderMainPageState::deviceStatusText() const {
  if (m_statusLine && !m_statusLine->trimmed().isEmpty()) return m_statusLine->trimmed();
  if (!m_status) return QString::fromUtf8(t::kNotLoaded);
  return orDash(m_status->module) + QStringLiteral(" · ") + orDash(m_status->version);
}

void VorrinDecoderMainPageState::showDeviceStatus() { showToast(deviceStatusText()); }

QCoro::Task<void> VorrinDecoderMainPageState::savePollMode(VorrinPollMode mode) {
  if (m_disposed) co_return;
  QPointer<VorrinDecoderMainPageState> self(this);
  std::shared_ptr<DeviceItem> item = m_item;
  try {
    QCoro::Task<void> write = VorrinLayoutPresetStore::savePollMode(*item, mode);
    co_await std::move(write);
  } catch (const std::exception&) {
    // A store failure ends the action before it takes effect.
    item.reset();
  }
  if (!item || !self || self->m_disposed) co_return;
  const VorrinPollMode previous = self->m_pollMode;
  self->m_pollMode = mode;
  self->update();
  self->showToast(QStringLiteral("Polling: ") + VorrinPollModes::label(mode) + QStringLiteral(" — ") +
                  VorrinPollModes::description(mode));
  self->restartPolling();
  if (previous == VorrinPollMode::off && mode != VorrinPollMode::off) {
    QCoro::Task<void> first = self->refresh();
    co_await std::move(first);
  }
}

QCoro::Task<void> VorrinDecoderMainPageState::toggleFavoriteSelected() {
  if (m_disposed) co_return;
  if (!m_selectedPreset) {
    showToast(QString::fromUtf8(t::kSelectLayoutFirst));
    co_return;
  }
  QPointer<VorrinDecoderMainPageState> self(this);
  std::shared_ptr<DeviceItem> item = m_item;
  const QString id = m_selectedPreset->id();
  const QString label = m_selectedPreset->label();
  bool stored = true;
  try {
    QCoro::Task<void> write = VorrinLayoutPresetStore::toggleFavorite(*item, id);
    co_await std::move(write);
  } catch (const std::exception&) {
    stored = false;
  }
  if (!stored || !self || self->m_disposed) co_return;
  self->m_favoriteIds = VorrinLayoutPresetStore::loadFavoriteIds(*item);
  self->update();
  const bool now = self->m_favoriteIds.contains(id);
  self->showToast(QStringLiteral("“") + label + (now ? QStringLiteral("” added to favorites")
                                                     : QStringLiteral("” removed from favorites")));
}

VorrinVopos VorrinDecoderMainPageState::captureVoposForPresets() const {
  if (m_desiredVopos && !m_desiredVopos->windows.isEmpty()) return *m_desiredVopos;
  if (m_liveVopos && !m_liveVopos->windows.isEmpty()) return *m_liveVopos;
  if (m_selectedPreset) return {1920, 1080, m_selectedPreset->wndnum(), 0, m_selectedPreset->windows()};
  return baseVoposForStage();
}

void VorrinDecoderMainPageState::reloadPresets() {
  if (m_disposed) return;
  m_customPresets = VorrinLayoutPresetStore::load(*m_item);
  m_favoriteIds = VorrinLayoutPresetStore::loadFavoriteIds(*m_item);
  const QList<VorrinLayoutPreset> all = allPresets();
  const auto has = [&](const QString& id) {
    return std::any_of(all.begin(), all.end(), [&](const VorrinLayoutPreset& p) { return p.id() == id; });
  };
  if (m_selectedPreset && !has(m_selectedPreset->id()))
    m_selectedPreset = VorrinDecoderLayouts::matchRecipe(m_desiredVopos, all);
  if (m_appliedPreset && !has(m_appliedPreset->id()))
    m_appliedPreset = VorrinDecoderLayouts::matchRecipe(m_liveVopos, all);
  update();
}

}  // namespace brelo::remotes

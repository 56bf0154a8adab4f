#pragma once
// The decoder scene page without a window: what the page believes the
// decoder shows (live), what the user prepares (staged), the source library,
// the reads by poll mode and the optimistic writes under the poll gate. Both
// decoder models use it; the page only draws it and forwards the user's taps.
//
// Writes run one after another on a chain and count on the gate from the
// optimistic change until their step has ended; a refresh notes the gate's
// generation before its reads and drops answers that come back after a write
// began. Everything runs on the UI thread.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/async/async_serial.h"
#include "common/async/precise_timer.h"
#include "data/device_item.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_current_state.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_poll_mode.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_source_draft.h"

namespace brelo::remotes {

namespace vorrin_page_text {
inline constexpr char kRefreshFailed[] = "Refresh failed: ";
inline constexpr char kWriteFailed[] = "Write failed: ";
inline constexpr char kApplyFailed[] = "Apply failed";
inline constexpr char kPlaylistApplied[] = "Playlist applied";
inline constexpr char kChangesDiscarded[] = "Changes discarded";
inline constexpr char kSamplesAdded[] = "Sample URIs added to sources";
inline constexpr char kSelectLayoutFirst[] = "Select a layout first";
inline constexpr char kNotLoaded[] = "Not loaded — tap Refresh";
inline constexpr char kDiscardTitle[] = "Discard staged changes?";
inline constexpr char kDiscardAndRefresh[] = "Discard & refresh";
inline constexpr char kLastKnown[] = "Last known · ";
inline constexpr char kDash[] = "—";
}  // namespace vorrin_page_text

enum class VorrinToastKind { neutral, ok, error };

class VorrinDecoderMainPageState : public QObject {
  Q_OBJECT
 public:
  // The question before a refresh drops staged changes; true discards.
  using DiscardQuestion = std::function<QCoro::Task<bool>(int pendingCount)>;

  VorrinDecoderMainPageState(std::shared_ptr<VorrinDecoderCgi> client, DeviceItem item, QObject* parent = nullptr);
  ~VorrinDecoderMainPageState() override;

  // Idle poll periods of the modes "steady" and "full" (tests run them short).
  std::chrono::milliseconds steadyPeriod{10000};
  std::chrono::milliseconds fullPeriod{5000};
  // Without one, a refresh over staged changes is not run.
  DiscardQuestion askDiscard;

  // The page's first frame is up: stored settings and state, then the read
  // of the poll mode, then the idle timer.
  QCoro::Task<void> startUp();
  // The page goes: the timer stops; running work finds the page gone.
  void dispose();
  bool disposed() const { return m_disposed; }

  // The record; writers keep it alive through the shared pointer.
  DeviceItem& item() { return *m_item; }
  const DeviceItem& item() const { return *m_item; }
  std::shared_ptr<DeviceItem> itemPtr() const { return m_item; }
  const std::shared_ptr<VorrinDecoderCgi>& client() const { return m_client; }
  const VorrinDecoderCapabilities& caps() const { return m_client->capabilities(); }

  // Live and staged state.
  const std::optional<VorrinStatus>& status() const { return m_status; }
  const std::optional<VorrinVopos>& liveVopos() const { return m_liveVopos; }
  const std::optional<VorrinVopos>& desiredVopos() const { return m_desiredVopos; }
  const std::optional<VorrinLayoutPreset>& appliedPreset() const { return m_appliedPreset; }
  const std::optional<VorrinLayoutPreset>& selectedPreset() const { return m_selectedPreset; }
  const QList<VorrinLayoutPreset>& customPresets() const { return m_customPresets; }
  const QStringList& favoriteIds() const { return m_favoriteIds; }
  VorrinPollMode pollMode() const { return m_pollMode; }
  std::optional<int> selectedWindow() const { return m_selectedWindow; }
  const QStringList& liveUris() const { return m_liveUris; }
  const QStringList& stagedUris() const { return m_stagedUris; }
  const QList<VorrinPlaylistUri>& liveSlots() const { return m_liveSlots; }
  const std::optional<QList<VorrinPlaylistUri>>& desiredSlots() const { return m_desiredSlots; }
  const std::optional<QString>& statusLine() const { return m_statusLine; }
  const QList<VorrinSourceDraft>& sources() const { return m_sources; }
  int nextSourceId() const { return m_nextSourceId; }
  bool refreshing() const { return m_refreshing; }
  bool refreshQueued() const { return m_refreshQueued; }
  bool queuedForcePlaylist() const { return m_queuedForcePlaylist; }
  const VorrinPollGate& gate() const { return m_shared->gate; }
  bool pollTimerActive() const { return m_pollTimer.isActive(); }

  bool layoutDirty() const;
  bool playlistDirty() const;
  bool dirty() const { return layoutDirty() || playlistDirty(); }
  int pendingChangeCount() const;
  std::array<bool, 4> pendingByWindow() const;
  // A refresh runs or a write is in flight: staging, discarding, applying and
  // a manual refresh are refused.
  bool busy() const { return m_refreshing || m_shared->gate.inFlight() > 0; }
  QList<VorrinLayoutPreset> allPresets() const;
  QList<VorrinLayoutPreset> favoritePresets() const;
  bool selectedIsFavorite() const;

  QList<int> visibleWindowIndexes() const;
  void selectWindow(int index);
  VorrinVopos baseVoposForStage() const;
  void stagePreset(const VorrinLayoutPreset& preset);
  // The first preset with the id; an unknown id does nothing.
  void stagePresetById(const QString& id);
  void discardStaged();
  // Apply (force false) and its long press (force true); completes when the
  // write's step on the chain has ended, read-back included.
  QCoro::Task<void> applyDesired(bool force = false);
  // The user's refresh: the discard question over staged changes, then the
  // decoder's playlist taken as live.
  QCoro::Task<void> refresh();
  QCoro::Task<void> refreshFromDevice(bool forcePlaylist = false);
  QList<VorrinPlaylistUri> slotsForSave() const;
  std::optional<VorrinDecoderCurrentState> captureCurrentState() const;
  void schedulePersistCurrentState();
  void restartPolling();

  // The source library.
  void addSampleUris();
  void stageSource(const VorrinSourceDraft& source);
  // A chip tap: the first source of the library with the id.
  void stageSourceById(const QString& id);
  void addSource(const QString& alias, const QString& uri);
  // Replaces the first source with the id (its visibility kept); nothing
  // when that source is gone. Blank URIs change nothing.
  void editSource(const QString& id, const QString& alias, const QString& uri);
  void removeSource(const QString& id);
  void setSourceVisibility(const QList<QPair<QString, bool>>& visible);
  QList<VorrinSourceDraft> listedSources() const;  // the visible ones
  QHash<QString, QString> uriAliases() const;

  // Menu entries.
  QString deviceStatusText() const;
  void showDeviceStatus();
  // The answer of the "Status polling" dialog: stored, then in force.
  QCoro::Task<void> savePollMode(VorrinPollMode mode);
  QCoro::Task<void> toggleFavoriteSelected();
  VorrinVopos captureVoposForPresets() const;
  // Back from the presets page: presets and favourites read again.
  void reloadPresets();

 Q_SIGNALS:
  void changed();
  void toast(const QString& text, brelo::remotes::VorrinToastKind kind);
  // A refresh (read or dropped) and a write's step have run to their end.
  void refreshEnded();
  void writeEnded();

 private:
  // What a write's step needs after the page may be gone: the chain it runs
  // on and the gate it counts on.
  struct Shared {
    AsyncSerial chain;
    VorrinPollGate gate;
  };
  struct WriteOp;
  void update();
  void showToast(const QString& text, VorrinToastKind kind = VorrinToastKind::neutral);
  void loadLocalSettings();
  void hydrateCurrentState(const VorrinDecoderCurrentState& state);
  void syncLiveFromPlaylist(const VorrinPlaylist& playlist);
  void syncStagedFromLive();
  void syncDesiredLayoutFromLive();
  void ensureWindowSelection();
  void mergePlaylistIntoSources(const QList<VorrinPlaylistUri>& entries);
  QString takeSourceId();
  std::optional<VorrinLayoutPreset> presetById(const QString& id) const;
  QCoro::Task<void> runOptimisticWrite(std::function<void()> change, WriteOp op);
  void handlePollTick();

  std::shared_ptr<VorrinDecoderCgi> m_client;
  std::shared_ptr<DeviceItem> m_item;
  std::shared_ptr<Shared> m_shared;
  PreciseTimer m_pollTimer;
  bool m_disposed = false;

  bool m_refreshing = false;
  bool m_refreshQueued = false;
  bool m_queuedForcePlaylist = false;
  std::optional<VorrinStatus> m_status;
  std::optional<VorrinVopos> m_liveVopos;
  std::optional<VorrinVopos> m_desiredVopos;
  std::optional<VorrinLayoutPreset> m_appliedPreset;
  std::optional<VorrinLayoutPreset> m_selectedPreset;
  QList<VorrinLayoutPreset> m_customPresets;
  QStringList m_favoriteIds;
  VorrinPollMode m_pollMode = VorrinPollMode::off;
  std::optional<int> m_selectedWindow = 0;
  QStringList m_liveUris;
  QStringList m_stagedUris;
  QList<VorrinPlaylistUri> m_liveSlots;
  std::optional<QList<VorrinPlaylistUri>> m_desiredSlots;
  std::optional<QString> m_statusLine;
  QList<VorrinSourceDraft> m_sources;
  int m_nextSourceId = 0;
  // The live values come from a write, not yet from a read of the decoder.
  bool m_liveIsOptimistic = false;
};

}  // namespace brelo::remotes

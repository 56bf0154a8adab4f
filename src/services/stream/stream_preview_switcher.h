#pragma once
// Keeps a stream preview on screen while its source changes: debounces URL
// changes, accepts an empty URL only once it stayed empty, holds the last
// frame of the old source (blurred, by the view) while the new one connects
// unseen, fades the new one in once it has played for the hold time, and
// goes back to the old source when a switch fails or takes too long. Hosts
// one StreamPreviewPlayer at a time. The view supplies the frame capture;
// everything else is decided here.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>

#include "common/async/precise_timer.h"
#include "services/stream/stream_preview_player.h"

namespace brelo {

struct StreamSwitcherTimings {
  std::chrono::milliseconds urlDebounce{80};
  std::chrono::milliseconds emptyClear{120};
  std::chrono::milliseconds hold{2000};
  std::chrono::milliseconds crossfade{320};
  std::chrono::milliseconds switchWatchdog{25000};
};

struct StreamSwitcherConfig {
  QString url;
  ImageFit fit = ImageFit::cover;
  QString userAgent;
  QString mpvOptions;
};

class StreamPreviewSwitcher : public QObject {
  Q_OBJECT
 public:
  enum class Phase { idle, switching, crossfading };

  // Takes the live player's last frame as the hold frame; false when there
  // is none to take. Release drops it.
  struct HoldFrameHooks {
    std::function<bool()> capture;
    std::function<void()> release;
  };

  StreamPreviewSwitcher(StreamSwitcherConfig config, StreamPlayerDeps playerDeps = {},
                        StreamSwitcherTimings timings = {}, QObject* parent = nullptr);
  ~StreamPreviewSwitcher() override;

  void setHoldFrameHooks(HoldFrameHooks hooks) { m_hooks = std::move(hooks); }
  void setConfig(const StreamSwitcherConfig& config);
  const StreamSwitcherConfig& config() const { return m_config; }

  Phase phase() const { return m_phase; }
  const QString& displayUrl() const { return m_displayUrl; }
  const QString& liveUrl() const { return m_liveUrl; }
  const QString& loadStatus() const { return m_loadStatus; }
  const std::optional<QString>& switchError() const { return m_switchError; }
  bool hasHoldFrame() const { return m_hasHoldFrame; }
  bool livePlaying() const { return m_livePlaying; }
  bool hasEverPlayed() const { return m_hasEverPlayed; }
  int playerGeneration() const { return m_playerGeneration; }
  StreamPreviewPlayer* livePlayer() const { return m_player.get(); }
  StreamPreviewLoadPolicy livePolicy() const;

  // The live layer's opacity (the fade, hidden under a hold frame while
  // switching) and whether it takes pointer input.
  double liveOpacity() const;
  // The status chrome over an idle preview: shown, its text and look.
  bool showsStatusChrome() const;
  QString chromeText() const { return friendlyStatus(m_loadStatus); }
  bool chromeIsTerminal() const { return isTerminalLoadStatus(m_loadStatus); }
  // The hold layer's chrome: "Switching source…" or the switch error.
  bool showsHoldChrome() const;
  QString holdChromeText() const;

  static QString friendlyStatus(const QString& raw);
  static bool isTerminalLoadStatus(const QString& status);

 Q_SIGNALS:
  void changed();
  void videoSize(int width, int height);
  void frameReady(const brelo::StreamFrame& frame);
  // The live picture is gone (a new player, or the old one released it).
  void frameCleared();

 private:
  void scheduleUrlChange(const QString& url);
  void scheduleEmptyClear();
  void applyUrlChange(const QString& raw);
  void onLivePlaying(bool playing);
  void onLoadStatus(const QString& text);
  void onErrorMessage(const std::optional<QString>& text);
  void scheduleCrossfadeAfterHold();
  void beginCrossfade();
  void afterCrossfade();
  void abortSwitch();
  void resetFade();
  void releaseHoldFrame();
  void rebuild();

  StreamSwitcherConfig m_config;
  StreamPlayerDeps m_playerDeps;
  StreamSwitcherTimings m_timings;
  HoldFrameHooks m_hooks;

  Phase m_phase = Phase::idle;
  QString m_displayUrl;
  QString m_liveUrl;
  int m_playerGeneration = 0;
  bool m_hasHoldFrame = false;
  std::optional<QString> m_switchError;
  bool m_hasEverPlayed = false;
  bool m_livePlaying = false;
  QString m_loadStatus;
  PreciseTimer m_urlDebounce;
  std::optional<QString> m_pendingUrl;
  int m_urlChangeSeq = 0;
  bool m_crossfadeRunning = false;
  PreciseTimer m_emptyClearTimer;
  PreciseTimer m_holdTimer;
  PreciseTimer m_switchWatchdog;
  QVariantAnimation m_fade;

  // The live player and the key it was built for.
  std::unique_ptr<StreamPreviewPlayer> m_player;
  QString m_playerKey;
};

}  // namespace brelo

#include "services/stream/stream_preview_switcher.h"

#include <QEasingCurve>

#include "services/stream/stream_preview_texts.h"

namespace brelo {

namespace {

bool urlsMatch(const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); }

constexpr const char* kFriendlyConnectingMarkers[] = {"resolving", "initializing", "opening",
                                                      "waiting for frames", "mjpeg", "trying media"};
constexpr const char* kTerminalMarkers[] = {"stream error", "unavailable", "timed out", "no stream url"};
constexpr const char* kKeyframeMarker = "keyframe";

}  // namespace

StreamPreviewSwitcher::StreamPreviewSwitcher(StreamSwitcherConfig config, StreamPlayerDeps playerDeps,
                                             StreamSwitcherTimings timings, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_playerDeps(std::move(playerDeps)), m_timings(timings) {
  for (QTimer* t : {&m_urlDebounce, &m_emptyClearTimer, &m_holdTimer, &m_switchWatchdog}) t->setSingleShot(true);
  connect(&m_urlDebounce, &QTimer::timeout, this, [this] {
    std::optional<QString> pending = std::move(m_pendingUrl);
    m_pendingUrl.reset();
    if (pending) applyUrlChange(*pending);
  });
  connect(&m_emptyClearTimer, &QTimer::timeout, this, [this] {
    if (m_config.url.trimmed().isEmpty()) applyUrlChange(QString());
  });
  connect(&m_holdTimer, &QTimer::timeout, this, [this] {
    if (m_phase == Phase::switching && m_livePlaying) beginCrossfade();
  });
  connect(&m_switchWatchdog, &QTimer::timeout, this, [this] {
    if (m_phase != Phase::idle) abortSwitch();
  });
  m_fade.setStartValue(0.0);
  m_fade.setEndValue(1.0);
  m_fade.setEasingCurve(QEasingCurve::OutCubic);
  connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { Q_EMIT changed(); });
  connect(&m_fade, &QVariantAnimation::finished, this, &StreamPreviewSwitcher::afterCrossfade);

  m_displayUrl = m_config.url;
  m_liveUrl = m_config.url;
  if (!m_config.url.isEmpty()) m_loadStatus = QString::fromUtf8(stream_text::kResolvingStreamUrl);
  rebuild();
}

StreamPreviewSwitcher::~StreamPreviewSwitcher() {
  for (QTimer* t : {&m_urlDebounce, &m_emptyClearTimer, &m_holdTimer, &m_switchWatchdog}) t->stop();
  m_fade.disconnect(this);
  m_fade.stop();
  if (m_player) {
    m_player->disconnect(this);
    m_player.reset();
  }
  m_hasHoldFrame = false;
}

StreamPreviewLoadPolicy StreamPreviewSwitcher::livePolicy() const {
  const StreamPreviewLoadPolicy base = m_phase == Phase::idle ? StreamPreviewLoadPolicy::defaultPolicy()
                                                              : StreamPreviewLoadPolicy::switchingPolicy();
  return base.copyWith(false);
}

void StreamPreviewSwitcher::setConfig(const StreamSwitcherConfig& config) {
  const StreamSwitcherConfig old = m_config;
  m_config = config;
  if (config.mpvOptions != old.mpvOptions) {
    ++m_playerGeneration;
    m_livePlaying = false;
    rebuild();
  } else if (config.fit != old.fit || config.userAgent != old.userAgent) {
    rebuild();
  }
  if (config.url != old.url) scheduleUrlChange(config.url);
}

void StreamPreviewSwitcher::scheduleUrlChange(const QString& url) {
  m_pendingUrl = url;
  m_urlDebounce.stop();
  if (!url.trimmed().isEmpty() || m_displayUrl.trimmed().isEmpty()) {
    m_emptyClearTimer.stop();
    m_urlDebounce.start(m_timings.urlDebounce);
    return;
  }
  scheduleEmptyClear();
}

void StreamPreviewSwitcher::scheduleEmptyClear() { m_emptyClearTimer.start(m_timings.emptyClear); }

void StreamPreviewSwitcher::applyUrlChange(const QString& raw) {
  const QString url = raw.trimmed();
  if (m_phase == Phase::idle && urlsMatch(url, m_displayUrl)) {
    if (urlsMatch(url, m_liveUrl)) return;
    m_liveUrl = url;
    rebuild();
    return;
  }
  const int seq = ++m_urlChangeSeq;

  if (url.isEmpty()) {
    m_holdTimer.stop();
    m_switchWatchdog.stop();
    m_displayUrl.clear();
    m_liveUrl.clear();
    ++m_playerGeneration;
    m_phase = Phase::idle;
    m_switchError.reset();
    m_livePlaying = false;
    m_loadStatus = QString::fromUtf8(stream_text::kNoStreamUrlResolved);
    rebuild();
    resetFade();
    releaseHoldFrame();
    return;
  }

  if (m_phase != Phase::idle) {
    if (urlsMatch(url, m_liveUrl)) return;
    // Redirect the running switch; the first source's frame and the
    // watchdog stay.
    m_holdTimer.stop();
    m_liveUrl = url;
    ++m_playerGeneration;
    m_switchError.reset();
    m_livePlaying = false;
    m_loadStatus = QString::fromUtf8(stream_text::kSwitchingSource);
    m_phase = Phase::switching;
    resetFade();
    rebuild();
    return;
  }

  if (m_hasEverPlayed && !m_displayUrl.trimmed().isEmpty()) {
    bool captured = false;
    if (m_livePlaying && m_hooks.capture) captured = m_hooks.capture();
    if (seq != m_urlChangeSeq) {
      if (captured && m_hooks.release) m_hooks.release();
      return;
    }
    m_holdTimer.stop();
    m_hasHoldFrame = captured;
    m_phase = Phase::switching;
    m_switchError.reset();
    m_liveUrl = url;
    ++m_playerGeneration;
    m_livePlaying = false;
    m_loadStatus = QString::fromUtf8(stream_text::kSwitchingSource);
    resetFade();
    rebuild();
    m_switchWatchdog.start(m_timings.switchWatchdog);
    return;
  }

  m_holdTimer.stop();
  m_displayUrl = url;
  m_liveUrl = url;
  ++m_playerGeneration;
  m_phase = Phase::idle;
  m_switchError.reset();
  m_livePlaying = false;
  m_loadStatus = QString::fromUtf8(stream_text::kResolvingStreamUrl);
  rebuild();
  resetFade();
  releaseHoldFrame();
}

void StreamPreviewSwitcher::onLivePlaying(bool playing) {
  m_livePlaying = playing;
  Q_EMIT changed();
  if (playing) {
    m_hasEverPlayed = true;
    if (m_phase == Phase::switching) scheduleCrossfadeAfterHold();
  } else if (m_phase == Phase::switching) {
    m_holdTimer.stop();
  }
}

void StreamPreviewSwitcher::onLoadStatus(const QString& status) {
  m_loadStatus = status;
  Q_EMIT changed();
  if (status == QLatin1String(stream_text::kStreamError) && m_phase != Phase::idle) abortSwitch();
}

void StreamPreviewSwitcher::onErrorMessage(const std::optional<QString>& message) {
  if (m_phase == Phase::idle) {
    m_switchError.reset();
    Q_EMIT changed();
    return;
  }
  const bool has = message && !message->isEmpty();
  m_switchError = has ? message : std::nullopt;
  Q_EMIT changed();
  if (has && m_loadStatus == QLatin1String(stream_text::kStreamError)) abortSwitch();
}

void StreamPreviewSwitcher::scheduleCrossfadeAfterHold() {
  m_holdTimer.stop();
  m_holdTimer.start(m_timings.hold);
}

void StreamPreviewSwitcher::beginCrossfade() {
  if (m_phase != Phase::switching || m_crossfadeRunning) return;
  if (!m_livePlaying) {
    if (m_switchError) abortSwitch();
    return;
  }
  m_holdTimer.stop();
  m_crossfadeRunning = true;
  m_phase = Phase::crossfading;
  rebuild();
  m_fade.setDuration(static_cast<int>(m_timings.crossfade.count()));
  m_fade.start();
}

void StreamPreviewSwitcher::afterCrossfade() {
  if (!m_crossfadeRunning) return;
  m_crossfadeRunning = false;
  if (m_phase != Phase::crossfading) return;
  if (m_livePlaying && !m_switchError) {
    m_displayUrl = m_liveUrl;
    m_phase = Phase::idle;
    m_switchError.reset();
    rebuild();
    m_switchWatchdog.stop();
    releaseHoldFrame();
    return;
  }
  abortSwitch();
}

void StreamPreviewSwitcher::abortSwitch() {
  m_holdTimer.stop();
  m_switchWatchdog.stop();
  m_crossfadeRunning = false;
  resetFade();
  m_phase = Phase::idle;
  m_switchError.reset();
  const QString previousLive = m_liveUrl;
  m_liveUrl = m_displayUrl;
  if (!urlsMatch(m_liveUrl, previousLive)) ++m_playerGeneration;
  m_livePlaying = false;
  m_loadStatus = QString::fromUtf8(stream_text::kRestoringStream);
  rebuild();
  releaseHoldFrame();
}

void StreamPreviewSwitcher::resetFade() {
  m_crossfadeRunning = false;
  m_fade.stop();
}

void StreamPreviewSwitcher::releaseHoldFrame() {
  if (!m_hasHoldFrame) return;
  m_hasHoldFrame = false;
  if (m_hooks.release) m_hooks.release();
  Q_EMIT changed();
}

void StreamPreviewSwitcher::rebuild() {
  const QString key = QString::number(m_playerGeneration) + QLatin1Char('|') + m_config.userAgent +
                      QLatin1Char('|') + m_config.mpvOptions;
  StreamPreviewConfig config;
  config.url = m_liveUrl;
  config.fit = m_config.fit;
  config.userAgent = m_config.userAgent;
  config.mpvOptions = m_config.mpvOptions;
  config.loadPolicy = livePolicy();
  if (m_liveUrl.isEmpty()) {
    if (m_player) {
      m_player->disconnect(this);
      m_player.reset();
      Q_EMIT frameCleared();
    }
    m_playerKey.clear();
  } else if (!m_player || key != m_playerKey) {
    if (m_player) {
      m_player->disconnect(this);
      m_player.reset();
    }
    Q_EMIT frameCleared();
    m_playerKey = key;
    m_player = std::make_unique<StreamPreviewPlayer>(config, m_playerDeps);
    StreamPreviewPlayer* p = m_player.get();
    connect(p, &StreamPreviewPlayer::playing, this, &StreamPreviewSwitcher::onLivePlaying);
    connect(p, &StreamPreviewPlayer::loadStatus, this, &StreamPreviewSwitcher::onLoadStatus);
    connect(p, &StreamPreviewPlayer::errorMessage, this, &StreamPreviewSwitcher::onErrorMessage);
    connect(p, &StreamPreviewPlayer::videoSize, this, &StreamPreviewSwitcher::videoSize);
    connect(p, &StreamPreviewPlayer::frameReady, this, &StreamPreviewSwitcher::frameReady);
    connect(p, &StreamPreviewPlayer::frameCleared, this, &StreamPreviewSwitcher::frameCleared);
    connect(p, &StreamPreviewPlayer::changed, this, &StreamPreviewSwitcher::changed);
  } else {
    // Same player: a new URL replaces its inner player; a new policy is
    // read at its next timeout or reconnect, so a finished switch keeps
    // the stream it just revealed.
    m_player->setConfig(config);
  }
  Q_EMIT changed();
}

double StreamPreviewSwitcher::liveOpacity() const {
  if (m_phase == Phase::crossfading) return m_fade.currentValue().toDouble();
  if (m_phase == Phase::switching && m_hasHoldFrame) return 0.0;
  return 1.0;
}

bool StreamPreviewSwitcher::showsStatusChrome() const {
  if (m_phase != Phase::idle || m_hasHoldFrame || m_loadStatus.isEmpty()) return false;
  return !m_livePlaying || m_loadStatus.contains(QLatin1String(kKeyframeMarker), Qt::CaseInsensitive);
}

bool StreamPreviewSwitcher::showsHoldChrome() const {
  return m_hasHoldFrame && (m_phase == Phase::switching || m_switchError.has_value());
}

QString StreamPreviewSwitcher::holdChromeText() const {
  return m_switchError ? *m_switchError : QString::fromUtf8(stream_text::kSwitchingSource);
}

QString StreamPreviewSwitcher::friendlyStatus(const QString& raw) {
  const QString t = raw.trimmed();
  const QString lower = t.toLower();
  if (t.isEmpty()) return QString::fromUtf8(stream_text::kConnecting);
  if (lower.startsWith(QLatin1String("reconnecting")) || lower.startsWith(QLatin1String("still "))) return t;
  if (lower.contains(QLatin1String("switching"))) return QString::fromUtf8(stream_text::kSwitchingSource);
  for (const char* m : kFriendlyConnectingMarkers) {
    if (lower.contains(QLatin1String(m))) return QString::fromUtf8(stream_text::kConnecting);
  }
  return t;
}

bool StreamPreviewSwitcher::isTerminalLoadStatus(const QString& status) {
  const QString lower = status.toLower();
  for (const char* m : kTerminalMarkers) {
    if (lower.contains(QLatin1String(m))) return true;
  }
  return false;
}

}  // namespace brelo

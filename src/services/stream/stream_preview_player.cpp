#include "services/stream/stream_preview_player.h"

#include <algorithm>
#include <exception>

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "services/stream/mpv_stream_backend.h"
#include "services/stream/stream_mpv_options.h"
#include "services/stream/stream_preview_texts.h"

namespace brelo {

using namespace std::chrono;

namespace {

QString exceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Listener calls run after the current event, and only while `owner` lives.
template <typename F>
void deferOn(QObject* owner, F&& f) {
  QTimer::singleShot(0, owner, std::forward<F>(f));
}

}  // namespace

// ---- media path -------------------------------------------------------------

MpvStreamPreviewPlayer::MpvStreamPreviewPlayer(StreamPreviewConfig config, QString label, StreamPlayerDeps deps,
                                               QObject* parent)
    : StreamPreviewInnerPlayer(parent),
      m_config(std::move(config)),
      m_label(std::move(label)),
      m_deps(std::move(deps)),
      m_kind(m_config.kind.value_or(StreamPreviewUrlTypes::classify(m_config.url))) {
  if (!m_deps.backendFactory) m_deps.backendFactory = &MpvStreamBackend::create;
  for (QTimer* t : {&m_stallTimer, &m_openTimer, &m_keyframeTimer, &m_reconnectTimer}) t->setSingleShot(true);
  connect(&m_stallTimer, &QTimer::timeout, this, [this] { scheduleReconnect(); });
  connect(&m_openTimer, &QTimer::timeout, this, [this] {
    const bool confirmed = m_isUdp ? m_sawVideo : m_sawPlaying;
    if (!confirmed) scheduleReconnect();
  });
  connect(&m_keyframeTimer, &QTimer::timeout, this, [this] {
    if (!m_sawVideo) scheduleReconnect();
  });
  connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { startInit(); });
  startInit();
}

MpvStreamPreviewPlayer::~MpvStreamPreviewPlayer() { disposePlayerResources(true); }

void MpvStreamPreviewPlayer::startInit() {
  startDetached(initPlayer(), QStringLiteral("Stream preview open"));
}

bool MpvStreamPreviewPlayer::isCurrentInit(int generation, StreamMediaBackend* player) {
  if (generation == m_initGeneration) return true;
  if (player && player == m_player.get()) {
    m_videoController = false;
    for (const auto& c : std::as_const(m_subscriptions)) disconnect(c);
    m_subscriptions.clear();
    m_player.release()->deleteLater();
  }
  return false;
}

QCoro::Task<void> MpvStreamPreviewPlayer::initPlayer() {
  if (m_config.url.isEmpty()) co_return;
  QPointer<MpvStreamPreviewPlayer> self(this);
  disposePlayerResources();
  const int g = m_initGeneration;
  m_sawPlaying = false;
  m_sawVideo = false;
  m_isUdp = m_kind == StreamPreviewProtocol::udp;
  m_hasError = false;
  m_errorMessage.reset();
  Q_EMIT changed();
  notifyLoadStatus(m_isUdp ? QString::fromUtf8(stream_text::kJoiningMulticast)
                           : QString::fromUtf8(stream_text::kInitializingPrefix) + m_label + QString::fromUtf8(stream_text::kEllipsis),
                   g);
  notifyStatus(g);

  // Only network schemes are opened; anything else is given up at once
  // (isAllowedStreamUrl logs the refusal).
  if (!StreamPreviewUrlTypes::isAllowedStreamUrl(m_config.url)) {
    m_hasError = true;
    m_errorMessage = QString::fromUtf8(stream_text::kUrlNotAllowed);
    m_playing = false;
    Q_EMIT changed();
    notifyLoadStatus(QString::fromUtf8(stream_text::kStreamError), g);
    notifyStatus(g);
    co_return;
  }

  const StreamPlayerSetup setup = streamPlayerSetupFor(m_config.mpvOptions, m_kind);
  StreamMediaPlayerSettings settings;
  settings.bufferSize = setup.bufferSize;
  for (const char* p : kStreamPlayerProtocols) settings.protocols.append(QLatin1String(p));

  std::unique_ptr<StreamMediaBackend> created;
  QString createError;
  try {
    created = m_deps.backendFactory(settings);
    if (!created) createError = QStringLiteral("no player");
  } catch (const std::exception& e) {
    createError = exceptionText(e);
  }
  if (!created) {
    debugLog(QString::fromUtf8(stream_text::kLogPlayerFailed) + createError);
    if (g != m_initGeneration) co_return;
    m_hasError = true;
    m_errorMessage = QString::fromUtf8(stream_text::kVideoEngineUnavailable);
    m_playing = false;
    Q_EMIT changed();
    notifyLoadStatus(QString::fromUtf8(stream_text::kVideoEngineUnavailable), g);
    notifyStatus(g);
    co_return;
  }
  if (g != m_initGeneration) {
    created.release()->deleteLater();
    co_return;
  }
  m_player = std::move(created);
  StreamMediaBackend* player = m_player.get();
  m_videoController = true;
  m_subscriptions.append(connect(player, &StreamMediaBackend::frameReady, this,
                                 [this](const StreamFrame& frame) { Q_EMIT frameReady(frame); }));
  Q_EMIT changed();

  for (const auto& [name, value] : setup.properties.entries()) {
    if (!isCurrentInit(g, player)) co_return;
    try {
      const QString n = name;
      const QString v = value;
      co_await player->setProperty(n, v);
    } catch (const std::exception& e) {
      debugLog(QString::fromUtf8(stream_text::kLogSetProperty) + name + QStringLiteral(": ") + exceptionText(e));
    }
    if (!self) co_return;
  }
  if (!isCurrentInit(g, player)) co_return;

  m_subscriptions.append(connect(player, &StreamMediaBackend::playingChanged, this,
                                 [this, g](bool v) { onPlayingEvent(v, g); }));
  m_subscriptions.append(connect(player, &StreamMediaBackend::videoWidthChanged, this,
                                 [this, g](int w) { onWidthEvent(w, g); }));
  m_subscriptions.append(connect(player, &StreamMediaBackend::errorOccurred, this,
                                 [this, g](const QString& t) { onErrorEvent(t, g); }));

  notifyLoadStatus(m_isUdp ? QString::fromUtf8(stream_text::kJoiningMulticast)
                           : QString::fromUtf8(stream_text::kOpeningPrefix) + m_label + QString::fromUtf8(stream_text::kEllipsis),
                   g);
  notifyStatus(g);

  std::optional<QString> openError;
  try {
    const QString url = m_config.url;
    const QString agent = m_config.userAgent;
    co_await player->open(url, agent);
  } catch (const std::exception& e) {
    openError = exceptionText(e);
  }
  if (!self) co_return;
  if (openError) {
    if (isCurrentInit(g, player)) {
      debugLog(QString::fromUtf8(stream_text::kLogOpenFailed) + *openError);
      m_errorMessage = *openError;
      scheduleReconnect();
    }
    co_return;
  }
  if (!isCurrentInit(g, player)) co_return;
  try {
    const QString track = QString::fromUtf8(stream_text::kAudioOff);
    co_await player->setAudioTrack(track);
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(stream_text::kLogMuteFailed) + exceptionText(e));
  }
  if (!self || !isCurrentInit(g, player)) co_return;
  m_openTimer.start(m_isUdp ? m_deps.timings.udpOpenTimeout
                            : m_deps.timings.policySecond * m_config.loadPolicy.openTimeoutSeconds);
}

void MpvStreamPreviewPlayer::disposePlayerResources(bool now) {
  ++m_initGeneration;
  for (QTimer* t : {&m_stallTimer, &m_openTimer, &m_keyframeTimer, &m_reconnectTimer}) t->stop();
  for (const auto& c : std::as_const(m_subscriptions)) disconnect(c);
  m_subscriptions.clear();
  const bool hadVideo = m_videoController;
  m_videoController = false;
  // Deleted after the current event: the player may be the sender of the
  // event that led here.
  if (now) {
    m_player.reset();
    return;
  }
  if (m_player) m_player.release()->deleteLater();
  if (hadVideo) Q_EMIT frameCleared();
}

std::chrono::milliseconds MpvStreamPreviewPlayer::reconnectDelay(int attempt, const StreamPlayerTimings& timings) {
  const int shift = std::clamp(attempt, 0, 5);
  const milliseconds delay = timings.reconnectBase * (1 << shift);
  return std::clamp(delay, timings.reconnectBase, timings.reconnectMax);
}

void MpvStreamPreviewPlayer::scheduleReconnect() {
  if (m_config.url.isEmpty()) return;
  disposePlayerResources();
  const int n = m_reconnectAttempts;
  if (n < m_config.loadPolicy.maxReconnectAttempts) {
    m_reconnectAttempts = n + 1;
    m_hasError = false;
    m_playing = false;
    Q_EMIT changed();
    notifyLoadStatus(reconnectStatusLabel(), std::nullopt);
    notifyStatus(std::nullopt);
    m_reconnectTimer.start(reconnectDelay(n, m_deps.timings));
    return;
  }
  m_hasError = true;
  m_playing = false;
  Q_EMIT changed();
  notifyLoadStatus(QString::fromUtf8(stream_text::kStreamError), std::nullopt);
  notifyStatus(std::nullopt);
}

QString MpvStreamPreviewPlayer::reconnectStatusLabel() const {
  if (m_reconnectAttempts <= 1) return QString::fromUtf8(stream_text::kReconnecting);
  if (m_reconnectAttempts < 4) return QString::fromUtf8(stream_text::kStillTrying);
  return QString::fromUtf8(stream_text::kStillReconnectingPrefix) + QString::number(m_reconnectAttempts) +
         QLatin1Char('/') + QString::number(m_config.loadPolicy.maxReconnectAttempts) + QStringLiteral(")…");
}

void MpvStreamPreviewPlayer::onPlayingEvent(bool value, int generation) {
  if (generation != m_initGeneration) return;
  const QString keyframe = QString::fromUtf8(stream_text::kWaitingForKeyframe);
  if (value) {
    m_stallTimer.stop();
    m_sawPlaying = true;
    m_reconnectAttempts = 0;
    if (m_isUdp && !m_sawVideo) {
      armUdpKeyframeTimeout();
    } else {
      m_openTimer.stop();
    }
    m_playing = true;
    Q_EMIT changed();
    notifyLoadStatus(m_isUdp && !m_sawVideo ? keyframe
                                            : QString::fromUtf8(stream_text::kStreamingPrefix) + m_label + QLatin1Char(')'),
                     generation);
    notifyStatus(generation);
    return;
  }
  m_playing = false;
  Q_EMIT changed();
  notifyLoadStatus(m_isUdp && !m_sawVideo ? keyframe : QString::fromUtf8(stream_text::kWaitingForFrames), generation);
  notifyStatus(generation);
  m_stallTimer.stop();
  if (m_sawPlaying && m_sawVideo && m_config.loadPolicy.reconnectOnStall) m_stallTimer.start(m_deps.timings.stallReconnect);
}

void MpvStreamPreviewPlayer::armUdpKeyframeTimeout() {
  if (!m_isUdp || m_sawVideo) return;
  m_keyframeTimer.start(m_deps.timings.keyframeWait);
}

void MpvStreamPreviewPlayer::onWidthEvent(int width, int generation) {
  if (generation != m_initGeneration || width <= 0 || m_sawVideo) return;
  m_sawVideo = true;
  m_openTimer.stop();
  m_keyframeTimer.stop();
  m_reconnectAttempts = 0;
  const int height = m_player ? m_player->videoHeight() : 0;
  if (height > 0) Q_EMIT videoSize(width, height);
  if (m_playing) {
    Q_EMIT changed();
    notifyLoadStatus(QString::fromUtf8(stream_text::kStreamingPrefix) + m_label + QLatin1Char(')'), generation);
    notifyStatus(generation);
  }
}

void MpvStreamPreviewPlayer::onErrorEvent(const QString& raw, int generation) {
  const QString t = raw.trimmed();
  if (t.isEmpty() || generation != m_initGeneration) return;
  const bool sawPicture = m_sawPlaying || m_sawVideo;
  const bool softUdp = m_isUdp && (sawPicture || isSoftUdpMpegTsJoinError(t));
  if (softUdp || isSoftLiveStreamSeekError(t)) return;
  m_errorMessage = t;
  scheduleReconnect();
}

bool MpvStreamPreviewPlayer::notifiedPlaying() const {
  if (!m_playing) return false;
  return m_isUdp ? m_sawVideo : true;
}

void MpvStreamPreviewPlayer::notifyLoadStatus(QString status, std::optional<int> generation) {
  if (m_reconnectAttempts > 0 && !m_playing && !m_hasError) status = reconnectStatusLabel();
  deferOn(this, [this, status, generation] {
    if (generation && *generation != m_initGeneration) return;
    Q_EMIT loadStatus(status);
  });
}

void MpvStreamPreviewPlayer::notifyStatus(std::optional<int> generation) {
  const std::optional<QString> error =
      m_hasError ? std::optional<QString>(m_errorMessage.value_or(QString::fromUtf8(stream_text::kPlaybackFailed)))
                 : std::nullopt;
  const bool playingNow = notifiedPlaying();
  deferOn(this, [this, error, playingNow, generation] {
    if (generation && *generation != m_initGeneration) return;
    Q_EMIT errorMessage(error);
    Q_EMIT playing(playingNow);
  });
}

StreamPreviewView MpvStreamPreviewPlayer::view() const {
  StreamPreviewView v;
  if (m_hasError) {
    v.mode = StreamPreviewView::Mode::error;
    v.overlayText = QString::fromUtf8(stream_text::kStreamUnavailable);
    return v;
  }
  const bool udpWaiting = m_isUdp && m_playing && !m_sawVideo;
  QString waitingText = QString::fromUtf8(stream_text::kConnecting);
  if (m_reconnectAttempts >= 1 && !m_playing) {
    waitingText = reconnectStatusLabel();
  } else if (udpWaiting) {
    waitingText = QString::fromUtf8(stream_text::kWaitingForKeyframe);
  }
  if (!m_videoController) {
    if (m_config.loadPolicy.showLoadingOverlay) {
      v.mode = StreamPreviewView::Mode::waiting;
      v.overlay = true;
      v.overlayText = waitingText;
    }
    return v;
  }
  v.mode = StreamPreviewView::Mode::video;
  v.overlay = m_config.loadPolicy.showLoadingOverlay && (!m_playing || udpWaiting);
  if (v.overlay) v.overlayText = waitingText;
  return v;
}

// ---- MJPEG path -------------------------------------------------------------

HttpStreamPreviewPlayer::HttpStreamPreviewPlayer(StreamPreviewConfig config, StreamPlayerDeps deps, QObject* parent)
    : StreamPreviewInnerPlayer(parent), m_config(std::move(config)), m_deps(std::move(deps)) {
  m_playingSignalTimer.setSingleShot(true);
  connect(&m_playingSignalTimer, &QTimer::timeout, this, [this] {
    if (!m_fellBack) Q_EMIT playing(true);
  });
  deferOn(this, [this] {
    if (!m_fellBack) Q_EMIT loadStatus(QString::fromUtf8(stream_text::kMjpeg));
  });
  scheduleMjpegPlayingSignal();
  if (!StreamPreviewUrlTypes::isAllowedStreamUrl(m_config.url)) {
    deferOn(this, [this] { onMjpegError(QString::fromUtf8(stream_text::kUrlNotAllowed)); });
    return;
  }
  m_client = std::make_unique<MjpegStreamClient>();
  connect(m_client.get(), &MjpegStreamClient::frameReceived, this, [this](const QByteArray& jpeg) {
    StreamFrame frame;
    frame.encoding = StreamFrame::Encoding::jpeg;
    frame.bytes = jpeg;
    const bool first = !m_hasFrame;
    m_hasFrame = true;
    if (first) Q_EMIT changed();
    Q_EMIT frameReady(frame);
  });
  connect(m_client.get(), &MjpegStreamClient::failed, this, &HttpStreamPreviewPlayer::onMjpegError);
  MjpegStreamClient::Options options;
  options.timeout = m_deps.timings.mjpegTimeout;
  m_client->start(QUrl(m_config.url.trimmed()), options);
}

HttpStreamPreviewPlayer::~HttpStreamPreviewPlayer() = default;

void HttpStreamPreviewPlayer::scheduleMjpegPlayingSignal() { m_playingSignalTimer.start(m_deps.timings.mjpegPlayingSignal); }

void HttpStreamPreviewPlayer::updatePolicy(const StreamPreviewLoadPolicy& policy) {
  m_config.loadPolicy = policy;
  if (m_media) m_media->updatePolicy(policy);
}

void HttpStreamPreviewPlayer::onMjpegError(const QString& error) {
  if (m_fellBack || m_viewError) return;
  debugLog(QString::fromUtf8(stream_text::kLogMjpegError) + error);
  m_viewError = true;
  Q_EMIT changed();
  deferOn(this, [this] { fallbackToMpvPlayer(); });
}

void HttpStreamPreviewPlayer::fallbackToMpvPlayer() {
  if (m_fellBack) return;
  m_playingSignalTimer.stop();
  Q_EMIT playing(false);
  m_fellBack = true;
  if (m_client) m_client.release()->deleteLater();
  if (m_hasFrame) Q_EMIT frameCleared();
  deferOn(this, [this] { Q_EMIT loadStatus(QString::fromUtf8(stream_text::kTryingMediaPlayer)); });
  m_media = std::make_unique<MpvStreamPreviewPlayer>(m_config, QLatin1String(kHttpFallbackLabel), m_deps);
  auto* media = m_media.get();
  connect(media, &StreamPreviewInnerPlayer::loadStatus, this, &StreamPreviewInnerPlayer::loadStatus);
  connect(media, &StreamPreviewInnerPlayer::errorMessage, this, &StreamPreviewInnerPlayer::errorMessage);
  connect(media, &StreamPreviewInnerPlayer::playing, this, &StreamPreviewInnerPlayer::playing);
  connect(media, &StreamPreviewInnerPlayer::videoSize, this, &StreamPreviewInnerPlayer::videoSize);
  connect(media, &StreamPreviewInnerPlayer::changed, this, &StreamPreviewInnerPlayer::changed);
  connect(media, &StreamPreviewInnerPlayer::frameReady, this, &StreamPreviewInnerPlayer::frameReady);
  connect(media, &StreamPreviewInnerPlayer::frameCleared, this, &StreamPreviewInnerPlayer::frameCleared);
  Q_EMIT changed();
}

StreamPreviewView HttpStreamPreviewPlayer::view() const {
  if (m_media) return m_media->view();
  StreamPreviewView v;
  v.mode = StreamPreviewView::Mode::video;
  if (!m_config.loadPolicy.showLoadingOverlay) return v;
  if (m_viewError) {
    v.overlay = true;
    v.overlayText = QString::fromUtf8(stream_text::kTryingAgain);
  } else if (!m_hasFrame) {
    v.overlay = true;
    v.overlayText = QString::fromUtf8(stream_text::kConnecting);
  }
  return v;
}

// ---- front ------------------------------------------------------------------

StreamPreviewPlayer::StreamPreviewPlayer(StreamPreviewConfig config, StreamPlayerDeps deps, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_deps(std::move(deps)) {
  build();
}

StreamPreviewPlayer::~StreamPreviewPlayer() = default;

QString StreamPreviewPlayer::identityKey(const StreamPreviewConfig& config) const {
  const StreamPreviewProtocol kind = config.kind.value_or(StreamPreviewUrlTypes::classify(config.url));
  return QString::number(static_cast<int>(streamPreviewPathFor(kind))) + QLatin1Char('|') +
         QString::number(static_cast<int>(kind)) + QLatin1Char('|') + config.url + QLatin1Char('|') + config.mpvOptions;
}

void StreamPreviewPlayer::build() {
  m_key = identityKey(m_config);
  if (m_inner) {
    m_inner->disconnect(this);
    m_inner.reset();
    Q_EMIT frameCleared();
  }
  if (m_config.url.isEmpty()) {
    Q_EMIT changed();
    return;
  }
  const StreamPreviewProtocol kind = m_config.kind.value_or(StreamPreviewUrlTypes::classify(m_config.url));
  m_path = streamPreviewPathFor(kind);
  if (m_path == StreamPreviewPath::mjpeg) {
    m_inner = std::make_unique<HttpStreamPreviewPlayer>(m_config, m_deps);
  } else {
    m_inner = std::make_unique<MpvStreamPreviewPlayer>(m_config, streamPreviewLabel(kind), m_deps);
  }
  auto* inner = m_inner.get();
  connect(inner, &StreamPreviewInnerPlayer::loadStatus, this, &StreamPreviewPlayer::loadStatus);
  connect(inner, &StreamPreviewInnerPlayer::errorMessage, this, &StreamPreviewPlayer::errorMessage);
  connect(inner, &StreamPreviewInnerPlayer::playing, this, &StreamPreviewPlayer::playing);
  connect(inner, &StreamPreviewInnerPlayer::videoSize, this, &StreamPreviewPlayer::videoSize);
  connect(inner, &StreamPreviewInnerPlayer::changed, this, &StreamPreviewPlayer::changed);
  connect(inner, &StreamPreviewInnerPlayer::frameReady, this, &StreamPreviewPlayer::frameReady);
  connect(inner, &StreamPreviewInnerPlayer::frameCleared, this, &StreamPreviewPlayer::frameCleared);
  Q_EMIT changed();
}

void StreamPreviewPlayer::setConfig(const StreamPreviewConfig& config) {
  const bool replace = identityKey(config) != m_key;
  m_config = config;
  if (replace) {
    build();
    return;
  }
  if (m_inner) m_inner->updatePolicy(config.loadPolicy);
  Q_EMIT changed();
}

StreamPreviewView StreamPreviewPlayer::view() const { return m_inner ? m_inner->view() : StreamPreviewView{}; }

}  // namespace brelo

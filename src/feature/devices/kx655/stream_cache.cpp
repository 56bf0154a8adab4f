#include "feature/devices/kx655/stream_cache.h"

#include <algorithm>

#include "common/debug_log.h"
#include "services/stream/mpv_stream_backend.h"
#include "services/stream/stream_preview_types.h"

namespace brelo::kx655 {

namespace stream_cache_detail {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

struct Hint {
  const char* marker;
  const char* text;
};
constexpr Hint kHints[] = {
    {"Failed to recognize file format",
     "StreamCache: RTSP format error - this usually means:\n"
     "  1. The source is not streaming\n"
     "  2. The RTSP path is wrong\n"
     "  3. The format is not supported by the player\n"
     "  4. Authentication is required\n"
     "  5. The RTSP server returns invalid data\n"
     "  6. The device answers but its RTSP service is down"},
    {"No route to host", "StreamCache: Network error - host unreachable (server completely down)"},
    {"Connection refused", "StreamCache: Connection error - RTSP server not responding (port closed)"},
    {"timeout", "StreamCache: Timeout error - server not responding in time"},
    {"Connection reset", "StreamCache: Connection reset - server closed connection"},
};

}  // namespace stream_cache_detail
using namespace stream_cache_detail;

QString streamErrorHint(const QString& error) {
  for (const Hint& h : kHints)
    if (error.contains(QLatin1String(h.marker), Qt::CaseSensitive)) return QString::fromUtf8(h.text);
  return {};
}

std::optional<QString> cachedStreamLabel(const QString& url) {
  namespace t = StreamPreviewUrlTypes;
  const QString u = url.trimmed().toLower();
  const auto has = [&u](const char* marker) { return u.contains(QLatin1String(marker)); };
  const auto starts = [&u](const char* prefix) { return u.startsWith(QLatin1String(prefix)); };
  if (starts(t::kRtspPrefix)) return QString::fromLatin1(kLabelRtsp);
  if (starts(t::kRtmpPrefix) || starts(t::kRtmpsPrefix)) return QString::fromLatin1(kLabelRtmp);
  if (has(kHlsPlaylistMarker) || has(kHlsMarker)) return QString::fromLatin1(kLabelHls);
  if (has(kDashManifestMarker) || has(kDashMarker)) return QString::fromLatin1(kLabelDash);
  if (starts(t::kHttpPrefix) || starts(t::kHttpsPrefix)) return std::nullopt;
  return QString::fromLatin1(kLabelUnknown);
}

QString streamProtocolLabel(const QString& url) { return cachedStreamLabel(url).value_or(QString::fromLatin1(kLabelUnknown)); }

// --- entry ---

StreamCacheEntry::StreamCacheEntry(QString u, QString p, StreamPlayerDeps deps, StreamCacheTimings timings)
    : url(std::move(u)), protocol(std::move(p)), m_deps(std::move(deps)), m_timings(timings) {
  lastActivity = QDateTime::currentDateTime();
  lastFailure = lastActivity;
  open();
}

StreamCacheEntry::~StreamCacheEntry() { dispose(); }

void StreamCacheEntry::open() {
  StreamPreviewConfig config;
  config.url = url;
  // Every URL of the cache plays through libmpv: an http one that the pages'
  // table sends here (an HLS one by "hls" in its path) must not take the
  // shared player's MJPEG path.
  if (StreamPreviewUrlTypes::classify(url) == StreamPreviewProtocol::http)
    config.kind = protocol == QLatin1String(kLabelHls)    ? StreamPreviewProtocol::hls
                  : protocol == QLatin1String(kLabelDash) ? StreamPreviewProtocol::dash
                                                          : StreamPreviewProtocol::other;
  config.fit = ImageFit::cover;
  config.userAgent = QString::fromLatin1(kStreamUserAgent);
  // Every player the preview creates (it reconnects on its own) reports its
  // error texts here too: they count against the stream.
  StreamPlayerDeps deps = m_deps;
  StreamMediaBackendFactory base = m_deps.backendFactory ? m_deps.backendFactory : &MpvStreamBackend::create;
  QPointer<StreamCacheEntry> self(this);
  const int generation = m_generation;
  deps.backendFactory = [self, base, generation](const StreamMediaPlayerSettings& settings) {
    std::unique_ptr<StreamMediaBackend> backend = base(settings);
    if (backend && self)
      connect(backend.get(), &StreamMediaBackend::errorOccurred, self.data(), [self, generation](const QString& raw) {
        const QString text = raw.trimmed();
        if (!self || generation != self->m_generation || text.isEmpty() || isSoftLiveStreamSeekError(text)) return;
        self->handleError(text);
      });
    return backend;
  };
  // The shared player opens network schemes only (no "file" or "data"),
  // selects no audio track and takes the default 32 MiB buffer.
  m_player = std::make_unique<StreamPreviewPlayer>(config, deps);
  StreamPreviewPlayer* player = m_player.get();
  connect(player, &StreamPreviewPlayer::playing, this, [this](bool on) {
    if (on == m_playing) return;
    m_playing = on;
    debugLog(QStringLiteral("StreamCache: Stream %1 playing state: %2").arg(url, flag(on)));
    if (on) m_error.reset();
    Q_EMIT playingChanged(on);
  });
  // What the player gives up on without a player error (a refused URL, no engine).
  connect(player, &StreamPreviewPlayer::errorMessage, this, [this](const std::optional<QString>& text) {
    if (!text || m_error) return;
    handleError(*text);
  });
  connect(player, &StreamPreviewPlayer::frameReady, this, [this](const StreamFrame& frame) {
    lastActivity = QDateTime::currentDateTime();
    m_lastFrame = frame;
    Q_EMIT frameChanged();
  });
}

void StreamCacheEntry::handleError(const QString& text) {
  m_error = text;
  debugLog(QStringLiteral("StreamCache: %1 Stream error for %2: %3").arg(protocol, url, text));
  debugLog(QStringLiteral("StreamCache: Error details - url: %1, protocol: %2, playing: %3").arg(url, protocol, flag(m_playing)));
  const QString hint = streamErrorHint(text);
  if (!hint.isEmpty()) debugLog(hint);
  ++failedAttempts;
  lastFailure = QDateTime::currentDateTime();
  debugLog(QStringLiteral("StreamCache: Stream error detected for %1 - failed attempts: %2")
               .arg(url, QString::number(failedAttempts)));
  Q_EMIT errorText(text);
}

bool StreamCacheEntry::buffering() const { return m_player && !m_playing && !m_error; }

void StreamCacheEntry::stop() {
  ++m_generation;
  if (m_player) {
    m_player->disconnect(this);
    // After the current event: the player may be the sender of what led here.
    m_player.release()->deleteLater();
  }
  if (m_playing) {
    m_playing = false;
    Q_EMIT playingChanged(false);
  }
}

void StreamCacheEntry::refresh(std::function<void(const QString&)> onRefreshed) {
  if (isDisposed) return;
  const qint64 minutes = lastFailure.secsTo(QDateTime::currentDateTime()) / 60;
  if (failedAttempts >= kBackoffAttempts && minutes < m_timings.failureBackoff.count()) {
    debugLog(QStringLiteral("StreamCache: Skipping refresh for %1 - too many recent failures (%2 attempts)")
                 .arg(url, QString::number(failedAttempts)));
    return;
  }
  debugLog(QStringLiteral("StreamCache: Refreshing stream for %1 (attempt %2)")
               .arg(url, QString::number(failedAttempts + 1)));
  try {
    stop();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("StreamCache: Error refreshing stream for %1: %2").arg(url, QString::fromUtf8(e.what())));
    ++failedAttempts;
    lastFailure = QDateTime::currentDateTime();
    debugLog(QStringLiteral("StreamCache: Failed refresh attempt %1 for %2").arg(failedAttempts).arg(url));
    return;
  }
  const int generation = m_generation;
  preciseSingleShot(m_timings.reopenDelay, this, [this, generation, onRefreshed = std::move(onRefreshed)]() {
    // Disposed meanwhile, or a later refresh owns the reopen.
    if (isDisposed || generation != m_generation) return;
    m_error.reset();
    open();
    failedAttempts = 0;
    if (onRefreshed) onRefreshed(url);
  });
}

bool StreamCacheEntry::isHealthy() {
  if (isDisposed || failedAttempts >= kDeadAttempts) return false;
  const bool isPlaying = m_playing;
  const bool isBuffering = buffering();
  debugLog(QStringLiteral("StreamCache: Stream %1 state - playing: %2, buffering: %3, completed: false")
               .arg(url, flag(isPlaying), flag(isBuffering)));
  bool positionHealthy = true;
  const qint64 idle = lastActivity.secsTo(QDateTime::currentDateTime());
  if (isPlaying && idle > m_timings.stuckAfter.count()) {
    positionHealthy = false;
    debugLog(QStringLiteral("StreamCache: Stream %1 position hasn't updated for %2s - may be stuck")
                 .arg(url, QString::number(idle)));
  }
  return (isPlaying || isBuffering) && positionHealthy;
}

void StreamCacheEntry::dispose() {
  if (isDisposed) return;
  isDisposed = true;
  ++m_generation;
  if (m_player) {
    m_player->disconnect(this);
    m_player.release()->deleteLater();
  }
  m_playing = false;
  debugLog(QStringLiteral("StreamCache: Disposed stream for ") + url);
}

// --- cache ---

StreamCache::StreamCache(StreamPlayerDeps deps, StreamCacheTimings timings, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_timings(timings) {
  m_healthStart.setSingleShot(true);
  connect(&m_healthStart, &QTimer::timeout, this, [this]() { m_healthTimer.start(m_timings.healthPeriod); });
  connect(&m_healthTimer, &QTimer::timeout, this, &StreamCache::healthTick);
}

StreamCache::~StreamCache() {
  for (const auto& e : m_cache) e->dispose();
}

StreamCache& StreamCache::instance() {
  // Never destroyed: its players must not outlive the event loop at exit.
  static StreamCache* cache = new StreamCache();
  return *cache;
}

StreamCacheEntry* StreamCache::find(const QString& url) const {
  for (const auto& e : m_cache)
    if (e->url == url) return e.get();
  return nullptr;
}

StreamEntryPtr StreamCache::entry(const QString& url) const {
  for (const auto& e : m_cache)
    if (e->url == url) return e;
  return nullptr;
}

StreamEntryPtr StreamCache::getOrCreateStream(const QString& url, const QString& protocol) {
  if (StreamEntryPtr e = entry(url)) {
    ++e->refCount;
    debugLog(QStringLiteral("StreamCache: Reusing existing stream for %1 (refCount: %2)")
                 .arg(url, QString::number(e->refCount)));
    return e;
  }
  auto created = std::make_shared<StreamCacheEntry>(url, protocol, m_deps, m_timings);
  m_cache.push_back(created);
  QMetaObject::invokeMethod(this, [this, url]() { Q_EMIT streamCreated(url); }, Qt::QueuedConnection);
  return created;
}

void StreamCache::releaseStream(const QString& url) {
  const auto it = std::find_if(m_cache.begin(), m_cache.end(), [&](const StreamEntryPtr& e) { return e->url == url; });
  if (it == m_cache.end()) return;
  StreamEntryPtr e = *it;
  if (--e->refCount > 0) return;
  debugLog(QStringLiteral("StreamCache: Disposing stream for ") + url);
  e->dispose();
  m_cache.erase(it);
}

void StreamCache::announceRefreshed(const QString& url) {
  QMetaObject::invokeMethod(this, [this, url]() { Q_EMIT streamRefreshed(url); }, Qt::QueuedConnection);
}

void StreamCache::startHealthChecks() {
  // One schedule, started over: repeated calls (every resume) never stack checks.
  m_healthTimer.stop();
  m_healthStart.start(m_timings.healthStart);
}

void StreamCache::healthTick() {
  if (m_cache.empty()) {
    m_healthTimer.stop();
    return;
  }
  checkStreamHealth();
}

void StreamCache::checkStreamHealth() {
  debugLog(QStringLiteral("StreamCache: Starting health check for %1 streams").arg(m_cache.size()));
  QStringList unhealthy;
  const std::vector<StreamEntryPtr> entries = m_cache;
  for (const StreamEntryPtr& e : entries) {
    if (e->failedAttempts >= kDeadAttempts) {
      debugLog(QStringLiteral("StreamCache: Stream %1 is dead (%2 failed attempts) - disposing")
                   .arg(e->url, QString::number(e->failedAttempts)));
      e->dispose();
      std::erase(m_cache, e);
      continue;
    }
    if (!e->isHealthy()) {
      unhealthy << e->url;
      debugLog(QStringLiteral("StreamCache: Stream %1 is unhealthy - state: %2, buffering: %3")
                   .arg(e->url, e->playing() ? QStringLiteral("playing") : QStringLiteral("not playing"), flag(e->buffering())));
    }
  }
  if (unhealthy.isEmpty()) {
    debugLog(QStringLiteral("StreamCache: All %1 streams are healthy").arg(m_cache.size()));
    return;
  }
  debugLog(QStringLiteral("StreamCache: Found %1 unhealthy streams, reconnecting...").arg(unhealthy.size()));
  QPointer<StreamCache> self(this);
  for (const QString& url : unhealthy) {
    StreamCacheEntry* e = find(url);
    if (!e) {
      debugLog(QStringLiteral("StreamCache: ERROR - Entry for %1 is null!").arg(url));
      continue;
    }
    e->refresh([self](const QString& u) {
      if (self) self->announceRefreshed(u);
    });
  }
}

void StreamCache::stopAllStreams() {
  debugLog(QStringLiteral("StreamCache: Stopping all %1 streams").arg(m_cache.size()));
  for (const auto& e : m_cache)
    if (!e->isDisposed) e->stop();
}

void StreamCache::restartAllStreams() {
  debugLog(QStringLiteral("StreamCache: Restarting all %1 streams").arg(m_cache.size()));
  QPointer<StreamCache> self(this);
  for (const auto& e : m_cache)
    if (!e->isDisposed)
      e->refresh([self](const QString& u) {
        if (self) self->announceRefreshed(u);
      });
  announceRefreshed(QString::fromLatin1(kAllStreams));
}

// --- view state ---

CachedStreamViewState::CachedStreamViewState(QString url, QString protocol, StreamCache& cache, QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_protocol(std::move(protocol)), m_cache(&cache) {
  follow(cache.getOrCreateStream(m_url, m_protocol));
  connect(&cache, &StreamCache::streamRefreshed, this, [this](const QString& text) {
    if (text == QLatin1String(kAllStreams)) {
      if ((!m_entry || m_entry->isDisposed) && m_cache) follow(m_cache->getOrCreateStream(m_url, m_protocol));
      clearError();
    } else if (text == m_url) {
      clearError();
    }
  });
}

CachedStreamViewState::~CachedStreamViewState() {
  if (m_cache && m_entry && !m_entry->isDisposed) m_cache->releaseStream(m_url);
}

void CachedStreamViewState::follow(const StreamEntryPtr& entry) {
  // The earlier entry's subscriptions stay: it was disposed and says nothing more.
  m_entry = entry;
  if (m_entry->error() && !m_entry->playing()) {
    m_hasError = true;
    m_errorMessage = m_entry->error();
  }
  connect(m_entry.get(), &StreamCacheEntry::errorText, this, [this](const QString& text) {
    debugLog(QStringLiteral("CachedStreamWidget: Stream %1 encountered error: %2").arg(m_url, text));
    m_hasError = true;
    m_errorMessage = text;
    Q_EMIT changed();
  });
  connect(m_entry.get(), &StreamCacheEntry::playingChanged, this, [this](bool on) {
    if (!on || !m_hasError) return;
    debugLog(QStringLiteral("CachedStreamWidget: Stream %1 recovered from error").arg(m_url));
    clearError();
  });
  connect(m_entry.get(), &StreamCacheEntry::frameChanged, this, &CachedStreamViewState::changed);
  Q_EMIT changed();
}

void CachedStreamViewState::clearError() {
  m_hasError = false;
  m_errorMessage.reset();
  Q_EMIT changed();
}

}  // namespace brelo::kx655

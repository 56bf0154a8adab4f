#pragma once
// KX-655 previews: one player per stream URL for the whole process, shared
// by every view of that URL through a reference count. The player decodes
// once; every view paints the entry's last frame. A health schedule reopens
// stalled or failed players and drops dead ones; the main page stops and
// reopens all of them with the application's foreground.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include "common/async/precise_timer.h"
#include "services/stream/stream_media_backend.h"
#include "services/stream/stream_preview_player.h"

namespace brelo::kx655 {

inline constexpr const char* kStreamUserAgent = "KX-655-Controller/1.0";
inline constexpr const char* kAllStreams = "*";

// Every wait of the cache; tests shorten them.
struct StreamCacheTimings {
  std::chrono::milliseconds reopenDelay{500};
  std::chrono::milliseconds healthStart{5000};
  std::chrono::milliseconds healthPeriod{10000};
  std::chrono::seconds stuckAfter{30};
  std::chrono::minutes failureBackoff{5};
};
inline constexpr int kBackoffAttempts = 3;
inline constexpr int kDeadAttempts = 5;

class StreamCacheEntry : public QObject {
  Q_OBJECT
 public:
  StreamCacheEntry(QString url, QString protocol, StreamPlayerDeps deps, StreamCacheTimings timings);
  ~StreamCacheEntry() override;

  QString url;
  QString protocol;  // "RTSP", "RTMP", "HLS", "DASH" or "Unknown": for the log
  int refCount = 1;
  bool isDisposed = false;
  QDateTime lastActivity;
  int failedAttempts = 0;
  QDateTime lastFailure;

  // Reopens the stream (stop now, open again after a short pause); skipped
  // while failures are recent. `onRefreshed` gets the URL after the reopen.
  void refresh(std::function<void(const QString&)> onRefreshed = {});
  bool isHealthy();
  void dispose();
  void stop();

  bool playing() const { return m_playing; }
  // Opening or reconnecting, not yet playing.
  bool buffering() const;
  // The player now (none while stopped or disposed).
  StreamPreviewPlayer* player() const { return m_player.get(); }
  const StreamFrame& lastFrame() const { return m_lastFrame; }
  // A player error that is still standing, for views that come later.
  const std::optional<QString>& error() const { return m_error; }

 Q_SIGNALS:
  void errorText(const QString& text);
  void playingChanged(bool playing);
  void frameChanged();

 private:
  void open();
  void handleError(const QString& text);

  StreamPlayerDeps m_deps;
  StreamCacheTimings m_timings;
  std::unique_ptr<StreamPreviewPlayer> m_player;
  bool m_playing = false;
  std::optional<QString> m_error;
  StreamFrame m_lastFrame;
  int m_generation = 0;
};

using StreamEntryPtr = std::shared_ptr<StreamCacheEntry>;

class StreamCache : public QObject {
  Q_OBJECT
 public:
  explicit StreamCache(StreamPlayerDeps deps = {}, StreamCacheTimings timings = {}, QObject* parent = nullptr);
  ~StreamCache() override;
  // The process-wide cache every KX-655 page shares.
  static StreamCache& instance();

  StreamEntryPtr getOrCreateStream(const QString& url, const QString& protocol);
  void releaseStream(const QString& url);
  // Starts the health schedule again from now: the first check after
  // `healthStart` plus one period. There is only ever one schedule.
  void startHealthChecks();
  void checkStreamHealth();
  void stopAllStreams();
  void restartAllStreams();

  bool contains(const QString& url) const { return find(url) != nullptr; }
  StreamEntryPtr entry(const QString& url) const;
  int size() const { return static_cast<int>(m_cache.size()); }
  bool healthScheduled() const { return m_healthStart.isActive() || m_healthTimer.isActive(); }

 Q_SIGNALS:
  // Delivered from the event loop after the announcing step.
  void streamCreated(const QString& url);
  void streamRefreshed(const QString& url);

 private:
  StreamCacheEntry* find(const QString& url) const;
  void announceRefreshed(const QString& url);
  void healthTick();

  StreamPlayerDeps m_deps;
  StreamCacheTimings m_timings;
  std::vector<StreamEntryPtr> m_cache;  // insertion order
  PreciseTimer m_healthStart;
  PreciseTimer m_healthTimer;
};

// The core of one cached view: holds one counted reference to its URL's
// entry from creation to destruction, follows the entry's errors and the
// cache's reopen announcements. The widget draws `hasError()` or the frame.
class CachedStreamViewState : public QObject {
  Q_OBJECT
 public:
  CachedStreamViewState(QString url, QString protocol, StreamCache& cache, QObject* parent = nullptr);
  ~CachedStreamViewState() override;

  const StreamEntryPtr& entry() const { return m_entry; }
  bool hasError() const { return m_hasError; }
  const std::optional<QString>& errorMessage() const { return m_errorMessage; }
  const QString& url() const { return m_url; }

 Q_SIGNALS:
  void changed();

 private:
  void follow(const StreamEntryPtr& entry);
  void clearError();

  QString m_url;
  QString m_protocol;
  QPointer<StreamCache> m_cache;
  StreamEntryPtr m_entry;
  bool m_hasError = false;
  std::optional<QString> m_errorMessage;
};

// The log hint for a player error text, or none.
QString streamErrorHint(const QString& error);
// How the KX-655 pages play a URL, by their own table (tested in this order
// on the lower-cased URL): "rtsp://" RTSP; "rtmp://" or "rtmps://" RTMP;
// ".m3u8" or "hls" anywhere HLS; ".mpd" or "dash" DASH; any other http or
// https URL the MJPEG view (none here); anything else the cache as "Unknown".
// It differs from the shared classifier on purpose ("rtsps://" and "udp://"
// are "Unknown", "hls" anywhere is HLS).
inline constexpr const char* kLabelRtsp = "RTSP";
inline constexpr const char* kLabelRtmp = "RTMP";
inline constexpr const char* kLabelHls = "HLS";
inline constexpr const char* kLabelDash = "DASH";
inline constexpr const char* kLabelUnknown = "Unknown";
inline constexpr const char* kHlsPlaylistMarker = ".m3u8";
inline constexpr const char* kHlsMarker = "hls";
inline constexpr const char* kDashManifestMarker = ".mpd";
inline constexpr const char* kDashMarker = "dash";
std::optional<QString> cachedStreamLabel(const QString& url);
// The label the pages give the cache for a URL ("Unknown" for one the MJPEG view plays).
QString streamProtocolLabel(const QString& url);

}  // namespace brelo::kx655

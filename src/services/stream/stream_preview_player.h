#pragma once
// One live stream view's logic: picks the MJPEG path for plain http URLs and
// the media path (a libmpv player) for everything else, and reports how far
// it got. The media path opens with a timeout, reconnects with a doubling
// delay, waits for a keyframe on UDP, watches for stalls and ignores the
// decoder noise of live streams. What the view should draw is read from
// view(); frames arrive through frameReady. Listener signals are deferred to
// the next turn of the event loop and never outlive the player.
#include <chrono>
#include <memory>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include "common/async/precise_timer.h"
#include "services/stream/image_fit.h"
#include "services/stream/mjpeg_stream_client.h"
#include "services/stream/stream_media_backend.h"
#include "services/stream/stream_preview_types.h"

namespace brelo {

// Every wait of a player; tests shorten them.
struct StreamPlayerTimings {
  std::chrono::milliseconds policySecond{1000};  // one second of the policy's open timeout
  std::chrono::milliseconds udpOpenTimeout{90000};
  std::chrono::milliseconds keyframeWait{20000};
  std::chrono::milliseconds stallReconnect{14000};
  std::chrono::milliseconds reconnectBase{2500};
  std::chrono::milliseconds reconnectMax{30000};
  std::chrono::milliseconds mjpegPlayingSignal{900};
  std::chrono::milliseconds mjpegTimeout{5000};
};

struct StreamPreviewConfig {
  QString url;  // as given, not trimmed
  // The URL's kind as the caller's own table decided it; none: classified
  // from the URL. A caller that plays every URL through libmpv sets it for an
  // http one, which would otherwise take the MJPEG path.
  std::optional<StreamPreviewProtocol> kind;
  ImageFit fit = ImageFit::cover;
  QString userAgent;
  QString mpvOptions;
  StreamPreviewLoadPolicy loadPolicy = StreamPreviewLoadPolicy::defaultPolicy();
};

// What a player gets from its host.
struct StreamPlayerDeps {
  StreamMediaBackendFactory backendFactory;  // empty: the libmpv player
  StreamPlayerTimings timings{};
};

// What the view draws for a player.
struct StreamPreviewView {
  enum class Mode { nothing, error, waiting, video };
  Mode mode = Mode::nothing;
  bool overlay = false;  // the waiting overlay over the video
  QString overlayText;   // the waiting text, or the error view's text
};

// The inner players' common face.
class StreamPreviewInnerPlayer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual StreamPreviewView view() const = 0;
  virtual void updatePolicy(const StreamPreviewLoadPolicy& policy) = 0;

 Q_SIGNALS:
  void loadStatus(const QString& text);
  // The error text, or none while there is no error.
  void errorMessage(const std::optional<QString>& text);
  void playing(bool playing);
  void videoSize(int width, int height);
  void changed();  // view() or the frame may differ
  void frameReady(const brelo::StreamFrame& frame);
  void frameCleared();
};

class MpvStreamPreviewPlayer : public StreamPreviewInnerPlayer {
  Q_OBJECT
 public:
  MpvStreamPreviewPlayer(StreamPreviewConfig config, QString label, StreamPlayerDeps deps, QObject* parent = nullptr);
  ~MpvStreamPreviewPlayer() override;

  StreamPreviewView view() const override;
  void updatePolicy(const StreamPreviewLoadPolicy& policy) override { m_config.loadPolicy = policy; }

  // State, for the view and for tests.
  bool hasError() const { return m_hasError; }
  const std::optional<QString>& lastError() const { return m_errorMessage; }
  int reconnectAttempts() const { return m_reconnectAttempts; }
  bool isPlaying() const { return m_playing; }
  bool hasPlayer() const { return m_player != nullptr; }
  int generation() const { return m_initGeneration; }
  const QString& label() const { return m_label; }
  QString reconnectStatusLabel() const;
  // The delay before reconnect number `attempt` + 1.
  static std::chrono::milliseconds reconnectDelay(int attempt, const StreamPlayerTimings& timings);

 private:
  void startInit();
  QCoro::Task<void> initPlayer();
  bool isCurrentInit(int generation, StreamMediaBackend* player);
  // `now`: delete the player at once (at destruction) rather than after the current event.
  void disposePlayerResources(bool now = false);
  void scheduleReconnect();
  void onPlayingEvent(bool value, int generation);
  void onWidthEvent(int width, int generation);
  void onErrorEvent(const QString& text, int generation);
  void armUdpKeyframeTimeout();
  void notifyLoadStatus(QString text, std::optional<int> generation);
  void notifyStatus(std::optional<int> generation);
  bool notifiedPlaying() const;

  StreamPreviewConfig m_config;
  QString m_label;
  StreamPlayerDeps m_deps;
  StreamPreviewProtocol m_kind;

  std::unique_ptr<StreamMediaBackend> m_player;
  bool m_videoController = false;
  QList<QMetaObject::Connection> m_subscriptions;
  PreciseTimer m_stallTimer, m_openTimer, m_keyframeTimer, m_reconnectTimer;
  bool m_hasError = false;
  std::optional<QString> m_errorMessage;
  int m_reconnectAttempts = 0;
  bool m_sawPlaying = false;
  bool m_playing = false;
  bool m_sawVideo = false;
  bool m_isUdp = false;
  int m_initGeneration = 0;
};

class HttpStreamPreviewPlayer : public StreamPreviewInnerPlayer {
  Q_OBJECT
 public:
  HttpStreamPreviewPlayer(StreamPreviewConfig config, StreamPlayerDeps deps, QObject* parent = nullptr);
  ~HttpStreamPreviewPlayer() override;

  StreamPreviewView view() const override;
  void updatePolicy(const StreamPreviewLoadPolicy& policy) override;

  bool hasFallenBack() const { return m_fellBack; }
  MpvStreamPreviewPlayer* mediaPlayer() const { return m_media.get(); }
  MjpegStreamClient* mjpegClient() const { return m_client.get(); }

 private:
  void scheduleMjpegPlayingSignal();
  void onMjpegError(const QString& error);
  void fallbackToMpvPlayer();

  StreamPreviewConfig m_config;
  StreamPlayerDeps m_deps;
  std::unique_ptr<MjpegStreamClient> m_client;
  std::unique_ptr<MpvStreamPreviewPlayer> m_media;
  PreciseTimer m_playingSignalTimer;
  bool m_fellBack = false;
  bool m_hasFrame = false;
  bool m_viewError = false;
};

// The front: one inner player per path, URL kind, URL and options text.
class StreamPreviewPlayer : public QObject {
  Q_OBJECT
 public:
  StreamPreviewPlayer(StreamPreviewConfig config, StreamPlayerDeps deps = {}, QObject* parent = nullptr);
  ~StreamPreviewPlayer() override;

  // A new URL, kind or options text replaces the inner player by a fresh one.
  void setConfig(const StreamPreviewConfig& config);
  const StreamPreviewConfig& config() const { return m_config; }
  StreamPreviewView view() const;
  StreamPreviewInnerPlayer* inner() const { return m_inner.get(); }
  StreamPreviewPath path() const { return m_path; }

 Q_SIGNALS:
  void loadStatus(const QString& text);
  void errorMessage(const std::optional<QString>& text);
  void playing(bool playing);
  void videoSize(int width, int height);
  void changed();
  void frameReady(const brelo::StreamFrame& frame);
  void frameCleared();

 private:
  QString identityKey(const StreamPreviewConfig& config) const;
  void build();

  StreamPreviewConfig m_config;
  StreamPlayerDeps m_deps;
  StreamPreviewPath m_path = StreamPreviewPath::media;
  QString m_key;
  std::unique_ptr<StreamPreviewInnerPlayer> m_inner;
};

}  // namespace brelo

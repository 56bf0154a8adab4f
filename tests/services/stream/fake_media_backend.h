#pragma once
// A scripted media player for the stream preview tests: records what it is
// asked, fails where the script says, and emits playing, width, error and
// frame events when the test asks.
#include <chrono>
#include <memory>
#include <stdexcept>

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTimer>

#include "services/stream/stream_media_backend.h"
#include "services/stream/stream_preview_player.h"

namespace brelo::stream_test {

struct FakeMediaScript {
  bool failCreate = false;
  QString openError;                       // non-empty: every open throws it
  std::chrono::milliseconds openDelay{0};  // open waits this long first
  QStringList refusedProperties;
  int videoHeight = 480;
};

class FakeMediaBackend;

// Shared between the factory and the test.
struct FakeMediaLog {
  FakeMediaLog() { clock.start(); }
  FakeMediaScript script;
  int creations = 0;
  QElapsedTimer clock;
  QList<qint64> createdAtMs;
  QStringList openedUrls;  // every open, in order
  QList<StreamMediaPlayerSettings> settings;
  QList<QPointer<FakeMediaBackend>> players;

  FakeMediaBackend* last() const { return players.isEmpty() ? nullptr : players.last().data(); }
  int alive() const {
    int n = 0;
    for (const auto& p : players) n += p ? 1 : 0;
    return n;
  }
};

class FakeMediaBackend : public StreamMediaBackend {
 public:
  explicit FakeMediaBackend(std::shared_ptr<FakeMediaLog> log) : m_log(std::move(log)) {}

  QCoro::Task<void> setProperty(QString name, QString value) override {
    const auto log = m_log;
    properties.append(name + QLatin1Char('=') + value);
    if (log->script.refusedProperties.contains(name)) throw std::runtime_error("property unavailable");
    co_return;
  }
  QCoro::Task<void> open(QString url, QString userAgent) override {
    const auto log = m_log;
    openedUrl = url;
    log->openedUrls.append(url);
    this->userAgent = userAgent;
    const auto delay = log->script.openDelay;
    const QString error = log->script.openError;
    // Nothing of `this` is touched after the wait: the player may be gone.
    if (delay.count() > 0) co_await QCoro::sleepFor(delay);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
  }
  QCoro::Task<void> setAudioTrack(QString track) override {
    audioTrack = track;
    co_return;
  }
  int videoHeight() const override { return m_log->script.videoHeight; }

  void play(bool on) { Q_EMIT playingChanged(on); }
  void width(int w) { Q_EMIT videoWidthChanged(w); }
  void error(const QString& text) { Q_EMIT errorOccurred(text); }
  void emitFrame(const StreamFrame& f) { Q_EMIT frameReady(f); }
  void frame(int w = 64, int h = 48) {
    StreamFrame f;
    f.width = w;
    f.height = h;
    f.stride = w * 4;
    f.bytes = QByteArray(f.stride * h, char(0x80));
    Q_EMIT frameReady(f);
  }

  QStringList properties;
  QString openedUrl;
  QString userAgent;
  QString audioTrack;

 private:
  std::shared_ptr<FakeMediaLog> m_log;
};

inline StreamMediaBackendFactory fakeFactory(const std::shared_ptr<FakeMediaLog>& log) {
  return [log](const StreamMediaPlayerSettings& settings) -> std::unique_ptr<StreamMediaBackend> {
    ++log->creations;
    log->createdAtMs.append(log->clock.elapsed());
    log->settings.append(settings);
    if (log->script.failCreate) throw std::runtime_error("no engine");
    auto player = std::make_unique<FakeMediaBackend>(log);
    log->players.append(QPointer<FakeMediaBackend>(player.get()));
    return player;
  };
}

// Short waits: reconnects 20 ms doubling to 240 ms, and so on.
inline StreamPlayerTimings shortTimings() {
  using namespace std::chrono_literals;
  StreamPlayerTimings t;
  t.policySecond = 10ms;
  t.udpOpenTimeout = 150ms;
  t.keyframeWait = 60ms;
  t.stallReconnect = 50ms;
  t.reconnectBase = 20ms;
  t.reconnectMax = 240ms;
  t.mjpegPlayingSignal = 30ms;
  t.mjpegTimeout = 400ms;
  return t;
}

}  // namespace brelo::stream_test

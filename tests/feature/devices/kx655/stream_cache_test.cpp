// The KX-655 preview cache over a scripted media player: one player per URL,
// counted views, reopen with its back-off, health checks and their schedule,
// stop and restart of all streams.
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "fakes/mjpeg_fake.h"
#include "feature/devices/kx655/stream_cache.h"
#include "services/stream/fake_media_backend.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx655;
using namespace std::chrono_literals;

namespace stream_cache_test {

namespace kx655_stream_cache_test {

struct CacheBench {
  explicit CacheBench(StreamPlayerTimings playerTimings = {}) {
    StreamPlayerDeps deps;
    deps.backendFactory = stream_test::fakeFactory(log);
    deps.timings = playerTimings;
    StreamCacheTimings t;
    t.reopenDelay = 20ms;
    t.healthStart = 40ms;
    t.healthPeriod = 60ms;
    cache = std::make_unique<StreamCache>(deps, t);
  }
  // The newest player of the entry, once it exists.
  stream_test::FakeMediaBackend* playerOf(int creations) {
    if (!test::waitUntil([&] { return log->creations >= creations && log->last(); })) return nullptr;
    return log->last();
  }
  std::shared_ptr<stream_test::FakeMediaLog> log = std::make_shared<stream_test::FakeMediaLog>();
  std::unique_ptr<StreamCache> cache;
};

const QString kUrlA = QStringLiteral("rtsp://127.0.0.1:8554/a");
const QString kUrlB = QStringLiteral("rtsp://127.0.0.1:8554/b");

int countLines(const QString& part) {
  int n = 0;
  for (const QString& line : DebugLog::recent()) n += line.contains(part) ? 1 : 0;
  return n;
}

}  // namespace kx655_stream_cache_test
using namespace kx655_stream_cache_test;

TEST(Kx655StreamCache, ViewsOfOneUrlShareOnePlayer) {
  CacheBench bench;
  auto first = std::make_unique<CachedStreamViewState>(kUrlA, "RTSP", *bench.cache);
  auto second = std::make_unique<CachedStreamViewState>(kUrlA, "RTSP", *bench.cache);
  ASSERT_EQ(first->entry(), second->entry());
  EXPECT_EQ(first->entry()->refCount, 2);
  auto* player = bench.playerOf(1);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->openedUrl, kUrlA);
  EXPECT_EQ(player->userAgent, "KX-655-Controller/1.0");
  ASSERT_TRUE(test::waitUntil([&] { return player->audioTrack == "no"; }));
  EXPECT_FALSE(bench.log->settings[0].protocols.contains("file"));
  EXPECT_FALSE(bench.log->settings[0].protocols.contains("data"));
  EXPECT_EQ(bench.log->settings[0].bufferSize, 33554432);

  // One decode, both views told.
  QSignalSpy secondChanged(second.get(), &CachedStreamViewState::changed);
  player->frame(32, 24);
  EXPECT_EQ(first->entry()->lastFrame().width, 32);
  EXPECT_GE(secondChanged.count(), 1);

  const StreamEntryPtr entry = first->entry();
  first.reset();
  EXPECT_TRUE(bench.cache->contains(kUrlA));
  EXPECT_FALSE(entry->isDisposed);
  second.reset();
  EXPECT_FALSE(bench.cache->contains(kUrlA));
  EXPECT_TRUE(entry->isDisposed);
  EXPECT_EQ(bench.log->creations, 1);
}

TEST(Kx655StreamCache, NewUrlsGetTheirPlayersAtOnceAndAreAnnouncedAfter) {
  CacheBench bench;
  QSignalSpy created(bench.cache.get(), &StreamCache::streamCreated);
  auto a = bench.cache->getOrCreateStream(kUrlA, "RTSP");
  auto b = bench.cache->getOrCreateStream(kUrlB, "RTSP");
  EXPECT_NE(a, b);
  EXPECT_NE(a->player(), nullptr);
  EXPECT_NE(b->player(), nullptr);
  EXPECT_EQ(created.count(), 0);  // after the announcing step
  ASSERT_TRUE(test::waitUntil([&] { return created.count() == 2; }));
  EXPECT_EQ(created[0][0].toString(), kUrlA);
  EXPECT_EQ(created[1][0].toString(), kUrlB);
  ASSERT_TRUE(test::waitUntil([&] { return bench.log->creations == 2; }));
}

// The pages' own table: "hls" anywhere is HLS, "rtsps://" and "udp://" are
// "Unknown", any other http URL plays in the MJPEG view (no label).
TEST(Kx655StreamCache, ThePagesTableChoosesThePlayerAndItsLabel) {
  struct Case {
    const char* url;
    const char* label;  // nullptr: the MJPEG view
  };
  const Case cases[] = {
      {"rtsp://10.0.0.5/one", "RTSP"},
      {"RTSP://10.0.0.5/One", "RTSP"},
      {"rtsps://10.0.0.5/one", "Unknown"},
      {"rtmp://10.0.0.5/live", "RTMP"},
      {"rtmps://10.0.0.5/live", "RTMP"},
      {"http://cam/hls", "HLS"},
      {"http://10.0.0.5/hlsstream", "HLS"},
      {"http://10.0.0.5/live/stream.m3u8", "HLS"},
      {"udp://239.0.0.1:5000/hls", "HLS"},
      {"http://10.0.0.5/dashboard", "DASH"},
      {"https://cdn.example/manifest.mpd", "DASH"},
      {"http://10.0.0.5/video.mjpg", nullptr},
      {"HTTPS://cam.local/stream", nullptr},
      {"udp://239.0.0.1:5000", "Unknown"},
      {"srt://10.0.0.5:9000", "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::optional<QString> label = cachedStreamLabel(QString::fromLatin1(c.url));
    if (c.label) {
      EXPECT_EQ(label, QString::fromLatin1(c.label));
      EXPECT_EQ(streamProtocolLabel(QString::fromLatin1(c.url)), QString::fromLatin1(c.label));
    } else {
      EXPECT_EQ(label, std::nullopt);
    }
  }
}

// An http URL the table sends to the cache (HLS by "hls" in its path) plays
// through the media player: no MJPEG fetch reaches the server.
TEST(Kx655StreamCache, AnHttpHlsUrlPlaysThroughTheMediaPlayer) {
  test::MjpegFake server(test::MjpegFake::Options{});
  ASSERT_TRUE(server.listen());
  CacheBench bench;
  const QString url = server.url(QStringLiteral("/hls"));
  CachedStreamViewState view(url, streamProtocolLabel(url), *bench.cache);
  auto* player = bench.playerOf(1);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->openedUrl, url);
  EXPECT_EQ(server.connectionsSeen(), 0);
}

TEST(Kx655StreamCache, FileAndDataUrlsAreNeverOpened) {
  CacheBench bench;
  for (const char* url : {"file:///etc/passwd", "data:video/mp4;base64,AAAA"}) {
    CachedStreamViewState view(QString::fromLatin1(url), "Unknown", *bench.cache);
    ASSERT_TRUE(test::waitUntil([&] { return view.hasError(); })) << url;
  }
  EXPECT_EQ(bench.log->creations, 0);
  EXPECT_TRUE(bench.log->openedUrls.isEmpty());
}

TEST(Kx655StreamCache, RefreshBacksOffAfterRecentFailures) {
  struct Case {
    int failed;
    std::chrono::seconds ago;
    bool reopens;
  };
  const Case cases[] = {{2, 0s, true}, {3, 299s, false}, {3, 300s, true}, {4, 10s, false}};
  for (const Case& c : cases) {
    CacheBench bench;
    auto entry = bench.cache->getOrCreateStream(kUrlA, "RTSP");
    ASSERT_NE(bench.playerOf(1), nullptr);
    entry->failedAttempts = c.failed;
    entry->lastFailure = QDateTime::currentDateTime().addSecs(-c.ago.count());
    int called = 0;
    entry->refresh([&](const QString& url) {
      EXPECT_EQ(url, kUrlA);
      ++called;
    });
    if (c.reopens) {
      ASSERT_TRUE(test::waitUntil([&] { return called == 1; })) << c.failed << " " << c.ago.count();
      EXPECT_EQ(bench.log->creations, 2);
      EXPECT_EQ(entry->failedAttempts, 0);
    } else {
      EXPECT_NE(entry->player(), nullptr);  // left running
      EXPECT_EQ(entry->failedAttempts, c.failed);
    }
  }
}

TEST(Kx655StreamCache, RefreshOfADisposedEntryDoesNothing) {
  CacheBench bench;
  auto entry = bench.cache->getOrCreateStream(kUrlA, "RTSP");
  bench.cache->releaseStream(kUrlA);
  ASSERT_TRUE(entry->isDisposed);
  bool called = false;
  entry->refresh([&](const QString&) { called = true; });
  // A later reopen of a live entry shows the pause has passed.
  auto other = bench.cache->getOrCreateStream(kUrlB, "RTSP");
  bool otherCalled = false;
  other->refresh([&](const QString&) { otherCalled = true; });
  ASSERT_TRUE(test::waitUntil([&] { return otherCalled; }));
  EXPECT_FALSE(called);
}

TEST(Kx655StreamCache, HealthByPlayingBufferingAndPosition) {
  CacheBench bench;
  auto entry = bench.cache->getOrCreateStream(kUrlA, "RTSP");
  auto* player = bench.playerOf(1);
  ASSERT_NE(player, nullptr);
  // Opening, not yet playing: buffering counts as healthy however old.
  entry->lastActivity = QDateTime::currentDateTime().addSecs(-600);
  EXPECT_TRUE(entry->isHealthy());
  player->play(true);
  ASSERT_TRUE(test::waitUntil([&] { return entry->playing(); }));
  entry->lastActivity = QDateTime::currentDateTime().addSecs(-30);
  EXPECT_TRUE(entry->isHealthy());
  entry->lastActivity = QDateTime::currentDateTime().addSecs(-31);
  EXPECT_FALSE(entry->isHealthy());
  player->frame();  // a new picture moves the position on
  EXPECT_TRUE(entry->isHealthy());
  entry->failedAttempts = 5;
  EXPECT_FALSE(entry->isHealthy());
}

TEST(Kx655StreamCache, CheckDropsDeadEntriesAndReopensStoppedOnes) {
  CacheBench bench;
  auto dead = bench.cache->getOrCreateStream(kUrlA, "RTSP");
  auto stopped = bench.cache->getOrCreateStream(kUrlB, "RTSP");
  ASSERT_TRUE(test::waitUntil([&] { return bench.log->creations == 2; }));
  dead->failedAttempts = 5;
  bench.cache->stopAllStreams();
  EXPECT_EQ(stopped->player(), nullptr);
  QSignalSpy refreshed(bench.cache.get(), &StreamCache::streamRefreshed);
  bench.cache->checkStreamHealth();
  EXPECT_TRUE(dead->isDisposed);
  EXPECT_FALSE(bench.cache->contains(kUrlA));
  ASSERT_TRUE(test::waitUntil([&] { return refreshed.count() == 1; }));
  EXPECT_EQ(refreshed[0][0].toString(), kUrlB);
  EXPECT_NE(stopped->player(), nullptr);
  EXPECT_EQ(bench.log->creations, 3);  // the dead one is not reopened
}

TEST(Kx655StreamCache, ErrorsCountAndShowUntilARestart) {
  CacheBench bench;
  CachedStreamViewState view(kUrlA, "RTSP", *bench.cache);
  auto* player = bench.playerOf(1);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return player->audioTrack == "no"; }));
  DebugLog::clearRecent();
  player->error("Connection refused");
  ASSERT_TRUE(test::waitUntil([&] { return view.hasError(); }));
  EXPECT_EQ(view.errorMessage(), QString("Connection refused"));
  EXPECT_EQ(view.entry()->failedAttempts, 1);
  EXPECT_TRUE(DebugLog::contains("StreamCache: Connection error - RTSP server not responding (port closed)"));
  // A view that comes later shows the standing error too.
  CachedStreamViewState later(kUrlA, "RTSP", *bench.cache);
  EXPECT_TRUE(later.hasError());
  // "*" after a restart clears the error views.
  bench.cache->restartAllStreams();
  ASSERT_TRUE(test::waitUntil([&] { return !view.hasError() && !later.hasError(); }));
  ASSERT_TRUE(test::waitUntil([&] { return view.entry()->failedAttempts == 0; }));
}

TEST(Kx655StreamCache, AnErrorViewGoesWhenThePlayerPlaysAgain) {
  CacheBench bench(stream_test::shortTimings());  // the preview's own reconnect comes soon
  CachedStreamViewState view(kUrlA, "RTSP", *bench.cache);
  auto* player = bench.playerOf(1);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return player->audioTrack == "no"; }));
  player->error("Connection reset by peer");
  ASSERT_TRUE(test::waitUntil([&] { return view.hasError(); }));
  // The preview reconnects with a player of its own; once that plays the error goes.
  QPointer<stream_test::FakeMediaBackend> again;
  ASSERT_TRUE(test::waitUntil([&] {
    again = bench.log->last();
    return bench.log->creations >= 2 && again && again->audioTrack == "no";
  }));
  EXPECT_TRUE(view.hasError());
  again->play(true);
  ASSERT_TRUE(test::waitUntil([&] { return !view.hasError(); }));
}

TEST(Kx655StreamCache, ARestartMakesViewsOfDroppedEntriesAcquireAgain) {
  CacheBench bench;
  CachedStreamViewState holder(kUrlA, "RTSP", *bench.cache);
  holder.entry()->failedAttempts = 5;
  bench.cache->checkStreamHealth();  // dead: dropped, the view keeps it
  ASSERT_TRUE(holder.entry()->isDisposed);
  {
    // Another view's new entry is not given back by the old holder.
    CachedStreamViewState fresh(kUrlA, "RTSP", *bench.cache);
    EXPECT_EQ(fresh.entry()->refCount, 1);
    bench.cache->restartAllStreams();
    ASSERT_TRUE(test::waitUntil([&] { return holder.entry() == fresh.entry(); }));
    EXPECT_EQ(fresh.entry()->refCount, 2);
  }
  EXPECT_EQ(bench.cache->entry(kUrlA)->refCount, 1);
}

TEST(Kx655StreamCache, OneHealthScheduleStartedOverByEachCall) {
  CacheBench bench;
  auto entry = bench.cache->getOrCreateStream(kUrlA, "RTSP");
  QElapsedTimer clock;
  QList<qint64> checks;
  DebugLog::setObserver([&](const QString& line) {
    if (line.contains("StreamCache: Starting health check")) checks << clock.elapsed();
  });
  clock.start();
  bench.cache->startHealthChecks();
  bench.cache->startHealthChecks();
  ASSERT_TRUE(test::waitUntil([&] { return clock.elapsed() >= 30; }));
  const qint64 restartedAt = clock.elapsed();
  bench.cache->startHealthChecks();  // started over from here
  ASSERT_TRUE(test::waitUntil([&] { return checks.size() >= 3; }));
  DebugLog::setObserver(nullptr);
  // First check a start and a period after the last call; then about a
  // period apart (a periodic timer keeps its phase, so a tick may come a
  // little after a late one), never two at once as stacked schedules would.
  EXPECT_GE(checks[0], restartedAt + 40 + 60);
  EXPECT_GE(checks[1] - checks[0], 30);
  EXPECT_GE(checks[2] - checks[1], 30);

  // A tick that finds the cache empty ends the schedule.
  bench.cache->releaseStream(kUrlA);
  ASSERT_TRUE(test::waitUntil([&] { return !bench.cache->healthScheduled(); }));
  bench.cache->startHealthChecks();
  EXPECT_TRUE(bench.cache->healthScheduled());
}

}  // namespace stream_cache_test

// MJPEG streams from a loopback camera: stills and the request, broken
// parts, streams that stop, go silent or are not MJPEG, the player's MJPEG
// path and its fallback, and connections closed when their owner goes.
#include <gtest/gtest.h>

#include <QPointer>

#include "fake_media_backend.h"
#include "fakes/mjpeg_fake.h"
#include "services/shared_http_service.h"
#include "services/stream/mjpeg_stream_client.h"
#include "services/stream/stream_preview_player.h"
#include "stream_test_images.h"
#include "support/test_support.h"

namespace brelo::stream_test {
namespace mjpeg_stream_test {

namespace {

using namespace std::chrono_literals;
using test::MjpegFake;
using test::waitUntil;

MjpegStreamClient::Options clientOptions(std::chrono::milliseconds timeout = 400ms) {
  MjpegStreamClient::Options o;
  o.timeout = timeout;
  return o;
}

struct ClientRecorder {
  QList<QByteArray> frames;
  QStringList failures;
  explicit ClientRecorder(MjpegStreamClient& c) {
    QObject::connect(&c, &MjpegStreamClient::frameReceived, [this](const QByteArray& f) { frames.append(f); });
    QObject::connect(&c, &MjpegStreamClient::failed, [this](const QString& r) { failures.append(r); });
  }
};

TEST(MjpegStream, StillsArriveInOrderOnAPlainRequest) {
  MjpegFake::Options o;
  o.stills = jpegStills(3);
  MjpegFake fake(o);
  ASSERT_TRUE(fake.listen());
  MjpegStreamClient client;
  ClientRecorder rec(client);
  client.start(QUrl(fake.url()), clientOptions());
  ASSERT_TRUE(waitUntil([&] { return rec.frames.size() >= 6; }));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rec.frames[i], o.stills[i % 3]) << i;
  ASSERT_FALSE(fake.requests().isEmpty());
  // No headers of its own: the user agent is the HTTP client's default.
  const QByteArray head = fake.requests().first();
  EXPECT_TRUE(head.contains("\r\nUser-Agent: " + SharedHttpService::userAgent() + "\r\n")) << head.toStdString();
  EXPECT_TRUE(rec.failures.isEmpty());
}

TEST(MjpegStream, BrokenPartsAreSkippedAndTheStreamGoesOn) {
  MjpegFake::Options o;
  o.stills = jpegStills(2);
  o.brokenEvery = 2;
  o.withLength = false;
  MjpegFake fake(o);
  ASSERT_TRUE(fake.listen());
  MjpegStreamClient client;
  ClientRecorder rec(client);
  client.start(QUrl(fake.url()), clientOptions());
  ASSERT_TRUE(waitUntil([&] { return rec.frames.size() >= 6 && client.brokenParts() >= 1; }));
  EXPECT_TRUE(rec.failures.isEmpty());
  // Only parts that start like a picture are handed on.
  for (const QByteArray& f : rec.frames) EXPECT_TRUE(f.startsWith("\xFF\xD8"));
}

struct FailureCase {
  const char* name;
  MjpegFake::Options options;
};

TEST(MjpegStream, StreamsThatEndOrNeverWereFailOnce) {
  const auto stills = jpegStills(2);
  std::vector<FailureCase> cases;
  {
    MjpegFake::Options o;
    o.stills = stills;
    o.stopAfter = 3;
    o.afterLast = MjpegFake::AfterLast::close;
    cases.push_back({"closes after three stills", o});
  }
  {
    MjpegFake::Options o;
    o.stills = stills;
    o.stopAfter = 2;
    o.afterLast = MjpegFake::AfterLast::silent;
    cases.push_back({"goes silent after two stills", o});
  }
  {
    MjpegFake::Options o;
    o.status = 404;
    cases.push_back({"not found", o});
  }
  {
    MjpegFake::Options o;
    o.stills = stills;
    o.contentType = "text/html";
    cases.push_back({"not a multipart answer", o});
  }
  {
    MjpegFake::Options o;
    o.garbageOnly = true;
    cases.push_back({"garbage without a picture", o});
  }
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    MjpegFake fake(c.options);
    ASSERT_TRUE(fake.listen());
    MjpegStreamClient client;
    ClientRecorder rec(client);
    client.start(QUrl(fake.url()), clientOptions(300ms));
    ASSERT_TRUE(waitUntil([&] { return !rec.failures.isEmpty(); }, 3s));
    EXPECT_FALSE(client.isRunning());
    EXPECT_FALSE(waitUntil([&] { return rec.failures.size() > 1; }, 100ms));
    EXPECT_TRUE(waitUntil([&] { return fake.openConnections() == 0; }));
  }
}

TEST(MjpegStream, StoppingClosesTheConnection) {
  MjpegFake::Options o;
  o.stills = jpegStills(2);
  MjpegFake fake(o);
  ASSERT_TRUE(fake.listen());
  auto client = std::make_unique<MjpegStreamClient>();
  ClientRecorder rec(*client);
  client->start(QUrl(fake.url()), clientOptions());
  ASSERT_TRUE(waitUntil([&] { return rec.frames.size() >= 2; }));
  client.reset();
  EXPECT_TRUE(waitUntil([&] { return fake.closedConnections() == 1 && fake.openConnections() == 0; }));
}

TEST(MjpegStream, PlayerReportsMjpegThenPlayingAndFallsBackWhenTheCameraStops) {
  MjpegFake::Options o;
  o.stills = jpegStills(2);
  o.stopAfter = 4;
  o.afterLast = MjpegFake::AfterLast::close;
  MjpegFake fake(o);
  ASSERT_TRUE(fake.listen());
  auto log = std::make_shared<FakeMediaLog>();
  StreamPreviewConfig config;
  config.url = fake.url();
  config.userAgent = QStringLiteral("KX-7-Control/1.0");
  StreamPreviewPlayer player(config, {fakeFactory(log), shortTimings()});
  QStringList statuses;
  QList<bool> playing;
  int frames = 0;
  QObject::connect(&player, &StreamPreviewPlayer::loadStatus, [&](const QString& s) { statuses.append(s); });
  QObject::connect(&player, &StreamPreviewPlayer::playing, [&](bool v) { playing.append(v); });
  QObject::connect(&player, &StreamPreviewPlayer::frameReady, [&](const StreamFrame& f) {
    EXPECT_EQ(f.encoding, StreamFrame::Encoding::jpeg);
    ++frames;
  });
  ASSERT_TRUE(waitUntil([&] { return !playing.isEmpty(); }));
  EXPECT_EQ(statuses.value(0), QStringLiteral("MJPEG…"));
  EXPECT_TRUE(playing.first());
  ASSERT_TRUE(waitUntil([&] { return statuses.contains(QStringLiteral("Opening HTTP…")); }, 3s));
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(playing.value(1), false);
  EXPECT_EQ(log->last()->openedUrl, fake.url());
  // The app's user agent goes to the media player, never to the camera's MJPEG request.
  EXPECT_EQ(log->last()->userAgent, QStringLiteral("KX-7-Control/1.0"));
  ASSERT_FALSE(fake.requests().isEmpty());
  EXPECT_FALSE(fake.requests().first().contains("KX-7-Control")) << fake.requests().first().toStdString();
}

TEST(MjpegStream, DestroyingThePlayerMidLoadClosesTheConnection) {
  MjpegFake::Options o;  // answers the head, then nothing
  MjpegFake fake(o);
  ASSERT_TRUE(fake.listen());
  StreamPreviewConfig config;
  config.url = fake.url();
  auto player = std::make_unique<StreamPreviewPlayer>(config, StreamPlayerDeps{{}, shortTimings()});
  ASSERT_TRUE(waitUntil([&] { return fake.openConnections() == 1 && !fake.requests().isEmpty(); }));
  player.reset();
  EXPECT_TRUE(waitUntil([&] { return fake.closedConnections() == 1; }));
}

}  // namespace
}  // namespace mjpeg_stream_test
}  // namespace brelo::stream_test

// The cards' live previews over a scripted media backend (no camera here):
// the stream address and user agent, then loading, playing and error.
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx305/ui/output_card.h"
#include "feature/devices/kx305/ui/previews.h"
#include "feature/devices/kx305/ui/routing_page.h"
#include "services/stream/fake_media_backend.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::waitUntil;

namespace previews_test {

namespace kx305_previews_test {

TEST(Kx305Previews, DecoderCardFollowsItsPlayerThroughLoadingPlayingAndError) {
  auto log = std::make_shared<stream_test::FakeMediaLog>();
  previewPlayerDeps().backendFactory = stream_test::fakeFactory(log);
  previewPlayerDeps().timings = stream_test::shortTimings();
  auto d = std::make_shared<Device>();
  d->item.ipaddr = QStringLiteral("127.0.0.1");
  d->settings() = Json::parse(R"({"settings": {"showPreviews": true}})");
  d->ports() = Json::parse(R"({"inputs": [{"aliasName": "Laptop", "trueName": "ENC-001", "deviceType": "Transmitter",
      "ip": "10.0.0.11"}]})");
  {
    OutputCard card(d, Json::parse(R"({"aliasName": "Lobby", "inputVideo": "Laptop", "deviceType": "Receiver"})"));
    card.resize(320, 180);
    card.show();
    auto* view = qobject_cast<StreamView*>(card.preview());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->key(), "rtsp_video_rtsp://10.0.0.11:554/chn0/sub");
    ASSERT_TRUE(waitUntil([&] { return log->last() && !log->last()->openedUrl.isEmpty(); }));
    EXPECT_EQ(log->last()->openedUrl, "rtsp://10.0.0.11:554/chn0/sub");
    EXPECT_EQ(log->last()->userAgent, "KX-7-Control/1.0");
    // Loading: the waiting view, or the loading overlay over the video layer.
    const StreamPreviewView loading = view->player()->view();
    EXPECT_TRUE(loading.mode == StreamPreviewView::Mode::waiting || loading.overlay);
    log->last()->play(true);
    log->last()->width(640);
    log->last()->frame();
    ASSERT_TRUE(waitUntil([&] {
      const StreamPreviewView playing = view->player()->view();
      return playing.mode == StreamPreviewView::Mode::video && !playing.overlay;
    }));
    log->last()->error(QStringLiteral("connection refused"));
    ASSERT_TRUE(waitUntil([&] {
      const auto m = view->player()->view().mode;
      return m == StreamPreviewView::Mode::error || m == StreamPreviewView::Mode::waiting;
    }));
    QImage shot(card.size(), QImage::Format_ARGB32);
    card.render(&shot);
    EXPECT_FALSE(shot.isNull());
  }
  EXPECT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return log->alive() == 0;
  })) << "the player goes with the card";
  previewPlayerDeps() = StreamPlayerDeps{};
}

TEST(Kx305Previews, VideoPreviewKeepsItsStreamWhileTheAddressStays) {
  auto log = std::make_shared<stream_test::FakeMediaLog>();
  previewPlayerDeps().backendFactory = stream_test::fakeFactory(log);
  auto d = std::make_shared<Device>();
  d->item.ipaddr = QStringLiteral("127.0.0.1");
  d->settings() = Json::parse(R"({"settings": {"showPreviews": true}})");
  Json unit = Json::parse(R"({"deviceType": "Transmitter", "ip": "10.0.0.12", "aliasName": "PC"})");
  VideoPreview preview(unit, d);
  QWidget* first = preview.content();
  ASSERT_TRUE(qobject_cast<StreamView*>(first));
  unit["aliasName"] = "Renamed";
  preview.setUnit(unit, d);
  EXPECT_EQ(preview.content(), first) << "same address, same player";
  unit["ip"] = "10.0.0.13";
  preview.setUnit(unit, d);
  EXPECT_NE(preview.streamUrl(), QString("rtsp://10.0.0.12:554/chn0/sub"));
  d->settings()["settings"]["showPreviews"] = false;
  preview.setUnit(Json::parse(R"({"deviceType": "Transmitter", "ip": "10.0.0.14"})"), d);
  EXPECT_TRUE(qobject_cast<PreviewOffPlaceholder*>(preview.content()));
  previewPlayerDeps() = StreamPlayerDeps{};
}

TEST(Kx305Previews, ARedrawOfThePageKeepsAStreamWhoseAddressStayed) {
  auto log = std::make_shared<stream_test::FakeMediaLog>();
  previewPlayerDeps().backendFactory = stream_test::fakeFactory(log);
  auto d = std::make_shared<Device>();
  d->item.ipaddr = QStringLiteral("127.0.0.1");
  d->settings() = Json::parse(R"({"settings": {"showPreviews": true}})");
  d->ports() = Json::parse(R"({"inputs": [
      {"aliasName": "Laptop", "trueName": "ENC-001", "deviceType": "Transmitter", "ip": "10.0.0.11"},
      {"aliasName": "PC", "trueName": "ENC-002", "deviceType": "Transmitter", "ip": "10.0.0.12"}],
    "outputs": [{"aliasName": "Lobby", "trueName": "DEC-001", "deviceType": "Receiver", "inputVideo": "Laptop"},
                {"aliasName": "Bar", "trueName": "DEC-002", "deviceType": "Receiver", "inputVideo": "PC"}]})");
  {
    RoutingPage page(d);
    page.resize(1200, 700);
    page.show();
    ASSERT_EQ(page.cards().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return log->openedUrls.size() == 2; }));
    const int redraws = page.redraws();
    d->refresh.increment();
    ASSERT_TRUE(waitUntil([&] { return page.redraws() > redraws; }));
    EXPECT_EQ(log->creations, 2) << "no stream reconnects for a redraw";
    EXPECT_TRUE(qobject_cast<StreamView*>(page.cards()[0]->preview())->isVisibleTo(page.cards()[0]));
    // A new source address replaces only that card's player.
    d->ports()["outputs"][1]["inputVideo"] = "Laptop";
    d->refresh.increment();
    ASSERT_TRUE(waitUntil([&] { return page.redraws() > redraws + 1; }));
    EXPECT_EQ(log->creations, 3);
    ASSERT_TRUE(waitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return log->alive() == 2;
    }));
  }
  previewPlayerDeps() = StreamPlayerDeps{};
}

}  // namespace kx305_previews_test

}  // namespace previews_test

#include <chrono>
#include <memory>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include "common/app_paths.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx7/components/image_control.h"
#include "feature/devices/kx7/components/layout_online_image.h"
#include "feature/devices/kx7/components/ui/layout_image_item.h"
#include "feature/devices/kx7/persistence/layout_image_store_io.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_image_loading_test {

namespace {

using namespace std::chrono_literals;
using test::HttpFake;
using test::HttpFakeRequest;
using test::HttpFakeResponse;
using brelo::test::run;
using brelo::test::waitUntil;
using Shown = LayoutImageContent::Shown;

// PNG bytes of a picture whose left half is `left` and right half `right`.
QByteArray pngBytes(int width, int height, QColor left, QColor right = QColor()) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(left);
  if (right.isValid()) {
    QPainter p(&image);
    p.fillRect(QRect(width / 2, 0, width - width / 2, height), right);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

std::shared_ptr<ImageComponent> imageComponent(const QString& path, ImageSource source, double w = 80,
                                               double h = 40) {
  auto c = std::make_shared<ImageComponent>(QStringLiteral("img1"), 0, 0, w, h, path, false);
  c->imageSource = source;
  return c;
}

// The content painted at 1:1 into a transparent picture of the box.
QImage render(LayoutImageContent& content, QSize size) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  content.paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
  p.end();
  return out.convertToFormat(QImage::Format_ARGB32);
}

class LayoutImageLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutImageStore::instance().resetForTests();
    DebugLog::clearRecent();
    ASSERT_TRUE(fake.listen());
  }
  void TearDown() override {
    LayoutImageStore::instance().resetForTests();
    Assets::setRoot(test::checkoutAssets());
  }
  void serve(const QString& path, const QByteArray& body, const QByteArray& type = "image/png") {
    fake.on("GET", path, [=](const HttpFakeRequest&) { return HttpFakeResponse::text(200, body, type); });
  }
  static bool settled(LayoutImageContent& c) {
    return c.onlineState() && c.onlineState()->display() != LayoutOnlineImageState::Display::loading;
  }
  bool logged(const QString& part) {
    DebugLog::flush();
    return DebugLog::contains(part);
  }

  test::TempAppDirs dirs;
  HttpFake fake{QHostAddress(QStringLiteral("127.0.0.1")), 0};
};

TEST_F(LayoutImageLoading, OnlinePictureIsCachedOnceAndDrawnFromTheFile) {
  serve("/p.png", pngBytes(8, 4, Qt::red));
  const QString url = fake.url("/p.png");
  LayoutImageContent content(imageComponent(" " + url + " ", ImageSource::online), true);
  EXPECT_EQ(content.shown(), Shown::spinner);  // loading in edit mode
  ASSERT_TRUE(waitUntil([&] { return settled(content); }));
  EXPECT_EQ(content.shown(), Shown::picture);
  EXPECT_EQ(content.picture().size(), QSize(8, 4));
  EXPECT_TRUE(content.message().isEmpty());
  ASSERT_TRUE(content.onlineState()->path());
  EXPECT_TRUE(QFileInfo(*content.onlineState()->path()).absoluteFilePath().startsWith(dirs.support()));
  EXPECT_EQ(render(content, QSize(80, 40)).pixelColor(40, 20), QColor(Qt::red));

  // A second control on the same address reads the cache.
  LayoutImageContent again(imageComponent(url, ImageSource::online), false);
  ASSERT_TRUE(waitUntil([&] { return settled(again); }));
  EXPECT_EQ(again.shown(), Shown::picture);
  EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(LayoutImageLoading, GarbageIsDroppedAndFetchedOnceMoreThenFails) {
  serve("/bad.png", QByteArray("this is not a picture at all"));
  const QString url = fake.url("/bad.png");
  LayoutImageContent edit(imageComponent(url, ImageSource::online), true);
  ASSERT_TRUE(waitUntil([&] { return edit.shown() == Shown::placeholder; }));
  EXPECT_EQ(edit.message(), QString::fromUtf8(image_text::kFailedToLoadImage));
  EXPECT_TRUE(edit.onlineState()->hasRetried());
  EXPECT_EQ(edit.onlineState()->resolveCount(), 2);
  EXPECT_EQ(fake.requestCount(), 2);  // the cached copy was removed and downloaded anew
  EXPECT_EQ(render(edit, QSize(80, 40)).pixelColor(2, 2), QColor(0xE0, 0xE0, 0xE0));

  // At run time the same failure shows nothing.
  LayoutImageContent live(imageComponent(url, ImageSource::online), false);
  ASSERT_TRUE(waitUntil([&] { return settled(live) && live.onlineState()->hasRetried(); }));
  EXPECT_EQ(live.shown(), Shown::nothing);
  EXPECT_EQ(render(live, QSize(80, 40)).pixelColor(40, 20).alpha(), 0);
}

TEST_F(LayoutImageLoading, GoodPictureAfterOneBadCopyIsShown) {
  int hits = 0;
  const QByteArray good = pngBytes(6, 6, Qt::blue);
  fake.on("GET", "/flaky.png", [&](const HttpFakeRequest&) {
    return HttpFakeResponse::text(200, ++hits == 1 ? QByteArray("\x89PNG broken") : good, "image/png");
  });
  LayoutImageContent content(imageComponent(fake.url("/flaky.png"), ImageSource::online), true);
  ASSERT_TRUE(waitUntil([&] { return content.shown() == Shown::picture; }));
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(content.picture().size(), QSize(6, 6));
}

TEST_F(LayoutImageLoading, SilentServerAndSvgFailWithoutBlocking) {
  LayoutImageStore::instance().setFetchTimeout(150ms);
  fake.on("GET", "/silent.png", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.silent = true;
    return r;
  });
  serve("/logo.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml");
  serve("/vector", "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml");

  for (const char* path : {"/silent.png", "/logo.svg", "/vector"}) {
    SCOPED_TRACE(path);
    LayoutImageContent content(imageComponent(fake.url(QString::fromLatin1(path)), ImageSource::online), true);
    // The constructor returns at once: the page stays usable while it waits.
    if (QString::fromLatin1(path) == "/silent.png") {
      EXPECT_EQ(content.shown(), Shown::spinner);
    }
    ASSERT_TRUE(waitUntil([&] { return settled(content); }, 5s));
    EXPECT_EQ(content.shown(), Shown::placeholder);
    EXPECT_EQ(content.message(), QString::fromUtf8(image_text::kFailedToLoadImage));
    EXPECT_FALSE(run(LayoutImageStore::instance().getCachedFilePath(fake.url(QString::fromLatin1(path)))));
  }
  EXPECT_EQ(fake.requestCount(), 2);  // a ".svg" address is never even fetched
}

TEST_F(LayoutImageLoading, ControlThatGoesWhileWaitingIsLeftAlone) {
  LayoutImageStore::instance().setFetchTimeout(200ms);
  fake.on("GET", "/slow.png", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.silent = true;
    return r;
  });
  QPointer<LayoutOnlineImageState> state;
  {
    auto content = std::make_unique<LayoutImageContent>(imageComponent(fake.url("/slow.png"), ImageSource::online), true);
    state = content->onlineState();
    ASSERT_TRUE(fake.waitForRequests(1));
  }
  EXPECT_TRUE(state.isNull());
  // The download ends by its time limit; the request is closed and nothing
  // touches the gone control.
  ASSERT_TRUE(waitUntil([&] { return fake.closedConnectionCount() >= 1; }, 5s));
  ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("LayoutImageStore: fetch failed")); }, 5s));
}

TEST_F(LayoutImageLoading, DecodeFailureDropsTheCopyOnceThenFails) {
  // A cache that answers "old" until the entry is removed, then "new".
  int lookups = 0;
  QStringList removed;
  LayoutImageCache cache;
  cache.getCachedFilePath = [&](QString) -> QCoro::Task<std::optional<QString>> {
    ++lookups;
    co_await preciseSleep(1ms);  // answers later, as a real lookup may
    co_return std::optional<QString>(removed.isEmpty() ? QStringLiteral("old") : QStringLiteral("new"));
  };
  cache.fetchAndCache = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  cache.remove = [&](QString url) -> QCoro::Task<void> {
    removed.push_back(url);
    co_await preciseSleep(1ms);
  };
  const QString url = QStringLiteral("http://127.0.0.1/x.png");
  LayoutOnlineImageState state(url, cache);
  // While it still loads there is no copy to blame.
  state.reportDecodeFailure();
  EXPECT_FALSE(state.hasRetried());
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading(); }));
  EXPECT_EQ(state.path(), QStringLiteral("old"));
  EXPECT_EQ(state.display(), LayoutOnlineImageState::Display::picture);

  state.reportDecodeFailure();
  EXPECT_EQ(state.display(), LayoutOnlineImageState::Display::loading);
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading(); }));
  EXPECT_EQ(removed, QStringList{url});
  EXPECT_EQ(state.path(), QStringLiteral("new"));
  EXPECT_EQ(state.resolveCount(), 2);

  state.reportDecodeFailure();  // the fresh copy fails too
  EXPECT_EQ(state.display(), LayoutOnlineImageState::Display::failed);
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(lookups, 2);
}

TEST_F(LayoutImageLoading, AssetPicturesResolveUnderTheAssetRootOnly) {
  const QString root = QDir(dirs.root()).filePath("assets");
  ASSERT_TRUE(QDir().mkpath(root + "/source/images"));
  {
    QFile f(root + "/source/images/pic.png");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(10, 5, Qt::green));
    QFile broken(root + "/source/images/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a png");
  }
  // A real picture outside the root, reachable by an absolute path or "..".
  const QString outside = QDir(dirs.root()).filePath("outside.png");
  {
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(10, 5, Qt::green));
  }
  Assets::setRoot(root);

  LayoutImageContent ok(imageComponent("source/images/pic.png", ImageSource::asset), true);
  EXPECT_EQ(ok.shown(), Shown::picture);
  EXPECT_EQ(ok.picture().size(), QSize(10, 5));

  struct Case {
    QString name;
    bool refused;
  };
  for (const Case& c : {Case{outside, true}, Case{"../outside.png", true}, Case{"source/../../outside.png", true},
                        Case{"source/images/broken.png", false}, Case{"source/images/none.png", false}}) {
    SCOPED_TRACE(c.name.toStdString());
    DebugLog::clearRecent();
    LayoutImageContent edit(imageComponent(c.name, ImageSource::asset), true);
    EXPECT_EQ(edit.shown(), Shown::placeholder);
    EXPECT_EQ(edit.message(), QString::fromUtf8(image_text::kMissingAsset));
    EXPECT_TRUE(edit.picture().isNull());
    EXPECT_EQ(logged(QStringLiteral("LayoutImage: refused asset path")), c.refused);
    LayoutImageContent live(imageComponent(c.name, ImageSource::asset), false);
    EXPECT_EQ(live.shown(), Shown::nothing);
  }
}

TEST_F(LayoutImageLoading, ProbeAnswersTheSizeOrNone) {
  const QString root = QDir(dirs.root()).filePath("assets");
  ASSERT_TRUE(QDir().mkpath(root));
  {
    QFile f(root + "/pic.png");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(12, 7, Qt::green));
    QFile broken(root + "/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n garbage");
  }
  Assets::setRoot(root);
  serve("/p.png", pngBytes(30, 20, Qt::red));
  fake.on("GET", "/silent.png", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.silent = true;
    return r;
  });

  EXPECT_EQ(run(probeImageIntrinsicSize(" pic.png ", ImageSource::asset)), (ImageIntrinsicSize{12, 7}));
  EXPECT_EQ(run(probeImageIntrinsicSize(fake.url("/p.png"), ImageSource::online)), (ImageIntrinsicSize{30, 20}));
  EXPECT_TRUE(run(LayoutImageStore::instance().getCachedFilePath(fake.url("/p.png"))));  // cached by the probe

  EXPECT_FALSE(run(probeImageIntrinsicSize("broken.png", ImageSource::asset)));
  EXPECT_FALSE(run(probeImageIntrinsicSize("missing.png", ImageSource::asset)));
  EXPECT_FALSE(run(probeImageIntrinsicSize("../pic.png", ImageSource::asset)));
  EXPECT_FALSE(run(probeImageIntrinsicSize("  ", ImageSource::asset)));
  EXPECT_FALSE(run(probeImageIntrinsicSize("pic.png", ImageSource::online)));
  // A decoder that sees an empty picture.
  EXPECT_FALSE(run(probeImageIntrinsicSize("pic.png", ImageSource::asset,
                                           [](const QString&) { return std::optional<ImageIntrinsicSize>({0, 0}); })));
  // A server that never answers: none once the probe's limit passes, long
  // before the download's own.
  LayoutImageStore::instance().setFetchTimeout(3s);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(run(probeImageIntrinsicSize(fake.url("/silent.png"), ImageSource::online, 150ms)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST_F(LayoutImageLoading, ProviderErrors) {
  auto failure = [](QString path, ImageSource source) -> QString {
    try {
      run(layoutImageProvider(std::move(path), source));
    } catch (const std::logic_error& e) {
      return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no failure");
  };
  EXPECT_EQ(failure("www.example.org/a.png", ImageSource::online), QString::fromLatin1(image_text::kInvalidNetworkPath));
  const QString svg = fake.url("/a.svg");
  EXPECT_EQ(failure(svg, ImageSource::online), QString::fromLatin1(image_text::kNotCached) + svg);
  EXPECT_EQ(failure("/etc/hostname", ImageSource::asset), QString::fromLatin1(image_text::kMissingAsset));
}

}  // namespace
}  // namespace layout_image_loading_test
}  // namespace brelo::kx7

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_image_store_common.h"
#include "feature/devices/kx7/persistence/layout_image_store_io.h"
#include "feature/devices/kx7/persistence/layout_image_urls.h"
#include "fakes/http_fake.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_image_store_test {

namespace {

using test::HttpFake;
using test::HttpFakeRequest;
using test::HttpFakeResponse;
using brelo::test::run;

TEST(LayoutImageRules, AddressesContentTypesAndNames) {
  EXPECT_TRUE(isOnlineLayoutImageUrl("  HTTPS://host/a.png "));
  EXPECT_FALSE(isOnlineLayoutImageUrl("   "));
  EXPECT_FALSE(isOnlineLayoutImageUrl("ftp://host/a.png"));
  EXPECT_TRUE(isSvgLayoutImageUrl("http://host/LOGO.SVG"));
  EXPECT_FALSE(isSvgLayoutImageUrl("http://host/a.png?format=.svg"));  // the query is not the path
  EXPECT_FALSE(isCacheableOnlineLayoutImageUrl("http://host/LOGO.SVG"));
  EXPECT_TRUE(isCacheableOnlineLayoutImageUrl("http://host/a.png"));

  EXPECT_FALSE(isRasterLayoutImageContentType("Image/SVG+xml; charset=utf-8"));
  EXPECT_TRUE(isRasterLayoutImageContentType(""));
  EXPECT_TRUE(isRasterLayoutImageContentType("image/png"));

  struct Case {
    const char* contentType;
    const char* address;
    const char* extension;
  };
  for (const Case& c : std::vector<Case>{{"image/jpg", "http://h/x", ".jpg"},
                                         {"IMAGE/JPEG; q=1", "http://h/x.png", ".jpg"},
                                         {"", "http://h/photo.JPEG", ".jpg"},
                                         {"text/plain", "http://h/photo", ".bin"},
                                         {"text/plain", "http://h/a.webp?x=1", ".webp"},
                                         {"image/bmp", "http://h/a", ".bmp"},
                                         {"", "http://h/a.svg", ".svg"}})
    EXPECT_EQ(layoutImageExtensionFrom(c.contentType, c.address), c.extension) << c.contentType << " " << c.address;

  EXPECT_EQ(layoutImageCacheKey("  abc "), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const QString key = layoutImageCacheKey("abc");
  EXPECT_TRUE(isLayoutImageCacheFileName(key + ".png"));
  EXPECT_FALSE(isLayoutImageCacheFileName(key + ".exe"));
  EXPECT_FALSE(isLayoutImageCacheFileName("../" + key + ".png"));
  EXPECT_FALSE(isLayoutImageCacheFileName(key.toUpper() + ".png"));
}

class LayoutImageStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutImageStore::instance().resetForTests();
    DebugLog::clearRecent();
    ASSERT_TRUE(fake.listen());
  }
  void TearDown() override { LayoutImageStore::instance().resetForTests(); }

  static LayoutImageStore& store() { return LayoutImageStore::instance(); }
  QString cacheDir() const { return QDir(dirs.support()).filePath("kx7_layout_images"); }
  QString indexPath() const { return QDir(cacheDir()).filePath("index.json"); }
  Json index() const {
    QFile f(indexPath());
    if (!f.open(QIODevice::ReadOnly)) return Json();
    return Json::parse(f.readAll().toStdString());
  }
  void writeIndex(const QByteArray& text) {
    QDir().mkpath(cacheDir());
    QFile f(indexPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void serve(const QString& path, int status, const QByteArray& body, const QByteArray& contentType = "image/png") {
    fake.on("GET", path, [=](const HttpFakeRequest&) { return HttpFakeResponse::text(status, body, contentType); });
  }

  test::TempAppDirs dirs;
  HttpFake fake{QHostAddress(QStringLiteral("127.0.0.1")), 0};
};

TEST_F(LayoutImageStoreTest, PictureIsStoredUnderItsTrimmedAddressOnce) {
  serve("/a.png", 200, "PNGDATA");
  const QString url = fake.url("/a.png");
  const auto path = run(store().fetchAndCache("  " + url + " "));
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(QFileInfo(*path).fileName(), layoutImageCacheKey(url) + ".png");
  QFile f(*path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "PNGDATA");

  EXPECT_EQ(run(store().fetchAndCache(url)), path);
  EXPECT_EQ(run(store().getCachedFilePath(" " + url)), path);
  EXPECT_EQ(fake.requestCount(), 1);
  const Json entry = index()["entries"][url.toStdString()];
  EXPECT_EQ(entry["fileName"], (layoutImageCacheKey(url) + ".png").toStdString());
  EXPECT_EQ(entry["byteSize"], 7);
  EXPECT_TRUE(entry["fetchedAtMs"].is_number_integer());
  EXPECT_EQ(index().dump().find(' '), std::string::npos);  // compact

  // The index is read from disk once: a new process finds the picture.
  store().resetForTests();
  EXPECT_EQ(run(store().getCachedFilePath(url)), path);
}

TEST_F(LayoutImageStoreTest, AnswersThatAreNotStored) {
  struct Case {
    const char* name;
    int status;
    QByteArray body;
    QByteArray contentType;
    const char* logLine;  // nullptr: none of the store's lines
  };
  const QByteArray atLimit(int(kLayoutImageMaxBytes), 'x');
  const std::vector<Case> cases = {
      {"no content", 204, "", "image/png", "LayoutImageStore: HTTP 204 for "},
      {"not modified", 304, "", "image/png", "LayoutImageStore: HTTP 304 for "},
      {"not found", 404, "nope", "text/plain", "LayoutImageStore: HTTP 404 for "},
      {"svg content", 200, "<svg/>", "image/svg+xml; charset=utf-8", "LayoutImageStore: rejected SVG content for "},
      {"one byte over", 200, atLimit + "x", "image/png", "LayoutImageStore: rejected 2097153 bytes (> 2097152) for "},
      {"empty body", 200, "", "image/png", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLog::clearRecent();
    const QString path = "/p" + QString::number(++n) + ".png";
    serve(path, c.status, c.body, c.contentType);
    EXPECT_FALSE(run(store().fetchAndCache(fake.url(path))).has_value());
    if (c.logLine)
      EXPECT_TRUE(DebugLog::contains(c.logLine));
    else
      EXPECT_FALSE(DebugLog::contains("LayoutImageStore"));
  }
  EXPECT_FALSE(QFile::exists(indexPath()));  // nothing was ever stored

  serve("/limit", 200, atLimit, "");  // no content type: the extension comes from the path
  const auto stored = run(store().fetchAndCache(fake.url("/limit")));
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->endsWith(".bin"));
  EXPECT_EQ(QFileInfo(*stored).size(), kLayoutImageMaxBytes);
}

TEST_F(LayoutImageStoreTest, OversizedBodyIsStoppedWhileItStreams) {
  // Chunked, so no length is announced: the limit must stop the transfer.
  fake.on("GET", "/big.jpg", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/jpeg")));
    r.chunkedEncoding = true;
    for (int i = 0; i < 40; ++i) r.pieces.append(QByteArray(256 * 1024, 'y'));  // 10 MiB
    r.chunkDelay = std::chrono::milliseconds(5);
    return r;
  });
  EXPECT_FALSE(run(store().fetchAndCache(fake.url("/big.jpg"))).has_value());
  EXPECT_TRUE(DebugLog::contains("bytes (> 2097152) for " + fake.url("/big.jpg")));
}

TEST_F(LayoutImageStoreTest, SvgAddressIsNeverFetchedAndAnEarlierEntryForItIsRemoved) {
  const QString url = fake.url("/LOGO.SVG");
  const QString name = layoutImageCacheKey(url) + ".svg";
  writeFile(QDir(cacheDir()).filePath(name), "<svg/>");
  writeIndex(QByteArray("{\"entries\":{\"") + url.toUtf8() + "\":{\"fileName\":\"" + name.toUtf8() +
             "\",\"fetchedAtMs\":1,\"byteSize\":6}}}");
  EXPECT_FALSE(run(store().fetchAndCache(url)).has_value());
  EXPECT_FALSE(run(store().getCachedFilePath(url)).has_value());
  EXPECT_EQ(fake.requestCount(), 0);
  EXPECT_FALSE(QFile::exists(QDir(cacheDir()).filePath(name)));
  EXPECT_TRUE(index()["entries"].empty());
}

TEST_F(LayoutImageStoreTest, EntryWhoseFileVanishedIsDroppedAndTheNextFetchDownloadsAgain) {
  const QString url = fake.url("/pic");
  const QString oldName = layoutImageCacheKey(url) + ".png";
  writeIndex(QByteArray("{\"entries\":{\"") + url.toUtf8() + "\":{\"fileName\":\"" + oldName.toUtf8() + "\"}}}");
  EXPECT_FALSE(run(store().getCachedFilePath(url)).has_value());
  EXPECT_TRUE(index()["entries"].empty());

  serve("/pic", 200, "JPEGDATA", "image/jpeg");
  const auto path = run(store().fetchAndCache(url));
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(QFileInfo(*path).fileName(), layoutImageCacheKey(url) + ".jpg");
  EXPECT_EQ(index()["entries"][url.toStdString()]["fileName"], (layoutImageCacheKey(url) + ".jpg").toStdString());
}

TEST_F(LayoutImageStoreTest, IndexEntriesAreReadOnlyWhenTheyNameFilesOfTheCache) {
  const QString good = "http://127.0.0.1:1/good.png";
  const QString goodName = layoutImageCacheKey(good) + ".png";
  writeFile(QDir(cacheDir()).filePath(goodName), "G");
  const QString outside = QDir(dirs.support()).filePath("keep.png");
  writeFile(outside, "precious");
  writeIndex(QByteArray("{\"entries\":{") +                                         //
             "\"http://127.0.0.1:1/empty.png\":{\"fileName\":\"\"}," +              //
             "\"http://127.0.0.1:1/escape.png\":{\"fileName\":\"../keep.png\"}," +  //
             "\"http://127.0.0.1:1/other\":\"not an object\"," +                    //
             "\"" + good.toUtf8() + "\":{\"fileName\":\"" + goodName.toUtf8() + "\",\"fetchedAtMs\":12.7}}}");
  EXPECT_TRUE(run(store().getCachedFilePath(good)).has_value());
  EXPECT_FALSE(run(store().getCachedFilePath("http://127.0.0.1:1/escape.png")).has_value());
  run(store().remove("http://127.0.0.1:1/escape.png"));
  EXPECT_TRUE(QFile::exists(outside));
  run(store().remove(good));  // a change writes the index back without the dropped entries
  EXPECT_TRUE(index()["entries"].empty());
  EXPECT_FALSE(DebugLog::contains("index load failed"));
}

TEST_F(LayoutImageStoreTest, UnreadableIndexGivesAnEmptyIndex) {
  const QString url = fake.url("/a.png");
  const QByteArray entry =
      QByteArray("\"") + url.toUtf8() + "\":{\"fileName\":\"" + (layoutImageCacheKey(url) + ".png").toUtf8() + "\"";
  for (const QByteArray& text :
       {QByteArray("not json {"), QByteArray("{\"entries\":{") + entry + ",\"byteSize\":\"big\"}}}",
        QByteArray("{\"entries\":{\"") + url.toUtf8() + "\":{\"fileName\":7}}}"}) {
    SCOPED_TRACE(text.toStdString());
    store().resetForTests();
    DebugLog::clearRecent();
    writeFile(QDir(cacheDir()).filePath(layoutImageCacheKey(url) + ".png"), "P");
    writeIndex(text);
    EXPECT_FALSE(run(store().getCachedFilePath(url)).has_value());
    EXPECT_TRUE(DebugLog::contains("LayoutImageStore: index load failed: "));
  }
}

TEST_F(LayoutImageStoreTest, IndexNumbersBeyondTheIntegerRangeFailTheLoadInsteadOfOverflowing) {
  const QString url = fake.url("/n.png");
  const QByteArray fileName = (layoutImageCacheKey(url) + ".png").toUtf8();
  struct Case {
    const char* key;
    const char* value;
    bool loads;
  };
  for (const Case& c : {Case{"fetchedAtMs", "9223372036854775807", true}, Case{"byteSize", "-9223372036854775808", true},
                        Case{"byteSize", "1e18", true}, Case{"fetchedAtMs", "9223372036854775808", false},
                        Case{"byteSize", "18446744073709551615", false}, Case{"fetchedAtMs", "1e300", false},
                        Case{"byteSize", "-1e300", false}, Case{"fetchedAtMs", "9.3e18", false}}) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    store().resetForTests();
    DebugLog::clearRecent();
    writeFile(QDir(cacheDir()).filePath(QString::fromUtf8(fileName)), "P");
    writeIndex(QByteArray("{\"entries\":{\"") + url.toUtf8() + "\":{\"fileName\":\"" + fileName + "\",\"" + c.key +
               "\":" + c.value + "}}}");
    EXPECT_EQ(run(store().getCachedFilePath(url)).has_value(), c.loads);
    EXPECT_EQ(DebugLog::contains("LayoutImageStore: index load failed: "), !c.loads);
  }
}

TEST_F(LayoutImageStoreTest, RemoveAllRemovesEachAddressOnceAndSkipsOthers) {
  serve("/a.png", 200, "A");
  serve("/b.png", 200, "B");
  const auto a = run(store().fetchAndCache(fake.url("/a.png")));
  const auto b = run(store().fetchAndCache(fake.url("/b.png")));
  ASSERT_TRUE(a && b);
  run(store().removeAll({fake.url("/a.png"), " " + fake.url("/a.png"), fake.url("/a.png"), "ftp://x/a.png", ""}));
  EXPECT_FALSE(QFile::exists(*a));
  EXPECT_TRUE(QFile::exists(*b));
  EXPECT_EQ(index()["entries"].size(), 1u);
}

TEST_F(LayoutImageStoreTest, EvictionFindsImagesAtAnyDepthOfTheLayoutText) {
  serve("/a.png", 200, "A");
  serve("/b.png", 200, "B");
  const auto a = run(store().fetchAndCache(fake.url("/a.png")));
  const auto b = run(store().fetchAndCache(fake.url("/b.png")));
  ASSERT_TRUE(a && b);
  run(evictLayoutImageCacheForLayoutData("{not json"));
  EXPECT_TRUE(QFile::exists(*a));

  const std::string text = R"({"pages":[{"components":[{"type":"image","imagePath":" )" +
                           fake.url("/a.png").toStdString() +
                           R"( "}]}],"metadata":{"deep":[{"type":"image","imagePath":")" +
                           fake.url("/b.png").toStdString() + R"(","imageSource":"asset"}]}})";
  EXPECT_EQ(onlineImageUrlsFromLayoutData(QString::fromStdString(text)), QStringList{fake.url("/a.png")});
  run(evictLayoutImageCacheForLayoutData(QString::fromStdString(text)));
  EXPECT_FALSE(QFile::exists(*a));
  EXPECT_TRUE(QFile::exists(*b));  // an asset-sourced path is not an online picture
}

TEST(LayoutImageUrls, DeeplyNestedLayoutTextIsWalkedWithoutRecursion) {
  const int depth = 200000;
  const QString image = R"({"type":"image","imagePath":"https://h/deep.png"})";
  const QString text = QString("[").repeated(depth) + image + QString("]").repeated(depth);
  EXPECT_EQ(onlineImageUrlsFromLayoutData(text), QStringList{"https://h/deep.png"});
}

TEST_F(LayoutImageStoreTest, SecondCallerForARunningDownloadSharesIt) {
  fake.on("GET", "/slow.png", [](const HttpFakeRequest&) {
    auto r = HttpFakeResponse::text(200, "SLOW", "image/png");
    r.delay = std::chrono::milliseconds(100);
    return r;
  });
  auto first = store().fetchAndCache(fake.url("/slow.png"));
  auto second = store().fetchAndCache(" " + fake.url("/slow.png") + " ");
  const auto p1 = run(std::move(first));
  const auto p2 = run(std::move(second));
  ASSERT_TRUE(p1.has_value());
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(LayoutImageStoreTest, DownloadsCarryNoCookiesOrCredentials) {
  fake.on("GET", "/cookie.png", [](const HttpFakeRequest&) {
    return HttpFakeResponse::text(200, "C", "image/png").withHeader("Set-Cookie", "session=abc; Path=/");
  });
  fake.on("GET", "/private.png", [](const HttpFakeRequest& req) {
    if (req.hasHeader("Authorization")) return HttpFakeResponse::text(200, "SECRET", "image/png");
    return HttpFakeResponse::text(401, "no").withHeader("WWW-Authenticate", "Basic realm=\"x\"");
  });
  ASSERT_TRUE(run(store().fetchAndCache(fake.url("/cookie.png"))).has_value());
  QString withUser = fake.url("/private.png");
  withUser.replace("http://", "http://user:secret@");
  EXPECT_FALSE(run(store().fetchAndCache(withUser)).has_value());
  EXPECT_TRUE(DebugLog::contains("LayoutImageStore: HTTP 401 for "));
  for (const HttpFakeRequest& r : fake.requests()) {
    EXPECT_FALSE(r.hasHeader("Cookie")) << r.path.toStdString();
    EXPECT_FALSE(r.hasHeader("Authorization")) << r.path.toStdString();
  }
  EXPECT_EQ(fake.requestCount(), 2);
}

TEST_F(LayoutImageStoreTest, RedirectsAreFollowedABoundedNumberOfTimes) {
  fake.on("GET", "/moved.png",
          [this](const HttpFakeRequest&) { return HttpFakeResponse::redirect(fake.url("/a.png").toUtf8()); });
  serve("/a.png", 200, "A");
  fake.on("GET", "/loop",
          [this](const HttpFakeRequest&) { return HttpFakeResponse::redirect(fake.url("/loop").toUtf8()); });
  EXPECT_TRUE(run(store().fetchAndCache(fake.url("/moved.png"))).has_value());
  fake.clearRequests();
  EXPECT_FALSE(run(store().fetchAndCache(fake.url("/loop"))).has_value());
  // Qt may repeat a request on a second connection; without a bound it
  // would follow 50 redirects.
  EXPECT_LE(fake.requestCount(), 2 * (LayoutImageStore::kMaxRedirects + 1));
}

TEST_F(LayoutImageStoreTest, SilentServerTimesOut) {
  fake.on("GET", "/silent.png", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.silent = true;
    return r;
  });
  store().setFetchTimeout(std::chrono::milliseconds(100));
  EXPECT_FALSE(run(store().fetchAndCache(fake.url("/silent.png"))).has_value());
  EXPECT_TRUE(DebugLog::contains("LayoutImageStore: fetch failed for " + fake.url("/silent.png") + ": "));
}

std::shared_ptr<ImageComponent> image(const QString& id, const QString& path,
                                      ImageSource source = ImageSource::online) {
  auto c = std::make_shared<ImageComponent>(id, 0, 0, 10, 10, path, false);
  c->imageSource = source;
  return c;
}

TEST_F(LayoutImageStoreTest, PrefetchCachesEveryCacheablePictureOfALayout) {
  for (const char* p : {"/1.png", "/2.png", "/3.png", "/4.png", "/5.png"}) serve(p, 200, "IMG");
  std::shared_ptr<LayoutModel> layout = LayoutModel::empty();
  auto& page = layout->pages->first()->components;
  page = {image("a", " " + fake.url("/1.png")),
          image("b", fake.url("/2.png")),
          image("c", fake.url("/1.png")),
          image("d", fake.url("/logo.svg")),
          image("e", "assets/local.png", ImageSource::asset),
          image("f", fake.url("/3.png")),
          image("g", fake.url("/4.png")),
          image("h", fake.url("/5.png"))};
  EXPECT_EQ(onlineImageUrlsFromLayout(*layout).size(), 7);  // repeats and the svg included
  prefetchLayoutOnlineImages(*layout);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return index()["entries"].size() == 5u; }));
  for (const HttpFakeRequest& r : fake.requests()) EXPECT_NE(r.path, "/logo.svg");
  EXPECT_EQ(fake.requestCount(), 5);
}

}  // namespace
}  // namespace layout_image_store_test
}  // namespace brelo::kx7

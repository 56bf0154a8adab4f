#include "feature/tools/network_scanner/scanner/host_metadata.h"

#include <QElapsedTimer>
#include <QHostAddress>

#include <gtest/gtest.h>

#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/tls_http_fake.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace host_metadata_test {

namespace {

using brelo::test::HttpFake;
using brelo::test::HttpFakeResponse;
using brelo::test::run;
using brelo::test::TcpLineFake;
using brelo::test::TlsHttpFake;
using std::chrono::milliseconds;

ScanRunOptions quick() {
  ScanRunOptions o = ScanRunOptions::fast();
  o.connectTimeout = milliseconds(300);
  o.readTimeout = milliseconds(300);
  o.httpTimeout = milliseconds(300);
  return o;
}

TEST(HttpMetadataParserTest, TitleRules) {
  struct Case {
    const char* html;
    std::optional<QString> title;
  };
  const Case cases[] = {
      {"<html><TITLE lang=en> Switch  </TITLE>", QStringLiteral("Switch")},
      {"<title>A &amp; B &lt;1&gt; &quot;x&quot; &#39;y&#39;</title>", QStringLiteral("A & B <1> \"x\" 'y'")},
      // One replacement after another: an escaped ampersand before "lt;" ends as "<".
      {"<title>&amp;lt;</title>", QStringLiteral("<")},
      {"<title>   </title>", std::nullopt},
      {"<title></title>", std::nullopt},
      {"<title>no end tag", std::nullopt},
      {"<body>nothing</body>", std::nullopt},
      {"<title>first</title><title>second</title>", QStringLiteral("first")},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpMetadataParser::parseTitle(QString::fromUtf8(c.html)), c.title) << c.html;
}

TEST(HostMetadataTest, TruncateKeepsShortTextsAndCutsLongOnes) {
  EXPECT_EQ(HostMetadata::truncate(std::nullopt), std::nullopt);
  EXPECT_EQ(HostMetadata::truncate(QString()), std::nullopt);
  EXPECT_EQ(HostMetadata::truncate(QStringLiteral("  ok  ")), QStringLiteral("ok"));
  const QString longText(200, QLatin1Char('x'));
  EXPECT_EQ(HostMetadata::truncate(longText), QString(120, QLatin1Char('x')) + QChar(0x2026));
  EXPECT_EQ(HostMetadata::truncate(QString(120, QLatin1Char('y'))), QString(120, QLatin1Char('y')));
}

TEST(HostMetadataTest, WebPageTitleAndServerWithTheScannerAgent) {
  HttpFake web(QHostAddress(QStringLiteral("127.0.47.80")), 80);
  ASSERT_TRUE(web.listen());
  web.on("GET", QStringLiteral("/"), [](const auto&) {
    return HttpFakeResponse::text(200, "<title>Rack &amp; Stack</title>", "text/html").withHeader("Server", "  lighttpd/1.4 ");
  });
  const HttpMeta meta = run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.80"), quick(), false, std::nullopt));
  EXPECT_EQ(meta.title, QStringLiteral("Rack & Stack"));
  EXPECT_EQ(meta.server, QStringLiteral("lighttpd/1.4"));
  ASSERT_EQ(web.requestCount(), 1);
  EXPECT_EQ(web.requests()[0].header("User-Agent"), QByteArray("Brelo-Control-Scanner/1.0"));
  EXPECT_EQ(web.requests()[0].target, QByteArray("/"));
}

TEST(HostMetadataTest, ErrorPagesAreReadAndOtherPortsNamed) {
  HttpFake web(QHostAddress(QStringLiteral("127.0.47.80")), 8080);
  ASSERT_TRUE(web.listen());
  web.setFallback([](const auto&) { return HttpFakeResponse::text(404, "<title>Not here</title>", "text/html"); });
  const HttpMeta meta = run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.80"), quick(), false, 8080));
  EXPECT_EQ(meta.title, QStringLiteral("Not here"));
  EXPECT_EQ(meta.server, std::nullopt);
}

TEST(HostMetadataTest, EndlessBodyIsReadOnlyToTheCap) {
  HttpFake web(QHostAddress(QStringLiteral("127.0.47.83")), 80);
  ASSERT_TRUE(web.listen());
  web.on("GET", QStringLiteral("/"), [](const auto&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "", "text/html");
    r.endlessPiece = QByteArray("<title>Big</title>") + QByteArray(64 * 1024, 'z');
    return r;
  });
  const HttpMeta meta = run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.83"), quick(), false, std::nullopt));
  EXPECT_EQ(meta.title, QStringLiteral("Big"));
  // The reader stopped and closed while the page went on (what the fake got
  // written before that sits in the loopback buffers).
  EXPECT_LT(web.endlessBytesWritten(), 64 * 1024 * 1024);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return web.closedConnectionCount() == web.connectionCount(); }));
}

TEST(HostMetadataTest, HeadersThenAStallGiveNeitherTitleNorServer) {
  HttpFake web(QHostAddress(QStringLiteral("127.0.47.84")), 80);
  ASSERT_TRUE(web.listen());
  web.on("GET", QStringLiteral("/"), [](const auto&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "", "text/html").withHeader("Server", "slow");
    r.pieces = {QByteArray("<title>Never"), QByteArray("</title>")};
    r.chunkDelay = milliseconds(5000);
    return r;
  });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.84"), quick(), false, std::nullopt)), HttpMeta{});
  EXPECT_LT(clock.elapsed(), 3000);
  // A host that never answers at all.
  HttpFake mute(QHostAddress(QStringLiteral("127.0.47.85")), 80);
  ASSERT_TRUE(mute.listen());
  mute.setFallback([](const auto&) {
    HttpFakeResponse r;
    r.silent = true;
    return r;
  });
  EXPECT_EQ(run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.85"), quick(), false, std::nullopt)), HttpMeta{});
  // Nobody listening.
  EXPECT_EQ(run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.86"), quick(), false, std::nullopt)), HttpMeta{});
}

TEST(HostMetadataTest, HttpsAcceptsASelfSignedCertificateAndReadsItsSubject) {
  TlsHttpFake tls;
  ASSERT_TRUE(tls.listen(QHostAddress(QStringLiteral("127.0.47.81")), 443));
  tls.setBody("<title>Secure panel</title>");
  const HttpMeta meta = run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.81"), quick(), true, std::nullopt));
  EXPECT_EQ(meta.title, QStringLiteral("Secure panel"));
  EXPECT_EQ(run(HostMetadata::fetchTlsSubject(QStringLiteral("127.0.47.81"), 443, quick())), QStringLiteral("/CN=test-device"));
}

TEST(HostMetadataTest, AStalledHandshakeGivesNoSubject) {
  TcpLineFake stall(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(stall.listen(QHostAddress(QStringLiteral("127.0.47.82")), 443));
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(run(HostMetadata::fetchTlsSubject(QStringLiteral("127.0.47.82"), 443, quick())), std::nullopt);
  EXPECT_EQ(run(HostMetadata::fetchHttpMetadata(QStringLiteral("127.0.47.82"), quick(), true, std::nullopt)), HttpMeta{});
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(run(HostMetadata::fetchTlsSubject(QStringLiteral("127.0.47.87"), 443, quick())), std::nullopt);
}

TEST(HostMetadataTest, BannersGiveTheirFirstLine) {
  struct Case {
    QByteArray banner;
    std::optional<QString> first;
  };
  const Case cases[] = {
      {"SSH-2.0-OpenSSH_9.2\r\nmore", QStringLiteral("SSH-2.0-OpenSSH_9.2")},
      {"\r\n  Welcome to KX  \nlogin: ", QStringLiteral("Welcome to KX")},
      {"   \r\n  ", std::nullopt},
      {QByteArray("\xff\xfb\x01ok", 5), QString(QChar(0xFFFD)) + QChar(0xFFFD) + QChar(0x01) + QStringLiteral("ok")},
  };
  int i = 0;
  for (const Case& c : cases) {
    TcpLineFake service(TcpLineFake::Mode::Silent);
    ASSERT_TRUE(service.listen(QHostAddress(QStringLiteral("127.0.47.%1").arg(90 + i++)), 23));
    service.setBanner(c.banner);
    EXPECT_EQ(run(HostMetadata::peekServiceBanner(service.address().toString(), 23, quick())), c.first) << c.banner.toStdString();
  }
  TcpLineFake longLine(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(longLine.listen(QHostAddress(QStringLiteral("127.0.47.99")), 22));
  longLine.setBanner(QByteArray(200, 'b') + "\r\n");
  const auto banner = run(HostMetadata::peekServiceBanner(QStringLiteral("127.0.47.99"), 22, quick()));
  EXPECT_EQ(HostMetadata::truncate(banner), QString(120, QLatin1Char('b')) + QChar(0x2026));
}

TEST(HostMetadataTest, AHostThatAcceptsAndNeverSpeaksGivesNoBanner) {
  TcpLineFake mute(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(mute.listen(QHostAddress(QStringLiteral("127.0.47.98")), 23));
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(run(HostMetadata::peekServiceBanner(QStringLiteral("127.0.47.98"), 23, quick())), std::nullopt);
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return mute.closedCount() == 1; }));
  EXPECT_EQ(run(HostMetadata::peekServiceBanner(QStringLiteral("127.0.47.97"), 23, quick())), std::nullopt);
}

TEST(HostMetadataTest, PortCheckAndReverseLookupOfBadInput) {
  TcpLineFake open(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(open.listen(QHostAddress(QStringLiteral("127.0.47.96")), 22));
  EXPECT_TRUE(run(HostMetadata::portOpen(QStringLiteral("127.0.47.96"), 22, milliseconds(300))));
  EXPECT_FALSE(run(HostMetadata::portOpen(QStringLiteral("127.0.47.96"), 23, milliseconds(300))));
  EXPECT_EQ(run(HostMetadata::reverseLookup(QStringLiteral("not an address"))), std::nullopt);
  EXPECT_EQ(HostProbe::liveSocketCount(), 0);
}

}  // namespace
}  // namespace host_metadata_test
}  // namespace brelo::network_scanner

#include <gtest/gtest.h>

#include "feature/devices/kx7/commands/curl_parser.h"

namespace brelo::kx7 {
namespace curl_parser_test {

namespace {

using Headers = QList<QPair<QString, QString>>;

TEST(CurlParser, RecognisesCurlLines) {
  EXPECT_TRUE(isCurlRequest(QStringLiteral("curl")));
  EXPECT_TRUE(isCurlRequest(QStringLiteral("  Curl http://x/ ")));
  EXPECT_TRUE(isCurlRequest(QStringLiteral("CURL -X GET")));
  EXPECT_FALSE(isCurlRequest(QStringLiteral("curly http://x/")));
  EXPECT_FALSE(isCurlRequest(QStringLiteral("fetch(\"http://x/\")")));
  EXPECT_FALSE(isCurlRequest(QString()));
}

TEST(CurlParser, LinesWithoutUrlGiveNone) {
  for (const char* line : {"curl", "curl -X POST", "curl -H", "curl --compressed http://10.0.0.9/", "not curl",
                           "curl --url", "curl -d a=1"})
    EXPECT_FALSE(parseCurlRequest(QString::fromUtf8(line))) << line;
}

TEST(CurlParser, UrlMethodAndTrimmedHeaders) {
  const auto r = parseCurlRequest(QStringLiteral("curl 'http://10.0.0.9/p' -H 'Accept: */*' -H 'X-A:  1 '"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->url, QStringLiteral("http://10.0.0.9/p"));
  EXPECT_EQ(r->method, QStringLiteral("GET"));
  EXPECT_EQ(r->headers, (Headers{{"Accept", "*/*"}, {"X-A", "1"}}));
  EXPECT_FALSE(r->body);
}

TEST(CurlParser, DataPartsSetBodyAndMethod) {
  struct Case {
    const char* line;
    const char* method;
  } cases[] = {
      {"curl http://10.0.0.9/ -d a=1 --data b=2", "POST"},
      {"curl http://10.0.0.9/ -d a=1 --data b=2 -X PUT", "PUT"},
      {"curl -X GET http://10.0.0.9/ -d a=1 --data b=2", "POST"},
      {"curl -X get http://10.0.0.9/ --data-raw a=1 --data-binary b=2", "POST"},
  };
  for (const Case& c : cases) {
    const auto r = parseCurlRequest(QString::fromUtf8(c.line));
    ASSERT_TRUE(r) << c.line;
    EXPECT_EQ(r->method, QString::fromUtf8(c.method)) << c.line;
    EXPECT_EQ(r->body, QStringLiteral("a=1&b=2")) << c.line;
  }
}

TEST(CurlParser, OptionTable) {
  const auto r = parseCurlRequest(QStringLiteral(
      "curl -k -L -v -s -u admin:secret -o out.txt -A Agent/1 -b 'sid=1' -e http://ref/ -H ':bad' "
      "-H 'X: 1' -H 'X: 2' --request delete --url http://10.0.0.1/a http://10.0.0.2/ignored --compressed"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->url, QStringLiteral("http://10.0.0.1/a"));
  EXPECT_EQ(r->method, QStringLiteral("DELETE"));
  EXPECT_EQ(r->headers, (Headers{{"User-Agent", "Agent/1"}, {"Cookie", "sid=1"}, {"Referer", "http://ref/"}, {"X", "2"}}));

  // The unknown option after the URL takes nothing; a second URL is ignored.
  const auto tail = parseCurlRequest(QStringLiteral("curl http://10.0.0.9/ --compressed http://10.0.0.8/"));
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->url, QStringLiteral("http://10.0.0.9/"));
}

TEST(CurlParser, LineContinuationsAreNotUrls) {
  const auto r = parseCurlRequest(QStringLiteral("curl \\\n  -X POST \\\n  'http://10.0.0.9/x' \\\n  -d 'a=1'"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->url, QStringLiteral("http://10.0.0.9/x"));
  EXPECT_EQ(r->method, QStringLiteral("POST"));
  EXPECT_EQ(r->body, QStringLiteral("a=1"));
}

TEST(CurlParser, Tokeniser) {
  struct Case {
    QString text;
    QStringList tokens;
  } cases[] = {
      {QStringLiteral("a'b'c"), {"abc"}},
      {QStringLiteral("'' \"\"  x"), {"x"}},
      {QStringLiteral("\"http://h/\\\"q\\\"\""), {"http://h/\"q\""}},
      {QStringLiteral("'it\\'s'"), {"it's"}},
      {QStringLiteral("\"a\\\\b\""), {"a\\b"}},
      {QStringLiteral("\"a\\nb\""), {"a\\nb"}},
      {QStringLiteral("a\\ b"), {"a\\", "b"}},
      {QStringLiteral("\"it's\" 'say \"hi\"'"), {"it's", "say \"hi\""}},
      {QStringLiteral("one\ttwo\r\nthree"), {"one", "two", "three"}},
      {QStringLiteral("'unbalanced rest"), {"unbalanced rest"}},
      {QStringLiteral("x \\\n y"), {"x", "\\", "y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCurlArguments(c.text), c.tokens) << c.text.toStdString();
}

TEST(CurlParser, UrlComponents) {
  const UrlComponents a = parseUrlComponents(QStringLiteral("https://10.0.0.7:8443/x?y=1"));
  EXPECT_EQ(a.scheme, QStringLiteral("https"));
  EXPECT_EQ(a.host, QStringLiteral("10.0.0.7"));
  EXPECT_EQ(a.port, 8443);
  EXPECT_EQ(a.path, QStringLiteral("/x"));
  EXPECT_EQ(a.query, QStringLiteral("y=1"));
  EXPECT_EQ(a.fullUrl, QStringLiteral("https://10.0.0.7:8443/x?y=1"));

  const UrlComponents b = parseUrlComponents(QStringLiteral("http://10.0.0.7"));
  EXPECT_EQ(b.port, 80);
  EXPECT_EQ(b.path, QStringLiteral("/"));
  EXPECT_EQ(b.query, QString());
  EXPECT_EQ(parseUrlComponents(QStringLiteral("https://h/")).port, 443);

  // No scheme: a path.
  const UrlComponents c = parseUrlComponents(QStringLiteral("10.0.0.7/x"));
  EXPECT_EQ(c.scheme, QString());
  EXPECT_EQ(c.host, QString());
  EXPECT_EQ(c.path, QStringLiteral("10.0.0.7/x"));

  // Not a URL at all.
  const UrlComponents d = parseUrlComponents(QStringLiteral("http://[bad"));
  EXPECT_EQ(d.scheme, QStringLiteral("http"));
  EXPECT_EQ(d.host, QStringLiteral("http://[bad"));
  EXPECT_EQ(d.port, 80);
  EXPECT_EQ(d.path, QStringLiteral("/"));
}

}  // namespace
}  // namespace curl_parser_test
}  // namespace brelo::kx7

#include "feature/tools/network_scanner/domain/scanned_host_web_urls.h"

#include <gtest/gtest.h>

namespace brelo::network_scanner {
namespace scanned_host_web_urls_test {

namespace {

QStringList texts(const QList<QUrl>& urls) {
  QStringList out;
  for (const QUrl& u : urls) out << u.toString();
  return out;
}

struct WebCase {
  const char* name;
  QList<int> ports;
  bool tls;
  bool title;
  bool server;
  QStringList expected;
};

TEST(ScannedHostWebUrlsTest, OffersTheAddressesInOrderWithoutDuplicates) {
  const QList<WebCase> cases = {
      {"alternate before plain http", {80, 8080}, false, false, false,
       {"http://10.0.0.7:8080", "http://10.0.0.7"}},
      {"https before its alternate", {443, 8443}, false, false, false,
       {"https://10.0.0.7", "https://10.0.0.7:8443"}},
      {"all four", {22, 80, 443, 8080, 8443}, false, false, false,
       {"https://10.0.0.7", "https://10.0.0.7:8443", "http://10.0.0.7:8080", "http://10.0.0.7"}},
      {"open ports win over the certificate", {8080}, true, true, false, {"http://10.0.0.7:8080"}},
      {"certificate only", {22}, true, true, true, {"https://10.0.0.7"}},
      {"title only", {}, false, true, false, {"http://10.0.0.7"}},
      {"server only", {23}, false, false, true, {"http://10.0.0.7"}},
      {"nothing web", {22, 23}, false, false, false, {}},
  };
  for (const WebCase& c : cases) {
    ScannedHost host(QStringLiteral("10.0.0.7"));
    host.openPorts = c.ports;
    if (c.tls) host.tlsSubject = QStringLiteral("CN=x");
    if (c.title) host.httpTitle = QStringLiteral("t");
    if (c.server) host.httpServer = QStringLiteral("s");
    EXPECT_EQ(texts(ScannedHostWebUrls::forHost(host)), c.expected) << c.name;
    const auto primary = ScannedHostWebUrls::primaryFor(host);
    EXPECT_EQ(primary.has_value(), !c.expected.isEmpty()) << c.name;
    if (primary) {
      EXPECT_EQ(primary->toString(), c.expected.first()) << c.name;
    }
  }
}

TEST(ScannedHostWebUrlsTest, LabelsDropOnlyTheStandardPorts) {
  const struct {
    const char* address;
    const char* label;
  } cases[] = {
      {"http://10.0.0.7", "http://10.0.0.7"},
      {"https://10.0.0.7", "https://10.0.0.7"},
      {"http://10.0.0.7:8080", "http://10.0.0.7:8080"},
      {"https://10.0.0.7:8443", "https://10.0.0.7:8443"},
      {"https://10.0.0.7:80", "https://10.0.0.7"},
      {"http://10.0.0.7:443", "http://10.0.0.7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScannedHostWebUrls::labelFor(QUrl(QString::fromLatin1(c.address))), QString::fromLatin1(c.label))
        << c.address;
}

TEST(ScannedHostWebUrlsTest, SchemeFollowsThePort) {
  EXPECT_EQ(ScannedHostWebUrls::uriForPort(QStringLiteral("127.0.0.5"), 8443).toString(),
            QStringLiteral("https://127.0.0.5:8443"));
  EXPECT_EQ(ScannedHostWebUrls::uriForPort(QStringLiteral("127.0.0.5"), 8000).toString(),
            QStringLiteral("http://127.0.0.5:8000"));
}

}  // namespace
}  // namespace scanned_host_web_urls_test
}  // namespace brelo::network_scanner

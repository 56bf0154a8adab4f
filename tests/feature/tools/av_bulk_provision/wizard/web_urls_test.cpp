#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/wizard/av_endpoint_web_urls.h"

namespace brelo::avbp {
namespace web_urls_test {

namespace {

struct LaunchCase {
  const char* text;
  bool launchable;
};

TEST(AvEndpointWebUrls, LaunchableIsExactlyOneDottedQuad) {
  const LaunchCase cases[] = {
      {"192.168.1.10", true},
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"001.002.003.004", true},  // up to three digits, leading zeros allowed
      {"256.1.1.1", false},
      {"1.2.3.300", false},
      {"1.2.3", false},
      {"1.2.3.4.5", false},
      {" 1.2.3.4", false},
      {"1.2.3.4 ", false},
      {"1.2.3.4\n", false},  // "$" alone would let a trailing newline through
      {"0001.2.3.4", false},
      {"1..3.4", false},
      {"1.2.3.-4", false},
      {"switch.local", false},
      {"TBD", false},
      {"", false},
  };
  for (const LaunchCase& c : cases)
    EXPECT_EQ(AvEndpointWebUrls::isLaunchable(QString::fromUtf8(c.text)), c.launchable) << c.text;
  // Digits of other scripts are no octets.
  EXPECT_FALSE(AvEndpointWebUrls::isLaunchable(QString::fromUtf8("١.2.3.4")));
}

TEST(AvEndpointWebUrls, HttpUriOnlyForLaunchableAddressesAndDecimalOctets) {
  for (const char* bad : {"", "switch.local", "1.2.3.4.5", "1.2.3.4/admin", "javascript:alert(1)"})
    EXPECT_FALSE(AvEndpointWebUrls::httpUri(QString::fromUtf8(bad)).has_value()) << bad;
  EXPECT_EQ(AvEndpointWebUrls::httpUri(QStringLiteral("192.168.1.10"))->toString(), QStringLiteral("http://192.168.1.10"));
  // Browsers read "010" as octal (8): the unit shown as 010.001.000.007 must
  // be the one that opens.
  EXPECT_EQ(AvEndpointWebUrls::httpUri(QStringLiteral("010.001.000.007"))->toString(), QStringLiteral("http://10.1.0.7"));
}

TEST(AvEndpointWebUrls, OnlyPlainWebUrisOfAnAddressOrHostNameAreSafeToOpen) {
  const std::pair<const char*, bool> cases[] = {
      {"http://192.168.1.10", true},
      {"https://192.168.1.10/", true},
      {"http://switch-01.lan", true},
      {"ftp://192.168.1.10", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://admin:secret@192.168.1.10", false},
      {"http://-switch.lan", false},
      {"http://[::1]", false},
      {"", false},
  };
  for (const auto& [uri, safe] : cases) EXPECT_EQ(AvEndpointWebUrls::isSafeToOpen(QUrl(QString::fromUtf8(uri))), safe) << uri;
}

TEST(AvEndpointWebUrls, TextSplitsIntoPlainPiecesAndAddresses) {
  using P = Ipv4TextPiece;
  const std::pair<const char*, QList<P>> cases[] = {
      {"Watching 192.168.168.55 / 192.168.168.56 on port 3",
       {{"Watching ", false}, {"192.168.168.55", true}, {" / ", false}, {"192.168.168.56", true}, {" on port 3", false}}},
      {"192.168.1.11", {{"192.168.1.11", true}}},
      {"Waiting at 192.168.1.11", {{"Waiting at ", false}, {"192.168.1.11", true}}},
      // Only what the pattern matches becomes an address.
      {"bad 256.1.1.1 here", {{"bad 2", false}, {"56.1.1.1", true}, {" here", false}}},
      {"no address at all", {{"no address at all", false}}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(AvEndpointWebUrls::splitAtAddresses(QString::fromUtf8(text)), expected) << text;
}

}  // namespace
}  // namespace web_urls_test
}  // namespace brelo::avbp

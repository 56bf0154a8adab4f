#include <QHostAddress>

#include <gtest/gtest.h>

#include "common/common_func.h"
#include "common/socket_support.h"
#include "support/sender_probe.h"

namespace brelo {
namespace destination_check_test {

namespace {

using namespace std::chrono_literals;

// Texts that mean this machine, no address, or a different text than the one
// checked; each sender must refuse all of them.
const char* const kRefusedDestinations[] = {
    "0",           "0.0.0.0",        "000.000.000.000", "00.0.0.0",       "0.0",          "0x0",
    "::",          "[::]",           "::0",             "0:0::0",         "::ffff:0.0.0.0", "[::ffff:0.0.0.0]",
    "::%lo",       "999.999.999.999", "127.0.0.1\n",    "127.0.0.1\t",    " 127.0.0.1",   "127.0.0.1 ",
    "127. 0.0.1",  "127.0.0.1\r\n",  "\n127.0.0.1",
};

TEST(DestinationCheck, TextForms) {
  for (const char* text : kRefusedDestinations)
    EXPECT_TRUE(net::isUnroutableHostText(QString::fromLatin1(text))) << text;
  EXPECT_TRUE(net::isUnroutableHostText(QStringLiteral("127.0.0.1") + QChar(0)));
  for (const char* text : {"127.0.0.1", "127.0.3.1", "1.0.0.0", "::1", "[::1]", "::ffff:127.0.0.1", "localhost",
                           "device.example", "255.255.255.255", "0.0.0.1", ""})
    EXPECT_FALSE(net::isUnroutableHostText(QString::fromLatin1(text))) << text;
}

TEST(DestinationCheck, ResolvedAddresses) {
  for (const char* text : {"0.0.0.0", "::", "::ffff:0.0.0.0", "::%lo"})
    EXPECT_TRUE(net::isUnroutableAddress(QHostAddress(QString::fromLatin1(text)))) << text;
  EXPECT_TRUE(net::isUnroutableAddress(QHostAddress()));
  EXPECT_TRUE(net::isUnroutableAddress(QHostAddress(QHostAddress::Any)));
  EXPECT_TRUE(net::isUnroutableAddress(QHostAddress(QHostAddress::AnyIPv4)));
  EXPECT_TRUE(net::isUnroutableAddress(QHostAddress(QHostAddress::AnyIPv6)));
  for (const char* text : {"127.0.0.1", "::1", "::ffff:127.0.0.1", "0.0.0.1", "::0.0.0.1", "fe80::1"})
    EXPECT_FALSE(net::isUnroutableAddress(QHostAddress(QString::fromLatin1(text)))) << text;
}

TEST(DestinationCheck, CheckIpMatchesTheWholeText) {
  EXPECT_TRUE(checkIp(QStringLiteral("127.0.3.1")));
  for (const char* text : {"127.0.3.1\n", "127.0.3.1\r\n", "\n127.0.3.1", "127.0.3.1 ", "127.0.3.1\t"})
    EXPECT_FALSE(checkIp(QString::fromLatin1(text))) << text;
}

TEST(DestinationCheck, HttpHostsAsQUrlFoldsThem) {
  for (const char* url : {"http://[::]/", "http://[::0]:8080/", "http://[0:0::0]/", "http://[::ffff:0.0.0.0]/",
                          "http://0/", "http://0x0/", "http://0.0/x", "http://127. 0.0.2/", "http:// 127.0.0.2/"})
    EXPECT_TRUE(SharedHttpService::isUnusableHost(QString::fromLatin1(url))) << url;
  for (const char* url : {"http://[::1]/", "http://127.0.0.2/", "http://user@127.0.0.2:8080/x?a=b c"})
    EXPECT_FALSE(SharedHttpService::isUnusableHost(QString::fromLatin1(url))) << url;
}

TEST(DestinationCheck, LookupsGiveTheNullAddressForRefusedTexts) {
  for (const char* text : {"0", "[::]", "127.0.0.1\n", "::ffff:0.0.0.0"}) {
    const std::optional<QHostAddress> found = test::run(net::lookupFirstAddress(QString::fromLatin1(text), 1000ms));
    ASSERT_TRUE(found.has_value()) << text;
    EXPECT_TRUE(found->isNull()) << text;
  }
  EXPECT_EQ(test::run(net::lookupFirstAddress(QStringLiteral("127.0.0.1"), 1000ms)), QHostAddress("127.0.0.1"));
  EXPECT_TRUE(test::run(net::resolvesToUnroutable(QStringLiteral("[::]"), 1000ms)));
  EXPECT_TRUE(test::run(net::resolvesToUnroutable(QStringLiteral("0x0"), 1000ms)));
  EXPECT_FALSE(test::run(net::resolvesToUnroutable(QStringLiteral("127.0.0.1"), 1000ms)));
  EXPECT_FALSE(test::run(net::resolvesToUnroutable(QStringLiteral("no-such-host.invalid"), 1000ms)));
}

// White space only around an address: the UDP senders trim the host they
// are given, so for them these are the address itself.
bool onlyPadded(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed != text && !net::isUnroutableHostText(trimmed);
}

TEST(DestinationCheck, EverySenderRefusesEveryFormWithoutTraffic) {
  test::SenderProbe probe;
  ASSERT_TRUE(probe.listen());
  for (const char* text : kRefusedDestinations) {
    if (onlyPadded(QString::fromLatin1(text))) continue;
    EXPECT_EQ(probe.acceptedBy(QString::fromLatin1(text)), QStringList()) << text;
  }
  EXPECT_FALSE(test::waitUntil([&] { return probe.traffic() > 0; }, 200ms));
}

TEST(DestinationCheck, APaddedAddressReachesOnlyTheUdpSendersWhichTrimIt) {
  test::SenderProbe probe;
  ASSERT_TRUE(probe.listen());
  int padded = 0;
  for (const char* text : kRefusedDestinations) {
    if (!onlyPadded(QString::fromLatin1(text))) continue;
    ++padded;
    EXPECT_EQ(probe.acceptedBy(QString::fromLatin1(text)),
              (QStringList{QStringLiteral("sendUDP"), QStringLiteral("sendAndListenUDP")}))
        << text;
  }
  EXPECT_EQ(padded, 6);
}

TEST(DestinationCheck, LoopbackStillReachesEverySender) {
  test::SenderProbe probe;
  ASSERT_TRUE(probe.listen());
  EXPECT_EQ(probe.acceptedBy(QStringLiteral("127.0.0.1")), test::SenderProbe::allSenders());
  EXPECT_TRUE(test::waitUntil([&] { return probe.traffic() > 0; }, 2s));
}

TEST(DestinationCheck, GenericLoginFailsForAnyAddressHosts) {
  test::HttpFake local(QHostAddress(QHostAddress::Any), 80);
  local.onText("GET", QStringLiteral("/"), 200, "ok");
  ASSERT_TRUE(local.listen());
  for (const char* text : {"0", "0.0.0.0", "::", "[::]", "0:0::0", "::ffff:0.0.0.0", "127.0.0.1\n", " 127.0.0.1"}) {
    const LoginOutcome outcome = test::run(loginSwitch(test::SenderProbe::genericRecord(QString::fromLatin1(text))));
    EXPECT_EQ(outcome.result, ConnResult::failed) << text;
  }
  EXPECT_EQ(local.connectionCount(), 0);
  // The same login against the loopback device succeeds, so the failures above are refusals.
  EXPECT_EQ(test::run(loginSwitch(test::SenderProbe::genericRecord(QStringLiteral("127.0.0.1")))).result,
            ConnResult::success);
}

}  // namespace
}  // namespace destination_check_test
}  // namespace brelo

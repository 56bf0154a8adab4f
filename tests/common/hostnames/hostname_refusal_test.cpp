#include <QHostInfo>

#include <gtest/gtest.h>

#include "support/sender_probe.h"

namespace brelo {
namespace {

using namespace std::chrono_literals;

// Names of the group's private hosts file.
const char* const kAnyAddressNames[] = {"anyhost.test", "anyhost6.test", "mappedhost.test", "mixedhost.test"};
const char kLoopbackName[] = "loophost.test";

QStringList addressesOf(const char* name) {
  QStringList out;
  for (const QHostAddress& a : QHostInfo::fromName(QString::fromLatin1(name)).addresses()) out << a.toString();
  return out;
}

// Without the hosts file every test below would pass for the wrong reason.
TEST(HostnameRefusal, ThePrivateHostsFileIsInPlace) {
  EXPECT_EQ(addressesOf("anyhost.test"), QStringList{QStringLiteral("0.0.0.0")});
  EXPECT_EQ(addressesOf("anyhost6.test"), QStringList{QStringLiteral("::")});
  EXPECT_EQ(addressesOf("mappedhost.test"), QStringList{QStringLiteral("::ffff:0.0.0.0")});
  EXPECT_EQ(addressesOf("mixedhost.test"), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("0.0.0.0")}));
  EXPECT_EQ(addressesOf(kLoopbackName), QStringList{QStringLiteral("127.0.0.1")});
}

TEST(HostnameRefusal, EverySenderRefusesNamesOfAnyAddresses) {
  test::SenderProbe probe;
  ASSERT_TRUE(probe.listen());
  for (const char* name : kAnyAddressNames)
    EXPECT_EQ(probe.acceptedBy(QString::fromLatin1(name)), QStringList()) << name;
  EXPECT_FALSE(test::waitUntil([&] { return probe.traffic() > 0; }, 200ms));
}

TEST(HostnameRefusal, ALoopbackNameStillWorks) {
  test::SenderProbe probe;
  ASSERT_TRUE(probe.listen());
  // The one-shot TCP senders take dotted addresses only.
  QStringList expected = test::SenderProbe::allSenders();
  expected.removeAll(QStringLiteral("sendTCP"));
  expected.removeAll(QStringLiteral("sendTCPOneshot"));
  EXPECT_EQ(probe.acceptedBy(QString::fromLatin1(kLoopbackName)), expected);
  EXPECT_TRUE(test::waitUntil([&] { return probe.traffic() > 0; }, 2s));
}

TEST(HostnameRefusal, GenericLoginFailsAndPort80SeesNothing) {
  test::HttpFake local(QHostAddress(QHostAddress::Any), 80);
  local.onText("GET", QStringLiteral("/"), 200, "ok");
  ASSERT_TRUE(local.listen());
  for (const char* name : kAnyAddressNames)
    EXPECT_EQ(test::run(loginSwitch(test::SenderProbe::genericRecord(QString::fromLatin1(name)))).result,
              ConnResult::failed)
        << name;
  EXPECT_EQ(local.connectionCount(), 0);
  EXPECT_EQ(test::run(loginSwitch(test::SenderProbe::genericRecord(QString::fromLatin1(kLoopbackName)))).result,
            ConnResult::success);
  EXPECT_GT(local.connectionCount(), 0);
}

}  // namespace
}  // namespace brelo

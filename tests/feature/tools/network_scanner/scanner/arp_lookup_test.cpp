#include "feature/tools/network_scanner/scanner/arp_lookup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace brelo::network_scanner {
namespace arp_lookup_test {

namespace {

using brelo::test::run;

TEST(ArpLookupTest, ParsesBothTableForms) {
  struct Case {
    const char* output;
    const char* address;
    std::optional<QString> mac;
  };
  const Case cases[] = {
      {"  192.168.1.1          AA-BB-CC-DD-EE-0F     dynamic\n", "192.168.1.1", QStringLiteral("aa:bb:cc:dd:ee:0f")},
      {"? (192.168.1.1) at aa:bb:cc:dd:ee:01 [ether] on eth0\n", "192.168.1.1", QStringLiteral("aa:bb:cc:dd:ee:01")},
      // The address is a whole token: .1 never takes the line of .10.
      {"? (192.168.1.10) at 10:10:10:10:10:10 [ether] on eth0\n? (192.168.1.1) at 01:01:01:01:01:01 [ether] on eth0",
       "192.168.1.1", QStringLiteral("01:01:01:01:01:01")},
      {"? (192.168.1.10) at 10:10:10:10:10:10 [ether] on eth0\n", "192.168.1.1", std::nullopt},
      {"? (10.192.168.1.1) at 10:10:10:10:10:10\n", "192.168.1.1", std::nullopt},
      {"  192.168.1.5          00-00-00-00-00-00     invalid\n", "192.168.1.5", std::nullopt},
      {"? (192.168.1.5) at <incomplete> on eth0\n", "192.168.1.5", std::nullopt},
      {"IP address       HW type     Flags       HW address            Mask     Device\n"
       "127.0.0.9        0x1         0x2         52:54:00:12:34:56     *        eth0\n",
       "127.0.0.9", QStringLiteral("52:54:00:12:34:56")},
      {"", "127.0.0.9", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArpLookup::parseArpOutput(QString::fromUtf8(c.output), QString::fromLatin1(c.address)), c.mac) << c.output;
}

TEST(ArpLookupTest, RunsArpWithoutAShellThroughTheRunner) {
  QString program;
  QStringList arguments;
  ArpLookupSettings s;
  s.runner = [&](QString p, QStringList a) -> QCoro::Task<std::optional<QByteArray>> {
    program = p;
    arguments = a;
    co_return QByteArray("? (127.0.0.9) at AA:BB:CC:00:11:22 [ether] on lo\n");
  };
  EXPECT_EQ(run(ArpLookup::lookupMacAddress(QStringLiteral("127.0.0.9"), s)), QStringLiteral("aa:bb:cc:00:11:22"));
  EXPECT_EQ(program, QStringLiteral("arp"));
  EXPECT_EQ(arguments, (QStringList{QStringLiteral("-a"), QStringLiteral("127.0.0.9")}));
}

TEST(ArpLookupTest, MissingArpFallsBackToTheKernelTable) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("arp"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("IP address       HW type     Flags       HW address            Mask     Device\n"
          "127.0.0.19       0x1         0x2         52:54:00:aa:bb:19     *        eth0\n"
          "127.0.0.1        0x1         0x2         52:54:00:aa:bb:01     *        eth0\n");
  f.close();
  ArpLookupSettings s;
  s.runner = [](QString, QStringList) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; };
  s.procArpPath = path;
  EXPECT_EQ(run(ArpLookup::lookupMacAddress(QStringLiteral("127.0.0.1"), s)), QStringLiteral("52:54:00:aa:bb:01"));
  s.procArpPath = dir.filePath(QStringLiteral("none"));
  EXPECT_EQ(run(ArpLookup::lookupMacAddress(QStringLiteral("127.0.0.1"), s)), std::nullopt);
}

TEST(ArpLookupTest, AProgramThatCannotStartGivesNothing) {
  EXPECT_EQ(run(ArpLookup::runProgram(QStringLiteral("/nonexistent/arp"), {QStringLiteral("-a")}, std::chrono::milliseconds(2000))),
            std::nullopt);
  const auto echoed = run(ArpLookup::runProgram(QStringLiteral("echo"), {QStringLiteral("a; b")}, std::chrono::milliseconds(5000)));
  // The argument arrives as one word, untouched by any shell.
  EXPECT_EQ(echoed, QByteArray("a; b\n"));
}

}  // namespace
}  // namespace arp_lookup_test
}  // namespace brelo::network_scanner

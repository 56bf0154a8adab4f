// The matrix's local account check against its status reply.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/login_switch.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx551/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx551_login_test {

TEST(Kx551Accounts, ParsesTheAccountBlock) {
  const auto two = kx551::parseAccounts("head;lod1:admin;lpw1:secret;lod2:user:x;lpw2:;INPORT:1;tail");
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2);
  EXPECT_EQ((*two)[0].key, "lod1");
  EXPECT_EQ((*two)[0].user, "admin");
  EXPECT_EQ((*two)[0].password, "secret");
  EXPECT_EQ((*two)[1].user, "user");
  EXPECT_EQ((*two)[1].password, "");
  // An odd element is skipped.
  const auto odd = kx551::parseAccounts("lod1:a;lpw1:b;lod2:c;INPORT");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->size(), 1);
  for (const char* bad : {"no block here", "lod1:a;lpw1:b", "lod1:a;nocolon;INPORT", ";INPORT;lod1:a;lpw1:b"})
    EXPECT_FALSE(kx551::parseAccounts(bad)) << bad;
}

TEST(Kx551Login, ChecksTheCredentialsLocally) {
  struct Row {
    QByteArray body;
    int status;
    QString user;
    ConnResult expected;
  };
  const QByteArray accounts = "x;lod1:admin;lpw1:pw;lod2:guest;lpw2:guest;INPORT:8";
  const Row rows[] = {{accounts, 200, "admin", ConnResult::success},
                      {accounts, 404, "guest", ConnResult::success},  // whatever the status
                      {accounts, 200, "Admin", ConnResult::nameOrPassError},
                      {"lod1:admin", 200, "admin", ConnResult::failed},
                      {accounts, 500, "admin", ConnResult::failed}};
  for (const Row& row : rows) {
    test::HttpFake fake{QHostAddress("127.0.55.1")};
    fake.onText("GET", "/all_dat.get", row.status, row.body);
    ASSERT_TRUE(fake.listen());
    DeviceItem record;
    record.kxId = "551";
    record.ipaddr = "127.0.55.1";
    record.username = row.user;
    record.password = row.user == "guest" ? QStringLiteral("guest") : QStringLiteral("pw");
    EXPECT_EQ(test::run(loginSwitch(record)).result, row.expected) << row.body.toStdString() << row.status;
  }
}

TEST(Kx551Login, TheAccountListIsNeverLogged) {
  test::HttpFake fake{QHostAddress("127.0.141.1")};
  fake.onText("GET", "/all_dat.get", 200, "x;lod1:admin;lpw1:Zq7-unlogged;lod2:op;lpw2:0p-secret;INPORT:8");
  ASSERT_TRUE(fake.listen());
  DebugLog::clearRecent();
  DeviceItem record;
  record.kxId = "551";
  record.ipaddr = "127.0.141.1";
  record.username = QStringLiteral("op");
  record.password = QStringLiteral("0p-secret");
  EXPECT_EQ(test::run(loginSwitch(record)).result, ConnResult::success);
  record.password = QStringLiteral("0p-secreT");
  EXPECT_EQ(test::run(loginSwitch(record)).result, ConnResult::nameOrPassError);
  record.password = QStringLiteral("0p-secret-");
  EXPECT_EQ(test::run(loginSwitch(record)).result, ConnResult::nameOrPassError) << "a longer text is another text";
  EXPECT_FALSE(DebugLog::contains("Zq7-unlogged"));
  EXPECT_FALSE(DebugLog::contains("0p-secret"));
}

}  // namespace kx551_login_test

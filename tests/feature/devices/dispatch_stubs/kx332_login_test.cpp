// The matrix's LGI login: the scrambled query and the answer rules.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/login_switch.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx332/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx332_login_test {

TEST(Kx332Login, ScramblesTheCredentials) {
  EXPECT_EQ(kx332::lgiQuery("abc", "", 2), "2999999,");
  EXPECT_EQ(kx332::lgiQuery("", "", 7), "7,");
  // 'a' (97) + 0 - 0, 'd' (100) + 0 - 1 for the password.
  EXPECT_EQ(kx332::lgiQuery("a", "ad", 0), "097,9799");
  EXPECT_EQ(kx332::lgiQuery(QString::fromUtf8("é"), "", 1), "1234,");
}

TEST(Kx332Login, AnswerRulesAndNoCredentialsInTheLog) {
  struct Row {
    int status;
    QByteArray body;
    ConnResult expected;
  };
  const Row rows[] = {{200, "1", ConnResult::success},
                      {200, "0", ConnResult::nameOrPassError},
                      {200, "1\n", ConnResult::nameOrPassError},
                      {401, "1", ConnResult::ipError},
                      {500, "1", ConnResult::exception}};
  auto saved = kx332::Device::offsetSource();
  kx332::Device::offsetSource() = [] { return 3; };
  DeviceItem record;
  record.kxId = "332";
  record.ipaddr = "127.0.33.2";
  record.username = QStringLiteral("admin");
  record.password = QStringLiteral("pw");
  for (const Row& row : rows) {
    test::HttpFake fake{QHostAddress("127.0.33.2")};
    fake.onText("GET", "/LGI", row.status, row.body);
    ASSERT_TRUE(fake.listen());
    DebugLog::clearRecent();
    EXPECT_EQ(test::run(loginSwitch(record)).result, row.expected) << row.status << row.body.toStdString();
    ASSERT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(fake.requests()[0].query, kx332::lgiQuery("admin", "pw", 3));
    EXPECT_FALSE(DebugLog::contains(kx332::lgiQuery("admin", "pw", 3))) << row.status;
  }
  kx332::Device refused;
  EXPECT_EQ(test::run(refused.login(record)), ConnResult::exception);
  kx332::Device::offsetSource() = saved;
}

}  // namespace kx332_login_test

// The PoE switch's web form login against a loopback switch.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/login_switch.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx325/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx325_login_test {

namespace kx325_login_test {

DeviceItem poeSwitch(const QString& password) {
  DeviceItem item;
  item.id = 5;
  item.kxId = "325";
  item.ipaddr = "127.0.32.5";
  item.username = QStringLiteral("admin");
  item.password = password;
  return item;
}

}  // namespace kx325_login_test
using namespace kx325_login_test;

TEST(Kx325Login, PostsTheFormWithTheBrowserHeaders) {
  test::HttpFake fake{QHostAddress("127.0.32.5")};
  fake.on("POST", "/en/login_cookie.htm", [](const test::HttpFakeRequest& r) {
    return test::HttpFakeResponse::text(r.form()["password"] == "p&ss+word=1" ? 200 : 401, "ok");
  });
  ASSERT_TRUE(fake.listen());
  DebugLog::clearRecent();
  kx325::Device device;
  EXPECT_EQ(test::run(device.login(poeSwitch("p&ss+word=1"))), ConnResult::success);
  ASSERT_EQ(fake.requestCount(), 1);
  const test::HttpFakeRequest& sent = fake.requests()[0];
  EXPECT_EQ(sent.form()["cookie_exist"], "true");
  EXPECT_EQ(sent.form()["userName"], "admin");
  EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.header("Referer"), "http://127.0.32.5/en/login.htm");
  EXPECT_EQ(sent.header("Origin"), "http://127.0.32.5");
  EXPECT_EQ(sent.cookie("userName"), "admin");
  EXPECT_FALSE(DebugLog::contains("p&ss+word=1"));
  EXPECT_EQ(test::run(device.login(poeSwitch("wrong"))), ConnResult::nameOrPassError);
  EXPECT_EQ(test::run(loginSwitch(poeSwitch("p&ss+word=1"))).result, ConnResult::success);
}

TEST(Kx325Login, StatusesAndErrors) {
  struct Row {
    int status;
    ConnResult expected;
  };
  for (const Row row : {Row{403, ConnResult::nameOrPassError}, Row{404, ConnResult::failed},
                        Row{302, ConnResult::failed}, Row{500, ConnResult::failed}}) {
    test::HttpFake fake{QHostAddress("127.0.32.5")};
    if (row.status == 302)
      fake.on("POST", "/en/login_cookie.htm", [](const test::HttpFakeRequest&) {
        // Credentials never follow a redirect elsewhere: the answer counts as it is.
        return test::HttpFakeResponse::redirect("http://127.0.32.6/en/login_cookie.htm");
      });
    else
      fake.onText("POST", "/en/login_cookie.htm", row.status, "x");
    ASSERT_TRUE(fake.listen());
    kx325::Device device;
    EXPECT_EQ(test::run(device.login(poeSwitch("pw"))), row.expected) << row.status;
  }
  kx325::Device refused;
  EXPECT_EQ(test::run(refused.login(poeSwitch("pw"))), ConnResult::failed);
}

TEST(Kx325Login, LogoutCountsA401AsDone) {
  test::HttpFake fake{QHostAddress("127.0.32.5")};
  fake.onText("GET", "/en/login_cookie.htm", 401, "bye");
  ASSERT_TRUE(fake.listen());
  kx325::Device device;
  EXPECT_EQ(test::run(device.logout(poeSwitch("pw"))), ConnResult::success);
  EXPECT_EQ(fake.requests()[0].cookie("userName"), "");
  fake.onText("GET", "/en/login_cookie.htm", 200, "still in");
  EXPECT_EQ(test::run(device.logout(poeSwitch("pw"))), ConnResult::failed);
}

}  // namespace kx325_login_test

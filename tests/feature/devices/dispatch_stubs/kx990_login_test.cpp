// The scene processor's form login: the 302 answer, its cookie and the page variables.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx990/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx990_login_test {

namespace kx990_login_test {
DeviceItem processor(const char* kx = "990") {
  DeviceItem item;
  item.kxId = kx;
  item.ipaddr = "127.0.99.1";
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("p&w");
  return item;
}
}  // namespace kx990_login_test
using namespace kx990_login_test;

TEST(Kx990Login, PageVariables) {
  const Json vars = kx990::parseLoginPageVariables(
      "<script>var mx_port=18;var mx_keypad=3;\nvar mx_key=\"abc\";var mx_host='10.0.0.9';var mx_port= 24 ;</script>");
  EXPECT_EQ(jsonEncode(vars), R"({"mx_port":24,"mx_keypad":3,"mx_key":"\"abc\"","mx_host":"'10.0.0.9'"})");
  EXPECT_EQ(jsonEncode(kx990::parseLoginPageVariables("var mx_port=18\n;")), "{}");  // not within one line
  EXPECT_THROW(kx990::parseLoginPageVariables("var mx_scene=many;"), std::invalid_argument);
}

TEST(Kx990Login, A302IsTheOnlySuccess) {
  test::HttpFake fake{QHostAddress("127.0.99.1")};
  fake.on("POST", "/login.php", [](const test::HttpFakeRequest& r) {
    // Form-encoded: the "&" of the password cannot end its field.
    if (r.body != "username=admin&password=p%26w") return test::HttpFakeResponse::text(200, "<html>var mx_login=0;");
    return test::HttpFakeResponse::redirect("/index.php")
        .withHeader("Set-Cookie", "PHPSESSID=abc123; path=/")
        .withHeader("Set-Cookie", "lang=en");
  });
  fake.onText("GET", "/index.php", 200, "home");
  ASSERT_TRUE(fake.listen());
  DebugLog::clearRecent();
  kx990::Device device;
  EXPECT_EQ(test::run(device.login(processor())), ConnResult::success);
  EXPECT_EQ(device.cookie, "PHPSESSID=abc123; lang=en");
  EXPECT_EQ(fake.requestCount(), 1);  // the redirect is not followed
  EXPECT_FALSE(DebugLog::contains("p&w"));
  EXPECT_FALSE(DebugLog::contains("p%26w"));

  DeviceItem wrong = processor("939");
  wrong.password = QStringLiteral("nope");
  kx990::Device refused;
  EXPECT_EQ(test::run(refused.login(wrong)), ConnResult::nameOrPassError);
  EXPECT_EQ(refused.settings()["login.php"]["mx_login"], 0);
  EXPECT_EQ(test::run(loginSwitch(processor("209"))).result, ConnResult::success);
}

TEST(Kx990Login, FailuresGiveFailed) {
  test::HttpFake fake{QHostAddress("127.0.99.1")};
  fake.onText("POST", "/login.php", 302, "var mx_port=x;");
  ASSERT_TRUE(fake.listen());
  kx990::Device device;
  EXPECT_EQ(test::run(device.login(processor())), ConnResult::failed);
  fake.onText("POST", "/login.php", 503, "busy");
  EXPECT_EQ(test::run(device.login(processor())), ConnResult::failed);
  DeviceItem none = processor();
  none.ipaddr = "0.0.0.0";
  EXPECT_EQ(test::run(device.login(none)), ConnResult::failed);
}

}  // namespace kx990_login_test

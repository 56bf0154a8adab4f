// The managed switches' CGI login ladder with each family's choice of steps,
// against the loopback switch fake; and the URL every step is sent to.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/debug_log.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "support/test_support.h"

using namespace brelo;

namespace switch_cgi_login_test {

namespace switch_cgi_login_test {

constexpr const char* kLadderAddress = "127.0.88.1";

using Framing = SwitchCgiLogin::TokenFraming;

SwitchCgiLogin::Steps ladderSteps(bool logoutFirst, Framing framing, bool requiresObject) {
  return SwitchCgiLogin::Steps{.logName = QStringLiteral("LADDER"),
                               .logoutFirst = logoutFirst,
                               .framing = framing,
                               .checkPath = "/cgi/get.cgi?cmd=ladder_check",
                               .checkRequiresObject = requiresObject};
}

}  // namespace switch_cgi_login_test
using namespace switch_cgi_login_test;

TEST(SwitchCgiLogin, EachChoiceOfStepsSendsItsRequests) {
  struct Row {
    const char* name;
    bool logoutFirst;
    Framing framing;
    bool requiresObject;
    QByteArray checkBody;  // empty: the fake's own answer
    ConnResult expected;
  };
  const Row rows[] = {
      {"logout first, form body", true, Framing::form, false, "", ConnResult::success},
      {"no logout, JSON member name", false, Framing::jsonMemberName, false, "", ConnResult::success},
      {"a list answer passes without the object rule", true, Framing::form, false, "[1]", ConnResult::success},
      {"a list answer fails the object rule", true, Framing::form, true, "[1]", ConnResult::exception},
      {"notAuth under the object rule", false, Framing::form, true, "{\"reason\":\"notAuth\"}",
       ConnResult::nameOrPassError},
  };
  for (const Row& row : rows) {
    test::CgiSwitchFake fake(kLadderAddress, "ladder_check", row.framing == Framing::jsonMemberName);
    fake.checkBody = row.checkBody;
    ASSERT_TRUE(fake.http.listen()) << row.name;
    SwitchCgiLogin ladder(ladderSteps(row.logoutFirst, row.framing, row.requiresObject));
    const ConnResult result =
        test::run(ladder.loginWithToken(kLadderAddress, "admin", "s3cret-pass", std::chrono::milliseconds(0)));
    EXPECT_EQ(result, row.expected) << row.name;
    EXPECT_FALSE(ladder.modulus.isEmpty()) << row.name;
    EXPECT_EQ(fake.lastClearPassword, "s3cret-pass") << row.name;

    const QList<test::HttpFakeRequest>& sent = fake.http.requests();
    ASSERT_EQ(sent.size(), row.logoutFirst ? 4 : 3) << row.name;
    qsizetype next = 0;
    if (row.logoutFirst) {
      EXPECT_EQ(sent[next].method, "GET") << row.name;
      EXPECT_EQ(sent[next++].query, "cmd=home_logout") << row.name;
    }
    EXPECT_EQ(sent[next++].query, "cmd=home_login") << row.name;
    const test::HttpFakeRequest& form = sent[next++];
    EXPECT_EQ(form.method, "POST") << row.name;
    EXPECT_EQ(form.query, "cmd=home_loginAuth") << row.name;
    if (row.framing == Framing::jsonMemberName) {
      EXPECT_EQ(form.header("Content-Type"), "application/json") << row.name;
      const QJsonObject body = QJsonDocument::fromJson(form.body).object();
      ASSERT_EQ(body.size(), 1) << row.name;
      EXPECT_TRUE(body.keys().first().startsWith("_ds=1&username=admin&password=")) << row.name;
    } else {
      EXPECT_EQ(form.header("Content-Type"), "application/x-www-form-urlencoded") << row.name;
      EXPECT_TRUE(form.body.startsWith("_ds=1&username=admin&password=")) << row.name;
    }
    EXPECT_EQ(sent[next].query, "cmd=ladder_check") << row.name;
  }
}

TEST(SwitchCgiLogin, ARefusedStepEndsTheLadderAndIsLoggedUnderTheFamilyName) {
  struct Row {
    const char* name;
    std::function<void(test::CgiSwitchFake&)> setup;
    int requests;  // the ladder stops after this many
    const char* log;
  };
  const Row rows[] = {
      {"login query refused", [](test::CgiSwitchFake& f) { f.loginQueryStatus = 404; }, 1, nullptr},
      {"answer without data", [](test::CgiSwitchFake& f) { f.modulusData = "null"; }, 1, nullptr},
      {"form refused", [](test::CgiSwitchFake& f) { f.authStatus = 403; }, 2, nullptr},
      {"nothing listens", nullptr, 0, "LADDER getModulus failed: "},
  };
  for (const Row& row : rows) {
    test::CgiSwitchFake fake(kLadderAddress, "ladder_check");
    if (row.setup) {
      row.setup(fake);
      ASSERT_TRUE(fake.http.listen()) << row.name;
    }
    DebugLog::clearRecent();
    SwitchCgiLogin ladder(ladderSteps(false, Framing::form, false));
    EXPECT_EQ(test::run(ladder.loginWithToken(kLadderAddress, "admin", "s3cret-pass", std::chrono::milliseconds(0))),
              ConnResult::failed)
        << row.name;
    EXPECT_EQ(fake.http.requestCount(), row.requests) << row.name;
    if (row.log) {
      EXPECT_TRUE(DebugLog::contains(row.log)) << row.name;
    }
  }
}

TEST(SwitchCgiLogin, ThePauseComesBetweenTheFormAndTheCheck) {
  test::CgiSwitchFake fake(kLadderAddress, "ladder_check");
  ASSERT_TRUE(fake.http.listen());
  SwitchCgiLogin ladder(ladderSteps(false, Framing::form, false));
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(test::run(ladder.loginWithToken(kLadderAddress, "admin", "s3cret-pass", std::chrono::milliseconds(80))),
            ConnResult::success);
  EXPECT_GE(clock.elapsed(), 80);
}

TEST(HttpUrl, JoinsAddressAndPath) {
  struct Row {
    const char* address;
    const char* path;
    const char* url;
  };
  const Row rows[] = {
      {"127.0.0.1", "/cgi/get.cgi?cmd=home_login", "http://127.0.0.1/cgi/get.cgi?cmd=home_login"},
      {"127.0.0.1:8080", "/login.asp", "http://127.0.0.1:8080/login.asp"},
      {"device.local", "", "http://device.local"},
      {"", "/x", "http:///x"},  // no address is left for the HTTP client to refuse
  };
  for (const Row& row : rows) EXPECT_EQ(httpUrl(row.address, row.path), row.url) << row.address << row.path;
}

}  // namespace switch_cgi_login_test

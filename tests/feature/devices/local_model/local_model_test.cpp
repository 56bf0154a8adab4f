// The generic HTTP helpers and the Sx form login against loopback device fakes.
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "fakes/http_fake.h"
#include "fakes/http_test_run.h"
#include "feature/devices/local_model/local_model.h"
#include "services/shared_http_service.h"

using namespace std::chrono_literals;

namespace brelo {
namespace local_model_test {

namespace {

using test::HttpFake;
using test::HttpFakeRequest;
using test::HttpFakeResponse;
using test::SxLoginConfig;

class LocalModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedHttpService::setBaseTimeout(400ms);
    SharedHttpService::enablePersistentConnections();
    DebugLog::clearRecent();
    ASSERT_TRUE(m_fake.listen()) << "bind 127.0.0.4:80 (tests run as root)";
  }
  void TearDown() override {
    test::run(SharedHttpService::closeConnections());
    SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);
  }
  QString ip() const { return m_fake.host(); }

  HttpFake m_fake{QHostAddress(QStringLiteral("127.0.0.4")), 80};
};

TEST_F(LocalModelTest, GetGenericIsTrueOnlyFor200) {
  m_fake.onText("GET", "/ok", 200, "ok");
  m_fake.on("GET", "/moved", [](const HttpFakeRequest&) { return HttpFakeResponse::redirect("/ok"); });
  m_fake.onText("GET", "/auth", 401, "no");
  m_fake.onText("GET", "/err", 500, "broken");
  struct Case {
    QString ip;
    QString url;
    bool ok;
  };
  const QList<Case> cases = {
      {ip(), m_fake.url("/ok"), true},
      {ip(), m_fake.url("/moved"), true},
      {ip(), m_fake.url("/auth"), false},
      {ip(), m_fake.url("/nothing-here"), false},
      {ip(), m_fake.url("/err"), false},
      {QStringLiteral("127.0.0.9"), QStringLiteral("http://127.0.0.9/"), false},  // refused
      {QStringLiteral("000.000.000.000"), QStringLiteral("http://000.000.000.000/"), false},
      {QStringLiteral("999.999.999.999"), QStringLiteral("http://999.999.999.999/"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(test::run(getGeneric(c.ip, c.url)), c.ok) << c.url.toStdString();
  QStringList paths;
  for (const auto& r : m_fake.requests()) paths << r.path;
  // The moved one counts twice, the three markers not at all.
  EXPECT_EQ(paths.join(' '), QStringLiteral("/ok /moved /ok /auth /nothing-here /err"));
}

TEST_F(LocalModelTest, PostGenericSendsAFormAndKeepsItOutOfTheLog) {
  m_fake.onText("POST", "/set.cgi", 200, "ok");
  m_fake.onText("POST", "/denied.cgi", 403, "no");
  m_fake.onText("POST", "/broken.cgi", 500, "no");
  EXPECT_TRUE(test::run(postGeneric(QStringLiteral("user=admin&pass=s3cret"), ip(), QStringLiteral("set.cgi"))));
  ASSERT_EQ(m_fake.requestCount(), 1);
  EXPECT_EQ(m_fake.requests()[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
  EXPECT_EQ(m_fake.requests()[0].form().at(QStringLiteral("pass")), QStringLiteral("s3cret"));
  EXPECT_FALSE(test::run(postGeneric(QStringLiteral("a=1"), ip(), QStringLiteral("denied.cgi"))));
  EXPECT_FALSE(test::run(postGeneric(QStringLiteral("a=1"), ip(), QStringLiteral("broken.cgi"))));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("postGeneric error: ")));
  EXPECT_TRUE(test::run(postGeneric(QStringLiteral("a=1"), QStringLiteral("999.999.999.999"), QStringLiteral("x"))));
  EXPECT_EQ(m_fake.requestCount(), 3);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("postGeneric: <22 bytes>, ") + ip() + ", set.cgi"));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("s3cret")));
}

TEST_F(LocalModelTest, PostWithCookieRetriesAndSendsTheCookie) {
  m_fake.onText("POST", "/ok.cgi", 201, "created");
  m_fake.onText("POST", "/denied.cgi", 403, "no");
  const QString cookie = QStringLiteral("SESSION=abc123");

  EXPECT_TRUE(test::run(postWithCookie(cookie, ip(), QStringLiteral("ok.cgi"), QStringLiteral("pwd=topsecret"), 3)));
  ASSERT_EQ(m_fake.requestCount(), 1);
  EXPECT_EQ(m_fake.requests()[0].header("Cookie"), cookie.toUtf8());
  EXPECT_EQ(m_fake.requests()[0].body, QByteArray("pwd=topsecret"));

  // A device that refuses: three tries back to back.
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(test::run(postWithCookie(cookie, ip(), QStringLiteral("denied.cgi"), QStringLiteral("a=1"), 3)));
  EXPECT_EQ(m_fake.requestCount(), 4);
  EXPECT_LT(clock.elapsed(), 300);

  // No cookie: sent without one.
  EXPECT_TRUE(test::run(postWithCookie(QString(), ip(), QStringLiteral("ok.cgi"), QStringLiteral("a=1"))));
  EXPECT_FALSE(m_fake.requests().back().hasHeader("Cookie"));
  EXPECT_TRUE(DebugLog::contains(QString::fromLatin1(LocalModelTexts::kNoCookieLog)));

  EXPECT_FALSE(DebugLog::contains(QStringLiteral("abc123")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("topsecret")));
}

TEST_F(LocalModelTest, PostWithCookieWaitsAfterEachFailedTry) {
  // Nothing listens on 127.0.0.9: every try is refused and followed by a
  // wait of retryBase / attempts.
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(test::run(postWithCookie(QStringLiteral("c=1"), QStringLiteral("127.0.0.9"), QStringLiteral("x.cgi"),
                                        QStringLiteral("a=1"), 3, 600ms)));
  EXPECT_GE(clock.elapsed(), 3 * 200 * 9 / 10);  // coarse timers may fire up to 5% early
  EXPECT_EQ(DebugLog::recent().filter(QStringLiteral("postWithCookie catch: ")).size(), 3);
}

TEST_F(LocalModelTest, PostWithCookieEdgeAddressesAndAttempts) {
  m_fake.onText("POST", "/ok.cgi", 200, "ok");
  // A missing address sends nothing and reports that nothing was done.
  EXPECT_FALSE(test::run(postWithCookie(QStringLiteral("c=1"), std::nullopt, QStringLiteral("ok.cgi"), QStringLiteral("a=1"))));
  EXPECT_FALSE(test::run(postWithCookie(QStringLiteral("c=1"), QString(), QStringLiteral("ok.cgi"), QStringLiteral("a=1"))));
  EXPECT_TRUE(test::run(postWithCookie(QStringLiteral("c=1"), QStringLiteral("999.999.999.999"), QStringLiteral("ok.cgi"),
                                       QStringLiteral("a=1"))));
  EXPECT_FALSE(test::run(postWithCookie(QStringLiteral("c=1"), ip(), QStringLiteral("ok.cgi"), QStringLiteral("a=1"), 0)));
  EXPECT_FALSE(test::run(postWithCookie(QStringLiteral("c=1"), QStringLiteral("000.000.000.000"), QStringLiteral("ok.cgi"),
                                        QStringLiteral("a=1"), 1, 30ms)));
  EXPECT_EQ(m_fake.requestCount(), 0);
}

DeviceItem sxItem(const QString& ip, const QString& modelId, std::optional<QString> user, std::optional<QString> password) {
  DeviceItem item;
  item.kxId = modelId;
  item.ipaddr = ip;
  item.username = std::move(user);
  item.password = std::move(password);
  return item;
}

TEST_F(LocalModelTest, SxLoginOutcomesPerModelFamily) {
  struct Family {
    const char* model;
    const char* success;
    bool base64;
    const char* refusal;
  };
  const Family families[] = {
      {"702", "1", true, "0"}, {"778", "1", true, "0"}, {"965", "0", true, "6"},
      {"222", "0", false, "1"}, {"579", "0", false, "6"},
  };
  for (const Family& f : families) {
    HttpFake device(QHostAddress(QStringLiteral("127.0.0.5")), 80);
    ASSERT_TRUE(device.listen());
    SxLoginConfig config;
    config.user = QStringLiteral("admin");
    config.password = QStringLiteral("p@ss word/+=");
    config.base64 = f.base64;
    config.successStatus = QString::fromLatin1(f.success);
    config.refusalStatus = QString::fromLatin1(f.refusal);
    device.enableSxLogin(config);
    const QString model = QString::fromLatin1(f.model);
    auto login = [&](const QString& password) {
      return test::run(loginSx(sxItem(device.host(), model, QStringLiteral("admin"), password), config.successStatus,
                               f.base64, config.refusalStatus));
    };
    EXPECT_EQ(login(config.password), ConnResult::success) << f.model;
    EXPECT_EQ(login(QStringLiteral("wrong")), ConnResult::nameOrPassError) << f.model;
    device.enableSxLogin([&] {
      SxLoginConfig c = config;
      c.forcedStatus = QStringLiteral("3");
      return c;
    }());
    EXPECT_EQ(login(config.password), ConnResult::failed) << f.model;
  }
}

TEST_F(LocalModelTest, SxLoginRequestShape) {
  SxLoginConfig config;
  config.password = QStringLiteral("s3cr3t+/");
  m_fake.enableSxLogin(config);
  DebugLog::clearRecent();
  EXPECT_EQ(test::run(loginSx(sxItem(ip(), QStringLiteral("702"), QStringLiteral("admin"), config.password),
                              QStringLiteral("1"), true, QStringLiteral("0"))),
            ConnResult::success);
  ASSERT_EQ(m_fake.requestCount(), 1);
  const HttpFakeRequest& req = m_fake.requests()[0];
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^/login\\.set\\d{13}$")).match(req.path).hasMatch()) << req.path.toStdString();
  EXPECT_EQ(req.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
  const QByteArray user = QByteArray("admin").toBase64().toPercentEncoding();
  const QByteArray pass = config.password.toUtf8().toBase64().toPercentEncoding();
  EXPECT_EQ(req.header("Cookie"), "sx_login_name=" + user + "; sx_login_pwd=" + pass);
  EXPECT_EQ(req.body, "#login id=" + user + " psd=" + pass);
  EXPECT_EQ(req.header("Content-Length"), QByteArray::number(req.body.size()));
  EXPECT_EQ(req.headerNameAsSent("cookie"), QByteArray("Cookie"));

  EXPECT_TRUE(DebugLog::contains(QStringLiteral("loginSx(702, ") + ip() + ")"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("POST http://") + ip() + "/login.set"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("ConnResult.success")));
  EXPECT_FALSE(DebugLog::contains(QString::fromLatin1(pass)));
  EXPECT_FALSE(DebugLog::contains(config.password));
}

TEST_F(LocalModelTest, SxLoginWithoutUserAndOddAnswers) {
  SxLoginConfig config;
  config.user = QString();
  config.password = QString();
  config.base64 = false;
  config.successStatus = QStringLiteral("0");
  config.refusalStatus = QStringLiteral("0");
  m_fake.enableSxLogin(config);
  // The same text for both outcomes: success wins.
  EXPECT_EQ(test::run(loginSx(sxItem(ip(), QStringLiteral("222"), std::nullopt, std::nullopt), QStringLiteral("0"), false,
                              QStringLiteral("0"))),
            ConnResult::success);
  EXPECT_EQ(m_fake.requests().back().body, QByteArray("#login id= psd="));
  EXPECT_EQ(m_fake.requests().back().header("Cookie"), QByteArray("sx_login_name=; sx_login_pwd="));

  SxLoginConfig noStatus = config;
  noStatus.forcedBody = QByteArray(R"({"msg":"hello","status":1})");  // a number is not a quoted pair
  m_fake.enableSxLogin(noStatus);
  EXPECT_EQ(test::run(loginSx(sxItem(ip(), QStringLiteral("222"), std::nullopt, std::nullopt), QStringLiteral("0"))),
            ConnResult::failed);

  m_fake.on("POST", "/login.set*", [](const HttpFakeRequest&) { return HttpFakeResponse::text(500, R"({"status":"1"})"); });
  EXPECT_EQ(test::run(loginSx(sxItem(ip(), QStringLiteral("702"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("1"))),
            ConnResult::failed);
  m_fake.on("POST", "/login.set*", [](const HttpFakeRequest&) { return HttpFakeResponse::text(302, R"({"status":"1"})"); });
  EXPECT_EQ(test::run(loginSx(sxItem(ip(), QStringLiteral("702"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("1"))),
            ConnResult::failed);

  const int before = m_fake.requestCount();
  EXPECT_EQ(test::run(loginSx(sxItem(QStringLiteral("999.999.999.999"), QStringLiteral("702"), QStringLiteral("a"),
                                     QStringLiteral("b")),
                              QStringLiteral("1"))),
            ConnResult::success);
  EXPECT_EQ(test::run(loginSx(sxItem(QStringLiteral("127.0.0.9"), QStringLiteral("702"), QStringLiteral("a"),
                                     QStringLiteral("b")),
                              QStringLiteral("1"))),
            ConnResult::failed);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Error: ")));
  EXPECT_EQ(m_fake.requestCount(), before);
}

}  // namespace
}  // namespace local_model_test
}  // namespace brelo

// The endpoint manager against loopback HTTP fakes.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/http_test_run.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/connections/persistent_cookie_jar.h"
#include "http_test_helpers.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo::kx7 {
namespace http_connection_manager_test {

namespace {

using brelo::test::HttpFake;
using brelo::test::HttpFakeRequest;
using brelo::test::HttpFakeResponse;
using brelo::test::runOk;

int modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

class HttpConnectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpConnectionManager::resetForTests();
    DebugLog::clearRecent();
    manager().setCredentialStore(m_store);
    ASSERT_TRUE(m_fake.listen());
    m_fake.onText("GET", QStringLiteral("/"), 200, "ok");
  }
  void TearDown() override { HttpConnectionManager::resetForTests(); }

  static HttpConnectionManager& manager() { return HttpConnectionManager::instance(); }
  QString host() const { return m_fake.host(); }
  int port() const { return m_fake.port(); }
  QString key() const { return host() + QLatin1Char(':') + QString::number(port()); }
  QString cookieFolder() const {
    return m_dirs.documents() + QStringLiteral("/http_cookies/") + HttpConnectionManager::endpointFolderName(key());
  }
  std::shared_ptr<ManagedHttpClient> client() { return runOk(manager().getOrCreateConnection(host(), port())); }
  ManagedHttpResponse get(const QString& path = QStringLiteral("/")) { return runOk(client()->get(m_fake.url(path))); }

  brelo::test::TempAppDirs m_dirs;
  std::shared_ptr<test::MemoryCredentialStore> m_store = std::make_shared<test::MemoryCredentialStore>();
  HttpFake m_fake{QHostAddress::LocalHost, 0};
};

TEST_F(HttpConnectionManagerTest, FirstUseCreatesFolderAndBareConfig) {
  QSignalSpy changed(&manager(), &HttpConnectionManager::changed);
  EXPECT_EQ(get().statusCode, 200);
  EXPECT_GE(changed.count(), 1);

  EXPECT_TRUE(QDir(cookieFolder()).exists());
  EXPECT_EQ(modeOf(cookieFolder()), 0700);
  EXPECT_EQ(modeOf(m_dirs.documents() + QStringLiteral("/http_cookies")), 0700);
  const auto config = manager().getConfig(host(), port());
  ASSERT_TRUE(config);
  EXPECT_FALSE(config->basicAuthUsername);
  EXPECT_FALSE(config->reauthMacroId);

  const auto statuses = runOk(manager().getConnectionStatuses());
  ASSERT_EQ(statuses.size(), 1);
  EXPECT_EQ(statuses[0].key(), key());
  EXPECT_EQ(statuses[0].cookieCount, 0);
  EXPECT_FALSE(statuses[0].hasBasicAuth);
  EXPECT_FALSE(statuses[0].hasReauthMacro);

  // The same client is handed out again.
  EXPECT_EQ(client(), client());
}

TEST_F(HttpConnectionManagerTest, CookiesAreSentKeptSealedAndSurviveRestart) {
  m_fake.on("GET", QStringLiteral("/login"), [](const HttpFakeRequest&) {
    return HttpFakeResponse::text(200, "in")
        .withHeader("Set-Cookie", "sid=s3cr3tvalue; Path=/")
        .withHeader("Set-Cookie", "gone=1; Path=/; Max-Age=0");
  });
  get(QStringLiteral("/login"));
  get();
  EXPECT_EQ(m_fake.requests().last().cookie(QStringLiteral("sid")), QStringLiteral("s3cr3tvalue"));
  EXPECT_FALSE(m_fake.requests().last().cookie(QStringLiteral("gone")));
  EXPECT_EQ(runOk(manager().getCookieSummary(host(), port())).cookieCount, 1);

  const QString file = cookieFolder() + QLatin1Char('/') + QLatin1String(PersistentCookieJar::kFileName);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("s3cr3tvalue"));
  EXPECT_EQ(modeOf(file), 0600);

  // A new process: the session cookie is read back from the sealed file.
  HttpConnectionManager::resetForTests();
  manager().setCredentialStore(m_store);
  get();
  EXPECT_EQ(m_fake.requests().last().cookie(QStringLiteral("sid")), QStringLiteral("s3cr3tvalue"));

  // A caller's own Cookie header is merged with the jar's.
  ManagedHttpRequestOptions options;
  options.headers = {{QStringLiteral("Cookie"), QStringLiteral("mine=1")}};
  runOk(client()->get(m_fake.url(), options));
  EXPECT_EQ(m_fake.requests().last().cookie(QStringLiteral("mine")), QStringLiteral("1"));
  EXPECT_EQ(m_fake.requests().last().cookie(QStringLiteral("sid")), QStringLiteral("s3cr3tvalue"));

  const auto before = client();
  brelo::test::run(manager().clearCookies(host(), port()));
  EXPECT_NE(client(), before);
  EXPECT_EQ(runOk(manager().getCookieSummary(host(), port())).cookieCount, 0);
  get();
  EXPECT_FALSE(m_fake.requests().last().cookie(QStringLiteral("sid")));
}

TEST_F(HttpConnectionManagerTest, BasicAuthHeaderFollowsSettings) {
  struct Case {
    std::optional<QString> user, password;
    QByteArray header;  // empty: none sent
  } cases[] = {
      {QString(), QStringLiteral("pw"), {}},
      {QStringLiteral("admin"), QString(), "Basic YWRtaW46"},
      {QStringLiteral("admin"), QStringLiteral("pw"), "Basic YWRtaW46cHc="},
      {std::nullopt, std::nullopt, {}},
  };
  get();  // a client is cached before the first setting
  for (const Case& c : cases) {
    manager().setBasicAuth(host(), port(), c.user, c.password);
    get();
    EXPECT_EQ(m_fake.requests().last().header("Authorization"), c.header);
  }

  // Re-login macro ids change nothing of the client.
  const auto before = client();
  manager().setReauthMacroId(host(), port(), QStringLiteral("macro-7"));
  EXPECT_EQ(client(), before);
  EXPECT_EQ(manager().getReauthMacroId(host(), port()), QStringLiteral("macro-7"));
  EXPECT_FALSE(manager().getReauthMacroId(QStringLiteral("10.9.9.9"), 80));
  const auto statuses = runOk(manager().getConnectionStatuses());
  ASSERT_EQ(statuses.size(), 1);
  EXPECT_TRUE(statuses[0].hasReauthMacro);
  manager().setReauthMacroId(host(), port(), QString());
  EXPECT_FALSE(runOk(manager().getConnectionStatuses())[0].hasReauthMacro);
}

TEST_F(HttpConnectionManagerTest, PasswordsLiveInTheCredentialStoreOnly) {
  manager().setBasicAuth(host(), port(), QStringLiteral("admin"), QStringLiteral("pw"));
  const Json meta = manager().toMetadata();
  EXPECT_FALSE(jsonEncode(meta).contains(QStringLiteral("pw\"")));
  EXPECT_FALSE(meta[key().toStdString()].contains("basicAuthPassword"));
  ASSERT_EQ(m_store->values.size(), 1u);
  EXPECT_EQ(m_store->values.begin()->second, QStringLiteral("pw"));

  // Loading the layout again reads the password back from the store.
  manager().loadFromMetadata(meta);
  ASSERT_TRUE(manager().getConfig(host(), port()));
  EXPECT_TRUE(manager().getConfig(host(), port())->hasBasicAuth());

  manager().setBasicAuth(host(), port(), QStringLiteral("admin"), std::nullopt);
  EXPECT_TRUE(m_store->values.empty());
}

TEST_F(HttpConnectionManagerTest, NothingSecretReachesTheLog) {
  m_fake.on("GET", QStringLiteral("/login"), [](const HttpFakeRequest&) {
    return HttpFakeResponse::text(200, "in").withHeader("Set-Cookie", "sid=cookie-secret");
  });
  m_fake.onText("GET", QStringLiteral("/boom"), 500, "down");
  manager().setBasicAuth(host(), port(), QStringLiteral("admin"), QStringLiteral("pass-secret"));
  get(QStringLiteral("/login"));
  get();
  brelo::test::errorOf(client()->get(m_fake.url(QStringLiteral("/boom?token=token-secret"))));
  manager().loadFromMetadata(jsonParseStrict(R"({"h:1": {"host": "h", "port": 1, "basicAuthPassword": "legacy-secret"},
                                                  "h:2": {"host": "h", "port": "2", "basicAuthPassword": "bad-secret"}})"));
  for (const QString& line : DebugLog::recent())
    for (const char* secret : {"cookie-secret", "pass-secret", "token-secret", "legacy-secret", "bad-secret", "YWRtaW46"})
      EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
}

TEST_F(HttpConnectionManagerTest, LegacyPasswordMovesOutAndMetadataIsSavedAtOnce) {
  std::optional<Json> saved;
  manager().setMetadataSaveHandler([&](const Json& map) { saved = map; });
  manager().loadFromMetadata(jsonParseStrict(R"({
    "10.0.0.8:80": {"host": "10.0.0.8", "port": 80, "basicAuthUsername": "admin", "basicAuthPassword": "old", "reauthMacroId": null}
  })"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(jsonEncode(*saved),
            QStringLiteral(R"({"10.0.0.8:80":{"host":"10.0.0.8","port":80,"basicAuthUsername":"admin","reauthMacroId":null}})"));
  ASSERT_EQ(m_store->values.size(), 1u);
  EXPECT_EQ(m_store->values.begin()->second, QStringLiteral("old"));
  EXPECT_EQ(manager().getConfig(QStringLiteral("10.0.0.8"), 80)->basicAuthHeader(), QStringLiteral("Basic YWRtaW46b2xk"));

  // Metadata without passwords needs no save.
  saved.reset();
  manager().loadFromMetadata(manager().toMetadata());
  EXPECT_FALSE(saved);
  EXPECT_TRUE(manager().getConfig(QStringLiteral("10.0.0.8"), 80)->hasBasicAuth());
}

TEST_F(HttpConnectionManagerTest, MetadataLoadSkipsBadEntriesAndKeepsClients) {
  const auto before = client();
  manager().loadFromMetadata(jsonParseStrict(R"({
    "a:1": {"host": "a", "port": "1"},
    "b:2": {"host": "b", "port": 2, "reauthMacroId": "m"},
    "c": 5,
    "custom name": {"host": "c", "port": 3}
  })"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("HttpConnectionManager: Failed to load config for a:1: ")));
  EXPECT_FALSE(manager().getConfig(QStringLiteral("a"), 1));
  EXPECT_EQ(manager().getReauthMacroId(QStringLiteral("b"), 2), QStringLiteral("m"));
  // The config of the first client is gone, its client and jar stay.
  EXPECT_FALSE(manager().getConfig(host(), port()));
  EXPECT_EQ(client(), before);
  // Member names are kept as they stand.
  const Json meta = manager().toMetadata();
  EXPECT_TRUE(meta.contains("custom name"));
  EXPECT_FALSE(meta.contains("a:1"));
}

TEST_F(HttpConnectionManagerTest, StatusesListConfigsThenJarsAndSkipOddKeys) {
  manager().loadFromMetadata(jsonParseStrict(R"({
    "fe80::1:80": {"host": "fe80::1", "port": 80},
    "10.0.0.8:80": {"host": "10.0.0.8", "port": 80, "basicAuthUsername": "u", "reauthMacroId": "m"},
    "h:x": {"host": "h", "port": 1}
  })"));
  get();
  const auto statuses = runOk(manager().getConnectionStatuses());
  ASSERT_EQ(statuses.size(), 3);
  EXPECT_EQ(statuses[0].key(), QStringLiteral("10.0.0.8:80"));
  EXPECT_FALSE(statuses[0].hasBasicAuth);  // no password anywhere
  EXPECT_TRUE(statuses[0].hasReauthMacro);
  EXPECT_EQ(statuses[1].key(), QStringLiteral("h:80"));  // a port that is no number reads as 80
  EXPECT_EQ(statuses[2].key(), key());  // appended by the client's first use
}

TEST_F(HttpConnectionManagerTest, RemoveAndCloseAllForgetEndpoints) {
  m_fake.on("GET", QStringLiteral("/c"), [](const HttpFakeRequest&) {
    return HttpFakeResponse::text(200, "c").withHeader("Set-Cookie", "sid=1");
  });
  get(QStringLiteral("/c"));
  manager().setBasicAuth(host(), port(), QStringLiteral("u"), QStringLiteral("p"));
  m_store->write(QStringLiteral("http:") + key() + QStringLiteral(":certificateSha256"), QStringLiteral("ab"));
  ASSERT_TRUE(QDir(cookieFolder()).exists());

  brelo::test::run(manager().removeConnection(host(), port()));
  EXPECT_FALSE(QDir(cookieFolder()).exists());
  EXPECT_FALSE(manager().getConfig(host(), port()));
  EXPECT_TRUE(m_store->values.empty());
  EXPECT_TRUE(runOk(manager().getConnectionStatuses()).isEmpty());

  // A fresh jar: the old cookie is gone for good.
  get();
  EXPECT_FALSE(m_fake.requests().last().cookie(QStringLiteral("sid")));

  manager().loadFromMetadata(jsonParseStrict(R"({"fe80::1:80": {"host": "fe80::1", "port": 80}})"));
  manager().setBasicAuth(QStringLiteral("z"), 9, QStringLiteral("u"), QStringLiteral("p"));
  get(QStringLiteral("/c"));
  brelo::test::run(manager().closeAll());
  EXPECT_FALSE(QDir(cookieFolder()).exists());
  EXPECT_TRUE(runOk(manager().getConnectionStatuses()).isEmpty());
  EXPECT_TRUE(manager().toMetadata().empty());
  EXPECT_TRUE(m_store->values.empty());
}

TEST_F(HttpConnectionManagerTest, WorksWithoutDocumentsFolder) {
  // A file where the cookie folder should be: the base folder stays unknown.
  QDir().mkpath(m_dirs.documents());
  QFile blocker(m_dirs.documents() + QStringLiteral("/http_cookies"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  m_fake.on("GET", QStringLiteral("/c"), [](const HttpFakeRequest&) {
    return HttpFakeResponse::text(200, "c").withHeader("Set-Cookie", "sid=1");
  });
  get(QStringLiteral("/c"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("HttpConnectionManager: Failed to initialize cookie storage: ")));
  EXPECT_FALSE(manager().cookieStoragePath());
  get();
  EXPECT_EQ(m_fake.requests().last().cookie(QStringLiteral("sid")), QStringLiteral("1"));
}

}  // namespace
}  // namespace http_connection_manager_test
}  // namespace brelo::kx7

// The ECP client against a loopback player: the requests as they go on the
// wire, the status rules, literal characters and texts, and the pure readers
// of the channel list, device-info and the stored channel form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "fakes/roku_ecp_fake.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/roku/roku_ecp_client.h"
#include "feature/devices/remotes/roku/roku_ecp_map.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

namespace brelo {
namespace roku_ecp_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;

class RokuClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  test::RokuEcpFake fake;
  RokuEcpClient client{fake.host()};
};

TEST_F(RokuClient, KeypressPostsTheNameWithoutBodyAndReadsTheStatus) {
  fake.keypressStatus = 202;
  run(client.keypressName(QStringLiteral("Up")));
  ASSERT_EQ(fake.http.requestCount(), 1);
  const test::HttpFakeRequest& r = fake.http.requests().first();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/keypress/Up");
  EXPECT_TRUE(r.body.isEmpty());
  EXPECT_EQ(fake.http.port(), 8060);

  fake.keypressStatus = 404;
  try {
    run(client.keypressName(QStringLiteral("Up")));
    FAIL() << "404 must fail";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.kind(), RemoteErrorKind::state);
    EXPECT_EQ(e.message(), QStringLiteral("Roku ECP keypress failed (404) for /keypress/Up"));
  }

  fake.keypressStatus = 503;
  try {
    run(client.keypressName(QStringLiteral("Up")));
    FAIL() << "503 must fail";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpErrorKind::badResponse);
  }
}

TEST_F(RokuClient, EveryRemoteKeyGoesOutByItsEcpName) {
  QStringList expected;
  for (RemoteKey k : allRemoteKeys()) {
    ASSERT_TRUE(RokuEcpMap::ecpName(k).has_value()) << remoteKeyText(k).toStdString();
    expected << *RokuEcpMap::ecpName(k);
    run(client.keypress(k));
  }
  EXPECT_EQ(fake.keys, expected);
  EXPECT_EQ(expected.mid(7, 7), (QStringList{"Play", "Rev", "Fwd", "VolumeUp", "VolumeDown", "VolumeMute", "PowerOn"}));
}

TEST_F(RokuClient, EmptyNamesAndIdsFailBeforeSending) {
  struct Row {
    std::function<QCoro::Task<void>()> call;
    const char* message;
  };
  const Row rows[] = {
      {[&] { return client.keypressName(QString()); }, "Roku ECP keypress name is empty"},
      {[&] { return client.launchApp(QString()); }, "Roku ECP launch needs a non-empty app id"},
  };
  for (const Row& r : rows) {
    try {
      run(r.call());
      ADD_FAILURE() << r.message;
    } catch (const RemoteError& e) {
      EXPECT_EQ(e.kind(), RemoteErrorKind::unsupported);
      EXPECT_EQ(e.message(), QString::fromLatin1(r.message));
    }
  }
  for (const QString& bad : {QStringLiteral("ab"), QString()}) {
    EXPECT_THROW(run(client.keypressLiteral(bad)), std::invalid_argument) << bad.toStdString();
  }
  EXPECT_EQ(fake.http.requestCount(), 0);
}

TEST_F(RokuClient, LiteralsArePercentEncodedInsideTheirSegment) {
  run(client.keypressLiteral(QStringLiteral(" ")));
  run(client.keypressLiteral(QStringLiteral("/")));
  run(client.keypressLiteral(QString::fromUtf8("\xc3\xa9")));         // é
  run(client.keypressLiteral(QString::fromUtf8("\xf0\x9f\x98\x80")));  // an emoji: one code point
  run(client.keypressLiteral(QStringLiteral("@")));
  EXPECT_EQ(fake.rawKeyPaths, (QStringList{"/keypress/Lit_%20", "/keypress/Lit_%2F", "/keypress/Lit_%C3%A9",
                                           "/keypress/Lit_%F0%9F%98%80", "/keypress/Lit_@"}));
}

TEST_F(RokuClient, TextSkipsControlCharactersAndStopsAt256) {
  EXPECT_EQ(run(client.keypressText(QStringLiteral("a\nb"))), 2);
  EXPECT_EQ(fake.keys, (QStringList{"Lit_a", "Lit_b"}));
  fake.keys.clear();
  EXPECT_EQ(run(client.keypressText(QStringLiteral("\t\r\n\x1b"))), 0);
  EXPECT_TRUE(fake.keys.isEmpty());
  EXPECT_EQ(run(client.keypressText(QString(300, QLatin1Char('x')) + QStringLiteral("\x7f"))), 256);
  EXPECT_EQ(fake.keys.size(), 256);
}

TEST_F(RokuClient, AFailedCharacterEndsTheTextAndKeepsWhatWasSent) {
  fake.http.setInterceptor([](const test::HttpFakeRequest& r, const std::function<test::HttpFakeResponse()>& route) {
    if (r.target == "/keypress/Lit_c") return test::HttpFakeResponse::text(400, QByteArray());
    return route();
  });
  EXPECT_THROW(run(client.keypressText(QStringLiteral("abcd"))), RemoteError);
  EXPECT_EQ(fake.http.requestCount(), 3);
}

TEST_F(RokuClient, LaunchAndAppsAndPing) {
  run(client.launchApp(QStringLiteral("12")));
  EXPECT_EQ(fake.launches, QStringList{"12"});
  fake.launchStatus = 401;
  try {
    run(client.launchApp(QStringLiteral("a b")));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Roku ECP launch failed (401) for /launch/a%20b"));
  }
  const QList<RokuApp> apps = run(client.queryApps());
  ASSERT_EQ(apps.size(), 3);
  EXPECT_EQ(apps[1], (RokuApp{"837", "YouTube", "2.21.1", "appl", "ndka"}));
  EXPECT_TRUE(run(client.ping()));
  fake.appsStatus = 500;
  fake.deviceInfoStatus = 404;
  EXPECT_TRUE(run(client.queryApps()).isEmpty());
  EXPECT_FALSE(run(client.ping()));
}

TEST(RokuClientOffline, RefusedAndUnansweredRequestsFailAsTransportErrors) {
  // Nothing listens on this address.
  RokuEcpClient nobody(QStringLiteral("127.0.43.250"));
  EXPECT_FALSE(run(nobody.ping()));
  EXPECT_TRUE(run(nobody.queryApps()).isEmpty());
  EXPECT_THROW(run(nobody.keypressName(QStringLiteral("Up"))), HttpError);
}

TEST(RokuClientUrls, IconUrlsAndSegments) {
  RokuEcpClient c(QStringLiteral("192.168.1.30"));
  EXPECT_EQ(c.appIconUrl(QStringLiteral("12")), QStringLiteral("http://192.168.1.30:8060/query/icon/12"));
  EXPECT_EQ(c.appIconUrl(QString()), QStringLiteral("http://192.168.1.30:8060/query/icon/"));
  EXPECT_EQ(RokuEcpClient::encodeSegment(QStringLiteral("a b/c?d#e!$&'()*+,;=:@-._~")),
            QStringLiteral("a%20b%2Fc%3Fd%23e!$&'()*+,;=:@-._~"));
}

TEST(RokuAppsXml, GoodChannelsOnlyAndNothingFromBrokenXml) {
  const QString xml = QStringLiteral(
      "<apps><app id=\"1\" version=\"\">  One <b>x</b> </app><app id=\"2\"></app><app>Nameless</app>"
      "<app id=\"\">Blank</app><group><app id=\"3\" type=\"appl\"><![CDATA[Three]]></app></group>"
      "<app id=\"1\">One</app></apps>");
  const QList<RokuApp> apps = RokuEcpClient::parseAppsXml(xml);
  ASSERT_EQ(apps.size(), 3);
  EXPECT_EQ(apps[0], (RokuApp{"1", "One x", QString(), std::nullopt, std::nullopt}));
  EXPECT_EQ(apps[1], (RokuApp{"3", "Three", std::nullopt, "appl", std::nullopt}));
  EXPECT_EQ(apps[2].id, QStringLiteral("1"));
  for (const char* bad : {"", "   ", "<apps><app id=\"1\">One</app>", "<apps><app id=\"1\">One</apps>", "not xml"})
    EXPECT_TRUE(RokuEcpClient::parseAppsXml(QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST(RokuDeviceInfoXml, BlankUserNameFallsBackToTheFriendlyName) {
  const RokuDeviceInfo info = RokuEcpClient::parseDeviceInfoXml(QStringLiteral(
      "<device-info><user-device-name>  </user-device-name><friendly-device-name>Den</friendly-device-name>"
      "<friendly-model-name>Roku Express</friendly-model-name><serial-number>S1</serial-number></device-info>"));
  EXPECT_EQ(info.name, QStringLiteral("Den"));
  EXPECT_EQ(info.model, QStringLiteral("Roku Express"));
  EXPECT_EQ(info.serial, QStringLiteral("S1"));
  EXPECT_EQ(RokuEcpClient::parseDeviceInfoXml(QStringLiteral(" ")), RokuDeviceInfo{});
}

TEST(RokuAppJson, FromJsonTakesOnlyTextsAndToJsonKeepsTheKeyOrder) {
  struct Row {
    const char* json;
    std::optional<RokuApp> app;
  };
  const Row rows[] = {
      {R"({"id":"12","name":""})", std::nullopt},
      {R"({"id":"","name":"N"})", std::nullopt},
      {R"({"id":12,"name":"N"})", std::nullopt},
      {R"({"name":"N"})", std::nullopt},
      {R"({"id":"12","name":"Netflix","type":3,"version":"1"})", RokuApp{"12", "Netflix", "1", std::nullopt, std::nullopt}},
  };
  for (const Row& r : rows) EXPECT_EQ(RokuApp::fromJson(Json::parse(r.json)), r.app) << r.json;
  EXPECT_EQ(jsonEncode(RokuApp{"12", "Netflix", std::nullopt, std::nullopt, std::nullopt}.toJson()),
            QStringLiteral(R"({"id":"12","name":"Netflix"})"));
  EXPECT_EQ(jsonEncode(RokuApp{"9", "N", "2", "appl", "x"}.toJson()),
            QStringLiteral(R"({"id":"9","name":"N","version":"2","type":"appl","subtype":"x"})"));
}

}  // namespace
}  // namespace roku_ecp_client_test
}  // namespace brelo

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "services/sync_service.h"
#include "support/test_support.h"

namespace brelo::test {
namespace sync_sender_test {

namespace {

// A receiver on 127.0.0.3 that answers as told.
class SyncSender : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_fake.listen()); }
  QString failureOf(SyncPayloadFormat format = SyncPayloadFormat::modern) {
    try {
      run(sendConfigTo(m_fake.host(), m_fake.port(), devices(), format, SyncReceiveOperation::insertOnly));
    } catch (const SyncSendError& e) {
      return e.message();
    }
    return QString();
  }
  static Json devices() { return Json::parse(R"([{"id":1,"tag":"Lobby","password":"pw"},{"id":2,"tag":"Bar"}])"); }

  HttpFake m_fake{QHostAddress(QStringLiteral("127.0.0.3")), 18181};
};

TEST_F(SyncSender, ModernBodyIsTheEnvelopeWithSendTimePostedAsJson) {
  m_fake.onText("POST", "/sync-receive", 200, R"({"status":"success","message":"Config applied"})", "application/json");
  EXPECT_EQ(failureOf(), QString());
  ASSERT_EQ(m_fake.requestCount(), 1);
  const HttpFakeRequest& r = m_fake.requests()[0];
  EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
  const Json body = Json::parse(r.body.toStdString());
  std::vector<std::string> keys;
  for (const auto& [k, v] : body.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "operation", "devices", "sentAt", "deviceCount"}));
  EXPECT_EQ(body["operation"], "insert_only");
  EXPECT_EQ(body["devices"], devices());
  EXPECT_EQ(body["deviceCount"], 2);
  EXPECT_TRUE(QString::fromStdString(body["sentAt"].get<std::string>())
                  .contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?$"))));
}

TEST_F(SyncSender, LegacyBodyIsTheBareList) {
  m_fake.onText("POST", "/sync-receive", 200, "", "text/plain");
  EXPECT_EQ(failureOf(SyncPayloadFormat::legacyCompatible), QString());
  ASSERT_EQ(m_fake.requestCount(), 1);
  EXPECT_EQ(Json::parse(m_fake.requests()[0].body.toStdString()), devices());
}

TEST(SyncRequestBody, ANonListSendsAnEmptyListInEitherForm) {
  for (const Json& notAList : {Json(), Json::object({{"id", 1}}), Json("devices")}) {
    const Json modern =
        Json::parse(syncRequestBody(notAList, SyncPayloadFormat::modern, SyncReceiveOperation::replaceAll).toStdString());
    EXPECT_EQ(modern["devices"], Json::array()) << notAList.dump();
    EXPECT_EQ(modern["deviceCount"], 0) << notAList.dump();
    EXPECT_EQ(modern["operation"], "replace_all") << notAList.dump();
    EXPECT_EQ(syncRequestBody(notAList, SyncPayloadFormat::legacyCompatible, SyncReceiveOperation::replaceAll),
              QByteArray("[]"))
        << notAList.dump();
  }
}

TEST_F(SyncSender, RepliesGiveTheirMessages) {
  struct Case {
    int status;
    QByteArray body;
    QString message;
  };
  const Case cases[] = {
      // A refusal carries what the receiver said, when it said anything.
      {400, R"({"status":"error","message":"busy"})", QStringLiteral("Sync failed: 400 Bad Request: busy")},
      {400, R"({"status":"error"})", QStringLiteral("Sync failed: 400 Bad Request")},
      {400, "not json", QStringLiteral("Sync failed: 400 Bad Request")},
      {404, "", QStringLiteral("Sync failed: 404 Not Found")},
      {200, R"({"status":"error","message":"no room"})", QStringLiteral("no room")},
      {200, R"({"status":"error"})", QStringLiteral("Unknown error")},
      {200, R"(["status","error"])", QString()},
      {500, R"({"status":"error","message":"store failed"})", QStringLiteral("store failed")},
  };
  for (const Case& c : cases) {
    m_fake.onText("POST", "/sync-receive", c.status, c.body, "application/json");
    EXPECT_EQ(failureOf(), c.message) << c.status << " " << c.body.toStdString();
  }
}

TEST_F(SyncSender, NoListenerFailsWithTheConnectionError) {
  QString message;
  try {
    run(sendConfigTo(QStringLiteral("127.0.0.3"), 18199, devices(), SyncPayloadFormat::modern,
                     SyncReceiveOperation::upsertKeepOthers));
  } catch (const SyncSendError& e) {
    message = e.message();
  }
  EXPECT_TRUE(message.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << message.toStdString();
}

TEST_F(SyncSender, OnlyDottedIpv4HostsAreSentTo) {
  for (const char* host : {"127.0.0.3:18181/x?", "localhost", "127.0.0.3 ", "http://127.0.0.3"}) {
    EXPECT_THROW(run(sendConfigTo(QString::fromLatin1(host), 18181, devices(), SyncPayloadFormat::modern,
                                  SyncReceiveOperation::upsertKeepOthers)),
                 SyncSendError)
        << host;
  }
  EXPECT_EQ(m_fake.requestCount(), 0);
}

}  // namespace
}  // namespace sync_sender_test
}  // namespace brelo::test

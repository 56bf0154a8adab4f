#include <gtest/gtest.h>

#include "common/json.h"
#include "services/sync_types.h"

namespace brelo::test {
namespace sync_payload_test {

namespace {

SyncRequestPayload read(const char* text) { return SyncRequestPayload::fromUnknownJson(Json::parse(text)); }

struct ReadCase {
  const char* json;
  int version;
  SyncReceiveOperation operation;
  size_t devices;
};

class SyncPayloadRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SyncPayloadRead, ReadsVersionOperationAndObjectDevices) {
  const ReadCase& c = GetParam();
  const SyncRequestPayload p = read(c.json);
  EXPECT_EQ(p.version, c.version) << c.json;
  EXPECT_EQ(p.operation, c.operation) << c.json;
  EXPECT_EQ(p.devices.size(), c.devices) << c.json;
}

using Op = SyncReceiveOperation;
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncPayloadRead,
    ::testing::Values(ReadCase{"[]", 1, Op::replaceAll, 0}, ReadCase{R"([{"id":1},2,"x",{"id":2},null])", 1, Op::replaceAll, 2},
                      ReadCase{R"({"devices":[]})", 1, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[{"a":1},[1],3],"operation":"replace_all"})", 1, Op::replaceAll, 1},
                      ReadCase{R"({"devices":[],"operation":"Replace_All"})", 1, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[],"operation":"insert_only"})", 1, Op::insertOnly, 0},
                      ReadCase{R"({"devices":[],"operation":"merge"})", 1, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[],"operation":null})", 1, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[],"version":"2"})", 1, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[],"version":2.5})", 1, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[],"version":7})", 7, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[],"version":99999999999})", 1, Op::upsertKeepOthers, 0},
                      ReadCase{R"({"devices":[{}],"deviceCount":40})", 1, Op::upsertKeepOthers, 1}));

TEST(SyncPayload, WrongShapesGiveTheFormatMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({})", sync_text::kDevicesMustBeList},          {R"({"devices":null})", sync_text::kDevicesMustBeList},
      {R"({"devices":{}})", sync_text::kDevicesMustBeList}, {R"("text")", sync_text::kExpectedMapOrList},
      {"12", sync_text::kExpectedMapOrList},                {"true", sync_text::kExpectedMapOrList},
      {"null", sync_text::kExpectedMapOrList},
  };
  for (const auto& [json, message] : cases) {
    try {
      read(json);
      ADD_FAILURE() << json << " was read";
    } catch (const SyncPayloadFormatError& e) {
      EXPECT_STREQ(e.what(), message) << json;
    }
  }
}

TEST(SyncPayload, MembersOfTheWrongTypeAreTypeErrors) {
  for (const char* json : {R"({"devices":[],"operation":3})", R"({"devices":[],"senderName":true})",
                           R"({"devices":[],"sentAt":{}})"})
    EXPECT_THROW(read(json), SyncPayloadTypeError) << json;
}

TEST(SyncPayload, EnvelopeMembersInOrderAndOptionalOnesOnlyWhenSet) {
  SyncRequestPayload p;
  p.operation = Op::insertOnly;
  p.devices = {Json::parse(R"({"id":1,"tag":"A"})")};
  std::vector<std::string> keys;
  const Json first = p.toMap();
  for (const auto& [k, v] : first.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "operation", "devices", "deviceCount"}));
  EXPECT_EQ(p.toMap().dump(), R"({"version":1,"operation":"insert_only","devices":[{"id":1,"tag":"A"}],"deviceCount":1})");

  p.senderName = QStringLiteral("Rack PC");
  p.sentAt = QStringLiteral("2025-03-07T14:05:09.120");
  keys.clear();
  const Json second = p.toMap();
  for (const auto& [k, v] : second.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "operation", "devices", "senderName", "sentAt", "deviceCount"}));
}

TEST(SyncPayload, RoundTripKeepsEverythingAndIgnoresAWrongCount) {
  SyncRequestPayload p;
  p.version = 3;
  p.operation = Op::replaceAll;
  p.devices = {Json::parse(R"({"id":4,"password":"pw","data":"{\"x\":1}"})"), Json::parse(R"({"id":5})")};
  p.senderName = QStringLiteral("Büro");
  p.sentAt = QStringLiteral("2025-03-07T14:05:09.120455");
  Json map = p.toMap();
  map["deviceCount"] = 9;
  const SyncRequestPayload back = SyncRequestPayload::fromUnknownJson(Json::parse(map.dump()));
  EXPECT_EQ(back.version, 3);
  EXPECT_EQ(back.operation, Op::replaceAll);
  EXPECT_EQ(back.devicesArray(), p.devicesArray());
  EXPECT_EQ(back.senderName, p.senderName);
  EXPECT_EQ(back.sentAt, p.sentAt);
}

TEST(SyncPayload, SentAtHasMillisecondsAndMicrosecondsOnlyWhenNotZero) {
  const QDateTime t(QDate(2025, 3, 7), QTime(14, 5, 9, 120));
  EXPECT_EQ(syncSentAtText(t, 0), QStringLiteral("2025-03-07T14:05:09.120"));
  EXPECT_EQ(syncSentAtText(t, 455), QStringLiteral("2025-03-07T14:05:09.120455"));
  EXPECT_EQ(syncSentAtText(t, 5), QStringLiteral("2025-03-07T14:05:09.120005"));
}

TEST(SyncPayload, RecipientsAreTheSameByHostAndPort) {
  SyncRecipient a{QStringLiteral("192.168.1.20"), 8081, QStringLiteral("192.168.1.20"), false};
  SyncRecipient b{QStringLiteral("192.168.1.20"), 8081, QStringLiteral("192.168.1.77"), true};
  EXPECT_EQ(a.text(), QStringLiteral("192.168.1.20:8081"));
  EXPECT_EQ(a, b);
  b.port = 8082;
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace sync_payload_test
}  // namespace brelo::test

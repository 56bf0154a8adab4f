#include <gtest/gtest.h>

#include "common/json.h"
#include "services/sync_server_io.h"
#include "support/test_support.h"

namespace brelo::test {
namespace sync_receive_handler_test {

namespace {

struct Seen {
  int calls = 0;
  SyncRequestPayload payload;
  QString sender;
};

SyncPayloadHandler recorder(Seen& seen) {
  return [&seen](SyncRequestPayload p, QString sender) -> QCoro::Task<void> {
    ++seen.calls;
    seen.payload = std::move(p);
    seen.sender = std::move(sender);
    co_return;
  };
}

SyncHttpReply post(const QByteArray& body, SyncPayloadHandler handler, bool tooLarge = false) {
  SyncHttpRequest r{"POST", QStringLiteral("/sync-receive"), body, QStringLiteral("127.0.0.5"), tooLarge};
  return run(handleSyncReceiveRequest(r, std::move(handler)));
}

Json bodyOf(const SyncHttpReply& r) { return Json::parse(r.body.toStdString()); }

TEST(SyncReceiveHandler, OtherMethodsAndPathsAre404WithoutBody) {
  Seen seen;
  for (const auto& [method, path] : {std::pair{"GET", "/sync-receive"}, std::pair{"POST", "/"},
                                     std::pair{"POST", "/sync-receive/"}, std::pair{"PUT", "/sync-receive"}}) {
    SyncHttpRequest r{method, QString::fromLatin1(path), "[]", QStringLiteral("127.0.0.5")};
    const SyncHttpReply reply = run(handleSyncReceiveRequest(r, recorder(seen)));
    EXPECT_EQ(reply.status, 404) << method << path;
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_TRUE(reply.contentType.isEmpty());
  }
  EXPECT_EQ(seen.calls, 0);
}

TEST(SyncReceiveHandler, LegacyArrayIsHandedOverAsReplaceAll) {
  Seen seen;
  const SyncHttpReply reply = post(R"([{"id":1,"tag":"A"},{"id":2,"tag":"B"}])", recorder(seen));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.contentType, QByteArray("application/json; charset=utf-8"));
  EXPECT_EQ(reply.body, QByteArray(R"({"status":"success","message":"Config applied"})"));
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.payload.operation, SyncReceiveOperation::replaceAll);
  EXPECT_EQ(seen.payload.devices.size(), 2u);
  EXPECT_EQ(seen.sender, QStringLiteral("127.0.0.5"));
}

// A handler that applied only part of the list says so in the success answer.
TEST(SyncReceiveHandler, AHandlersAnswerIsTheSuccessMessage) {
  const SyncPayloadHandler partial = [](SyncRequestPayload, SyncSender sender) -> QCoro::Task<void> {
    sender.answer(QStringLiteral("Config applied in part (upsert_keep_others): inserted=1, updated=0, skipped=0, failed=1"));
    co_return;
  };
  const SyncHttpReply reply = post(R"({"devices":[{"id":1}]})", partial);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, QByteArray(R"({"status":"success","message":"Config applied in part (upsert_keep_others): )"
                                   R"(inserted=1, updated=0, skipped=0, failed=1"})"));
}

TEST(SyncReceiveHandler, RejectedBodiesAre400WithTheirMessageAndNeverHandedOver) {
  const std::pair<QByteArray, QString> cases[] = {
      {"not json", QString::fromLatin1(sync_receive_text::kInvalidJson)},
      {R"({"devices":[)", QString::fromLatin1(sync_receive_text::kInvalidJson)},
      {QByteArray("[\"\xc3\x28\"]"), QString::fromLatin1(sync_receive_text::kInvalidUtf8)},
      {"\"text\"", QString::fromLatin1(sync_text::kExpectedMapOrList)},
      {R"({"devices":{}})", QString::fromLatin1(sync_text::kDevicesMustBeList)},
      {R"({"devices":[],"operation":3})", QStringLiteral("`operation` must be a string")},
      {QByteArray(600, '[') + QByteArray(600, ']'), QString::fromLatin1(sync_receive_text::kInvalidJson)},
  };
  for (const auto& [body, message] : cases) {
    Seen seen;
    const SyncHttpReply reply = post(body, recorder(seen));
    EXPECT_EQ(reply.status, 400) << body.left(40).toStdString();
    const Json b = bodyOf(reply);
    EXPECT_EQ(b["status"], "error");
    EXPECT_TRUE(QString::fromStdString(b["message"].get<std::string>()).contains(message))
        << b.dump() << " wanted " << message.toStdString();
    EXPECT_EQ(seen.calls, 0);
  }
}

TEST(SyncReceiveHandler, ABodyCutAtTheCapIsRefused) {
  Seen seen;
  const SyncHttpReply reply = post("[", recorder(seen), true);
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(bodyOf(reply)["message"], sync_receive_text::kBodyTooLarge);
  EXPECT_EQ(seen.calls, 0);
}

// Tiny values cost the reader far more than their bytes: a body of more
// values than a device list has is refused before it is read into memory.
TEST(SyncReceiveHandler, ABodyOfTooManyValuesIsRefusedUnread) {
  auto listOf = [](qint64 values) {
    QByteArray body = "{\"devices\":[";
    body.reserve(values * 2 + 16);
    for (qint64 i = 1; i < values; ++i) body += i == 1 ? "0" : ",0";
    return body + "]}";
  };
  Seen seen;
  // The map and the list are values too.
  const SyncHttpReply over = post(listOf(kMaxSyncBodyValues), recorder(seen));
  EXPECT_EQ(over.status, 400);
  EXPECT_EQ(bodyOf(over)["message"], sync_receive_text::kBodyTooLarge);
  EXPECT_EQ(seen.calls, 0);
  // At the cap the body is read and handed over.
  const SyncHttpReply at = post(listOf(kMaxSyncBodyValues - 1), recorder(seen));
  EXPECT_EQ(at.status, 200) << bodyOf(at).dump();
  EXPECT_EQ(seen.calls, 1);
}

TEST(SyncReceiveHandler, ARefusalOfTheOwnerIs400WithItsText) {
  SyncPayloadHandler refuse = [](SyncRequestPayload, QString) -> QCoro::Task<void> {
    throw std::runtime_error("declined by the user");
    co_return;
  };
  const SyncHttpReply reply = post("[]", refuse);
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body, QByteArray(R"({"status":"error","message":"declined by the user"})"));
}

}  // namespace
}  // namespace sync_receive_handler_test
}  // namespace brelo::test

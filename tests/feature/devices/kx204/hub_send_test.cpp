// The hub's fan-out: four members at a time, results as they finish, and a
// failing member that stops no other.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/async/async_latch.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/vi794_hub_scene_send_service.h"
#include "support/test_support.h"

namespace brelo {
namespace hub_send_test {

namespace {

using namespace kx204_test;

DeviceItem member(int id, const QString& kxId = QStringLiteral("-18")) {
  DeviceItem m = hubRecord();
  m.id = -100 - id;  // never stored
  m.kxId = kxId;
  m.tag = QString::number(id);
  Vi794ScenePersistence::setSources(m, {tx("a")});
  return m;
}

TEST(Vi794HubFanOut, FourMembersAtATimeInCompletionOrder) {
  auto gate = std::make_shared<AsyncLatch>();
  auto shared = std::make_shared<ScriptedTransport>();
  shared->gate = gate;
  int made = 0;
  Vi794HubSceneSendService service([&](const DeviceItem& m) {
    ++made;
    return Vi794EndpointController::owning(m, false, shared, fastTiming());
  });
  QList<DeviceItem> members;
  for (int i = 1; i <= 6; ++i) members << member(i);
  members << member(7, QStringLiteral("-10"));  // a Roku: not a scene member
  QList<Vi794HubMemberResult> seen;
  std::optional<QList<Vi794HubMemberResult>> results;
  auto run = [&]() -> QCoro::Task<void> {
    QList<Vi794HubMemberResult> r = co_await service.clearMembers(members, [&](const Vi794HubMemberResult& m) { seen << m; });
    results = r;
  };
  startDetached(run(), QStringLiteral("fan-out test"));
  ASSERT_TRUE(test::waitUntil([&] { return shared->inFlight == 4; }));
  EXPECT_EQ(made, 4);
  gate->open();
  ASSERT_TRUE(test::waitUntil([&] { return results.has_value(); }));
  EXPECT_EQ(made, 6);
  EXPECT_EQ(shared->maxInFlight, 4);
  EXPECT_EQ(results->size(), 6);
  EXPECT_EQ(seen.size(), 6);
  for (const auto& r : *results) EXPECT_TRUE(r.ok) << r.message.toStdString();
}

// Members whose applies wait on each other's sends each read their own
// record once and write it once.
TEST(Vi794HubFanOut, InterleavedMembersReadAndWriteTheirRecordsOnce) {
  auto gate = std::make_shared<AsyncLatch>();
  auto shared = std::make_shared<ScriptedTransport>();
  shared->gate = gate;
  Vi794HubSceneSendService service(
      [&](const DeviceItem& m) { return Vi794EndpointController::owning(m, false, shared, fastTiming()); });
  QList<DeviceItem> members;
  for (int i = 1; i <= 3; ++i) {
    DeviceItem m = member(i);
    Vi794ScenePersistence::setDecoderChannel(m, QStringLiteral("aa-bb-cc-dd-ee-%1-00-00").arg(i, 2, 10, QLatin1Char('0')));
    Vi794ScenePersistence::setDesired(
        m, DesiredScene{QStringLiteral("grid_2x2"), SlotMap{{1, QStringLiteral("a")}}, Vi794Canvas::p1080, std::nullopt});
    members << m;
  }
  const qint64 decodesBefore = Vi794ScenePersistence::decodeCount();
  const qint64 encodesBefore = Vi794ScenePersistence::encodeCount();
  std::optional<QList<Vi794HubMemberResult>> results;
  auto run = [&]() -> QCoro::Task<void> {
    Vi794HubSceneSendService::Operation apply = [](Vi794EndpointController& c) { return c.apply(); };
    QList<Vi794HubMemberResult> r = co_await service.fanOut(members, {}, apply);
    results = r;
  };
  startDetached(run(), QStringLiteral("fan-out test"));
  ASSERT_TRUE(test::waitUntil([&] { return shared->inFlight == 3; }));
  gate->open();
  ASSERT_TRUE(test::waitUntil([&] { return results.has_value(); }));
  ASSERT_EQ(results->size(), 3);
  for (const auto& r : *results) EXPECT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(shared->sent.size(), 9u);  // canvas, spec and bind per member
  EXPECT_EQ(Vi794ScenePersistence::decodeCount() - decodesBefore, 3);
  EXPECT_EQ(Vi794ScenePersistence::encodeCount() - encodesBefore, 3);
}

TEST(Vi794HubFanOut, ARaisingMemberFailsAloneAndNoMembersMeansNoControllers) {
  int made = 0;
  Vi794HubSceneSendService service([&](const DeviceItem& m) -> std::unique_ptr<Vi794EndpointController> {
    ++made;
    if (m.tag == QStringLiteral("2")) throw std::runtime_error("member 2 is gone");
    return Vi794EndpointController::owning(m, false, std::make_shared<ScriptedTransport>(), fastTiming());
  });
  const auto results = test::run(service.applySceneToMembers(
      {member(1), member(2), member(3)}, [](const Vi794HubMemberResult&) {},
      Vi794IndexRecipes::indexedLayout(Vi794Canvas::p1080, {tx("a")}, QStringLiteral("grid_2x2"))));
  ASSERT_EQ(results.size(), 3);
  int failed = 0;
  for (const auto& r : results)
    if (!r.ok) {
      ++failed;
      EXPECT_EQ(r.message, QStringLiteral("member 2 is gone"));
    }
  EXPECT_EQ(failed, 1);

  made = 0;
  const auto none = test::run(service.setCanvasOnMembers(Vi794Canvas::p720, {member(9, QStringLiteral("-11"))},
                                                         [](const Vi794HubMemberResult&) {}));
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace hub_send_test
}  // namespace brelo

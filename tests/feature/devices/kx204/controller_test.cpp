// The endpoint controller's planning over a scripted transport: what it
// closes and opens, what it records, and its failure messages.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx204/device.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/vi794_endpoint_controller.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "support/test_support.h"

namespace brelo {
namespace controller_test {

namespace {

using namespace kx204_test;
using P = Vi794ScenePersistence;

struct Bench {
  Bench() : item(hubRecord()), transport(std::make_shared<ScriptedTransport>()) {
    P::setSources(item, {tx("a", QStringLiteral("10.0.0.11"), QStringLiteral("020000000011")),
                         tx("b", QStringLiteral("10.0.0.12"), QStringLiteral("020000000012")),
                         tx("c", QStringLiteral("10.0.0.13"), QStringLiteral("020000000013")),
                         tx("d", QStringLiteral("10.0.0.14"), QStringLiteral("020000000014")),
                         stream("cam", QStringLiteral("rtsp://u:p@10.0.0.20:8554/live"))});
    controller = std::make_unique<Vi794EndpointController>(item, false, transport, fastTiming());
  }
  void grid(std::initializer_list<SlotMap::Entry> panes, Vi794Canvas canvas = Vi794Canvas::p1080) {
    P::setDesired(item, DesiredScene{QStringLiteral("grid_2x2"), SlotMap(panes), canvas, std::nullopt});
  }
  Vi794OpsResult apply(bool force = false) { return test::run(controller->apply(force)); }

  DeviceItem item;
  std::shared_ptr<ScriptedTransport> transport;
  std::unique_ptr<Vi794EndpointController> controller;
};

const SlotMap::Entry s1a{1, QStringLiteral("a")}, s2b{2, QStringLiteral("b")}, s3c{3, QStringLiteral("c")},
    s4d{4, QStringLiteral("d")};

TEST(Vi794Controller, FirstApplyReopensEverythingThenOnlyChangesGoOut) {
  Bench b;
  b.grid({s1a, s2b, s3c, s4d});
  Vi794OpsResult r = b.apply();
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(r.message, QStringLiteral("Applied grid_2x2 · 4 windows"));
  EXPECT_EQ(b.transport->cmdIds(), (QList<int>{55100, 56000, 56001, 56000, 56001, 56000, 56001, 56000, 56001}));
  ASSERT_TRUE(b.controller->lastApplied());
  EXPECT_EQ(b.controller->lastApplied()->windows.size(), 4);

  b.transport->sent.clear();
  r = b.apply();
  EXPECT_EQ(r.message, QStringLiteral("Applied grid_2x2 · 4 windows"));
  EXPECT_TRUE(b.transport->sent.empty());

  // One pane's source changes: that pane's four packets, nothing else.
  b.controller->assignSlot(3, QStringLiteral("cam"));
  r = b.apply();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(b.transport->cmdIds(), (QList<int>{56002, 56003, 56000, 56001}));
  EXPECT_EQ(b.transport->sent[0].body["video channels"][0]["wnds"][0]["handle"], 402);
  EXPECT_EQ(b.transport->sent[1].host, QStringLiteral("10.0.0.13"));
  EXPECT_EQ(b.transport->sent[3].host, QString::fromLatin1(kDecoderIp));  // a stream binds on the decoder
  EXPECT_EQ(b.transport->sent[3].port, 13000);

  // Apply with nothing pending but forced re-opens all four.
  b.transport->sent.clear();
  r = b.apply(true);
  EXPECT_EQ(b.transport->sent.size(), 16u);

  // A new canvas re-sends the timing and every window.
  b.transport->sent.clear();
  r = test::run(b.controller->setCanvas(Vi794Canvas::p720));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(b.transport->sent.front().body["cmd"], "config");
  EXPECT_EQ(b.transport->sent.size(), 17u);
}

TEST(Vi794Controller, EmptySceneSetsTheCanvasOnlyAndMissingSetupIsRefused) {
  Bench b;
  P::setDesired(b.item, DesiredScene::empty(Vi794Canvas::p4k));
  Vi794OpsResult r = b.apply();
  EXPECT_EQ(r.message, QStringLiteral("Applied full · 0 windows"));
  EXPECT_EQ(b.transport->cmdIds(), QList<int>{55100});

  b.transport->sent.clear();
  P::setDecoderChannel(b.item, QString());
  EXPECT_EQ(b.apply().message, QStringLiteral("Decoder IP or channel not set"));
  EXPECT_EQ(test::run(b.controller->clear()).message, QStringLiteral("Decoder IP or channel not set"));
  EXPECT_EQ(test::run(b.controller->refreshFromGlass()).message, QStringLiteral("Decoder IP or channel missing"));
  EXPECT_TRUE(b.transport->sent.empty());
}

TEST(Vi794Controller, PlanningErrorsNameThePane) {
  Bench b;
  P::setSources(b.item, {tx("noip", QString(), QStringLiteral("020000000001"))});
  b.grid({{1, QStringLiteral("ghost")}, {2, QStringLiteral("noip")}});
  const Vi794OpsResult r = b.apply();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("Missing source ghost for slot 1; Source noip needs an encoder IP"));
}

TEST(Vi794Controller, BindFailureLeavesEarlierPanesAndTakesDownTheHalfOpenWindow) {
  Bench b;
  b.grid({s1a, s2b, s3c, s4d});
  b.transport->rule = [](const ScriptedTransport::Sent& s) {
    Vi794SendOutcome o;
    o.ok = !(cmdIdOf(s.body) == 56001 && s.host == QStringLiteral("10.0.0.12"));
    if (!o.ok) o.error = QStringLiteral("network is unreachable");
    if (o.ok && s.listen) o.echoes << Json{{"cmd", "echo"}};
    return o;
  };
  const Vi794OpsResult r = b.apply();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("bind slot 2: network is unreachable"));
  EXPECT_EQ(b.transport->cmdIds(), (QList<int>{55100, 56000, 56001, 56000, 56001, 56002}));
  EXPECT_FALSE(b.transport->sent.back().listen);
  ASSERT_TRUE(b.controller->lastApplied());
  ASSERT_EQ(b.controller->lastApplied()->windows.size(), 1);
  EXPECT_EQ(b.controller->lastApplied()->windows[0].slotIndex, 1);
  EXPECT_FALSE(b.controller->firstApply());
}

TEST(Vi794Controller, PartlyFailedForcedReopenRecordsOnlyWhatMayStillShow) {
  Bench b;
  b.grid({s1a, s2b, s3c, s4d});
  ASSERT_TRUE(b.apply().ok);
  b.transport->sent.clear();
  // The close of handle 401 fails; a forced re-open then opens nothing.
  b.transport->rule = [](const ScriptedTransport::Sent& s) {
    Vi794SendOutcome o;
    o.ok = !(cmdIdOf(s.body) == 56002 && s.body["video channels"][0]["wnds"][0]["handle"] == 401);
    if (!o.ok) o.error = QStringLiteral("boom");
    if (o.ok && s.listen) o.echoes << Json{{"cmd", "echo"}};
    return o;
  };
  Vi794OpsResult r = b.apply(true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message,
            QStringLiteral("closeSpec h401: boom; Could not open windows — close step failed during layout change"));
  ASSERT_TRUE(b.controller->lastApplied());
  ASSERT_EQ(b.controller->lastApplied()->windows.size(), 1);
  EXPECT_EQ(b.controller->lastApplied()->windows[0].handle, 401);

  // The next apply re-opens the three closed panes; the one whose close
  // failed may still show its source and is kept.
  b.transport->rule = nullptr;
  b.transport->sent.clear();
  r = b.apply();
  EXPECT_EQ(r.message, QStringLiteral("Applied grid_2x2 · 4 windows"));
  EXPECT_EQ(b.transport->cmdIds(), (QList<int>{56000, 56001, 56000, 56001, 56000, 56001}));
}

TEST(Vi794Controller, ClearClosesWhatWasAppliedAndKeepsOnlyFailedWindows) {
  Bench b;
  b.grid({s1a, s2b});
  Vi794OpsResult r = test::run(b.controller->clear());
  EXPECT_EQ(r.message, QStringLiteral("Display cleared"));
  EXPECT_EQ(b.transport->cmdIds(), (QList<int>{56002, 56002, 56002, 56002, 55200}));  // synthetic windows 400..403

  ASSERT_TRUE(b.apply().ok);
  b.transport->sent.clear();
  b.transport->rule = [](const ScriptedTransport::Sent& s) {
    Vi794SendOutcome o;
    o.ok = !(cmdIdOf(s.body) == 56002 && s.body["video channels"][0]["wnds"][0]["handle"] == 400);
    if (!o.ok) o.error = QStringLiteral("UDP: could not resolve host \"x\"");
    return o;
  };
  r = test::run(b.controller->clear());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("closeSpec h400: UDP: could not resolve host \"x\""));
  EXPECT_EQ(b.transport->cmdIds(), (QList<int>{56002, 56003, 56002, 56003, 55200}));
  ASSERT_TRUE(b.controller->lastApplied());
  ASSERT_EQ(b.controller->lastApplied()->windows.size(), 1);
  EXPECT_EQ(b.controller->lastApplied()->windows[0].handle, 400);

  b.transport->rule = nullptr;
  EXPECT_TRUE(test::run(b.controller->clear()).ok);
  EXPECT_FALSE(b.controller->lastApplied());
}

TEST(Vi794Controller, MissingEchoesAskTheUserToConfirm) {
  Bench b;
  b.grid({s1a});
  b.transport->rule = [](const ScriptedTransport::Sent&) {
    Vi794SendOutcome o;
    o.ok = true;
    return o;
  };
  EXPECT_EQ(b.apply().message, QStringLiteral("Applied grid_2x2 · 1 window — confirm the display updated"));
  EXPECT_EQ(test::run(b.controller->refreshFromGlass()).message, QStringLiteral("No reply from decoder — showing last applied"));
  b.transport->rule = nullptr;
  const Vi794LiveStatusResult live = test::run(b.controller->refreshFromGlass());
  EXPECT_EQ(live.kind, Vi794LiveStatusKind::inconclusive);
  EXPECT_EQ(live.message, QStringLiteral("Decoder reachable — showing last applied"));
}

TEST(Vi794Controller, SceneRecipesReplaceOrKeepTheMembersPanes) {
  Bench b;
  b.grid({s1a, s2b});
  Vi794OpsResult r = test::run(b.controller->applyScene(
      Vi794IndexRecipes::indexedLayout(Vi794Canvas::p1080, {tx("new", QStringLiteral("10.0.0.30"), QStringLiteral("020000000030"))},
                                       QStringLiteral("grid_9x9"))));
  EXPECT_EQ(r.message, QStringLiteral("Unknown template grid_9x9"));
  EXPECT_EQ(b.controller->desired().templateId, QStringLiteral("grid_2x2"));
  EXPECT_EQ(b.controller->sources().size(), 6);  // merged all the same

  r = test::run(b.controller->applyScene(Vi794IndexRecipes::layoutShapeOnly(Vi794Canvas::p1080, QStringLiteral("pip_ltr"))));
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(b.controller->desired().paneSlots,
            (SlotMap{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, std::nullopt}, {4, std::nullopt}}));

  const QList<Vi794Source> three{tx("x", QStringLiteral("10.0.0.41"), QStringLiteral("020000000041")),
                                 tx("y", QStringLiteral("10.0.0.42"), QStringLiteral("020000000042")),
                                 tx("z", QStringLiteral("10.0.0.43"), QStringLiteral("020000000043"))};
  r = test::run(b.controller->applyScene(Vi794IndexRecipes::indexedLayout(Vi794Canvas::p1080, three, QStringLiteral("grid_2x2"))));
  EXPECT_EQ(r.message, QStringLiteral("Applied grid_2x2 · 3 windows"));
  EXPECT_EQ(b.controller->desired().paneSlots.value(4), std::nullopt);
  EXPECT_EQ(b.controller->sources().size(), 9);
}

TEST(Vi794Controller, LibraryEditsEmptyPanesOfRemovedSources) {
  Bench b;
  b.grid({s1a, s2b});
  b.controller->setSourceLibrary({tx("a", QStringLiteral("10.0.0.11"), QStringLiteral("020000000011"))});
  EXPECT_EQ(b.controller->desired().paneSlots.value(2), std::nullopt);
  EXPECT_EQ(b.controller->desired().paneSlots.value(1), QStringLiteral("a"));
  b.controller->discardDesiredToLastApplied();
  EXPECT_EQ(b.controller->desired(), DesiredScene::empty(Vi794Canvas::p1080));
}

TEST(Vi794Device, TheDemoAddressSendsNothingAndSavesNothing) {
  kx204::Device device;
  DeviceItem item = hubRecord(QStringLiteral("999.999.999.999"));
  item.id = 77;
  ASSERT_EQ(test::run(device.login(item)), ConnResult::success);
  P::setSources(device.item, {tx("a")});
  device.controller().assignSlot(1, QStringLiteral("a"));
  const int before = device.refresh.value();
  const Vi794OpsResult r = test::run(device.apply());
  EXPECT_EQ(r.message, QStringLiteral("Applied full · 1 window"));
  EXPECT_EQ(device.refresh.value(), before + 1);
  auto* fake = dynamic_cast<FakeVi794EndpointTransport*>(&device.controller().transport());
  ASSERT_TRUE(fake);
  EXPECT_EQ(fake->sent().size(), 3);
  EXPECT_EQ(P::pendingSaves(), 0);
  EXPECT_EQ(device.userLockableMap()["setup"].size(), 5u);
}

TEST(Vi794EncoderSearch, KeepsEncodersWithAnAddressOncePerChannel) {
  auto cand = [](const char* ch, std::optional<QString> ip, std::optional<QString> name = std::nullopt) {
    Vi794ScanCandidate c;
    c.channelId = QString::fromLatin1(ch);
    c.address = std::move(ip);
    c.name = std::move(name);
    return c;
  };
  const auto found = Vi794EncoderFind::fromCandidates(
      {cand("AABBCCDDEE01", QStringLiteral("10.0.0.9")), cand("aa-bb-cc-dd-ee-02-00-01", QStringLiteral("10.0.0.9"), QStringLiteral("Old")),
       cand("aa-bb-cc-dd-ee-02-00-01", QStringLiteral("10.0.0.12"), QStringLiteral(" Desk ")),
       cand("aa-bb-cc-dd-ee-03-00-01", std::nullopt), cand("aa-bb-cc-dd-ee-04-00-01", QStringLiteral("192.168.1.45"))});
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].address, QStringLiteral("10.0.0.12"));
  EXPECT_EQ(found[0].label(), QStringLiteral("Desk"));
  EXPECT_EQ(found[1].label(), QStringLiteral("TX 45"));
}

}  // namespace
}  // namespace controller_test
}  // namespace brelo

// The port filter and the unit names page without a window: row labels,
// "show" written into the driver's records, the rename rows, their edits,
// the sync and apply texts; a loopback controller on 127.0.35.11x:23.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/filter_logic.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/names_setup_controller.h"
#include "feature/devices/kx305/refresh_system.h"
#include "feature/devices/kx305/routing_page_logic.h"
#include "kx305_fixture.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;

namespace filter_names_test {

namespace kx305_filter_names_test {

TEST(Kx305Filter, RowLabels) {
  struct Row { const char* group; const char* record; int n; const char* label; };
  for (const Row& r : {Row{"inputs", R"({"aliasName": "", "trueName": ""})", 3, "Inputs 4"},
                       Row{"inputs", R"({"aliasName": "", "trueName": "ENC-001"})", 0, "ENC-001"},
                       Row{"outputs", R"({"aliasName": "Lobby"})", 0, "Lobby"},
                       Row{"videoWalls", R"({})", 0, "Video Wall 1"},
                       Row{"scenes", R"({"presetId": 2})", 1, "Scenes 2"},
                       Row{"scenes", R"({"name": "Evening"})", 1, "Evening"}})
    EXPECT_EQ(filterRowLabel(r.group, Json::parse(r.record), r.n).toStdString(), r.label) << r.record;
  EXPECT_EQ(filterGroupHeader("videoWalls"), "VideoWalls");
}

TEST(Kx305Filter, ChoicesGoIntoTheRecordsAtOnce) {
  Device d;
  d.ports() = Json::parse(R"({"inputs": [{"trueName": "ENC-001"}, {"trueName": "ENC-002", "show": false}],
      "outputs": [{"trueName": "DEC-001"}, {"trueName": "DEC-002"}], "scenes": "junk"})");
  d.settings()["config get devicejsonstring"]["response"] = Json::array({Json{{"trueName", "DEC-001"}}});
  FilterSelection f(d);
  EXPECT_TRUE(f.flag("inputs", 0)) << "no flag counts as shown";
  EXPECT_FALSE(f.flag("inputs", 1));
  f.setFlag("inputs", 0, false);
  EXPECT_EQ(d.ports()["inputs"][0]["show"], false);
  EXPECT_EQ(portLength(d, "scenes"), 0);
  EXPECT_EQ(portData(d, "scenes", 0), nullptr);
  f.setAll("scenes", false);
  f.setAll("outputs", false);
  EXPECT_EQ(d.ports()["outputs"][1]["show"], false);
  EXPECT_EQ(d.settings()["config get devicejsonstring"]["response"][0]["show"], false) << "one record per unit";
  EXPECT_EQ(routingTiles(d).size(), 0u);
  EXPECT_EQ(emptyTilesText(d.ports()), "No visible decoders.\nCheck Filter to show outputs or video walls.");
  const int before = d.refresh.value();
  f.close();
  EXPECT_EQ(d.refresh.value(), before + 1);
}

class Kx305NamesFake : public ::testing::Test {
 protected:
  void SetUp() override { KX305RefreshSystem::instance().reset(); }
  void TearDown() override {
    if (device) device->releaseSession();
    KX305RefreshSystem::instance().reset();
  }
  void start(const QString& address, bool units) {
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    fake->setReply("KXY GET STATUS", kx305_fixture::kStatus);
    ASSERT_TRUE(fake->listenAll());
    DeviceItem item;
    item.ipaddr = address;
    device = std::make_shared<Device>();
    ASSERT_EQ(run(device->login(item)), ConnResult::success);
    if (units) {
      device->processKxyResponse("KXY GET STATUS", kx305_fixture::kStatus);
      device->ports() = device->parsePorts(device->settings());
    }
  }
  std::unique_ptr<KxyControllerFake> fake;
  std::shared_ptr<Device> device;
};

TEST_F(Kx305NamesFake, EditsApplyAndTheirTexts) {
  start("127.0.35.111", true);
  auto c = std::make_unique<NamesSetupController>(device);
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*device), 1);
  EXPECT_TRUE(c->hasRow("enc:001"));
  EXPECT_TRUE(c->hasRow("dec:003"));
  EXPECT_EQ(unitRowKey(Json::parse(R"({"aliasName": "x"})"), true), "enc:?");
  run(c->apply());
  EXPECT_EQ(c->status(), "No name changes to apply.");
  c->setText("enc:001", "Lobby Left");
  c->setText("dec:002", "   ");
  c->setText("dec:003", "  " + c->text("dec:003") + " ");
  c->setText("dec:001", "Stage");
  const std::vector<UnitNameEdit> edits = c->collectEdits();
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].newName, "Lobby_Left");
  EXPECT_TRUE(edits[0].encoder);
  c->rebuildControllers();
  EXPECT_EQ(c->text("dec:001"), "Stage") << "a redraw keeps pending edits";
  QStringList statuses;
  QObject::connect(c.get(), &NamesSetupController::changed, [&] { statuses << c->status(); });
  run(c->apply());
  EXPECT_TRUE(statuses.contains("Applying 2 name(s)\u2026"));
  EXPECT_EQ(c->status(), "Applied 2 name(s).");
  EXPECT_FALSE(c->busy());
  EXPECT_EQ(c->text("enc:001"), "Lobby_Left");
  EXPECT_TRUE(waitUntil([&] { return fake->commands().size() >= 2 && device->session()->isIdle(); }));
  EXPECT_EQ(fake->commands().mid(0, 2), (QStringList{buildSetEncName("001", "Lobby_Left"), buildSetDecName("001", "Stage")}));
  c.reset();
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*device), 0);
}

TEST_F(Kx305NamesFake, SyncTextsOnAnEmptyController) {
  start("127.0.35.112", false);
  NamesSetupController c(device);
  run(c.syncFromController(true));
  EXPECT_EQ(c.status(), "No commissioned units yet \u2014 Sync Controller first.");
  run(c.syncFromController(false));
  EXPECT_EQ(c.status(), "No units to query.");
}

TEST_F(Kx305NamesFake, BusyIgnoresASecondRunAndCloseDuringSyncReleasesThePause) {
  start("127.0.35.113", true);
  auto c = std::make_unique<NamesSetupController>(device);
  QCoro::Task<void> sync = c->syncFromController();
  EXPECT_TRUE(c->busy());
  EXPECT_EQ(c->status(), "Fetching names from controller\u2026");
  run(c->apply());
  EXPECT_TRUE(c->busy()) << "apply does nothing while a sync runs";
  c.reset();
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*device), 0);
  run(std::move(sync));
}

}  // namespace kx305_filter_names_test

}  // namespace filter_names_test

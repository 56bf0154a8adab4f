// The web page's submit writes layouts as every other writer of a layout
// does: in the devices' write turn, after the layout store's writes that were
// accepted before it, and never silently over a save made after its list was
// read.
#include "common/async/async_latch.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/web_config/web_config_constants.h"
#include "web_config_fixture.h"

namespace brelo::test {
namespace web_config_submit_turn_test {

namespace {

QString layoutText(const QString& pageName, qint64 epoch) {
  Json doc = {{"version", "1.0.0"}, {"name", "Panel"}, {"canvasWidth", 1920.0}, {"canvasHeight", 1080.0}};
  doc["pages"] = Json::array({{{"id", "p1"}, {"name", pageName.toStdString()}, {"components", Json::array()}}});
  doc["lastModifiedEpochMs"] = epoch;
  return jsonEncode(doc);
}

Json layoutOf(const QString& text) { return Json::parse(text.toStdString()); }

class SubmitTurn : public WebConfigTest {
 protected:
  void SetUp() override {
    WebConfigTest::SetUp();
    LayoutStorage::resetForTests();
    DeviceItem panel = device(0, "Hall", "pw");
    panel.kxId = "-2";
    panel.layoutData = layoutText("One", 1000);
    store({panel});
    startServer();
  }
  void TearDown() override {
    LayoutStorage::resetForTests();
    WebConfigTest::TearDown();
  }
  static DeviceItem stored() { return DeviceData::allDevices().value(0); }
  std::optional<RawHttpReply> submit(const Json& list) {
    return request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  }
};

TEST_F(SubmitTurn, ARowReadBeforeALaterSaveOfItsLayoutIsRefusedWithTheReason) {
  const Json list = bodyJson(*request("GET", "/devices"));
  // The editor saves the layout after the page read the list.
  std::shared_ptr<kx7::LayoutModel> edited = kx7::LayoutModel::fromJson(layoutOf(stored().layoutData));
  edited->pages->at(0)->name = "Saved in the editor";
  ASSERT_TRUE(run(LayoutStorage::saveLayoutImmediate(stored(), edited)));
  const QString saved = stored().layoutData;

  Json edit = list;
  edit[0]["tag"] = "Renamed on the web";
  auto reply = submit(edit);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 400);
  const QString said = jsonString(bodyJson(*reply)["message"]);
  EXPECT_TRUE(said.startsWith(QStringLiteral("Device 0 (\"Hall\"): its layout was saved after this list was read")))
      << said.toStdString();
  EXPECT_TRUE(said.endsWith(QString::fromLatin1(web_config::kStaleLayoutHint))) << said.toStdString();
  run(DeviceData::getAllDevice());
  EXPECT_EQ(stored().layoutData, saved) << "the save stays";
  EXPECT_EQ(stored().tag, "Hall") << "nothing of the list was stored";
}

TEST_F(SubmitTurn, AChangedLayoutThatKeptTheStoredVersionMovesItOnAndIsAnnounced) {
  Json list = bodyJson(*request("GET", "/devices"));
  list[0]["layoutData"] = layoutText("Edited by hand", 1000).toStdString();  // the version kept as it was
  const int announced = LayoutStorage::externalLayoutWriteVersion().value();
  auto reply = submit(list);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  EXPECT_EQ(jsonString(bodyJson(*reply)["message"]), web_config::kDatabaseUpdated);
  const Json layout = layoutOf(stored().layoutData);
  EXPECT_EQ(layout["pages"][0]["name"], "Edited by hand");
  EXPECT_GT(layout["lastModifiedEpochMs"].get<qint64>(), 1000);
  EXPECT_EQ(LayoutStorage::storedLayoutEpochMs(stored().layoutData), layout["lastModifiedEpochMs"].get<qint64>())
      << "read where every writer's version is read";
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), announced + 1);
  EXPECT_EQ(LayoutStorage::lastExternalWriteDeviceId(), 0);

  // A list that leaves the layout as it is changes no version and announces nothing.
  list = bodyJson(*request("GET", "/devices"));
  list[0]["tag"] = "Only the tag";
  reply = submit(list);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(layoutOf(stored().layoutData), layout);
  EXPECT_EQ(LayoutStorage::externalLayoutWriteVersion().value(), announced + 1);
}

TEST_F(SubmitTurn, ASubmitArrivingWhileASaveIsBetweenItsCheckAndItsWriteWaitsForIt) {
  const Json list = bodyJson(*request("GET", "/devices"));
  // The editor's Save is held after its check, before its write.
  auto gate = std::make_shared<AsyncLatch>();
  bool held = false;
  LayoutStorage::setWriteHoldForTests([&held, gate](int) -> QCoro::Task<void> {
    held = true;
    co_await gate->wait();
  });
  std::shared_ptr<kx7::LayoutModel> edited = kx7::LayoutModel::fromJson(layoutOf(stored().layoutData));
  edited->pages->at(0)->name = "Saved in the editor";
  const QString base = stored().layoutData;
  auto save = LayoutStorage::saveLayoutImmediateIf(stored(), edited, [base](const QString& now) { return now == base; });
  ASSERT_TRUE(waitUntil([&] { return held; }));
  LayoutStorage::setWriteHoldForTests(nullptr);

  Json edit = list;
  edit[0]["layoutData"] = layoutText("From the web", 1000).toStdString();
  RawHttpClient client;
  ASSERT_TRUE(client.connectTo(m_port));
  const QByteArray body = QByteArray::fromStdString(edit.dump());
  client.send("POST /submit HTTP/1.1\r\nHost: " + host() + "\r\nCookie: brelo_webcfg=" + token() +
              "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
              body);
  ASSERT_TRUE(waitUntil([] { return LayoutStorage::writersWaitingForTurn(0) > 0; })) << "the submit waits its turn";
  EXPECT_EQ(stored().layoutData, base) << "nothing lands between the Save's check and its write";
  gate->open();
  EXPECT_EQ(run(std::move(save)).outcome, VersionedLayoutWrite::Outcome::written);
  auto reply = client.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 400) << "its row was read before the save";
  EXPECT_EQ(layoutOf(stored().layoutData)["pages"][0]["name"], "Saved in the editor");
}

}  // namespace

}  // namespace web_config_submit_turn_test
}  // namespace brelo::test

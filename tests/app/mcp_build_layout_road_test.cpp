// An assistant builds a control panel through the MCP server the app starts:
// the official SDK client (tests/mcp_client/build_layout.mjs) makes a
// two-page layout on an empty KX-7 record, reviews and fixes it, and sends a
// grid button's group command to a device on loopback. Then the user opens
// the device from the home list and the same button sends the same text.
#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "feature/mcp/mcp_listen_settings.h"
#include "feature/mcp/mcp_starter_io.h"
#include "fakes/tcp_line_fake.h"
#include "home_list_tap.h"
#include "mcp_sdk_session.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"

namespace brelo::test {
namespace mcp_build_layout_road_test {

namespace mcp_build_layout_road {

constexpr auto kUser = "assistant";
constexpr auto kPassword = "road-test-pw";

class McpBuildLayoutRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProcessWide();
    kx7::CommandExecutor::resetForTests();
  }
  void TearDown() override {
    run(mcp_starter_io::stop());
    kx7::CommandExecutor::resetForTests();
    resetProcessWide();
  }
  TempAppDirs m_dirs;
};

TEST_F(McpBuildLayoutRoad, AnAssistantBuildsALayoutThatTheDevicePageRuns) {
  TcpLineFake device(TcpLineFake::Mode::FixedReply);
  device.setReply("OK\r\n");
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));

  const std::optional<McpSdkSession> session =
      startAppForMcpSdkClient(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
  ASSERT_TRUE(session);
  const QString node = session->node;
  const QDir clientDir = session->clientDir;
  const int port = session->port;
  ASSERT_TRUE(run(ProductData::getAllProduct()));

  // An empty control-panel record, as a user adds one.
  const QList<ProductItem> panels = ProductData::productsWithId(ProductData::allProducts(), 33);
  ASSERT_EQ(panels.size(), 1);
  DeviceItem record;
  record.modelid = panels[0].id;
  record.kxId = panels[0].kxId;
  record.displayName = panels[0].displayName;
  record.tag = QStringLiteral("Built by assistant");
  record.ipaddr = QStringLiteral("127.0.0.1");
  ASSERT_TRUE(run(DeviceData::insertDevice(record)));
  int deviceId = -1;
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.tag == record.tag) deviceId = d.id;
  ASSERT_GE(deviceId, 0);

  QProcess client;
  client.setWorkingDirectory(clientDir.absolutePath());
  client.start(node, {clientDir.filePath(QStringLiteral("build_layout.mjs")), QStringLiteral("http://127.0.0.1:%1/mcp").arg(port),
                      QString::fromLatin1(kUser), QString::fromLatin1(kPassword), QString::number(deviceId),
                      QString::number(device.port())});
  ASSERT_TRUE(client.waitForStarted(10000)) << client.errorString().toStdString();
  // The server answers on this thread, so the loop spins while the client runs.
  const bool finished = waitUntil([&] { return client.state() == QProcess::NotRunning; }, std::chrono::seconds(90));
  if (!finished) {
    client.kill();
    client.waitForFinished(5000);
  }
  const QByteArray out = client.readAllStandardOutput();
  const QByteArray err = client.readAllStandardError();
  ASSERT_TRUE(finished) << "the client did not finish\n" << out.toStdString() << err.toStdString();
  ASSERT_EQ(client.exitCode(), 0) << out.toStdString() << err.toStdString();
  const Json built = Json::parse(out.trimmed().toStdString(), nullptr, false);
  ASSERT_TRUE(built.is_object()) << out.toStdString();
  EXPECT_EQ(built["ok"], true);
  EXPECT_EQ(built["layoutPages"], 2);
  EXPECT_EQ(built["verifyOk"], true) << out.toStdString();
  EXPECT_EQ(built["captionFlagged"], Json::array({"textMayClip"})) << out.toStdString();
  ASSERT_TRUE(built["fixesApplied"].is_array() && built["fixesApplied"].size() == 1u) << out.toStdString();
  EXPECT_EQ(built["fixesApplied"][0]["rule"], "textMayClip");
  EXPECT_EQ(built["macroDangling"], Json::array());
  // The third of four buttons, 1-based: what the preview showed was sent.
  EXPECT_EQ(built["previewPayload"], "IN 3") << out.toStdString();
  EXPECT_EQ(built["sentPayload"], "IN 3") << out.toStdString();
  ASSERT_TRUE(waitUntil([&] { return device.received().contains("IN 3"); })) << device.received().toStdString();
  const int sendsByTool = device.received().count("IN 3");
  ASSERT_TRUE(built["buttons"].is_array() && built["buttons"].size() == 4u) << out.toStdString();
  const QString thirdButton = QString::fromStdString(built["buttons"][2].get<std::string>());

  // The record holds everything the tools said they made.
  run(LayoutStorage::flushAll());
  run(DeviceData::getAllDevice());
  Json stored;
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.id == deviceId) stored = Json::parse(d.layoutData.toStdString(), nullptr, false);
  ASSERT_TRUE(stored.is_object());
  const auto idsOf = [&](const char* key) {
    std::vector<std::string> ids;
    for (const Json& entry : stored.value(key, Json::array())) ids.push_back(entry.value("id", std::string()));
    return ids;
  };
  const auto holds = [](const std::vector<std::string>& ids, const Json& id) {
    return id.is_string() && std::find(ids.begin(), ids.end(), id.get<std::string>()) != ids.end();
  };
  EXPECT_EQ(idsOf("pages"), (std::vector<std::string>{built["pages"][0], built["pages"][1]}));
  for (const Json& id : built["commands"]) EXPECT_TRUE(holds(idsOf("commands"), id)) << id;
  EXPECT_TRUE(holds(idsOf("buttonGroups"), built["buttonGroup"]));
  EXPECT_TRUE(holds(idsOf("buttonGroups"), built["dropdownGroup"]));
  EXPECT_TRUE(holds(idsOf("variables"), built["variable"]));
  EXPECT_TRUE(holds(idsOf("macros"), built["macro"]));

  // The user opens the device: the page the tools made runs, and the third
  // button sends what the tool said.
  MainWindow window;
  window.resize(1280, 800);
  window.show();
  window.openHome();
  auto* page = qobject_cast<kx7::MainPage*>(tapHomeTile(window, record.tag, QStringLiteral("/MainPageKX-7")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return !page->loadingShown(); }));
  kx7::LayoutPage* layoutPage = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    layoutPage = qobject_cast<kx7::LayoutPage*>(page->shownBody());
    return layoutPage && layoutPage->canvas() && layoutPage->canvas()->visibilityPassDone();
  }));
  ASSERT_EQ(layoutPage->view(), kx7::LayoutPage::View::run);
  kx7::LayoutCanvas* canvas = layoutPage->canvas();
  ASSERT_TRUE(waitUntil([&] { return canvas->pageScene()->host(thirdButton) != nullptr; }));
  kx7::RuntimeControlItem* control = canvas->pageScene()->host(thirdButton)->control();
  const QPoint at = canvas->mapFromScene(control->mapToScene(control->boundingRect().center()));
  QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(waitUntil([&] { return device.received().count("IN 3") > sendsByTool; })) << device.received().toStdString();
}

}  // namespace mcp_build_layout_road
}  // namespace mcp_build_layout_road_test
}  // namespace brelo::test

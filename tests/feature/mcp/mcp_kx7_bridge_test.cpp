#include <gtest/gtest.h>

#include "support/kx7_panel_product.h"
#include "common/json.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include <QRegularExpression>

#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/commands/command_executor_transports.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/storage/layout_store_fake.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_kx7_bridge_test {

namespace {

using test::run;

template <typename F>
std::optional<QString> messageOf(F&& f) {
  try {
    f();
  } catch (const McpToolException& e) {
    EXPECT_EQ(e.code, std::nullopt) << e.error.toStdString();
    return e.error;
  }
  return std::nullopt;
}

class Kx7Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
    kx7::CommandExecutor::resetForTests();
    store = std::make_unique<test::LayoutStoreFake>();
    products = ProductData::allProducts();
    ProductData::allProducts() = {test::kx7PanelProduct()};
    putRecord(7, QString());
  }
  void TearDown() override {
    run(LayoutStorage::flushAll());
    store.reset();
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
    kx7::CommandExecutor::resetForTests();
    ProductData::allProducts() = products;
  }

  DeviceItem& putRecord(int id, const QString& layoutData) {
    DeviceItem d;
    d.id = id;
    d.modelid = 40;
    d.kxId = "-2";
    d.displayName = "Control panel";
    d.tag = "Lobby";
    d.ipaddr = "127.0.0.1";
    d.username = "admin";
    d.password = "hunter2";
    d.layoutData = layoutData;
    d.listorder = 3;
    DeviceData::allDevices().push_back(d);
    return DeviceData::allDevices().back();
  }

  QString emptyLayoutText() { return run(bridge.getLayoutJson("7")); }

  test::TempAppDirs dirs;
  std::unique_ptr<test::LayoutStoreFake> store;
  QList<ProductItem> products;
  AppKx7McpBridge bridge;
};

TEST_F(Kx7Bridge, DeviceIdsAreResolvedFirst) {
  struct Case {
    const char* name;
    std::function<void()> call;
    QString message;
  };
  const Case cases[] = {
      {"layout of 12a", [&] { run(bridge.getLayoutJson("12a")); }, "device_id must be numeric (got: 12a)"},
      {"row of 12a", [&] { run(bridge.getDevice("12a")); }, "device_id must be numeric (got: 12a)"},
      {"layout of 99", [&] { run(bridge.getLayoutJson("99")); }, "Unknown device: 99"},
      {"save to 99 (text not even JSON)", [&] { run(bridge.saveLayoutJson("99", "{")); }, "Unknown device: 99"},
      {"command on 99", [&] { run(bridge.executeCommand("99", "c1")); }, "Unknown device: 99"},
      {"state of x", [&] { run(bridge.getExecutionState("x")); }, "device_id must be numeric (got: x)"},
      {"delete 99", [&] { run(bridge.deleteDevice("99")); }, "Unknown device: 99"},
      {"update 99", [&] { run(bridge.updateDeviceRow("99", Json::object())); }, "Unknown device: 99"},
  };
  for (const Case& c : cases) EXPECT_EQ(messageOf(c.call), c.message) << c.name;
  EXPECT_TRUE(run(bridge.getDevice("99")).is_null());
}

TEST_F(Kx7Bridge, DeviceRowsWithoutSecrets) {
  DeviceData::allDevices().front().portnamelist = R"({"outputs": {"1": {"name": "TV"}, "2": {}}, "inputs": "x"})";
  putRecord(8, R"({"name": "Lobby panel", "pages": []})").kxId = "nothing";
  const Json expected7 = Json::parse(R"({"id":"7","name":"Control panel","displayName":"Control panel","tag":"Lobby",
    "host":"127.0.0.1","modelid":40,"kxId":"-2","kxIdAlt":"","layoutName":null,"hasLayout":false,"listorder":3,
    "ports":{"outputs":{"count":1,"names":["TV"]},"inputs":null},
    "mainActivity":"/MainPageKX-7","layoutMode":"kx-7","isKx7LayoutSurface":true})");
  EXPECT_EQ(run(bridge.getDevice("7")).dump(), expected7.dump());

  const Json list = run(bridge.listDevices());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[0].contains("ports"));
  // Found through its model id when its kxId matches no product.
  EXPECT_EQ(list[1]["layoutName"], "Lobby panel");
  EXPECT_EQ(list[1]["hasLayout"], true);
  EXPECT_EQ(list[1]["mainActivity"], "/MainPageKX-7");
  for (const Json& row : list) EXPECT_FALSE(row.contains("username") || row.contains("password")) << row.dump();
}

TEST(Kx7BridgeRow, PortsSummaryAndLayoutName) {
  struct Case {
    QString portnamelist;
    Json summary;
  };
  const Case cases[] = {
      {"", nullptr},
      {"not json", nullptr},
      {"[1]", nullptr},
      {R"({"outputs": {"1": {"name": "TV"}, "2": {}}, "inputs": "x"})",
       Json{{"outputs", Json{{"count", 1}, {"names", {"TV"}}}}, {"inputs", nullptr}}},
      {R"({"outputs": {"1": {"name": null}}, "sides": {}})", nullptr},
      {R"({"inputs": {"a": {"name": "Mic"}, "b": {"name": 2}}})",
       Json{{"outputs", nullptr}, {"inputs", Json{{"count", 2}, {"names", {"Mic", "2"}}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(mcpPortsSummary(c.portnamelist), c.summary) << c.portnamelist.toStdString();

  EXPECT_EQ(mcpLayoutNameOf(R"({"name": "A"})"), "A");
  // Only the document's own name; other texts as the layout reader gives them.
  EXPECT_EQ(mcpLayoutNameOf(R"({"pages": [{"name": "inner"}], "x": {"name": "deep"}})"), std::nullopt);
  EXPECT_EQ(mcpLayoutNameOf(R"({"pages": [{"name": "inner"}], "name": "outer"})"), "outer");
  EXPECT_EQ(mcpLayoutNameOf(R"({"name": 5})"), "5");
  EXPECT_EQ(mcpLayoutNameOf(R"({"name": ["a", {"b": 1}]})"), QString(R"(["a",{"b":1}])"));
  EXPECT_EQ(mcpLayoutNameOf(R"(["name", "A"])"), std::nullopt);
  EXPECT_EQ(mcpLayoutNameOf(R"({"name": "A", "pages": [)"), std::nullopt) << "not JSON after the name";
  EXPECT_EQ(mcpLayoutNameOf(R"({"name": null})"), std::nullopt);
  EXPECT_EQ(mcpLayoutNameOf("{broken"), std::nullopt);
  EXPECT_EQ(mcpLayoutNameOf(""), std::nullopt);
}

TEST(Kx7BridgeRow, LongRepliesAreCut) {
  EXPECT_EQ(mcpCutReply(QString(500, 'a')), QString(500, 'a'));
  EXPECT_EQ(mcpCutReply(QString(501, 'a')), QString(500, 'a') + QStringLiteral("… (501 chars total)"));
}

TEST_F(Kx7Bridge, SavingALayout) {
  // Text the strict reader takes is stored exactly as given.
  Json layout = Json::parse(emptyLayoutText().toStdString());
  layout["name"] = "Mine";
  const QString spaced = QString::fromStdString(layout.dump(2));
  EXPECT_EQ(run(bridge.saveLayoutJson("7", spaced)), QString());
  ASSERT_EQ(store->landed.size(), 1);
  EXPECT_EQ(store->landed.back().text, spaced);
  EXPECT_EQ(DeviceData::allDevices().front().layoutData, spaced);

  // A component type the app does not know: only the lenient reader takes it.
  Json broken = layout;
  broken["pages"] = Json::parse(R"([{"id": "p1", "name": "Main", "components": [{"id": "z", "type": "zzz"}]}])");
  const QString note = run(bridge.saveLayoutJson("7", QString::fromStdString(broken.dump())));
  EXPECT_TRUE(note.startsWith("Recovered via lenient path with ")) << note.toStdString();
  EXPECT_TRUE(note.contains(" issue(s): Layout did not pass strict validation (")) << note.toStdString();
  const Json stored = Json::parse(store->landed.back().text.toStdString());
  EXPECT_EQ(stored["name"], "Mine");
  EXPECT_NE(store->landed.back().text, QString::fromStdString(broken.dump()));

  const int writes = store->attempts.size();
  struct Case {
    QString text;
    QString prefix;
  };
  const Case cases[] = {
      {"{\"pages\": [", "Layout JSON is malformed: "},
      {"[]", "Layout JSON is not an object"},
      {"\"text\"", "Layout JSON is not an object"},
  };
  for (const Case& c : cases) {
    const auto message = messageOf([&] { run(bridge.saveLayoutJson("7", c.text)); });
    ASSERT_TRUE(message) << c.text.toStdString();
    EXPECT_TRUE(message->startsWith(c.prefix)) << message->toStdString();
  }
  EXPECT_EQ(store->attempts.size(), writes);  // refused before any write

  store->failNext();
  EXPECT_EQ(messageOf([&] { run(bridge.saveLayoutJson("7", spaced)); }), "Failed to persist layout for device 7");
}

TEST_F(Kx7Bridge, StoredCommands) {
  EXPECT_EQ(messageOf([&] { run(bridge.executeCommand("7", "c1")); }), "Device 7 has no stored layout");
  Json layout = Json::parse(emptyLayoutText().toStdString());
  run(bridge.saveLayoutJson("7", QString::fromStdString(layout.dump())));
  EXPECT_EQ(messageOf([&] { run(bridge.executeCommand("7", "c1")); }), "Device 7 layout has no command \"c1\"");
  // Unreadable stored text counts as stored.
  DeviceData::allDevices().front().layoutData = "{nope";
  EXPECT_EQ(messageOf([&] { run(bridge.executeCommand("7", "c1")); }), "Device 7 layout has no command \"c1\"");
}

TEST_F(Kx7Bridge, StateComponentsAndProducts) {
  const Json state = run(bridge.getExecutionState(" 7"));
  EXPECT_EQ(state.dump(), R"({"deviceId":" 7","host":"127.0.0.1","queueLength":0,"blockedWaitingReauth":false})");

  EXPECT_EQ(run(bridge.validateComponent(Json{{"id", "z"}, {"type", "zzz"}})),
            QStringLiteral("Exception: Unknown component type: zzz"));

  const Json products = run(bridge.listProducts());
  EXPECT_EQ(products.dump(), R"([{"modelId":40,"modelName":"KX-7","kxId":"-2","kxIdAlt":"kx7","displayName":"Control panel",)"
                             R"("category":"control","haspass":false,"mainActivity":"/MainPageKX-7","layoutMode":"kx-7",)"
                             R"("isKx7LayoutSurface":true}])");
  // No product matches: nothing is stored.
  Kx7NewDevice request;
  request.host = "127.0.0.2";
  request.name = "New";
  request.productKxId = "none";
  EXPECT_TRUE(run(bridge.addDevice(request)).is_null());
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
}

// The device store on disk, as adding and updating devices need it.
class Kx7BridgeStore : public Kx7Bridge {
 protected:
  void SetUp() override {
    Kx7Bridge::SetUp();
    DeviceData::allDevices().clear();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
};

TEST_F(Kx7BridgeStore, AddUpdateAndDeleteDevices) {
  Kx7NewDevice request;
  request.host = "127.0.0.9";
  request.name = "Lobby wall";
  request.productKxId = "kx7";  // the product's alternative id only
  const Json added = run(bridge.addDevice(request));
  ASSERT_TRUE(added.is_object()) << added.dump();
  EXPECT_EQ(added["tag"], "Lobby wall");  // no tag given: the name
  EXPECT_EQ(added["name"], "Control panel");
  EXPECT_EQ(added["modelid"], 40);
  EXPECT_EQ(added["host"], "127.0.0.9");
  EXPECT_TRUE(added.contains("ports"));
  const QString id = jsonString(added["id"]);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);

  const Json updated = run(bridge.updateDeviceRow(id, Json{{"tag", "Foyer"}, {"id", 999}}));
  ASSERT_TRUE(updated.is_object()) << updated.dump();
  EXPECT_EQ(updated["tag"], "Foyer");
  EXPECT_EQ(updated["id"], id.toStdString());  // the record keeps its id
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(QString::number(DeviceData::allDevices().front().id), id);

  EXPECT_TRUE(run(bridge.deleteDevice(id)));
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

QCoro::Task<kx7::TcpSendOutcome> bridgeTcpAnswer(kx7::TcpSendOutcome outcome) { co_return outcome; }

// The send stands in for the device: no traffic leaves the process.
class Kx7BridgeCommands : public Kx7Bridge {
 protected:
  void SetUp() override {
    Kx7Bridge::SetUp();
    kx7::CommandExecutor::timings().defaultPause = std::chrono::milliseconds(0);
    kx7::CommandExecutorTransports::instance().sendTcp = [this](kx7::LayoutCommandPtr, QString host, int) {
      hosts << host;
      return bridgeTcpAnswer(next);
    };
  }
  void TearDown() override {
    kx7::CommandExecutorTransports::instance() = kx7::CommandExecutorTransports::defaults();
    Kx7Bridge::TearDown();
  }
  kx7::TcpSendOutcome next{true, QStringLiteral("OK"), QString()};
  QStringList hosts;
};

TEST_F(Kx7BridgeCommands, TimedLogOfACommand) {
  const Json command =
      Json{{"id", "c1"}, {"name", "Ping"}, {"type", "custom"}, {"protocol", "tcp"}, {"payload", "50"}, {"payloadString", "PING"}};
  const QString log = run(bridge.executeCommandJson("7", command));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^resolved command \"Ping\" \\(Protocol\\.tcp\\) on 127\\.0\\.0\\.1 → \\d+ms\nOK$"))
                  .match(log)
                  .hasMatch())
      << log.toStdString();
  EXPECT_EQ(hosts, QStringList{"127.0.0.1"});

  // A stored command runs the same way under its own lead.
  Json layout = Json::parse(emptyLayoutText().toStdString());
  layout["commands"] = Json::array({command});
  run(bridge.saveLayoutJson("7", QString::fromStdString(layout.dump())));
  next = kx7::TcpSendOutcome{true, QString(501, 'x'), QString()};
  const QString stored = run(bridge.executeCommand("7", "c1"));
  EXPECT_TRUE(stored.startsWith("command \"Ping\" (Protocol.tcp) on 127.0.0.1 → ")) << stored.toStdString();
  EXPECT_TRUE(stored.endsWith(QString(500, 'x') + QStringLiteral("… (501 chars total)"))) << stored.toStdString();

  next = kx7::TcpSendOutcome{false, QString(), QStringLiteral("refused")};
  const auto failure = messageOf([&] { run(bridge.executeCommandJson("7", command)); });
  ASSERT_TRUE(failure);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^resolved command \"Ping\" \\(Protocol\\.tcp\\) on 127\\.0\\.0\\.1 FAILED after \\d+ms: .+"))
                  .match(*failure)
                  .hasMatch())
      << failure->toStdString();

  EXPECT_EQ(messageOf([&] { run(bridge.executeCommandJson("7", Json{{"id", "c9"}, {"name", "X"}})); }),
            "resolved command JSON is invalid (c9): LayoutCommand: \"type\" must be a text");
}

}  // namespace
}  // namespace mcp_kx7_bridge_test
}  // namespace brelo

#include "support/kx7_panel_product.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/mcp/domains/kx7/register.h"
#include "feature/mcp/mcp_meta_tools.h"

namespace brelo::test {

void Kx7ToolsTest::SetUp() {
  LayoutStorage::resetForTests();
  DeviceData::resetForTests();
  kx7::CommandExecutor::resetForTests();
  store = std::make_unique<LayoutStoreFake>();
  savedProducts = ProductData::allProducts();
  ProductData::allProducts() = {kx7PanelProduct()};
  putDevice(7);
  bridge = std::make_unique<AppKx7McpBridge>();
  server = std::make_unique<McpServer>(QStringLiteral("Test"));
  mcp::registerMcpKx7Tools(*server, *bridge);
}

void Kx7ToolsTest::TearDown() {
  run(LayoutStorage::flushAll());
  server.reset();
  bridge.reset();
  store.reset();
  LayoutStorage::resetForTests();
  DeviceData::resetForTests();
  kx7::CommandExecutor::resetForTests();
  ProductData::allProducts() = savedProducts;
}

DeviceItem& Kx7ToolsTest::putDevice(int id, const QString& layoutData) {
  DeviceItem d;
  d.id = id;
  d.modelid = 40;
  d.kxId = "-2";
  d.displayName = "Control panel";
  d.tag = "Lobby";
  d.ipaddr = "127.0.0.1";
  d.layoutData = layoutData;
  d.listorder = int(DeviceData::allDevices().size());
  DeviceData::allDevices().push_back(d);
  return DeviceData::allDevices().back();
}

void Kx7ToolsTest::putLayout(int id, const Json& layout) {
  for (DeviceItem& d : DeviceData::allDevices())
    if (d.id == id) {
      d.layoutData = QString::fromStdString(layout.dump());
      return;
    }
  ADD_FAILURE() << "no device " << id;
}

Json Kx7ToolsTest::storedLayout(int id) {
  return Json::parse(run(bridge->getLayoutJson(QString::number(id))).toStdString());
}

Kx7Call Kx7ToolsTest::call(const QString& tool, const Json& arguments) {
  Kx7Call out;
  const McpTool* known = server->findTool(tool);
  if (known && !known->isHot() && server->progressiveDisclosureActive()) {
    // tools/call refuses extended tools; a client reaches them through the
    // invoke meta tools, which run them as callTool does (device lock
    // included). Failures other than tool refusals read as tools/call's.
    try {
      const McpToolResult result = run(server->callTool(tool, arguments));
      out.rpc = Json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", result.toJson()}};
    } catch (const std::exception& e) {
      out.rpc = Json{{"jsonrpc", "2.0"},
                     {"id", 1},
                     {"error", {{"code", -32603}, {"message", "Tool " + tool.toStdString() + " failed: " + e.what()}}}};
    }
  } else {
    const Json request = {{"jsonrpc", "2.0"},
                          {"id", 1},
                          {"method", "tools/call"},
                          {"params", {{"name", tool.toStdString()}, {"arguments", arguments}}}};
    std::vector<Json> requests{request};
    const std::vector<Json> answers = run(server->handle(std::move(requests)));
    if (answers.size() != 1) {
      ADD_FAILURE() << "no answer to " << tool.toStdString();
      return out;
    }
    out.rpc = answers.front();
  }
  if (out.rpc.contains("error")) {
    out.rpcError = true;
    out.text = QString::fromStdString(out.rpc["error"].value("message", std::string()));
    return out;
  }
  const Json& result = out.rpc["result"];
  out.isError = result.value("isError", false);
  if (result.contains("content") && !result["content"].empty())
    out.text = QString::fromStdString(result["content"][0].value("text", std::string()));
  out.value = Json::parse(out.text.toStdString(), nullptr, false);
  if (out.value.is_discarded()) out.value = nullptr;
  return out;
}

Kx7Call Kx7ToolsTest::callThroughMetaTools(const QString& tool, const Json& arguments) {
  if (!server->findTool(QStringLiteral("mcp_invoke_tool"))) registerMcpMetaTools(*server, {});
  const McpTool* t = server->findTool(tool);
  if (!t || t->isHot()) return call(tool, arguments);
  Json wrapped = {{"name", tool.toStdString()}, {"arguments", arguments}};
  if (t->readOnlyHint) return call(QStringLiteral("mcp_invoke_readonly_tool"), wrapped);
  wrapped["confirm_tool"] = tool.toStdString();
  return call(QStringLiteral("mcp_invoke_tool"), wrapped);
}

Json Kx7ToolsTest::toolListing(const QString& tool) {
  const McpTool* t = server->findTool(tool);
  if (!t) return nullptr;
  return t->toJson();
}

Json kx7TestLayout(const Json& components) {
  return Json{{"name", "Test layout"},
              {"canvasWidth", 1920},
              {"canvasHeight", 1080},
              {"lastModifiedEpochMs", 1000},
              {"pages", Json::array({Json{{"id", "p1"},
                                          {"name", "Main"},
                                          {"canvasWidth", 1920},
                                          {"canvasHeight", 1080},
                                          {"components", components}}})},
              {"commands", Json::array()},
              {"variables", Json::array()},
              {"macros", Json::array()},
              {"buttonGroups", Json::array()}};
}

}  // namespace brelo::test

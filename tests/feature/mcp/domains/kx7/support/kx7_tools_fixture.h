#pragma once
// A test frame for the kx7 tools over the real app bridge: the device list,
// the product catalogue with one control-panel product, a layout store fake,
// and a server with the whole kx7 domain registered. Calls go through the
// server's JSON-RPC dispatch, as a client's would (extended tools as the
// invoke meta tools run them).
#include <memory>

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_item.h"
#include "data/product_data.h"
#include "feature/devices/kx7/persistence/storage/layout_store_fake.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace brelo::test {

// What a tools/call answered.
struct Kx7Call {
  bool rpcError = false;     // a JSON-RPC error (then `rpc` holds "error")
  bool isError = false;      // a tool result flagged as an error
  QString text;              // the result's first text part, or the RPC error message
  Json value;                // the text part parsed as JSON, or null when it is not JSON
  Json rpc;                  // the whole JSON-RPC answer
};

class Kx7ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A control-panel record (product 40, kxId "-2", host 127.0.0.1) holding
  // the layout text; device 7 exists from the start with no layout.
  DeviceItem& putDevice(int id, const QString& layoutData = QString());
  // Stores the layout as the record's text.
  void putLayout(int id, const Json& layout);
  // The device's layout as the bridge reads it now.
  Json storedLayout(int id = 7);

  Kx7Call call(const QString& tool, const Json& arguments);
  // As a client calls: hot tools through tools/call, the others through
  // mcp_invoke_readonly_tool or mcp_invoke_tool (with confirm_tool); the meta
  // tools are registered on first use.
  Kx7Call callThroughMetaTools(const QString& tool, const Json& arguments);
  // The tool's record as "tools/list" would show it (hot or not).
  Json toolListing(const QString& tool);

  TempAppDirs dirs;
  std::unique_ptr<LayoutStoreFake> store;
  QList<ProductItem> savedProducts;
  std::unique_ptr<AppKx7McpBridge> bridge;
  std::unique_ptr<McpServer> server;
};

// A one-page layout ("p1", 1920×1080) with the components given.
Json kx7TestLayout(const Json& components = Json::array());

}  // namespace brelo::test

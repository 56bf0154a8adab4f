// Control-panel pages as an AI assistant builds them through the MCP layout
// tools, drawn by the run-mode canvas: the composed matrix page (polished and
// minimal), and components given in the loose forms clients send (aliases,
// hex colours, a style object, labels left to their defaults).
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <QVBoxLayout>
#include <QWidget>

#include "support/kx7_panel_product.h"
#include "common/json.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/storage/layout_store_fake.h"
#include "feature/mcp/domains/kx7/register.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery {
namespace gallery_kx7_mcp_layouts {

namespace {

using namespace brelo::kx7;

const QString kDevice = QStringLiteral("7");

struct ToolCall {
  QString tool;
  Json arguments;
};

// Runs the calls against one control panel whose layout starts as `layout`,
// through the app's own bridge and the registered tools, and answers the
// stored layout. The global stores are put back as they were.
Json layoutAfter(const Json& layout, const std::function<QList<ToolCall>(const Json&)>& calls) {
  TempAppDirs dirs;
  LayoutStorage::resetForTests();
  DeviceData::resetForTests();
  CommandExecutor::resetForTests();
  const QList<ProductItem> savedProducts = ProductData::allProducts();
  Json stored;
  std::string failure;
  {
    LayoutStoreFake store;
    ProductData::allProducts() = {test::kx7PanelProduct()};
    DeviceItem d;
    d.id = kDevice.toInt();
    d.modelid = 40;
    d.kxId = "-2";
    d.displayName = "Control panel";
    d.tag = "Lobby";
    d.ipaddr = "127.0.0.1";
    d.layoutData = QString::fromStdString(layout.dump());
    DeviceData::allDevices().push_back(d);
    AppKx7McpBridge bridge;
    McpServer server(QStringLiteral("Gallery"));
    mcp::registerMcpKx7Tools(server, bridge);
    try {
      for (const ToolCall& c : calls(layout)) {
        const McpToolResult result = run(server.callTool(c.tool, c.arguments));
        // A refused call would leave the page without what the sample shows.
        if (result.isError) throw std::runtime_error(c.tool.toStdString() + " refused");
      }
      stored = Json::parse(run(bridge.getLayoutJson(kDevice)).toStdString());
    } catch (const std::exception& e) {
      failure = e.what();
    }
    run(LayoutStorage::flushAll());
  }
  LayoutStorage::resetForTests();
  DeviceData::resetForTests();
  CommandExecutor::resetForTests();
  ProductData::allProducts() = savedProducts;
  if (!failure.empty()) throw std::runtime_error(failure);
  return stored;
}

// A new document: one empty "Page 1".
Json blankLayout(int width, int height) {
  return Json{{"name", "Matrix"},
              {"canvasWidth", width},
              {"canvasHeight", height},
              {"lastModifiedEpochMs", 1000},
              {"pages", Json::array({Json{{"id", "p1"},
                                          {"name", "Page 1"},
                                          {"canvasWidth", width},
                                          {"canvasHeight", height},
                                          {"components", Json::array()}}})},
              {"commands", Json::array()},
              {"variables", Json::array()},
              {"buttonGroups", Json::array()}};
}

struct RunPage : QWidget {
  explicit RunPage(const Json& layoutJson) {
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(layoutJson).release());
    auto env = ControlEnvironment::forLayout(model);
    env->isEditMode = false;
    env->variableManager = std::make_shared<VariableManager>();
    for (const auto& v : *model->variables) env->variableManager->registerVariable(v);
    controller = new PanZoomController(this);
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = controller;
    in.zoomSettings = CanvasZoomSettings::fromMetadata(model->metadata.get());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new LayoutCanvas(in, this), 1);
  }
  std::shared_ptr<LayoutModel> model;
  PanZoomController* controller = nullptr;
};

QWidget* composed(const char* style) {
  const Json layout = layoutAfter(blankLayout(1024, 768), [style](const Json&) {
    return QList<ToolCall>{{QStringLiteral("kx7_compose_matrix_page"), Json{{"device_id", "7"}, {"style", style}}}};
  });
  return new RunPage(layout);
}

// Components as clients send them: a caption under "name", a foreground
// under "foregroundColor", a weight and a size nested in a style object; a
// text with no border colour (the grey default) beside one with 0; a toggle
// and a dropdown left to their default labels.
QWidget* looseComponents() {
  const Json layout = layoutAfter(blankLayout(900, 300), [](const Json&) {
    const Json components[] = {
        {{"type", "button"}, {"name", "Power"}, {"x", 40}, {"y", 40}, {"width", 180}, {"height", 64},
         {"foregroundColor", "#fff"}, {"backgroundColor", "#1E88E5"}, {"fontWeight", 700},
         {"style", {{"fontSize", 18}, {"elevation", 2}}}},
        {{"type", "text"}, {"text", "Default border"}, {"x", 260}, {"y", 40}, {"width", 200}, {"height", 48},
         {"textColor", "0xFFFFC107"}},
        {{"type", "text"}, {"text", "No border"}, {"x", 500}, {"y", 40}, {"width", 200}, {"height", 48},
         {"borderColor", 0}, {"style", {{"bold", "yes"}}}},
        {{"type", "toggleButton"}, {"x", 40}, {"y", 150}, {"width", 180}, {"height", 56}},
        {{"type", "dropdown"}, {"x", 260}, {"y", 150}, {"width", 200}, {"height", 56},
         {"options", "hdmi1,hdmi2,hdmi3"}},
        {{"type", "dropdownWithLabel"}, {"title", "Output 1"}, {"x", 500}, {"y", 150}, {"width", 200},
         {"height", 72}, {"options", "hdmi1|hdmi2"}, {"displayLabels", "HDMI 1|HDMI 2"}, {"color", "#FFC107"}}};
    QList<ToolCall> calls;
    for (const Json& c : components)
      calls << ToolCall{QStringLiteral("kx7_add_component"), Json{{"device_id", "7"}, {"page_id", "p1"}, {"component", c}}};
    return calls;
  });
  return new RunPage(layout);
}

const Registrar composedPolished({QStringLiteral("kx7_mcp_matrix_page_polished"), QSize(1280, 720),
                                  [] { return composed("polished"); }, {}});
const Registrar composedMinimal({QStringLiteral("kx7_mcp_matrix_page_minimal"), QSize(1280, 720),
                                 [] { return composed("minimal"); }, {}});
const Registrar loose({QStringLiteral("kx7_mcp_loose_components"), QSize(900, 300), looseComponents, {}});

}  // namespace

}  // namespace gallery_kx7_mcp_layouts
}  // namespace brelo::test::gallery

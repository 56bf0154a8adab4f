// The Web Config page's controller: the home page it renders for the server
// and its hold on the server's "ui" client.
#include "feature/web_config/web_config_page_controller.h"

#include "web_config_fixture.h"

namespace brelo::test {
namespace web_config_page_controller_test {

namespace {

using web_config::WebConfigPageController;
using WebConfigPage = WebConfigTest;

TEST(WebConfigHomePage, RendersRowsOptionsAndTheWindowSize) {
  DeviceItem d;
  d.id = 3;
  d.kxId = "503";
  d.displayName = "D";
  d.tag = "<script>alert('x')</script>";
  d.ipaddr = "10.0.0.5";
  d.portnamelist = QString(120, 'p');
  const QString rows = WebConfigPageController::deviceRows({d});
  EXPECT_EQ(rows, "<tr><td>3</td><td>503</td><td>D</td><td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</td>"
                  "<td>10.0.0.5</td><td>120</td><td></td><td></td></tr>\n");

  ProductItem panel, other;
  panel.kxId = "-2";
  panel.displayName = "Control panel";
  panel.modelName = "ignored";
  other.kxId = "503";
  other.modelName = "M";
  other.displayName = "D & co";
  EXPECT_EQ(WebConfigPageController::productOptions({panel, other}),
            "<option value=\"-2\">Control panel</option>\n<option value=\"503\">KX-503 M D &amp; co</option>\n");

  struct Size {
    QSizeF size;
    const char* text;
  };
  for (const Size& s : {Size{{1280, 800}, "Height: 800.0px, Width: 1280.0px"},
                        Size{{733.333, 412.005}, "Height: 412.01px, Width: 733.33px"},
                        Size{{390.5, 844.1}, "Height: 844.1px, Width: 390.5px"}})
    EXPECT_EQ(WebConfigPageController::screenSizeText(s.size), s.text);

  const QString html = WebConfigPageController::render("%%deviceList%%|%%deviceScreenSize%%|%%productList%%|%%deviceList%%",
                                                       {}, {panel}, QSizeF(10, 20));
  EXPECT_EQ(html, "|Height: 20.0px, Width: 10.0px|<option value=\"-2\">Control panel</option>\n|");
}

TEST_F(WebConfigPage, OpeningStartsTheServerWhoseHomePageFollowsTheStore) {
  auto controller = std::make_unique<WebConfigPageController>(server(), 0);
  controller->setWindowSizeSource([] { return QSizeF(1280, 800); });
  run(controller->open());
  ASSERT_TRUE(controller->serverRunning());
  m_port = static_cast<quint16>(*server().port());
  EXPECT_EQ(controller->statusText, server().urlText());
  EXPECT_TRUE(controller->statusText->startsWith(QStringLiteral("http://127.0.0.1:%1/?token=").arg(m_port)));

  store({device(0, "Stage left", "pw")});
  auto home = request("GET", "/");
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->body.contains("<td>Stage left</td>")) << "rendered afresh at every request";
  EXPECT_TRUE(home->body.contains("Height: 800.0px, Width: 1280.0px"));
  EXPECT_TRUE(home->body.contains("<title>Home Page</title>"));
  EXPECT_FALSE(home->body.contains("KX-503 M D")) << "the built-in template lists no products";
  run(controller->loadAssetTemplate());
  home = request("GET", "/");
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->body.contains("<option value=\"503\">KX-503 M D</option>")) << "the shipped template's add form";
  EXPECT_TRUE(home->body.contains("<td>Stage left</td>"));

  EXPECT_TRUE(run(controller->stopServer()));
  EXPECT_EQ(controller->statusText, QString("Server stopped"));
  EXPECT_FALSE(controller->serverRunning());
  EXPECT_TRUE(run(controller->startServer()));
  controller.reset();
  EXPECT_FALSE(server().hasHomePageProvider()) << "the provider never outlives the page";
  EXPECT_FALSE(server().isRunning());
}

TEST_F(WebConfigPage, AServerHeldByMcpOnAnotherPortStaysUp) {
  ASSERT_TRUE(run(server().start("mcp", 0)));
  const QString mcpUrl = *server().urlText();
  WebConfigPageController controller(server(), 1);  // any other port
  run(controller.open());
  EXPECT_EQ(controller.statusText, mcpUrl);
  EXPECT_TRUE(controller.serverRunning());
  EXPECT_FALSE(run(controller.stopServer()));
  EXPECT_EQ(controller.statusText, mcpUrl + " (still held by mcp)");
  run(controller.close());
  EXPECT_FALSE(server().hasHomePageProvider());
  EXPECT_TRUE(server().isRunning());
}

}  // namespace
}  // namespace web_config_page_controller_test
}  // namespace brelo::test

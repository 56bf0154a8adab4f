// The shipped web configuration page in a real headless browser: it lists
// the stored devices, adds one through its form and edits the list through
// its JSON editor, all against the server and store of this process.
#include <QDir>
#include <QFile>

#include "feature/web_config/browser/webdriver_session.h"
#include "feature/web_config/web_config_fixture.h"
#include "feature/web_config/web_config_page_controller.h"

namespace brelo::test {
namespace web_config_browser_test {

namespace {

using web_config::WebConfigPageController;
using WebConfigBrowser = WebConfigTest;

QStringList tableRows(WebDriverSession& browser) {
  std::optional<Json> rows = browser.execute(
      "return [...document.querySelectorAll('#deviceTable tbody tr')].map(r => "
      "[...r.cells].map(c => c.textContent).join('|'));");
  QStringList out;
  if (rows && rows->is_array())
    for (const Json& r : *rows) out << QString::fromStdString(r.get<std::string>());
  return out;
}

TEST_F(WebConfigBrowser, ListsAddsAndEditsDevices) {
  store({device(0, "Stage left", "pw-0", R"({"pairToken":"PT"})"), device(1, "Bar", "")});
  WebConfigPageController page(server(), 0);
  page.setWindowSizeSource([] { return QSizeF(1280, 800); });
  run(page.open());
  run(page.loadAssetTemplate());
  ASSERT_TRUE(page.serverRunning());
  m_port = static_cast<quint16>(*server().port());
  const QString url = QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(m_port).arg(server().accessToken());

  WebDriverSession browser;
  ASSERT_TRUE(browser.start()) << browser.error().toStdString();
  ASSERT_TRUE(browser.navigate(url)) << browser.error().toStdString();
  EXPECT_EQ(tableRows(browser), QStringList({"0|503|D|Stage left|10.0.0.10|||", "1|503|D|Bar|10.0.0.11|||"}));

  // Add through the form.
  ASSERT_TRUE(browser.click("#addProduct option[value='503']")) << browser.error().toStdString();
  ASSERT_TRUE(browser.type("#addTag", "Lobby + foyer")) << browser.error().toStdString();
  ASSERT_TRUE(browser.type("#addIp", "10.0.0.99"));
  ASSERT_TRUE(browser.click("#addSubmit"));
  std::optional<QString> alert = browser.waitForAlert();
  ASSERT_TRUE(alert) << browser.error().toStdString();
  EXPECT_EQ(*alert, R"(Response: {"status":"success","message":"Device added successfully."})");
  ASSERT_TRUE(browser.acceptAlert());
  ASSERT_EQ(DeviceData::allDevices().size(), 3);
  EXPECT_EQ(DeviceData::allDevices()[2].tag, "Lobby + foyer");
  EXPECT_EQ(DeviceData::allDevices()[2].ipaddr, "10.0.0.99");
  ASSERT_TRUE(waitUntil([&] { return tableRows(browser).size() == 3; }));
  EXPECT_EQ(tableRows(browser)[2], "2|503|D|Lobby + foyer|10.0.0.99|||");

  // Edit through the JSON editor: rename one device, keep every secret.
  ASSERT_TRUE(browser.click("#loadList"));
  ASSERT_TRUE(waitUntil([&] {
    std::optional<Json> v = browser.execute("return document.getElementById('dataField').value.length;");
    return v && v->is_number() && v->get<int>() > 0;
  }));
  std::optional<Json> shown = browser.execute("return document.getElementById('dataField').value;");
  ASSERT_TRUE(shown);
  EXPECT_FALSE(QString::fromStdString(shown->get<std::string>()).contains("pw-0"));
  EXPECT_FALSE(QString::fromStdString(shown->get<std::string>()).contains("PT\\\""));
  ASSERT_TRUE(browser.execute("const f = document.getElementById('dataField');"
                              "const list = JSON.parse(f.value); list[0].tag = 'Stage right';"
                              "f.value = JSON.stringify(list, null, 2); return true;"));
  ASSERT_TRUE(browser.click("#submitData"));
  alert = browser.waitForAlert();
  ASSERT_TRUE(alert) << browser.error().toStdString();
  EXPECT_EQ(*alert, R"(Response: {"status":"success","message":"Database updated successfully."})");
  ASSERT_TRUE(browser.acceptAlert());
  const QList<DeviceItem>& all = DeviceData::allDevices();
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[0].tag, "Stage right");
  EXPECT_EQ(all[0].password, QString("pw-0"));
  EXPECT_EQ(Json::parse(all[0].data.toStdString())["pairToken"], "PT");
  ASSERT_TRUE(waitUntil([&] { return !tableRows(browser).isEmpty() && tableRows(browser)[0].contains("Stage right"); }));

  // The browser's own view of the page, for a look at it.
  const QString dir = qEnvironmentVariable("BRELO_GALLERY_DIR");
  if (!dir.isEmpty()) {
    std::optional<QByteArray> png = browser.screenshotPng();
    ASSERT_TRUE(png);
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath("web_config_browser.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*png);
  }
}

}  // namespace
}  // namespace web_config_browser_test
}  // namespace brelo::test

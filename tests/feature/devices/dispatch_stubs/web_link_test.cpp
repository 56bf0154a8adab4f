#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/json.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "feature/devices/web_shortcut/web_shortcut_page_controller.h"
#include "support/test_support.h"

using namespace brelo;

namespace web_link_test {

namespace web_link_test {
DeviceItem linkRecord(const QString& data) {
  DeviceItem item;
  item.kxId = "-3";
  item.tag = "Wiki";
  item.data = data;
  return item;
}

class RecordingOpener : public UrlOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url.toString();
    if (raise) throw std::runtime_error("no handler");
    return answer;
  }
  QStringList opened;
  bool answer = true;
  bool raise = false;
};
}  // namespace web_link_test
using namespace web_link_test;

TEST(WebLinkData, ParsesAndNormalises) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.168.1.50:8080/setup", "http://192.168.1.50:8080/setup"},
      {"https://example.test/a", "https://example.test/a"},
      {"  http://host.test  ", "http://host.test"},
      {"http://", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"javascript:alert(1)", nullptr},
  };
  for (const auto& [in, out] : cases) {
    const auto url = WebLinkData::parseWebUrl(in);
    if (!out) {
      EXPECT_FALSE(url.has_value()) << in;
    } else {
      ASSERT_TRUE(url.has_value()) << in;
      EXPECT_EQ(url->toString(), out);
    }
  }
}

TEST(WebLinkData, ValidatesAndEncodes) {
  EXPECT_EQ(WebLinkData::validateWebUrlField(std::nullopt), "Required");
  EXPECT_EQ(WebLinkData::validateWebUrlField(QString("  ")), "Required");
  EXPECT_EQ(WebLinkData::validateWebUrlField(QString("http://")), "Enter a valid http or https URL");
  EXPECT_FALSE(WebLinkData::validateWebUrlField(QString("host.test")).has_value());
  EXPECT_EQ(WebLinkData::encodeData("192.168.1.50:8080/setup"),
            R"({"webUrl":"http://192.168.1.50:8080/setup","openMode":"external"})");
  EXPECT_EQ(WebLinkData::encodeData(" http:// "), R"({"webUrl":"http://","openMode":"external"})");
}

TEST(WebLinkData, ReadsRecords) {
  const DeviceItem padded = linkRecord(R"({"webUrl":"  http://a.test/x  ","openMode":"external"})");
  EXPECT_EQ(WebLinkData::readWebUrlField(padded), "  http://a.test/x  ");
  EXPECT_EQ(WebLinkData::webUrlStringFromDevice(padded), "http://a.test/x");
  for (const char* bad : {"", "not json", "[1]", R"({"webUrl":5})", R"({"webUrl":"  "})", R"({"other":"x"})"}) {
    EXPECT_FALSE(WebLinkData::uriFromDevice(linkRecord(bad)).has_value()) << bad;
  }
  EXPECT_EQ(WebLinkData::readWebUrlField(linkRecord("not json")), "");
  EXPECT_EQ(WebLinkData::readWebUrlField(linkRecord(R"({"webUrl":7})")), "");
}

class WebShortcutPage : public ::testing::Test {
 protected:
  void SetUp() override { WebLinkLauncher::setOpener(&opener); }
  void TearDown() override { WebLinkLauncher::setOpener(nullptr); }
  RecordingOpener opener;
};

TEST_F(WebShortcutPage, OpensOnceAutomaticallyThenOnEveryPress) {
  web_shortcut::PageController page;
  auto routeDriver = std::make_shared<web_shortcut::Device>();
  page.start({linkRecord(R"({"webUrl":"wiki.test/start","openMode":"external"})"), routeDriver});
  EXPECT_EQ(page.device(), routeDriver);
  EXPECT_EQ(page.title(), "Wiki");
  EXPECT_EQ(page.addressText(), "http://wiki.test/start");
  EXPECT_TRUE(page.canOpen());
  EXPECT_TRUE(test::run(page.handleFirstFrame()));
  EXPECT_FALSE(test::run(page.handleFirstFrame()));
  EXPECT_TRUE(test::run(page.handleOpenPressed()));
  EXPECT_EQ(opener.opened, (QStringList{"http://wiki.test/start", "http://wiki.test/start"}));
}

TEST_F(WebShortcutPage, MissingOrRefusedAddressShowsAMessage) {
  web_shortcut::PageController page;
  QSignalSpy spy(page.context(), &PageContext::messageRequested);
  page.start({linkRecord(""), nullptr});
  EXPECT_EQ(page.addressText(), "No URL configured");
  EXPECT_FALSE(page.canOpen());
  EXPECT_FALSE(test::run(page.handleOpenPressed()));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toString(), "No web URL configured for this shortcut");
  EXPECT_EQ(spy[0][1].toInt(), 4000);
  EXPECT_TRUE(opener.opened.isEmpty());

  web_shortcut::PageController refused;
  QSignalSpy spy2(refused.context(), &PageContext::messageRequested);
  refused.start({linkRecord(R"({"webUrl":"http://x.test"})"), nullptr});
  opener.answer = false;
  EXPECT_FALSE(test::run(refused.handleOpenPressed()));
  ASSERT_EQ(spy2.count(), 1);
  EXPECT_EQ(spy2[0][0].toString(), "Could not open http://x.test");
  opener.raise = true;  // a raising platform call does not escape the page
  EXPECT_FALSE(test::run(refused.handleOpenPressed()));
  // A closed page shows nothing and does not auto-open.
  refused.close();
  EXPECT_FALSE(test::run(refused.handleFirstFrame()));
}

TEST(WebShortcutDevice, LogsInWithoutTraffic) {
  web_shortcut::Device d;
  EXPECT_EQ(d.kindId(), "-3");
  EXPECT_EQ(test::run(d.login(linkRecord("{}"))), ConnResult::success);
  EXPECT_EQ(d.item.tag, "Wiki");
}

}  // namespace web_link_test

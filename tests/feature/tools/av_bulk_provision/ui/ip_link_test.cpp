#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "support/test_support.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/page.h"

namespace brelo::avbp {
namespace ip_link_test {

namespace {

// A shown page holding the views, and a desktop that records what it was
// asked to open (and can refuse).
struct LinkBench : ::testing::Test {
  Page page;
  QVBoxLayout* column = new QVBoxLayout(&page);
  QList<QUrl> opened;
  bool refuse = false;

  void SetUp() override {
    AvIpWebLink::setLauncher([this](const QUrl& url) {
      opened.append(url);
      return !refuse;
    });
    page.resize(400, 300);
    page.show();
  }
  void TearDown() override { AvIpWebLink::resetLauncher(); }

  template <typename W>
  W* add(W* w) {
    column->addWidget(w);
    QApplication::processEvents();
    return w;
  }
  QString message() const { return page.messageBar()->text(); }
};

TEST_F(LinkBench, TapOpensTheUnitsPageAndARefusalSaysSo) {
  auto* link = add(new AvIpLink(QStringLiteral("192.168.1.20")));
  ASSERT_TRUE(link->isLink());
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://192.168.1.20")));
  EXPECT_FALSE(page.messageBar()->showing());

  refuse = true;
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 2);
  EXPECT_EQ(message(), QStringLiteral("Could not open http://192.168.1.20"));
}

TEST_F(LinkBench, LongPressCopiesWithoutOpening) {
  QApplication::clipboard()->clear();
  auto* link = add(new AvIpLink(QStringLiteral("192.168.168.55"), {}, false));
  QTest::mousePress(link, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([] { return QApplication::clipboard()->text() == QStringLiteral("192.168.168.55"); }));
  QTest::mouseRelease(link, Qt::LeftButton);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(message(), QStringLiteral("Copied 192.168.168.55"));
  EXPECT_GT(page.messageBar()->remainingMs(), 0);
  EXPECT_LE(page.messageBar()->remainingMs(), 1000);
}

TEST_F(LinkBench, TextThatIsNoAddressStaysPlainAndOpensNothing) {
  for (const char* text : {"TBD", "", "192.168.1.300", "switch.local"}) {
    auto* link = add(new AvIpLink(QString::fromUtf8(text)));
    EXPECT_FALSE(link->isLink()) << text;
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::keyClick(link, Qt::Key_Return);
  }
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(page.messageBar()->showing());
}

TEST_F(LinkBench, ButtonOnlyForALaunchableAddress) {
  auto* button = add(new AvIpLinkButton(QStringLiteral("192.168.1.11")));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Open http://192.168.1.11"));
  EXPECT_TRUE(button->isVisible());
  EXPECT_GE(button->width(), 28);
  button->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://192.168.1.11")));

  for (const char* text : {"", "1.2.3"}) {
    auto* none = add(new AvIpLinkButton(QString::fromUtf8(text)));
    EXPECT_FALSE(none->isVisible()) << text;
    EXPECT_EQ(none->sizeHint(), QSize(0, 0)) << text;
  }
}

TEST_F(LinkBench, TextMakesOneLinkPerAddressBetweenItsPlainWords) {
  struct Case {
    const char* text;
    QStringList links;
    bool plain;  // any plain words
  };
  const Case cases[] = {
      {"Watching 192.168.168.55 / 192.168.168.56 on port 3", {"192.168.168.55", "192.168.168.56"}, true},
      {"192.168.1.12", {"192.168.1.12"}, false},
      {"Unit silent at new IP", {}, true},
  };
  for (const Case& k : cases) {
    auto* text = add(new AvIpLinkText(QString::fromUtf8(k.text)));
    QStringList links;
    for (const AvIpLink* l : text->findChildren<AvIpLink*>()) links.append(l->ip());
    EXPECT_EQ(links, k.links) << k.text;
    EXPECT_EQ(!text->findChildren<QLabel*>().isEmpty(), k.plain) << k.text;
  }
  // The inline links open too.
  auto* text = add(new AvIpLinkText(QStringLiteral("→ 192.168.168.60 · waiting at new IP")));
  QTest::mouseClick(text->findChild<AvIpLink*>(), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://192.168.168.60")));
}

}  // namespace
}  // namespace ip_link_test
}  // namespace brelo::avbp

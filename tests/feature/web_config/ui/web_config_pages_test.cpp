// The Web Config and raw configuration pages as widgets, offscreen: what the
// button and the fields do on screen.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "common/async/start_detached.h"
#include "feature/app_settings/raw_config/ui/load_raw_config_page.h"
#include "feature/app_settings/raw_config/ui/raw_config_page.h"
#include "feature/web_config/ui/web_config_page.h"
#include "feature/web_config/web_config_fixture.h"

namespace brelo::test {
namespace web_config_pages_test {

namespace {

using Pages = WebConfigTest;

TEST_F(Pages, WebConfigButtonFollowsTheServerAndLeavingLetsGo) {
  auto* page = new web_config::WebConfigPage(&server(), 0);
  page->start(RouteArgs{});
  ASSERT_TRUE(waitUntil([&] { return server().isRunning() && page->controller()->statusText.has_value(); }));
  EXPECT_EQ(page->serverButton()->text(), "Terminate HTTP Server");
  EXPECT_EQ(page->statusLabel()->text(), *server().urlText());
  EXPECT_TRUE(server().hasHomePageProvider());

  page->serverButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !server().isRunning(); }));
  EXPECT_EQ(page->serverButton()->text(), "Start HTTP Server");
  EXPECT_EQ(page->statusLabel()->text(), "Server stopped");
  page->serverButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server().isRunning(); }));

  EXPECT_TRUE(run(page->mayLeave()));
  EXPECT_FALSE(server().isRunning());
  page->handleLeft(std::nullopt);
  EXPECT_FALSE(server().hasHomePageProvider());
  delete page;
}

TEST_F(Pages, WebConfigShowsEveryLanAddress) {
  server().setAddressProvider([] { return QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.14")}; });
  auto* page = new web_config::WebConfigPage(&server(), 0);
  page->start(RouteArgs{});
  ASSERT_TRUE(waitUntil([&] { return server().isRunning() && page->controller()->statusText.has_value(); }));
  const QStringList lines = page->statusLabel()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines, server().urlTexts());
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("http://10.0.0.14:")));
  EXPECT_FALSE(page->statusLabel()->text().contains(QStringLiteral("0.0.0.0")));
  EXPECT_TRUE(run(page->mayLeave()));
  page->handleLeft(std::nullopt);
  delete page;
}

TEST_F(Pages, EachAddressIsOneCopyableLineWhileTheServerRuns) {
  server().setAddressProvider([] { return QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.14")}; });
  auto* page = new web_config::WebConfigPage(&server(), 0);
  page->resize(480, 720);
  page->show();
  page->start(RouteArgs{});
  ASSERT_TRUE(waitUntil([&] { return server().isRunning() && page->controller()->statusText.has_value(); }));
  const QStringList urls = server().urlTexts();
  ASSERT_EQ(urls.size(), 2);
  const QList<QLineEdit*> fields = page->urlFields();
  const QList<QPushButton*> copies = page->copyButtons();
  ASSERT_EQ(fields.size(), 2);
  ASSERT_EQ(copies.size(), 2);
  EXPECT_FALSE(page->statusLabel()->isVisibleTo(page));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fields[i]->text(), urls[i]);
    EXPECT_TRUE(fields[i]->isReadOnly());
    EXPECT_TRUE(fields[i]->isVisibleTo(page));
    QApplication::clipboard()->clear();
    copies[i]->click();
    EXPECT_EQ(QApplication::clipboard()->text(), urls[i]);
  }

  // Stopped, the page says so in its status line and offers no address.
  page->serverButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !server().isRunning(); }));
  EXPECT_TRUE(page->statusLabel()->isVisibleTo(page));
  EXPECT_EQ(page->statusLabel()->text(), "Server stopped");
  EXPECT_TRUE(page->urlFields().isEmpty());
  page->handleLeft(std::nullopt);
  delete page;
}

TEST_F(Pages, RawSelectAllSelectsTheWholeShownText) {
  store({device(0, "Hall", "pw"), device(1, "Bar", "pw")});
  raw_config::RawConfigPage page;
  run(page.controller()->enterRawJsonMode());
  page.selectAll();
  ASSERT_TRUE(waitUntil([&] { return page.rawField()->textCursor().hasSelection(); }));
  EXPECT_EQ(page.rawField()->textCursor().selectedText().size(), page.rawField()->toPlainText().size());
  EXPECT_FALSE(page.rawField()->toPlainText().contains("\"pw\""));
}

TEST_F(Pages, ALargeCopyAsksFirstAndCopyAnywayCopies) {
  // A store whose text is past the size that asks before copying.
  const QString big(210000, QLatin1Char('x'));
  store({device(0, "Hall", "pw", big), device(1, "Bar", "pw", big)});
  QApplication::clipboard()->clear();
  raw_config::RawConfigPage page;
  page.show();
  for (const bool yes : {false, true}) {
    startDetached(page.controller()->copyAll(), QStringLiteral("test copy"));
    QDialog* ask = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (ask = page.findChild<QDialog*>()) != nullptr && ask->isVisible(); }));
    for (QPushButton* b : ask->findChildren<QPushButton*>())
      if (b->text() == (yes ? "Copy anyway" : "Cancel")) b->click();
    ASSERT_TRUE(waitUntil([&] { return page.findChild<QDialog*>() == nullptr; }));
    if (yes) {
      ASSERT_TRUE(waitUntil([&] { return !QApplication::clipboard()->text().isEmpty(); }));
      EXPECT_GE(QApplication::clipboard()->text().size(), 400000);
    } else {
      EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    }
  }
}

TEST_F(Pages, ImportPreviewFollowsTyping) {
  raw_config::LoadRawConfigPage page;
  page.jsonField()->setPlainText("[{\"tag\":\"a\"}]");
  EXPECT_EQ(page.controller()->previewSummary().text, "Preview: 1 matched of 1 parsed (insert new + update matched)");
  page.jsonField()->setPlainText("[1]");
  EXPECT_TRUE(page.controller()->previewSummary().error);
}

}  // namespace
}  // namespace web_config_pages_test
}  // namespace brelo::test

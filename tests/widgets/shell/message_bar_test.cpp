// The message bars through the real widgets: a window with a page, and a
// shell whose global bar is the window's GlobalMessageBar.
#include <functional>
#include <memory>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/app_shell.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/page.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace message_bar_test {

namespace {

class MessageBarShell : public FakeAppShell {
 public:
  GlobalMessageBar* bar = nullptr;
  bool globalBarShowing() const override { return bar->showing(); }
  void cancelGlobalBars() override {
    FakeAppShell::cancelGlobalBars();
    bar->cancelAll();
  }
  void showGlobalBar(GlobalBar b) override {
    FakeAppShell::showGlobalBar(b);
    bar->showBar(b);
  }
  void setOverlayDetail(const QString& detail) override {
    FakeAppShell::setOverlayDetail(detail);
    bar->setDetail(detail);
  }
};

class MessageBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(400, 600);
    page = new Page(window.get());
    page->setGeometry(window->rect());
    global = new GlobalMessageBar(window.get());
    shell.bar = global;
    window->show();
  }
  MessageBarShell shell;
  std::unique_ptr<QWidget> window;
  Page* page = nullptr;
  GlobalMessageBar* global = nullptr;
};

TEST_F(MessageBarTest, SecondPageBarReplacesTheFirstForItsFullTime) {
  showNSnackbar(page->context(), "first");
  ASSERT_TRUE(page->messageBar()->showing());
  // Let part of the first bar's time pass, then replace it.
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->remainingMs() < 2600; }));
  showNSnackbar(page->context(), "second");
  EXPECT_EQ(page->messageBar()->text(), "second");
  // The full 3 s again (coarse timers may be off by 5 %), not what was left of the first.
  EXPECT_GE(page->messageBar()->remainingMs(), 2850);
  EXPECT_EQ(page->messageBar()->geometry().bottom(), page->rect().bottom());
}

TEST_F(MessageBarTest, APageBarStaysOverWidgetsThePageBuildsWhileItShows) {
  showNSnackbar(page->context(), "Sent to 1, failed 1 (Patio LG)");
  PageMessageBar* bar = page->messageBar();
  ASSERT_TRUE(bar->showing());
  // The page draws its content again: a new child over the whole page.
  auto* board = new QWidget(page);
  board->setAutoFillBackground(true);
  board->setGeometry(page->rect());
  board->show();
  QWidget* hit = page->childAt(bar->geometry().center());
  EXPECT_TRUE(hit == bar || bar->isAncestorOf(hit)) << "the bar is stacked above the new content";
}

TEST_F(MessageBarTest, QueuedPageBarsShowOneAfterAnotherAndAReplaceOrClearDropsThem) {
  PageContext* ctx = page->context();
  QStringList seen;
  QObject::connect(ctx, &PageContext::messageQueued, page, [&](const QString& t, int) { seen << t; });
  ctx->queueMessage("one", 80);
  ctx->queueMessage("two", 80);
  ctx->queueMessage("three", 80);
  EXPECT_EQ(page->messageBar()->text(), "one");
  EXPECT_EQ(page->messageBar()->queuedCount(), 2);
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->text() == "two"; }, std::chrono::seconds(2)));
  // Each bar gets its own full time once it is shown.
  EXPECT_GE(page->messageBar()->remainingMs(), 50);
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->text() == "three"; }, std::chrono::seconds(2)));
  EXPECT_TRUE(waitUntil([&] { return !page->messageBar()->showing(); }, std::chrono::seconds(2)));
  EXPECT_EQ(seen.size(), 3);

  // A replacing message and a clear both drop what waits.
  ctx->queueMessage("a", 5000);
  ctx->queueMessage("b", 80);
  ctx->showMessage("now", 80);
  EXPECT_EQ(page->messageBar()->text(), "now");
  EXPECT_EQ(page->messageBar()->queuedCount(), 0);
  ctx->queueMessage("c", 80);
  ctx->clearMessages();
  EXPECT_FALSE(page->messageBar()->showing());
  EXPECT_EQ(page->messageBar()->queuedCount(), 0);
}

TEST_F(MessageBarTest, QueuedPageBarsCollapseRepeatsAndKeepOnlyTheNewest) {
  PageContext* ctx = page->context();
  PageMessageBar* bar = page->messageBar();
  const int longMs = 60000;
  ctx->queueMessage("shown", longMs);
  // The same error again and again, first behind itself, then behind another.
  for (int i = 0; i < 50; ++i) ctx->queueMessage("shown", longMs);
  EXPECT_EQ(bar->queuedCount(), 0);
  for (int i = 0; i < 50; ++i) ctx->queueMessage("failed", longMs);
  EXPECT_EQ(bar->queuedCount(), 1);
  // Another kind is another message.
  ctx->queueMessage("failed", longMs, MessageKind::failure);
  EXPECT_EQ(bar->queuedCount(), 2);
  for (int i = 0; i < 1000; ++i) ctx->queueMessage(QString::number(i), longMs);
  EXPECT_EQ(bar->queuedCount(), PageMessageBar::kMaxQueued);
  // Each bar's time is cut short, so the order shows without waiting it out.
  auto* timer = bar->findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  QStringList shown;
  while (bar->showing() && shown.size() <= PageMessageBar::kMaxQueued + 1) {
    shown << bar->text();
    timer->start(0);
    ASSERT_TRUE(waitUntil([&] { return !bar->showing() || timer->remainingTime() > 1000; }));
  }
  QStringList newest{"shown"};
  for (int i = 1000 - PageMessageBar::kMaxQueued; i < 1000; ++i) newest << QString::number(i);
  EXPECT_EQ(shown, newest);
}

// A page that never shows a message has no bar; whichever way the first
// message comes, it makes the one bar, shown at the page's bottom, and later
// messages go to that bar.
TEST_F(MessageBarTest, APageMakesItsBarWithItsFirstMessage) {
  const std::function<void(PageContext*)> firsts[] = {
      [](PageContext* ctx) { ctx->showMessage("first", 5000); },
      [](PageContext* ctx) { ctx->queueMessage("first", 5000); },
  };
  for (const auto& first : firsts) {
    auto* fresh = new Page(window.get());
    fresh->setGeometry(window->rect());
    fresh->show();
    fresh->context()->clearMessages();
    EXPECT_EQ(fresh->findChild<PageMessageBar*>(), nullptr);
    first(fresh->context());
    const QList<PageMessageBar*> bars = fresh->findChildren<PageMessageBar*>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.front(), fresh->messageBar());
    EXPECT_TRUE(bars.front()->showing());
    EXPECT_EQ(bars.front()->text(), "first");
    EXPECT_EQ(bars.front()->queuedCount(), 0);
    EXPECT_EQ(bars.front()->geometry().bottom(), fresh->rect().bottom());
    fresh->context()->queueMessage("second", 5000);
    EXPECT_EQ(bars.front()->queuedCount(), 1);
    fresh->context()->clearMessages();
    EXPECT_FALSE(bars.front()->showing());
    EXPECT_EQ(fresh->findChildren<PageMessageBar*>().size(), 1);
    delete fresh;
  }
}

TEST_F(MessageBarTest, PageBarHidesAfterItsDurationAndNotAfterThePageCloses) {
  page->context()->showMessage("short", 60);
  EXPECT_TRUE(page->messageBar()->showing());
  EXPECT_TRUE(waitUntil([&] { return !page->messageBar()->showing(); }, std::chrono::seconds(2)));
  page->context()->setMounted(false);
  showNSnackbar(page->context(), "late");
  EXPECT_FALSE(page->messageBar()->showing());
  EXPECT_TRUE(page->messageBar()->text().isEmpty());
}

TEST_F(MessageBarTest, CloseAllAnswersWhetherAGlobalBarWasShowing) {
  EXPECT_FALSE(closeAllSnackbars());
  showLoadingOverlay(10, "Connecting...");
  ASSERT_TRUE(global->overlayShown());
  EXPECT_TRUE(closeAllSnackbars());
  EXPECT_FALSE(global->showing());
  EXPECT_FALSE(closeAllSnackbars());
}

TEST_F(MessageBarTest, GlobalBarReplacesTheOverlayAtTheBottom) {
  showLoadingOverlay();
  ASSERT_TRUE(global->overlayShown());
  EXPECT_EQ(global->geometry(), window->rect());
  showRSnackbar("Saved");
  EXPECT_FALSE(global->overlayShown());
  EXPECT_TRUE(global->showing());
  EXPECT_EQ(global->text(), "Saved");
  EXPECT_FALSE(global->iconShown());
  EXPECT_TRUE(global->title().isEmpty());
  EXPECT_EQ(global->geometry().bottom(), window->rect().bottom());
  EXPECT_LT(global->height(), window->height() / 3);
  EXPECT_EQ(shell.cancelCount, 1);
}

TEST_F(MessageBarTest, PageBarSurvivesCloseAllAndGlobalBarSurvivesPageClear) {
  showLoadingOverlay(5, "Sending command...");
  showNSnackbar(page->context(), "Saved");
  EXPECT_TRUE(closeAllSnackbars());
  EXPECT_TRUE(page->messageBar()->showing());
  showRSnackbar("global");
  clearNSnackBar(page->context());
  EXPECT_FALSE(page->messageBar()->showing());
  EXPECT_TRUE(global->showing());
}

TEST_F(MessageBarTest, DefaultOverlayIsASpinnerOnlyForThreeSeconds) {
  showLoadingOverlay();
  ASSERT_TRUE(global->overlayShown());
  EXPECT_FALSE(global->messageShown());
  EXPECT_TRUE(global->spinner()->isVisible());
  EXPECT_EQ(global->spinner()->size(), QSize(50, 50));
  // Coarse timers may be off by 5 %.
  EXPECT_GE(global->remainingMs(), 2850);
  EXPECT_LE(global->remainingMs(), 3150);
  showLoadingOverlay(10, "Connecting...");
  EXPECT_TRUE(global->messageShown());
  EXPECT_EQ(global->text(), "Connecting...");
  EXPECT_GE(global->remainingMs(), 9500);
}

// A new line under the overlay's message keeps its time, message and button;
// with no overlay showing it changes nothing.
TEST_F(MessageBarTest, TheOverlaysLineChangesWithoutRestartingItsTime) {
  showLoadingOverlay(10, "Connecting...", "Trying 127.0.0.1.", "Cancel", [] {});
  ASSERT_TRUE(global->overlayShown());
  ASSERT_TRUE(waitUntil([&] { return global->remainingMs() < 9900; }));
  const int before = global->remainingMs();
  updateLoadingOverlayDetail(QStringLiteral("127.0.0.1 accepted the connection."));
  EXPECT_EQ(global->detail(), "127.0.0.1 accepted the connection.");
  EXPECT_EQ(global->text(), "Connecting...");
  EXPECT_TRUE(global->overlayActionButton()->isVisible());
  EXPECT_LE(global->remainingMs(), before);
  showRSnackbar("plain");
  updateLoadingOverlayDetail(QStringLiteral("late"));
  EXPECT_EQ(global->text(), "plain");
  EXPECT_EQ(global->detail(), QString());
}

TEST_F(MessageBarTest, BarsEndByThemselvesAfterShortDurations) {
  AppShell::GlobalBar overlay;
  overlay.loadingOverlay = true;
  overlay.durationMs = 80;
  shell.showGlobalBar(overlay);
  EXPECT_TRUE(global->overlayShown());
  EXPECT_TRUE(waitUntil([&] { return !global->showing(); }, std::chrono::seconds(2)));
  AppShell::GlobalBar bar;
  bar.text = "brief";
  bar.durationMs = 80;
  shell.showGlobalBar(bar);
  EXPECT_TRUE(waitUntil([&] { return !global->showing(); }, std::chrono::seconds(2)));
}

TEST_F(MessageBarTest, TapClosesABarButNotTheOverlay) {
  showRSnackbar("tap me");
  QTest::mouseClick(global, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(global->showing());
  showLoadingOverlay(5);
  QTest::mouseClick(global, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(global->overlayShown());
}

TEST_F(MessageBarTest, OverlayOffersItsActionAndOnlyThatEndsIt) {
  int cancels = 0;
  showLoadingOverlay(5, "Connecting...", "Cancel", [&] { ++cancels; });
  ASSERT_TRUE(global->overlayShown());
  QPushButton* cancel = global->overlayActionButton();
  ASSERT_TRUE(cancel->isVisible());
  EXPECT_EQ(cancel->text(), "Cancel");
  // A tap beside the button still cannot dismiss the overlay.
  QTest::mouseClick(global, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(global->overlayShown());
  EXPECT_EQ(cancels, 0);
  cancel->click();
  EXPECT_FALSE(global->showing());
  EXPECT_EQ(cancels, 1);
  // Escape is the same as the button; without one it does nothing.
  showLoadingOverlay(5, "Connecting...", "Cancel", [&] { ++cancels; });
  QTest::keyClick(global, Qt::Key_Escape);
  EXPECT_FALSE(global->showing());
  EXPECT_EQ(cancels, 2);
  showLoadingOverlay(5, "Connecting...");
  EXPECT_FALSE(global->overlayActionButton()->isVisible());
  QTest::keyClick(global, Qt::Key_Escape);
  EXPECT_TRUE(global->overlayShown());
}

TEST_F(MessageBarTest, BarKeptUntilDismissedOutlivesItsDuration) {
  AppShell::GlobalBar kept;
  kept.title = "Network connection error";
  kept.text = "Could not connect to 127.0.0.93.";
  kept.actionText = "Dismiss";
  kept.durationMs = 50;
  kept.untilDismissed = true;
  shell.showGlobalBar(kept);
  EXPECT_EQ(global->remainingMs(), -1) << "no time limit";
  // A plain bar shown with the same short time ends meanwhile.
  AppShell::GlobalBar brief;
  brief.text = "brief";
  brief.durationMs = 50;
  auto other = std::make_unique<GlobalMessageBar>(window.get());
  other->showBar(brief);
  ASSERT_TRUE(waitUntil([&] { return !other->showing(); }, std::chrono::seconds(2)));
  EXPECT_TRUE(global->showing());
  global->actionButton()->click();
  EXPECT_FALSE(global->showing());
}

TEST_F(MessageBarTest, ABarOfItsPageClosesWhenThePageChangesOthersStay) {
  AppShell::GlobalBar ofPage;
  ofPage.title = "Network connection error";
  ofPage.text = "127.0.0.93 refused the connection on port 80 (HTTP).";
  ofPage.untilDismissed = true;
  ofPage.closesWithPage = true;
  AppShell::GlobalBar other = ofPage;
  other.closesWithPage = false;
  shell.showGlobalBar(other);
  global->pageChanged();
  EXPECT_TRUE(global->showing());
  shell.showGlobalBar(ofPage);
  ASSERT_TRUE(global->showing());
  global->pageChanged();
  EXPECT_FALSE(global->showing());
  // The next bar starts without the flag of the one before.
  shell.showGlobalBar(other);
  global->pageChanged();
  EXPECT_TRUE(global->showing());
}

TEST_F(MessageBarTest, TitledBarRunsItsActionOnTap) {
  int taps = 0;
  AppShell::GlobalBar bar;
  bar.title = "No Network Access";
  bar.text = "message";
  bar.actionText = "Learn More";
  bar.icon = kBarIconWifiOff;
  bar.durationMs = 5000;
  bar.onTap = [&] { ++taps; };
  shell.showGlobalBar(bar);
  EXPECT_EQ(global->title(), "No Network Access");
  EXPECT_TRUE(global->iconShown());
  // It slides in from below the window and settles at the bottom.
  EXPECT_GT(global->geometry().bottom(), window->rect().bottom());
  EXPECT_TRUE(waitUntil([&] { return global->geometry().bottom() == window->rect().bottom(); }, std::chrono::seconds(2)));
  ASSERT_TRUE(global->actionButton()->isVisible());
  global->actionButton()->click();
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(global->showing());
}

TEST_F(MessageBarTest, OverlayBlursAndDimsTheWindowBehindIt) {
  // A bright window: under the overlay it must come out dark but not black.
  QPalette white = window->palette();
  white.setColor(QPalette::Window, Qt::white);
  window->setPalette(white);
  window->setAutoFillBackground(true);
  showLoadingOverlay(5);
  const QImage shot = window->grab().toImage();
  const QColor below = shot.pixelColor(shot.width() / 2, shot.height() - 40);
  EXPECT_LT(below.red(), 140);
  EXPECT_GT(below.red(), 90);
}

// The colour drawn at the bar's left edge, beside its text.
QColor barFillOnScreen(QWidget* window, const PageMessageBar* bar) {
  const QImage shot = window->grab().toImage();
  const QPoint at = bar->mapTo(window, QPoint(3, bar->height() / 2));
  return shot.pixelColor(at);
}

TEST_F(MessageBarTest, EachKindOfMessageShowsInItsOwnColours) {
  const theme::ColorScheme& s = theme::colorScheme();
  struct Case {
    MessageKind kind;
    QColor fill;
    QColor text;
  };
  const Case cases[] = {
      {MessageKind::neutral, s.onPrimaryContainer, s.primaryContainer},
      {MessageKind::success, s.primary, s.onPrimary},
      {MessageKind::failure, s.error, s.onError},
  };
  PageMessageBar* bar = page->messageBar();
  for (const Case& c : cases) {
    page->context()->showMessage(QStringLiteral("outcome"), 5000, c.kind);
    ASSERT_TRUE(bar->showing());
    EXPECT_EQ(bar->kind(), c.kind);
    EXPECT_EQ(bar->background(), c.fill);
    EXPECT_EQ(bar->textColour(), c.text);
    EXPECT_EQ(barFillOnScreen(window.get(), bar), c.fill) << int(c.kind);
  }
  // The default stays the plain bar.
  showNSnackbar(page->context(), "plain");
  EXPECT_EQ(bar->kind(), MessageKind::neutral);
  EXPECT_EQ(barFillOnScreen(window.get(), bar), s.onPrimaryContainer);
}

TEST_F(MessageBarTest, QueuedMessagesKeepTheirOwnKinds) {
  PageContext* ctx = page->context();
  ctx->queueMessage("failed", 60, MessageKind::failure);
  ctx->queueMessage("done", 60, MessageKind::success);
  ctx->queueMessage("note", 60);
  EXPECT_EQ(page->messageBar()->kind(), MessageKind::failure);
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->text() == "done"; }, std::chrono::seconds(2)));
  EXPECT_EQ(page->messageBar()->kind(), MessageKind::success);
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->text() == "note"; }, std::chrono::seconds(2)));
  EXPECT_EQ(page->messageBar()->kind(), MessageKind::neutral);
}

TEST_F(MessageBarTest, AFloatingBarKeepsItsMarginsFromThePageEdgesAlsoAfterAResize) {
  PageMessageBar* bar = page->messageBar();
  EXPECT_FALSE(bar->floating());
  bar->setFloatingMargins(QMargins(12, 0, 12, 72));
  page->context()->showMessage("Playlist applied", 5000, MessageKind::success);
  EXPECT_TRUE(bar->floating());
  EXPECT_EQ(bar->x(), 12);
  EXPECT_EQ(bar->width(), page->width() - 24);
  EXPECT_EQ(bar->geometry().bottom(), page->rect().bottom() - 72);
  page->resize(300, 500);
  EXPECT_EQ(bar->width(), 300 - 24);
  EXPECT_EQ(bar->geometry().bottom(), 500 - 1 - 72);
  // Its fill is drawn where it now stands.
  EXPECT_EQ(barFillOnScreen(window.get(), bar), theme::colorScheme().primary);
}

}  // namespace
}  // namespace message_bar_test
}  // namespace brelo::test

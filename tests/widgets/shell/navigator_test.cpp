#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "routes/ui/placeholder_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/shell/navigator_support.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace navigator_test {

namespace {

// A page that answers mayLeave as told and records what the navigator did.
class ProbePage : public Page {
 public:
  bool allowLeave = true;
  int leftCount = 0;
  RouteResult leftWith;
  bool mountedWhenLeft = true;
  QCoro::Task<bool> mayLeave() override { co_return allowLeave; }
  void handleLeft(const RouteResult& result) override {
    ++leftCount;
    leftWith = result;
    mountedWhenLeft = isMounted();
  }
};

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav.setRoutes({
        {"/", [] { return new PlaceholderPage("Home", "/"); }},
        {"/MainPageRemoteRoku", [] { return new PlaceholderPage("Roku remote page", "/MainPageRemoteRoku"); }},
        {"/Probe", [this] {
           probe = new ProbePage;
           probe->setWindowTitle("Probe");
           return static_cast<Page*>(probe.data());
         }},
    });
    nav.resize(400, 300);
    nav.show();
    home = startPush(nav, "/");
  }

  FakeAppShell shell;
  Navigator nav;
  std::shared_ptr<PushOutcome> home;
  QPointer<ProbePage> probe;
};

TEST_F(NavigatorTest, RouteNamesAreFoundWithAndWithoutTheLeadingSlash) {
  for (const char* name : {"MainPageRemoteRoku", "/MainPageRemoteRoku"}) {
    SCOPED_TRACE(name);
    auto push = startPush(nav, name);
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.currentRouteName(), "/MainPageRemoteRoku");
    auto* page = qobject_cast<PlaceholderPage*>(nav.currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageClass(), "Roku remote page");
    EXPECT_TRUE(run(nav.pop()));
    EXPECT_TRUE(waitUntil([&] { return push->done; }));
  }
  EXPECT_TRUE(shell.bars.isEmpty());
}

TEST_F(NavigatorTest, UnknownOrEmptyNameOpensNothingAndSaysSo) {
  for (const QString& name : {QString("NoSuchPage"), QString()}) {
    SCOPED_TRACE(name.toStdString());
    DebugLog::clearRecent();
    const RouteResult result = run(nav.pushNamed(name, {}));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.currentRouteName(), "/");
    ASSERT_FALSE(shell.bars.isEmpty());
    EXPECT_EQ(shell.bars.last().text, QString::fromLatin1(kPageNotFound) + name);
    EXPECT_FALSE(shell.bars.last().loadingOverlay);
    EXPECT_TRUE(DebugLog::contains("Navigator: no page for route"));
  }
  // Still usable afterwards.
  auto push = startPush(nav, "MainPageRemoteRoku");
  EXPECT_EQ(nav.depth(), 2);
}

TEST_F(NavigatorTest, StartGetsTheRouteArguments) {
  DeviceItem record;
  record.tag = "Lobby TV";
  record.kxId = "-10";
  RouteArgs args;
  args.deviceItem = record;
  args.mode = "edit";
  args.extra.insert("returnToCaller", true);
  auto push = startPush(nav, "MainPageRemoteRoku", args);
  auto* page = qobject_cast<PlaceholderPage*>(nav.currentPage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->startCount(), 1);
  ASSERT_TRUE(page->startArgs().deviceItem.has_value());
  EXPECT_EQ(page->startArgs().deviceItem->tag, "Lobby TV");
  EXPECT_EQ(page->startArgs().mode, "edit");
  EXPECT_TRUE(page->startArgs().extra.value("returnToCaller").toBool());
}

TEST_F(NavigatorTest, PushWaitsForTheCloseAndGetsItsResult) {
  auto push = startPush(nav, "Probe");
  ASSERT_TRUE(probe);
  waitUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_FALSE(push->done);
  EXPECT_TRUE(probe->isMounted());
  EXPECT_TRUE(run(nav.pop(QVariant(42))));
  EXPECT_TRUE(waitUntil([&] { return push->done; }));
  ASSERT_TRUE(push->result.has_value());
  EXPECT_EQ(push->result->toInt(), 42);
  EXPECT_EQ(nav.currentRouteName(), "/");
  EXPECT_FALSE(home->done);
}

TEST_F(NavigatorTest, APoppedPageIsToldUnmountedThenDeleted) {
  auto push = startPush(nav, "Probe");
  ASSERT_TRUE(probe);
  QPointer<ProbePage> page = probe;
  EXPECT_TRUE(run(nav.pop(QVariant("done"))));
  ASSERT_TRUE(page);  // deleted later, not inside the pop
  EXPECT_EQ(page->leftCount, 1);
  EXPECT_FALSE(page->mountedWhenLeft);
  EXPECT_EQ(page->leftWith->toString(), "done");
  // Outside an exec() loop deferred deletes run only when asked for.
  EXPECT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return page.isNull();
  }));
}

TEST_F(NavigatorTest, APageThatRefusesToLeaveStays) {
  auto push = startPush(nav, "Probe");
  ASSERT_TRUE(probe);
  probe->allowLeave = false;
  EXPECT_FALSE(run(nav.pop()));
  EXPECT_EQ(nav.currentRouteName(), "/Probe");
  EXPECT_EQ(probe->leftCount, 0);
  EXPECT_TRUE(probe->isMounted());
  probe->allowLeave = true;
  EXPECT_TRUE(run(nav.pop()));
  EXPECT_TRUE(waitUntil([&] { return push->done; }));
}

TEST_F(NavigatorTest, BackButtonPopsAndTheRootHasNone) {
  QAbstractButton* rootBack = backButtonOf(nav);
  ASSERT_TRUE(rootBack);
  EXPECT_FALSE(rootBack->isVisible());
  EXPECT_FALSE(run(nav.pop()));  // the root is never popped
  EXPECT_EQ(nav.depth(), 1);

  auto push = startPush(nav, "Probe");
  QAbstractButton* back = backButtonOf(nav);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isVisible());
  auto* title = nav.currentPage()->parentWidget()->findChild<QLabel*>("navigatorTitle");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Probe");
  probe->setWindowTitle("Renamed");
  EXPECT_EQ(title->text(), "Renamed");
  back->click();
  EXPECT_TRUE(waitUntil([&] { return push->done; }));
  EXPECT_EQ(nav.currentRouteName(), "/");
}

TEST_F(NavigatorTest, EscapeAndAltLeftGoBack) {
  nav.activateWindow();
  ASSERT_TRUE(waitUntil([&] { return nav.isActiveWindow(); }));
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                            {Qt::Key_Left, Qt::AltModifier}};
  for (auto [key, modifiers] : keys) {
    auto push = startPush(nav, "Probe");
    QTest::keyClick(nav.currentPage(), key, modifiers);
    EXPECT_TRUE(waitUntil([&] { return push->done; })) << key;
  }
  EXPECT_EQ(nav.currentRouteName(), "/");
}

// Esc closes what is on top of the page (an in-window sheet, a list's
// drop-down, a menu, a dialog) and nothing under it; the next Esc goes back.
TEST_F(NavigatorTest, EscapeClosesOnlyWhatIsOnTopOfThePage) {
  nav.activateWindow();
  ASSERT_TRUE(waitUntil([&] { return nav.isActiveWindow(); }));
  auto push = startPush(nav, "Probe");
  ASSERT_EQ(nav.currentPage(), probe.data());
  // A press as the window system hands it over: to the window in front.
  const auto esc = [] {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::activeModalWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->window()->windowHandle(), nullptr);
    QTest::keyClick(target->window()->windowHandle(), Qt::Key_Escape);
  };

  // An in-window sheet over the page, with a second one over it.
  auto* sheet = new QWidget(probe);
  sheet->setGeometry(probe->rect());
  bool sheetClosed = false;
  EscapeLayer::attach(sheet, [&] {
    sheetClosed = true;
    sheet->hide();
    sheet->deleteLater();
  });
  sheet->show();
  auto* over = new QWidget(probe);
  bool overClosed = false;
  EscapeLayer::attach(over, [&] {
    overClosed = true;
    over->hide();
  });
  over->show();
  esc();
  EXPECT_TRUE(overClosed);
  EXPECT_FALSE(sheetClosed) << "only the sheet on top";
  esc();
  EXPECT_TRUE(sheetClosed);
  EXPECT_EQ(nav.currentPage(), probe.data());

  // A combo box's list.
  auto* combo = new QComboBox(probe);
  combo->addItems({"KX-519", "KX-222", "KX-305"});
  combo->show();
  combo->showPopup();
  ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  esc();
  EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(nav.currentPage(), probe.data());
  delete combo;

  // A menu.
  auto* menu = new QMenu(probe);
  menu->addAction("Rename");
  menu->popup(probe->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == menu; }));
  esc();
  EXPECT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
  EXPECT_EQ(nav.currentPage(), probe.data());

  // A window-modal dialog.
  auto* dialog = new QDialog(probe);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
  dialog->activateWindow();
  esc();
  EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(nav.currentPage(), probe.data());
  EXPECT_FALSE(push->done);

  // Nothing on top any more: Esc goes back.
  nav.activateWindow();
  ASSERT_TRUE(waitUntil([&] { return nav.isActiveWindow(); }));
  esc();
  EXPECT_TRUE(waitUntil([&] { return push->done; }));
  EXPECT_EQ(nav.currentRouteName(), "/");
}

TEST_F(NavigatorTest, PagesPushedAsObjectsHaveNoRouteName) {
  auto out = std::make_shared<PushOutcome>();
  auto* page = new ProbePage;
  auto running = followPush(nav.pushPage(page), out);
  EXPECT_EQ(nav.currentRouteName(), "");
  EXPECT_EQ(nav.currentPage(), page);
  EXPECT_TRUE(run(nav.pop()));
  EXPECT_TRUE(waitUntil([&] { return out->done; }));
  EXPECT_EQ(nav.currentRouteName(), "/");
}

TEST_F(NavigatorTest, PopUntilStopsAtTheRouteOrAtAPageThatStays) {
  auto roku = startPush(nav, "MainPageRemoteRoku");
  auto first = startPush(nav, "Probe");
  QPointer<ProbePage> lower = probe;
  auto second = startPush(nav, "Probe");
  lower->allowLeave = false;
  run(nav.popUntil("/"));
  EXPECT_TRUE(waitUntil([&] { return second->done; }));
  EXPECT_EQ(nav.depth(), 3) << "the refusing page stays on top";
  lower->allowLeave = true;
  run(nav.popUntil("/"));
  EXPECT_EQ(nav.currentRouteName(), "/");
  EXPECT_TRUE(waitUntil([&] { return first->done && roku->done; }));
}

// A navigator whose first page is pushed before it shows (as the window at
// start-up) never makes the starting view's bar and spinner.
TEST_F(NavigatorTest, AFirstPagePushedBeforeShowingLeavesTheStartingViewUnmade) {
  Navigator fresh;
  fresh.setRoutes({{"/", [] { return new PlaceholderPage("Home", "/"); }}});
  auto push = startPush(fresh, "/");
  fresh.resize(nav.size());
  fresh.show();
  EXPECT_EQ(fresh.currentRouteName(), "/");
  EXPECT_EQ(fresh.startingView()->findChild<QWidget*>("navigatorTopBar"), nullptr);
  EXPECT_EQ(fresh.startingView()->findChild<QWidget*>("navigatorSpinner"), nullptr);
  EXPECT_TRUE(fresh.currentPage()->isVisible());
}

// The bar over the starting view has the height of a page's bar and its
// title sits where a page's title does, so nothing moves when the first page
// replaces it.
TEST_F(NavigatorTest, TheStartingBarMatchesAPagesBar) {
  Navigator fresh;
  fresh.resize(nav.size());
  fresh.show();
  ASSERT_TRUE(fresh.startingView());
  auto* startBar = fresh.startingView()->findChild<QWidget*>("navigatorTopBar");
  auto* startTitle = fresh.startingView()->findChild<QLabel*>("navigatorTitle");
  ASSERT_TRUE(startBar && startTitle);

  for (const char* route : {"/", "Probe"}) {
    SCOPED_TRACE(route);
    std::shared_ptr<PushOutcome> push;
    if (QString::fromLatin1(route) != "/") push = startPush(nav, route);
    QWidget* frame = nav.currentPage()->parentWidget();
    auto* pageBar = frame->findChild<QWidget*>("navigatorTopBar");
    auto* pageTitle = frame->findChild<QLabel*>("navigatorTitle");
    ASSERT_TRUE(pageBar && pageTitle);
    EXPECT_EQ(startBar->height(), pageBar->height());
    EXPECT_EQ(startTitle->height(), pageTitle->height());
    EXPECT_EQ(startTitle->geometry().center().x(), pageTitle->geometry().center().x());
    EXPECT_EQ(startTitle->geometry().center().y(), pageTitle->geometry().center().y());
    if (push) {
      EXPECT_TRUE(run(nav.pop()));
      EXPECT_TRUE(waitUntil([&] { return push->done; }));
    }
  }
}

// A page whose own buttons in the bar are wider than Back.
Page* wideActionsPage() {
  auto* page = new Page;
  page->setWindowTitle("Wide actions");
  auto* actions = new QWidget;
  actions->setObjectName("wideActions");
  auto* row = new QHBoxLayout(actions);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(actions);
    b->setFixedSize(40, 40);
    row->addWidget(b);
  }
  page->setTopBarActions(actions);
  return page;
}

// The page bar is the app bar: on the surface, and its title centred on the
// whole bar even when the page's own buttons are wider than Back (in a window
// with room for that).
TEST_F(NavigatorTest, ThePageBarIsAnAppBarWithItsTitleCentred) {
  nav.resize(640, 300);
  Page* page = wideActionsPage();
  startDetached(nav.pushPage(page), QStringLiteral("wide actions page"));
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page; }));
  QWidget* frame = page->parentWidget();
  auto* bar = frame->findChild<QWidget*>("navigatorTopBar");
  auto* title = frame->findChild<QLabel*>("navigatorTitle");
  ASSERT_TRUE(bar && title);
  ASSERT_TRUE(waitUntil([&] {
    QApplication::processEvents();
    return std::abs(title->geometry().center().x() - bar->rect().center().x()) <= 1;
  })) << title->geometry().center().x() << " in a bar of " << bar->width();
  EXPECT_EQ(bar->palette().color(QPalette::Window), theme::appBarTheme().background);
}

// Narrower windows: the title leaves the centre for the room beside the
// narrower end, and is cut only when even that is too small. The bar never
// holds the window wider than asked, and the title never runs under Back or
// the page's buttons.
TEST_F(NavigatorTest, InANarrowWindowTheBarTitleMovesOffCentreThenIsCut) {
  Page* page = wideActionsPage();
  startDetached(nav.pushPage(page), QStringLiteral("wide actions page"));
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page; }));
  QWidget* frame = page->parentWidget();
  auto* bar = frame->findChild<QWidget*>("navigatorTopBar");
  auto* title = frame->findChild<QLabel*>("navigatorTitle");
  auto* back = frame->findChild<QWidget*>("navigatorBack");
  auto* actions = frame->findChild<QWidget*>("wideActions");
  ASSERT_TRUE(bar && title && back && actions);
  QApplication::processEvents();
  // What the bar holds besides the title: its margins, the two ends and a
  // gap beside each; centring the title takes the wider end twice.
  const int gaps = 2 * bar->layout()->spacing();
  ASSERT_GT(gaps, 0);
  const int ends = bar->width() - (actions->geometry().left() - back->geometry().right() - 1) + gaps;
  const int whole = int(std::ceil(QFontMetricsF(title->font()).horizontalAdvance("Wide actions")));
  const int centred = ends - back->width() - actions->width() + 2 * std::max(back->width(), actions->width()) + whole;
  ASSERT_GT(centred, ends + whole + 10) << "the ends must differ enough";

  struct Case {
    const char* what;
    int width;
    bool whole;
  };
  const Case cases[] = {
      {"room beside the narrower end", ends + whole + 10, true},
      {"too little room for the whole title", ends + whole / 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nav.resize(c.width, 300);
    ASSERT_TRUE(waitUntil([&] {
      QApplication::processEvents();
      return bar->width() == c.width;
    })) << "the bar is " << bar->width() << " wide";
    EXPECT_LE(nav.minimumSizeHint().width(), c.width);
    EXPECT_GT(title->geometry().left(), back->geometry().right());
    EXPECT_LT(title->geometry().right(), actions->geometry().left());
    // Off the centre, towards Back, the narrower end.
    EXPECT_LT(title->geometry().center().x(), bar->rect().center().x() - 1);
    EXPECT_EQ(title->toolTip(), "Wide actions");
    if (c.whole) {
      EXPECT_EQ(title->text(), "Wide actions");
    } else {
      EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
      EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->contentsRect().width());
    }
  }
}

}  // namespace
}  // namespace navigator_test
}  // namespace brelo::test

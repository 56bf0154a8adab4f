#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "common/async/cancel_token.h"
#include "common/async/start_detached.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "routes/ui/placeholder_page.h"
#include "support/test_support.h"
#include "widgets/icon_font.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator_support.h"

namespace brelo::test {
namespace main_window_test {

namespace {

struct WindowOutcome {
  bool done = false;
  bool answer = false;
};

QCoro::Task<void> followConfirm(QString message, std::shared_ptr<WindowOutcome> out) {
  out->answer = co_await AppShell::instance()->confirm(message);
  out->done = true;
}

QCoro::Task<void> followFarEndConfirm(MainWindow* window, std::shared_ptr<CancelToken> gone,
                                      std::shared_ptr<WindowOutcome> out) {
  out->answer = co_await window->confirmUntilGone(QStringLiteral("Apply?"), std::chrono::seconds(100), gone);
  out->done = true;
}

QCoro::Task<void> followPdf(std::shared_ptr<WindowOutcome> out) {
  const QString path = QStringLiteral("/tmp/catalog.pdf");
  const QString title = QStringLiteral("Brelo Catalog");
  co_await AppShell::instance()->openPdfViewer(path, title);
  out->done = true;
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    ObjectPages pages;
    pages.pdf = [this](QString path, QString title) -> Page* {
      pdfAsked = path + "|" + title;
      return new PlaceholderPage("PdfViewerPage", path);
    };
    pages.confirm = [this](QString message) {
      auto* dialog = new QDialog;
      dialog->setWindowTitle(message);
      lastDialog = dialog;
      return dialog;
    };
    window = std::make_unique<MainWindow>(
        QList<NavigatorRoute>{{"/", [] { return new PlaceholderPage("Home", "/"); }},
                              {"/CategoryPage", [] { return new PlaceholderPage("CategoryPage", "/CategoryPage"); }}},
        pages);
    window->show();
    window->openHome();
  }

  std::unique_ptr<MainWindow> window;
  QString pdfAsked;
  QPointer<QDialog> lastDialog;
};

// A question for someone on the far end closes, unanswered, the moment that
// side has gone, long before its time is up.
TEST_F(MainWindowTest, AFarEndQuestionClosesWhenItsAskerGoes) {
  auto gone = std::make_shared<CancelToken>();
  auto out = std::make_shared<WindowOutcome>();
  startDetached(followFarEndConfirm(window.get(), gone, out), QStringLiteral("far-end question"));
  ASSERT_TRUE(waitUntil([&] { return lastDialog && lastDialog->isVisible(); }));
  gone->cancel();
  EXPECT_TRUE(waitUntil([&] { return out->done; }, std::chrono::seconds(3)));
  EXPECT_FALSE(out->answer);
  EXPECT_TRUE(waitUntil([&] { return !lastDialog || !lastDialog->isVisible(); }));
}

TEST_F(MainWindowTest, APressOutsideAFieldEndsItsEditing) {
  window->resize(600, 400);
  QWidget* page = window->centralWidget();
  ASSERT_TRUE(page);
  auto* field = new QLineEdit(page);
  field->setGeometry(10, 10, 200, 30);
  field->show();
  auto* button = new QPushButton(QStringLiteral("Go"), page);
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(10, 60, 80, 30);
  button->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  field->setFocus();
  ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));

  // A control that takes the press keeps the field editing.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(field->hasFocus());

  // A press on the background ends it.
  const QPoint empty = page->mapTo(window.get(), QPoint(400, 300));
  QWidget* under = window->childAt(empty);
  ASSERT_TRUE(under);
  ASSERT_NE(under, field);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), empty));
  EXPECT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
}

// Building and showing the window draws no glyph it does not show: Back is
// hidden on the starting view and on the root page, and its arrow is drawn
// once a pushed page shows it.
TEST(MainWindowGlyphs, TheBackArrowIsDrawnWhenAPageFirstShowsIt) {
  const int before = glyphIconsDrawn();
  MainWindow window(
      QList<NavigatorRoute>{{"/", [] { return new PlaceholderPage("Home", "/"); }},
                            {"/CategoryPage", [] { return new PlaceholderPage("CategoryPage", "/CategoryPage"); }}},
      ObjectPages{});
  EXPECT_EQ(glyphIconsDrawn(), before);
  window.show();
  window.openHome();
  ASSERT_TRUE(waitUntil([&] { return window.currentRouteName() == "/"; }));
  window.repaint();
  EXPECT_EQ(glyphIconsDrawn(), before);

  auto push = startPush(*window.navigator(), "CategoryPage");
  ASSERT_TRUE(waitUntil([&] { return window.currentRouteName() == "/CategoryPage"; }));
  EXPECT_TRUE(waitUntil([&] { return glyphIconsDrawn() > before; }));
}

TEST_F(MainWindowTest, IsTheShellWhileItLives) {
  EXPECT_EQ(AppShell::instance(), window.get());
  EXPECT_EQ(AppShell::instance()->currentRouteName(), "/");
  window.reset();
  EXPECT_EQ(AppShell::instance(), nullptr);
}

TEST_F(MainWindowTest, NavigationAndGlobalBarGoThroughTheWindow) {
  auto push = startPush(*window->navigator(), "CategoryPage");
  EXPECT_EQ(window->currentRouteName(), "/CategoryPage");
  window->pop(QVariant(7));
  EXPECT_TRUE(waitUntil([&] { return push->done; }));
  ASSERT_TRUE(push->result.has_value());
  EXPECT_EQ(push->result->toInt(), 7);

  const RouteResult none = run(AppShell::instance()->pushNamed("NoSuchPage", {}));
  EXPECT_FALSE(none.has_value());
  EXPECT_TRUE(window->globalBar()->showing());
  EXPECT_EQ(window->globalBar()->text(), "Page not found: NoSuchPage");
  EXPECT_TRUE(window->globalBarShowing());
  EXPECT_TRUE(closeAllSnackbars());
  EXPECT_FALSE(window->globalBar()->showing());

  showLoadingOverlay(10, "Connecting...");
  EXPECT_TRUE(window->globalBar()->overlayShown());
  EXPECT_TRUE(closeAllSnackbars());
}

TEST_F(MainWindowTest, ConfirmWaitsForTheDialogWithoutANestedLoop) {
  struct Case {
    bool accept;
  };
  for (Case c : {Case{true}, Case{false}}) {
    auto out = std::make_shared<WindowOutcome>();
    auto running = followConfirm("Delete this device?", out);
    ASSERT_TRUE(lastDialog);
    EXPECT_TRUE(lastDialog->isVisible());
    EXPECT_EQ(lastDialog->windowTitle(), "Delete this device?");
    EXPECT_FALSE(out->done);
    c.accept ? lastDialog->accept() : lastDialog->reject();
    EXPECT_TRUE(waitUntil([&] { return out->done; }));
    EXPECT_EQ(out->answer, c.accept);
  }
  // A dialog that vanishes counts as no.
  auto out = std::make_shared<WindowOutcome>();
  auto running = followConfirm("Again?", out);
  ASSERT_TRUE(lastDialog);
  delete lastDialog.data();
  EXPECT_TRUE(waitUntil([&] { return out->done; }));
  EXPECT_FALSE(out->answer);
}

TEST_F(MainWindowTest, PagesOpenedAsObjectsComeFromTheFactories) {
  auto out = std::make_shared<WindowOutcome>();
  auto running = followPdf(out);
  EXPECT_EQ(pdfAsked, "/tmp/catalog.pdf|Brelo Catalog");
  EXPECT_EQ(window->currentRouteName(), "");
  EXPECT_FALSE(out->done);
  window->pop(std::nullopt);
  EXPECT_TRUE(waitUntil([&] { return out->done; }));
  EXPECT_EQ(window->currentRouteName(), "/");
}

TEST_F(MainWindowTest, LandscapeFollowsTheWindowWidth) {
  window->resize(900, 640);
  EXPECT_TRUE(window->isLandscape());
  window->resize(420, 800);
  EXPECT_TRUE(waitUntil([&] { return window->width() < 500; }));
  EXPECT_FALSE(window->isLandscape());
}

}  // namespace
}  // namespace main_window_test
}  // namespace brelo::test

namespace brelo::test {
namespace main_window_geometry_test {

// The window opens where and as large as it was last closed, through the
// preference store; a store that never held a place leaves the default.
TEST(MainWindowGeometry, TheWindowComesBackWhereItWasClosed) {
  DeviceData::resetForTests();
  DeviceData::setRetryDelays({0, 0, 0});
  run(DeviceData::initDatabase());
  AppData::removeNow(QString::fromLatin1(MainWindow::kGeometryKey));
  QSize defaultSize;
  {
    MainWindow first(QList<NavigatorRoute>{{"/", [] { return new PlaceholderPage("Home", "/"); }}});
    defaultSize = first.size();
    first.restoreSavedGeometry();
    EXPECT_EQ(first.size(), defaultSize);
    first.show();
    first.setGeometry(QRect(140, 120, 1010, 700));
    ASSERT_TRUE(waitUntil([&] { return first.geometry() == QRect(140, 120, 1010, 700); }));
    first.close();
  }
  EXPECT_TRUE(AppData::getNow(QString::fromLatin1(MainWindow::kGeometryKey)).has_value());
  MainWindow second(QList<NavigatorRoute>{{"/", [] { return new PlaceholderPage("Home", "/"); }}});
  EXPECT_NE(second.size(), QSize(1010, 700));
  second.restoreSavedGeometry();
  second.show();
  EXPECT_TRUE(waitUntil([&] { return second.geometry() == QRect(140, 120, 1010, 700); })) << second.geometry().x() << ","
                                                                                           << second.geometry().y() << " "
                                                                                           << second.width() << "x"
                                                                                           << second.height();
  second.close();
  AppData::removeNow(QString::fromLatin1(MainWindow::kGeometryKey));
  resetProcessWide();
}

}  // namespace main_window_geometry_test
}  // namespace brelo::test

#include <memory>

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/share_sheet.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "ui_pages/pdf_view/my_pdf_view.h"
#include "common/async/start_detached.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace pdf_view_test {

namespace {

void writePdf(const QString& path, int pages) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A6));
  QPainter p(&writer);
  for (int i = 1; i <= pages; ++i) {
    if (i > 1) writer.newPage();
    p.drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(i));
  }
}

class RecordingShareSheet : public ShareSheet {
 public:
  bool shareFile(const QString& filePath, const QString& text, const QString& subject, const QRect& anchor,
                 QString* error) override {
    calls << QStringList{filePath, text, subject};
    lastAnchor = anchor;
    if (refuse && error) *error = QStringLiteral("no handler");
    return !refuse;
  }
  QList<QStringList> calls;
  QRect lastAnchor;
  bool refuse = false;
};

class PdfViewTest : public ::testing::Test {
 protected:
  TempAppDirs dirs;
  QString docPath() const { return dirs.documents() + QStringLiteral("/12.pdf"); }
};

TEST_F(PdfViewTest, MissingFileShowsTheErrorAndRetryOpensItOnceItExists) {
  DebugLog::clearRecent();
  PdfViewController c(docPath(), QStringLiteral("KX-12 Manual"));
  EXPECT_EQ(c.indicatorText(), "Loading...");
  c.start();
  EXPECT_FALSE(c.ready());
  EXPECT_EQ(c.error(), "PDF file does not exist: " + docPath());
  EXPECT_TRUE(DebugLog::contains("Initializing PDF controller for: " + docPath()));
  EXPECT_TRUE(DebugLog::contains("PDF initialization error: PDF file does not exist: " + docPath()));
  writePdf(docPath(), 12);
  c.retry();
  EXPECT_TRUE(c.error().isEmpty());
  EXPECT_TRUE(c.ready());
  ASSERT_TRUE(waitUntil([&] { return c.pageCount() == 12; }));
  EXPECT_EQ(c.indicatorText(), "1/12");
  EXPECT_TRUE(DebugLog::contains("PDF controller ready, waiting for document to load..."));
  EXPECT_TRUE(DebugLog::contains("Document loaded: 12 pages, starting at page 1"));
}

TEST_F(PdfViewTest, SliderPicksTheNearestPageWithinTheDocument) {
  writePdf(docPath(), 12);
  PdfViewController c(docPath(), QStringLiteral("t"));
  c.start();
  ASSERT_TRUE(waitUntil([&] { return c.pageCount() == 12; }));
  QList<int> jumps;
  QObject::connect(&c, &PdfViewController::jumpRequested, [&](int i) { jumps << i; });
  struct Case { double value; QString shown; };
  for (const Case& k : {Case{6.6, "7/12"}, Case{13, "7/12"}, Case{0.4, "7/12"}, Case{12, "12/12"}, Case{1, "1/12"}}) {
    c.jumpToSlider(k.value);
    EXPECT_EQ(c.indicatorText(), k.shown) << k.value;
  }
  EXPECT_EQ(jumps, QList<int>({6, 11, 0}));
  c.handlePageShown(5);
  EXPECT_EQ(c.indicatorText(), "5/12");
}

TEST_F(PdfViewTest, OpeningThatNeverEndsTimesOutInTheDocumentView) {
  writePdf(docPath(), 2);
  PdfViewController c(docPath(), QStringLiteral("t"));
  c.setLoadLimit(std::chrono::milliseconds(100));
  // An opening that never completes (as a stalled stream would).
  c.setLoader([](QPdfDocument&, QIODevice&) {});
  c.start();
  EXPECT_TRUE(c.ready());
  ASSERT_TRUE(waitUntil([&] { return !c.viewError().isEmpty(); }, std::chrono::seconds(3)));
  EXPECT_EQ(c.viewError(), "PDF loading timeout after 10 seconds");
  EXPECT_EQ(c.pageCount(), 0);
}

TEST_F(PdfViewTest, ShareCopiesIntoTheTemporaryDirectoryUnderItsName) {
  RecordingShareSheet sheet;
  writePdf(docPath(), 1);
  PdfViewController c(docPath(), QStringLiteral("t"));
  ASSERT_TRUE(c.share(&sheet));
  const QString target = AppPaths::temporaryDir() + QStringLiteral("/12.pdf");
  ASSERT_EQ(sheet.calls.size(), 1);
  EXPECT_EQ(sheet.calls[0], QStringList({target, "Share PDF", "PDF"}));
  EXPECT_EQ(sheet.lastAnchor, QRect(0, 0, 10, 10));
  QFile a(docPath()), b(target);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
  // Sharing again replaces the earlier copy.
  EXPECT_TRUE(c.share(&sheet));
}

TEST_F(PdfViewTest, ShareOfANameWithoutPdfCopiesTheFileUnderANameWithIt) {
  RecordingShareSheet sheet;
  const QString bare = dirs.documents() + QStringLiteral("/catalog");
  writePdf(bare, 1);
  PdfViewController c(bare, QStringLiteral("t"));
  ASSERT_TRUE(c.share(&sheet));
  EXPECT_EQ(sheet.calls[0][0], AppPaths::temporaryDir() + QStringLiteral("/catalog.pdf"));
  EXPECT_EQ(QFileInfo(sheet.calls[0][0]).size(), QFileInfo(bare).size());
}

// Every failure is logged. Once the copy is written, a sheet that cannot
// show it (the desktop's opens its folder) leaves the user told where it is.
TEST_F(PdfViewTest, ShareFailuresAreLoggedAndAnUnshownCopyIsToldWhereItIs) {
  DebugLog::clearRecent();
  RecordingShareSheet sheet;
  PdfViewController missing(docPath(), QStringLiteral("t"));
  QStringList told;
  QObject::connect(&missing, &PdfViewController::shareNotShown, [&told](const QString& text) { told << text; });
  EXPECT_FALSE(missing.share(&sheet));
  EXPECT_TRUE(sheet.calls.isEmpty());
  EXPECT_TRUE(told.isEmpty()) << "no copy was written";
  writePdf(docPath(), 1);
  sheet.refuse = true;
  EXPECT_FALSE(missing.share(&sheet));
  EXPECT_TRUE(DebugLog::contains("error share: no handler"));
  EXPECT_FALSE(missing.share(nullptr));
  int lines = 0;
  for (const QString& l : DebugLog::recent()) lines += l.startsWith("error share: ") ? 1 : 0;
  EXPECT_EQ(lines, 3);
  const QString target = AppPaths::temporaryDir() + QStringLiteral("/12.pdf");
  const QString text = "The PDF was saved to " + target + ", but its folder could not be opened.";
  EXPECT_EQ(told, QStringList({text, text}));
  EXPECT_TRUE(QFileInfo(target).isFile());
}

// On the page, the share button's unshown copy is told in the page's bar.
TEST_F(PdfViewTest, PageTellsWhereAnUnshownShareCopyIs) {
  RecordingShareSheet sheet;
  sheet.refuse = true;
  ShareSheet* before = ShareSheet::instance();
  ShareSheet::setInstance(&sheet);
  writePdf(docPath(), 1);
  MyPDFView page(docPath(), QStringLiteral("Brelo Catalog"));
  ShareSheet::setInstance(before);
  QStringList bars;
  QObject::connect(page.context(), &PageContext::messageRequested, [&bars](const QString& text, int) { bars << text; });
  page.shareButton()->click();
  ASSERT_EQ(sheet.calls.size(), 1);
  EXPECT_EQ(bars, QStringList({"The PDF was saved to " + AppPaths::temporaryDir() +
                               "/12.pdf, but its folder could not be opened."}));
}

TEST_F(PdfViewTest, PageShowsTheDocumentAndThePickerJumps) {
  FakeAppShell shell;
  DebugLog::clearRecent();
  writePdf(docPath(), 12);
  MyPDFView page(docPath(), QStringLiteral("KX-12 Manual"));
  EXPECT_TRUE(DebugLog::contains("pdf view==get " + docPath()));
  EXPECT_TRUE(DebugLog::contains("pdf title== KX-12 Manual"));
  // Before the document has loaded the picker holds an empty row.
  EXPECT_EQ(page.indicator()->text(), "Loading...");
  {
    std::unique_ptr<QMenu> menu(page.buildPickerMenu());
    auto* action = qobject_cast<QWidgetAction*>(menu->actions().value(0));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->defaultWidget()->findChild<QSlider*>(), nullptr);
    EXPECT_EQ(action->defaultWidget()->height(), 20);
  }
  page.resize(480, 640);
  page.show();
  ASSERT_TRUE(waitUntil([&] { return page.indicator()->text() == "1/12"; }));
  EXPECT_EQ(page.shownView(), "document");
  EXPECT_EQ(page.documentView()->pageMode(), QPdfView::PageMode::SinglePage);
  std::unique_ptr<QMenu> menu(page.buildPickerMenu());
  auto* slider = qobject_cast<QWidgetAction*>(menu->actions().value(0))->defaultWidget()->findChild<QSlider*>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 12);
  slider->setValue(7);
  EXPECT_EQ(page.indicator()->text(), "7/12");
  EXPECT_EQ(page.documentView()->pageNavigator()->currentPage(), 6);
  page.turnPage(1);
  EXPECT_EQ(page.indicator()->text(), "8/12");
  // The help button opens About.
  for (QPushButton* b : page.findChildren<QPushButton*>()) {
    if (b->text().isEmpty() && b->isVisible()) b->click();
  }
  EXPECT_EQ(shell.aboutShown, 1);
}

// The navigator's top bar shows the document's title in plain 15-point text.
TEST_F(PdfViewTest, TheTopBarTitleReadsInFifteenPointPlainText) {
  Navigator nav;
  nav.resize(480, 640);
  nav.show();
  QPointer<MyPDFView> page = new MyPDFView(docPath(), QStringLiteral("KX-12 Manual"));
  startDetached(nav.pushPage(page), QStringLiteral("pdf view"));
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page.data(); }));
  QLabel* title = nullptr;
  for (QLabel* l : nav.findChildren<QLabel*>(QStringLiteral("navigatorTitle")))
    if (l->isVisible() && l->text() == QLatin1String("KX-12 Manual")) title = l;
  ASSERT_TRUE(title);
  EXPECT_DOUBLE_EQ(title->font().pointSizeF(), theme::points(15));
  EXPECT_FALSE(title->font().bold());
}

// The bar's gaps are whole: 16 from the page indicator's text to Share and
// 8 after Share, with no button padding or bar margin on top.
TEST_F(PdfViewTest, TheTopBarKeepsSixteenBeforeShareAndEightAfterIt) {
  writePdf(docPath(), 3);
  Navigator nav;
  nav.resize(480, 640);
  nav.show();
  QPointer<MyPDFView> page = new MyPDFView(docPath(), QStringLiteral("KX-12 Manual"));
  startDetached(nav.pushPage(page), QStringLiteral("pdf view"));
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page.data() && page->indicator()->text() == "1/3"; }));
  // The bar lays itself out again for the indicator's new text.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QToolButton* indicator = page->indicator();
  QToolButton* share = page->shareButton();
  ASSERT_TRUE(indicator->isVisible() && share->isVisible());
  const QRect i(indicator->mapTo(&nav, QPoint()), indicator->size());
  const QRect s(share->mapTo(&nav, QPoint()), share->size());
  // The text is centred in its button.
  const int textRight = i.left() + (i.width() + QFontMetrics(indicator->font()).horizontalAdvance(indicator->text())) / 2;
  EXPECT_EQ(s.left() - textRight, 16) << "indicator " << i.left() << "+" << i.width() << " share " << s.left() << "+" << s.width()
                                      << " nav " << nav.width();
  EXPECT_EQ(nav.width() - (s.right() + 1), 8);
}

TEST_F(PdfViewTest, PageRetryLeavesTheErrorView) {
  MyPDFView page(docPath(), QStringLiteral("t"));
  page.show();
  ASSERT_TRUE(waitUntil([&] { return page.shownView() == "error"; }));
  writePdf(docPath(), 3);
  QPushButton* retry = nullptr;
  for (QPushButton* b : page.findChildren<QPushButton*>()) {
    if (b->text() == "Retry") retry = b;
  }
  ASSERT_NE(retry, nullptr);
  retry->click();
  EXPECT_EQ(page.shownView(), "document");
  EXPECT_TRUE(waitUntil([&] { return page.indicator()->text() == "1/3"; }));
}

}  // namespace
}  // namespace pdf_view_test
}  // namespace brelo::test

// The theme's components and the small shared controls.
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/device_driver.h"
#include "support/test_support.h"
#include "widgets/custom_card.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace small_controls_test {

namespace {

class IndicatorDriver : public DeviceDriver {
 public:
  QString kindId() const override { return QStringLiteral("519"); }
  QCoro::Task<ConnResult> login(DeviceItem) override { co_return ConnResult::success; }
};

// A window standing in for a page takes the page's size, but a list of a few
// presets never opens across a maximised 1,600-unit screen.
TEST(PageWindowSize, ThePagesSizeBoundedToTheMost) {
  struct Case {
    QSize parent;
    QSize most;
    QSize expected;
  };
  for (const Case& c : {Case{{1600, 1000}, kListWindowMost, {720, 900}}, Case{{1600, 1000}, kEditorWindowMost, {960, 900}},
                        Case{{500, 600}, kListWindowMost, {500, 600}}, Case{{900, 640}, kListWindowMost, {720, 640}}}) {
    QWidget parent;
    parent.resize(c.parent);
    EXPECT_EQ(pageWindowSize(&parent, c.most, QSize(480, 640)), c.expected) << c.parent.width();
  }
  EXPECT_EQ(pageWindowSize(nullptr, kListWindowMost, QSize(480, 640)), QSize(480, 640));
}

TEST(Theme, SchemeIsOneValueAndAgreesWithTheConstantsAndPalette) {
  const theme::ColorScheme& a = theme::colorScheme();
  const theme::ColorScheme b = theme::colorScheme();
  EXPECT_EQ(a, b);
  EXPECT_EQ(&a, &theme::colorScheme());
  EXPECT_EQ(a.primary, QColor(0x21, 0x96, 0xF3));
  EXPECT_EQ(a.primaryContainer, QColor(0x21, 0x21, 0x21));
  EXPECT_EQ(a.onErrorContainer, QColor(0xFF, 0xDA, 0xD6));
  // The theme is process-wide: put the application back for later tests.
  const QPalette palette = qApp->palette();
  const QFont font = qApp->font();
  const QString sheet = qApp->styleSheet();
  theme::applyTheme(*qApp);
  {
    QLabel label;
    EXPECT_EQ(label.palette().color(QPalette::Window), a.surface);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), a.onSurface);
    EXPECT_EQ(label.font().pointSize(), theme::kBodyMedium);
    EXPECT_EQ(qApp->styleSheet(), theme::styleSheet());
  }
  qApp->setStyleSheet(sheet);
  qApp->setFont(font);
  qApp->setPalette(palette);
}

TEST(Theme, ComponentPiecesCarryTheSchemeIntoTheStyleSheet) {
  EXPECT_EQ(theme::appBarTheme().background, QColor(Qt::black));
  EXPECT_EQ(theme::appBarTheme().titleSize, 18);
  EXPECT_TRUE(theme::appBarTheme().centerTitle);
  EXPECT_EQ(theme::popupMenuTheme().background, theme::colorScheme().primaryContainer);
  EXPECT_EQ(theme::dropdownMenuTheme().text, theme::colorScheme().onPrimaryContainer);
  const theme::InputDecorationTheme input = theme::inputDecorationTheme();
  EXPECT_EQ(input.borderRadius, 28);
  EXPECT_EQ(input.focusedBorder, theme::colorScheme().primary);
  EXPECT_NEAR(input.border.alphaF(), 0.5, 0.01);
  EXPECT_NEAR(input.label.alphaF(), 0.6, 0.01);
  const QString sheet = theme::styleSheet();
  EXPECT_TRUE(sheet.contains("border-radius: 28px"));
  EXPECT_TRUE(sheet.contains("QLineEdit:focus { border: 1px solid #2196f3; }"));
  EXPECT_TRUE(sheet.contains("QDialog { background-color: #212121;"));
  EXPECT_TRUE(sheet.contains("font-size: 18pt"));
}

TEST(Theme, GenericDecorationPutsTheLabelAboveACompactField) {
  const theme::GenericInputDecoration d = theme::getGenericInputDecoration(QStringLiteral("VLAN ID"));
  EXPECT_EQ(d.label, "VLAN ID");
  EXPECT_EQ(d.contentPadding, QMargins(8, 2, 8, 2));
  EXPECT_NEAR(d.focusedBorder.alphaF(), 0.5, 0.01);
  auto* field = new QLineEdit;
  std::unique_ptr<QWidget> box(theme::decoratedField(d, field));
  box->show();
  auto* label = box->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "VLAN ID");
  EXPECT_LT(label->geometry().bottom(), field->geometry().top());
  EXPECT_TRUE(field->styleSheet().contains("padding: 2px 8px 2px 8px"));
}

TEST(PendingRefreshIndicator, TransparentOnceRefreshedAndFadesInOnZero) {
  IndicatorDriver driver;
  driver.refresh.setValue(3);
  PendingRefreshIndicator indicator(&driver);
  indicator.resize(100, 100);
  indicator.show();
  EXPECT_EQ(indicator.opacity(), 0.0);
  EXPECT_EQ(indicator.spinner()->strokeWidth(), 2.0);
  EXPECT_EQ(indicator.spinner()->color(), QColor(Qt::white));
  driver.refresh.setValue(0);
  EXPECT_EQ(indicator.targetOpacity(), 1.0);
  // It fades (over 250 ms) rather than jumping.
  EXPECT_EQ(PendingRefreshIndicator::kFadeMs, 250);
  EXPECT_LT(indicator.opacity(), 1.0);
  ASSERT_TRUE(waitUntil([&] { return indicator.opacity() >= 1.0; }, std::chrono::seconds(2)));
  driver.refresh.setValue(1);
  EXPECT_TRUE(waitUntil([&] { return indicator.opacity() <= 0.0; }, std::chrono::seconds(2)));
}

TEST(PendingRefreshIndicator, TurnsOnlyWhileTheFirstPollIsAwaited) {
  IndicatorDriver driver;
  driver.refresh.setValue(0);
  auto* box = new QWidget;
  std::unique_ptr<QWidget> owner(box);
  auto* indicator = new PendingRefreshIndicator(&driver, box);
  box->resize(100, 100);
  box->show();
  EXPECT_TRUE(indicator->spinner()->spinning());
  driver.refresh.setValue(1);
  // Once faded out it stops, but keeps its place in the bar.
  ASSERT_TRUE(waitUntil([&] { return !indicator->spinner()->spinning(); }, std::chrono::seconds(2)));
  EXPECT_EQ(indicator->opacity(), 0.0);
  EXPECT_EQ(indicator->sizeHint().height(), 36);
  driver.refresh.setValue(0);
  EXPECT_TRUE(indicator->spinner()->spinning());
  // Hidden with its page, it stops too.
  box->hide();
  EXPECT_FALSE(indicator->spinner()->spinning());
  box->show();
  EXPECT_TRUE(indicator->spinner()->spinning());
}

TEST(PendingRefreshIndicator, AlreadyRefreshedNeverTurns) {
  IndicatorDriver driver;
  driver.refresh.setValue(2);
  PendingRefreshIndicator indicator(&driver);
  indicator.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(indicator.spinner()->spinning());
}

TEST(PendingRefreshIndicator, NoDriverLogsOncePerBuildAndShowsNothing) {
  DebugLog::clearRecent();
  PendingRefreshIndicator a(nullptr);
  PendingRefreshIndicator b(nullptr);
  int lines = 0;
  for (const QString& l : DebugLog::recent()) lines += l.startsWith("PendingRefreshIndicator: ") ? 1 : 0;
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(a.spinner(), nullptr);
  EXPECT_EQ(a.opacity(), 0.0);
}

TEST(CustomCard, LaysOutTitleAndPictureHalfAndHalfAndRunsItsTap) {
  CategoryItem category;
  category.title = "AV Network Switches";
  category.description = "Managed network switches.";
  category.image = QStringLiteral("source/images/brelo_logo_white.png");
  int taps = 0;
  CustomCard card(category, [&] { ++taps; });
  card.resize(card.sizeHint());
  card.show();
  EXPECT_EQ(card.width(), 380);
  EXPECT_GE(card.height(), 180);
  EXPECT_EQ(card.titleRect().left(), 15);
  EXPECT_EQ(card.titleRect().width(), 175);
  EXPECT_GT(card.pictureRect().left(), card.titleRect().right());
  EXPECT_EQ(card.pictureRect().width() * 9 / 16, card.pictureRect().height());
  EXPECT_GT(card.descriptionRect().top(), card.titleRect().bottom());
  QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(200, 100));
  EXPECT_EQ(taps, 1);
}

TEST(CustomCard, ATitleTooWideForItsRoomWrapsWholeInsteadOfBeingCut) {
  // With a picture the title has half the row; without one, the whole row.
  // A title wraps at words onto a second line before anything is cut.
  const struct {
    const char* title;
    bool picture;
    qsizetype lines;
    bool whole;
  } cases[] = {{"Audio", true, 1, true},
               {"AV Network Switches", true, 2, true},
               {"Matrices and Processors", true, 2, true},
               {"AV Network Switches", false, 1, true},
               {"Matrices, Processors and Scene Controllers of Every Size", false, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + (c.picture ? " with a picture" : " without a picture"));
    CategoryItem category;
    category.title = QString::fromLatin1(c.title);
    if (c.picture) category.image = QStringLiteral("source/images/brelo_logo_white.png");
    CustomCard card(category, [] {});
    card.resize(card.sizeHint());
    const QStringList lines = card.titleLines();
    ASSERT_EQ(lines.size(), c.lines) << lines.join(QLatin1Char('|')).toStdString();
    const QFontMetrics fm(theme::font(CustomCard::kTitlePoints));
    for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), card.titleRect().width()) << line.toStdString();
    EXPECT_LE(fm.height() * lines.size(), card.titleRect().height());
    EXPECT_EQ(card.titleRect().width(), c.picture ? CustomCard::kBoxWidth / 2 : CustomCard::kBoxWidth);
    if (c.whole) {
      EXPECT_EQ(lines.join(QLatin1Char(' ')), category.title);
    } else {
      EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    }
    EXPECT_EQ(card.toolTip(), category.title);
  }
}

}  // namespace
}  // namespace small_controls_test
}  // namespace brelo::test

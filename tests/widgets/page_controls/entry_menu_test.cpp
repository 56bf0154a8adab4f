// Tile entries of a menu: an icon, a title and a muted subtitle in a row of
// a fixed height, highlighted and chosen as the menu's plain entries are.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

#include "support/test_support.h"
#include "widgets/icon_font.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace entry_menu_test {

namespace {

constexpr ushort kGlyphNoteAdd = 0xe89c;

struct TileMenu {
  TileMenu() {
    theme::applyTheme(*qApp);
    menu = std::make_unique<QMenu>();
    const QIcon icon = glyphIcon(kGlyphNoteAdd, theme::popupMenuTheme().text, 20);
    first = addMenuTile(menu.get(), icon, QStringLiteral("Start new job"), QStringLiteral("Clear wizard and saved job"), 48);
    second = addMenuTile(menu.get(), icon, QStringLiteral("IP pools"), QString(), 48);
    menu->popup(QPoint(0, 0));
  }
  bool shown() const { return waitUntil([this] { return menu->isVisible(); }); }
  // The row the menu shows for `a`.
  static QWidget* tileOf(QAction* a) { return static_cast<QWidgetAction*>(a)->defaultWidget(); }
  std::unique_ptr<QMenu> menu;
  QAction* first = nullptr;
  QAction* second = nullptr;
};

bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

// The share of pixels of `rect` in `image` whose colour is `colour`.
double share(const QImage& image, const QRect& rect, QColor colour) {
  int hits = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) hits += near(image.pixelColor(x, y), colour) ? 1 : 0;
  return double(hits) / (rect.width() * rect.height());
}

QColor over(QColor top, QColor bottom) {
  const double a = top.alphaF();
  return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                          top.blueF() * a + bottom.blueF() * (1 - a));
}

// What the window system hands the pointer at `pos` of `menu` to: the child
// there that takes mouse events, else the menu.
QWidget* under(QMenu* menu, QPoint pos) {
  QWidget* child = menu->childAt(pos);
  return child ? child : menu;
}

// The pointer moving to `pos` of `menu` with no button held.
void hover(QMenu* menu, QPoint pos) {
  QWidget* w = under(menu, pos);
  const QPoint local = w->mapFrom(menu, pos);
  QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

}  // namespace

TEST(MenuTile, RowsAreTheGivenHeightAndCarryTheTitleAsTheirText) {
  TileMenu m;
  ASSERT_TRUE(m.shown());
  for (QAction* a : {m.first, m.second}) {
    QWidget* tile = m.tileOf(a);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->height(), 48);
    EXPECT_EQ(m.menu->actionGeometry(a).height(), 48);
  }
  EXPECT_EQ(m.first->text(), QStringLiteral("Start new job"));
  // The menu is wide enough for the whole subtitle: eliding it to the text
  // area leaves it as it is.
  const int textArea = m.tileOf(m.first)->width() - 56 - 24;
  EXPECT_EQ(QFontMetrics(theme::font(theme::kBodySmall)).elidedText(QStringLiteral("Clear wizard and saved job"),
                                                                   Qt::ElideRight, textArea),
            QStringLiteral("Clear wizard and saved job"));
  // The two rows follow each other without a gap.
  EXPECT_EQ(m.menu->actionGeometry(m.second).top(), m.menu->actionGeometry(m.first).bottom() + 1);
}

TEST(MenuTile, TheTitleAndTheMutedSubtitleStandOnTwoLinesAndALongOneIsCut) {
  theme::applyTheme(*qApp);
  QMenu menu;
  const QString longSubtitle = QStringLiteral("Provisioned 12 · Verified 9 · Failed 1 · Waiting 30 · Silent 4 · Moved 2");
  QAction* a = addMenuTile(&menu, QIcon(), QStringLiteral("Device status"), longSubtitle, 48);
  menu.popup(QPoint(0, 0));
  ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
  QWidget* tile = TileMenu::tileOf(a);
  ASSERT_NE(tile, nullptr);
  // Wider texts end with an ellipsis at the cap instead of widening the menu.
  EXPECT_LE(tile->width(), 56 + kMenuTileTextWidth + 24);
  const QImage image = menu.grab(tile->geometry()).toImage();
  // The title's strokes reach the full text colour; the subtitle's no more
  // than the text at 60 % over the menu's fill. Every row of title ink lies
  // above every row of subtitle ink.
  const theme::PopupMenuTheme look = theme::popupMenuTheme();
  const int full = look.text.value();
  const int muted = over(look.subtitle, look.background).value();
  int titleBottom = -1, subtitleTop = -1, subtitleRows = 0;
  for (int y = 0; y < image.height(); ++y) {
    int brightest = 0;
    for (int x = 56; x < image.width(); ++x) brightest = std::max(brightest, image.pixelColor(x, y).value());
    if (brightest >= full - 4) titleBottom = y;
    if (std::abs(brightest - muted) <= 6) {
      ++subtitleRows;
      if (subtitleTop < 0) subtitleTop = y;
    }
  }
  ASSERT_GE(titleBottom, 0);
  ASSERT_GE(subtitleRows, 6);
  EXPECT_LT(titleBottom, subtitleTop);
  // The cut subtitle ends with its ellipsis at the right end of the text area.
  int inkRight = 0;
  for (int y = subtitleTop; y < image.height(); ++y)
    for (int x = 56; x < image.width(); ++x)
      if (image.pixelColor(x, y).value() > look.background.value() + 40) inkRight = std::max(inkRight, x);
  EXPECT_GE(inkRight, tile->width() - 24 - 12);
}

TEST(MenuTile, TheEntryUnderThePointerIsHighlightedAndAClickChoosesIt) {
  TileMenu m;
  ASSERT_TRUE(m.shown());
  QSignalSpy chosen(m.menu.get(), &QMenu::triggered);
  QWidget* tile = m.tileOf(m.second);
  ASSERT_NE(tile, nullptr);
  const QPoint at = tile->geometry().topLeft() + QPoint(tile->width() - 4, tile->height() / 2);
  hover(m.menu.get(), at);
  ASSERT_TRUE(waitUntil([&] { return m.menu->activeAction() == m.second; }));
  const QImage image = m.menu->grab(tile->geometry()).toImage();
  const QColor fill = over(theme::popupMenuTheme().selected, theme::popupMenuTheme().background);
  // The free right end of the row shows the highlight; the other row does not.
  EXPECT_GT(share(image, QRect(tile->width() - 20, 2, 16, 44), fill), 0.95);
  EXPECT_EQ(share(m.menu->grab(m.tileOf(m.first)->geometry()).toImage(), QRect(tile->width() - 20, 2, 16, 44), fill),
            0.0);
  QWidget* target = under(m.menu.get(), at);
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(m.menu.get(), at));
  ASSERT_TRUE(waitUntil([&] { return chosen.count() == 1; }));
  EXPECT_EQ(chosen.first().first().value<QAction*>(), m.second);
  EXPECT_FALSE(m.menu->isVisible());
}

TEST(MenuTile, ArrowKeysAndEnterChooseATile) {
  TileMenu m;
  ASSERT_TRUE(m.shown());
  QSignalSpy chosen(m.menu.get(), &QMenu::triggered);
  m.menu->setActiveAction(m.first);
  QTest::keyClick(m.menu.get(), Qt::Key_Down);
  EXPECT_EQ(m.menu->activeAction(), m.second);
  QTest::keyClick(m.menu.get(), Qt::Key_Return);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.first().first().value<QAction*>(), m.second);
}

}  // namespace entry_menu_test
}  // namespace brelo::test

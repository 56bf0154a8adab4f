// Port names in the matrix cells: wrapped at word breaks, cut with an
// ellipsis only where a line cannot hold them, never clipped mid-letter.
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "feature/devices/kx990/ui/name_cell_label.h"
#include "widgets/theme.h"

namespace brelo::kx990 {
namespace name_cell_label_test {

namespace {

TEST(Kx990NameCell, NamesWrapAtWordsAndAreCutOnlyWhereTheyDoNotFit) {
  const QFontMetrics m(theme::font(theme::kBodyMedium, true));
  const int w = m.horizontalAdvance(QStringLiteral("Camera 2"));
  struct Case {
    const char* name;
    int lines;
    QStringList expected;  // empty: only the fit is checked
  };
  const Case cases[] = {
      {"Camera 2", 2, {QStringLiteral("Camera 2")}},
      {"Lobby TV", 2, {QStringLiteral("Lobby TV")}},
      {"Main stage projector left", 2, {}},
      {"Satellite-receiver-one", 2, {}},
      {"Media player two", 1, {}},
      {"  ", 2, {}},
  };
  for (const Case& c : cases) {
    const QStringList lines = fitNameLines(QString::fromUtf8(c.name), m, w, c.lines);
    EXPECT_LE(lines.size(), c.lines) << c.name;
    for (const QString& line : lines) EXPECT_LE(m.horizontalAdvance(line), w) << c.name << " / " << line.toStdString();
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(lines, c.expected) << c.name;
    }
  }
  // Words that fit stay whole on their own line; only the last line is cut.
  const QStringList two = fitNameLines(QStringLiteral("Main stage projector left"), m, w, 2);
  ASSERT_EQ(two.size(), 2);
  EXPECT_FALSE(two[0].contains(QChar(0x2026)));
  EXPECT_TRUE(two[1].endsWith(QChar(0x2026)));
  EXPECT_TRUE(QStringLiteral("Main stage projector left").startsWith(two[0]));
  // A single word wider than the cell is cut, not clipped.
  const QStringList word = fitNameLines(QStringLiteral("Satellite-receiver-one"), m, w, 2);
  ASSERT_EQ(word.size(), 1);
  EXPECT_TRUE(word[0].endsWith(QChar(0x2026)));
  EXPECT_TRUE(fitNameLines(QStringLiteral("  "), m, w, 2).isEmpty());
}

TEST(Kx990NameCell, TheLabelRefitsWhenItsCellChangesSize) {
  NameCellLabel label(QStringLiteral("Main stage projector"));
  label.setFont(theme::font(theme::kBodyMedium, true));
  const QFontMetrics m(label.font());
  label.show();
  label.resize(m.horizontalAdvance(QStringLiteral("Main stage projector")) + 8, m.lineSpacing() + 2);
  EXPECT_EQ(label.text(), "Main stage projector");
  label.resize(m.horizontalAdvance(QStringLiteral("stage")) + 4, 2 * m.lineSpacing() + 2);
  EXPECT_EQ(label.text().count(QLatin1Char('\n')), 1);
  EXPECT_TRUE(label.text().startsWith(QStringLiteral("Main\n")));
  EXPECT_EQ(label.toolTip(), "Main stage projector");
}

}  // namespace
}  // namespace name_cell_label_test
}  // namespace brelo::kx990

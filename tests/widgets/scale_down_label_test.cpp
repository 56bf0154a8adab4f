// Names and headings in boxes too small for them: drawn smaller, whole,
// never larger than their font, on the lines they are allowed.
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "widgets/scale_down_label.h"

namespace brelo {
namespace {

QFont sixteenPoints() {
  QFont f;
  f.setPointSizeF(16);
  return f;
}

// The text as drawn fits the label's box.
void expectFits(const ScaleDownLabel& label) {
  const QFont fitted = label.fittedFont();
  const QSizeF need = label.textSize(fitted, label.contentsRect().width());
  ASSERT_TRUE(need.isValid()) << label.text().toStdString() << " at " << fitted.pointSizeF();
  EXPECT_LE(need.height(), label.contentsRect().height() + 0.01);
}

TEST(ScaleDownLabel, KeepsItsFontWhereTheTextFitsAndShrinksWhereItDoesNot) {
  struct Case {
    const char* text;
    int width;
    int height;
    int lines;
    bool shrinks;
  };
  const QFontMetricsF m(sixteenPoints());
  const int one = int(std::ceil(m.height()));
  const int wide = int(std::ceil(m.horizontalAdvance(QStringLiteral("Boardroom left panel"))));
  const Case cases[] = {
      {"Wall Presets", 400, one, 1, false},
      // A box larger than the text never draws it larger.
      {"Wall Presets", 2000, 10 * one, 1, false},
      {"Boardroom left panel", wide / 2, one, 1, true},
      // On two lines the same text fits its half width at full size...
      {"Boardroom left panel", wide * 2 / 3, 2 * one + 2, 2, false},
      // ...but not in a box one line high.
      {"Boardroom left panel", wide * 2 / 3, one, 2, true},
      // A word wider than the box shrinks however many lines are allowed.
      {"Conferenceroomprojector", wide / 2, 4 * one, 3, true},
      {"", 10, 10, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    ScaleDownLabel label(QString::fromUtf8(c.text));
    label.setFont(sixteenPoints());
    label.setMaxLines(c.lines);
    label.resize(c.width, c.height);
    const double points = label.fittedFont().pointSizeF();
    if (c.shrinks) {
      EXPECT_LT(points, 16.0);
      // As large as fits: a point more would not.
      QFont larger = label.fittedFont();
      larger.setPointSizeF(points + 1);
      const QSizeF need = label.textSize(larger, c.width);
      EXPECT_TRUE(!need.isValid() || need.height() > c.height);
    } else {
      EXPECT_DOUBLE_EQ(points, 16.0);
    }
    expectFits(label);
  }
}

// A layout may give it any width: it asks for the whole text but takes less.
TEST(ScaleDownLabel, AsksForItsTextAndTakesAnyBox) {
  ScaleDownLabel label(QStringLiteral("Lobby Display by the main entrance"));
  label.setFont(sixteenPoints());
  EXPECT_GE(label.sizeHint().width(), QFontMetricsF(label.font()).horizontalAdvance(label.text()));
  EXPECT_EQ(label.minimumSizeHint(), QSize(0, 0));
  EXPECT_EQ(label.accessibleName(), label.text());
}

}  // namespace
}  // namespace brelo

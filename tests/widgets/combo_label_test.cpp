// A closed drop-down whose current text is wider than its box ends the text
// with an ellipsis instead of cutting a letter at the edge; one that fits is
// drawn whole, and an item's icon keeps its place before the text.
#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {
namespace {

class Combo : public QComboBox {
 public:
  using QComboBox::initStyleOption;
};

constexpr int kWidth = 150;
constexpr int kIconSize = 16;

void setUp(Combo& combo, const QString& text, bool icon) {
  combo.setFixedSize(kWidth, 40);
  combo.setIconSize(QSize(kIconSize, kIconSize));
  if (icon)
    combo.addItem(glyphIcon(kIconTv, Qt::white, kIconSize), text);
  else
    combo.addItem(text);
  combo.setCurrentIndex(0);
}

QImage render(const QString& text, bool icon) {
  Combo combo;
  setUp(combo, text, icon);
  return combo.grab().toImage();
}

// The room the label's text has: the edit field, less the icon before it.
int textRoom(const QString& text, bool icon) {
  Combo combo;
  setUp(combo, text, icon);
  combo.ensurePolished();
  QStyleOptionComboBox option;
  combo.initStyleOption(&option);
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  return field.width() - (icon ? kIconSize : 0);
}

struct Case {
  const char* name;
  const char* text;
  bool icon;
  bool cut;
};

TEST(ComboLabel, TheClosedDropDownEndsATextTooWideWithAnEllipsis) {
  theme::applyTheme(*qApp);
  const Case cases[] = {
      {"too wide", "Conference room ceiling projector", false, true},
      {"too wide, with an icon", "Conference room ceiling projector", true, true},
      {"fits", "Lectern", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = QString::fromUtf8(c.text);
    Combo probe;
    setUp(probe, text, c.icon);
    probe.ensurePolished();
    const QFontMetrics fm = probe.fontMetrics();
    const int room = textRoom(text, c.icon);
    ASSERT_GT(room, 0);
    ASSERT_EQ(fm.horizontalAdvance(text) > room, c.cut) << "the sample text must (not) outgrow its box";
    // The drawn label is the picture of one of the text's elided forms that
    // fit the room (drawn as they are): find which. A label cut at the edge
    // matches none of them, as each shows its whole ellipsis.
    const QImage drawn = render(text, c.icon);
    QString shown;
    QString last;
    for (int w = room; w > 0 && shown.isEmpty(); --w) {
      const QString candidate = fm.elidedText(text, Qt::ElideRight, w);
      if (candidate == last) continue;
      last = candidate;
      if (render(candidate, c.icon) == drawn) shown = candidate;
    }
    ASSERT_FALSE(shown.isEmpty()) << "the label is no elided form of its text";
    if (c.cut)
      EXPECT_NE(shown, text);
    else
      EXPECT_EQ(shown, text);
    EXPECT_EQ(probe.currentText(), text) << "only the drawing is cut";
  }
}

}  // namespace
}  // namespace brelo

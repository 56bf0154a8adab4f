// Port names and port lists in narrow places: cut with an ellipsis to the
// label's width, whole again when there is room, the whole text kept.
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "widgets/elided_label.h"

namespace brelo {
namespace {

TEST(ElidedLabel, TheTextIsCutToTheWidthAndWholeWhenItFits) {
  const QString list = QStringLiteral("Inputs: Lectern, Handheld, Lapel, PC audio");
  ElidedLabel label(list, nullptr);
  label.show();
  const QFontMetrics m(label.font());
  label.resize(m.horizontalAdvance(QStringLiteral("Inputs: Lectern")), label.sizeHint().height());
  EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
  EXPECT_LE(m.horizontalAdvance(label.text()), label.contentsRect().width());
  EXPECT_TRUE(list.startsWith(label.text().chopped(1)));
  EXPECT_EQ(label.toolTip(), list);
  label.resize(m.horizontalAdvance(list) + 20, label.height());
  EXPECT_EQ(label.text(), list);
  label.setFullText(QStringLiteral("Outputs: Foyer"));
  EXPECT_EQ(label.text(), "Outputs: Foyer");
  EXPECT_EQ(label.fullText(), "Outputs: Foyer");
  // Any width is acceptable to a layout.
  EXPECT_EQ(label.minimumSizeHint().width(), 0);
}

}  // namespace
}  // namespace brelo

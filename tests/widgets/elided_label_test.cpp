// Port names and port lists in narrow places: cut with an ellipsis to the
// label's width, whole again when there is room, the whole text kept.
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QWidget>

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

// Once cut, a label still asks for its whole text: in a row with room to
// spare it grows back instead of staying at the width it was cut to.
TEST(ElidedLabel, ACutLabelGrowsBackWhenItsRowWidens) {
  const QString name = QStringLiteral("Main left speaker");
  QWidget row;
  auto* line = new QHBoxLayout(&row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* label = new ElidedLabel(name, &row);
  line->addWidget(label);
  line->addStretch(1);
  const QFontMetrics m(label->font());
  row.resize(m.horizontalAdvance(QStringLiteral("Main left")), 40);
  row.show();
  row.layout()->activate();
  ASSERT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
  EXPECT_GE(label->sizeHint().width(), m.horizontalAdvance(name));
  row.resize(4 * m.horizontalAdvance(name), 40);
  row.layout()->activate();
  EXPECT_EQ(label->text(), name);
  EXPECT_EQ(label->minimumSizeHint().width(), 0);
}

}  // namespace
}  // namespace brelo

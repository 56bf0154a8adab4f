// Wrapping buttons in a flow of chips: one line tall where their text fits on
// one line, taller only where the row is too narrow for it.
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/theme_applied.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/page_controls/wrapping_push_button.h"

namespace brelo::test {
namespace chip_flow_layout_test {

namespace {

TEST(ChipFlowLayout, WrappingButtonsAreAsTallAsTheirTextAtTheWidthTheyGet) {
  ThemeApplied theme;
  struct Case {
    int width;
    bool wraps;  // "Clear display" breaks onto two lines
  };
  for (const Case& k : {Case{480, false}, Case{90, true}}) {
    SCOPED_TRACE(k.width);
    QWidget host;
    auto* flow = new ChipFlowLayout(&host);
    QList<QPushButton*> buttons;
    for (const char* text : {"Apply layout", "Layout only", "Clear display"}) {
      auto* b = new WrappingPushButton(QString::fromLatin1(text), &host);
      b->setProperty("outlined", true);
      flow->addWidget(b);
      buttons << b;
    }
    QPushButton plain(QStringLiteral("Apply layout"));
    plain.setProperty("outlined", true);
    plain.ensurePolished();
    const int oneLine = plain.sizeHint().height();
    host.resize(k.width, flow->heightForWidth(k.width));
    host.show();
    ASSERT_TRUE(waitUntil([&] { return buttons.last()->isVisible() && buttons.last()->height() > 0; }));
    const int clear = buttons.last()->height();
    if (k.wraps) {
      EXPECT_GT(clear, oneLine) << "a narrow row lets the text wrap";
    } else {
      for (QPushButton* b : buttons) EXPECT_EQ(b->height(), oneLine) << b->text().toStdString();
    }
  }
}

}  // namespace
}  // namespace chip_flow_layout_test
}  // namespace brelo::test

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "support/test_support.h"
#include "widgets/page_controls/held_redraw.h"

namespace brelo::test {
namespace held_redraw_test {

namespace {

// A page with one drop-down and a count of its draws.
struct HeldPage {
  HeldPage() {
    page = new QWidget;
    auto* col = new QVBoxLayout(page);
    combo = new QComboBox(page);
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    col->addWidget(combo);
    held = new HeldRedraw(page, [this] { ++draws; });
    page->show();
  }
  ~HeldPage() {
    delete held;
    delete page;
  }
  QWidget* page;
  QComboBox* combo;
  HeldRedraw* held;
  int draws = 0;
};

bool openPopup(QComboBox* combo) {
  combo->showPopup();
  return waitUntil([] { return QApplication::activePopupWidget() != nullptr; });
}

void spin() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(HeldRedraw, DrawsAtOnceWithNoDropDownOpen) {
  HeldPage p;
  p.held->request();
  EXPECT_EQ(p.draws, 1);
  p.held->request();
  EXPECT_EQ(p.draws, 2);
}

TEST(HeldRedraw, ABurstOfLaterRequestsDrawsOnceFromTheEventLoop) {
  HeldPage p;
  for (int i = 0; i < 3; ++i) p.held->requestSoon();
  EXPECT_EQ(p.draws, 0);
  spin();
  EXPECT_EQ(p.draws, 1);
  p.held->requestSoon();
  spin();
  EXPECT_EQ(p.draws, 2);
}

TEST(HeldRedraw, WaitsForTheOpenDropDownThenDrawsOnce) {
  HeldPage p;
  ASSERT_TRUE(openPopup(p.combo));
  EXPECT_TRUE(popupOpenInside(p.page));
  for (int i = 0; i < 3; ++i) p.held->request();
  spin();
  EXPECT_EQ(p.draws, 0);
  p.combo->hidePopup();
  ASSERT_TRUE(waitUntil([&] { return p.draws > 0; }));
  // The requests made while it was open share the one late draw.
  waitUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(p.draws, 1);
}

TEST(HeldRedraw, ADropDownElsewhereDoesNotHoldThePage) {
  HeldPage p;
  HeldPage other;
  ASSERT_TRUE(openPopup(other.combo));
  EXPECT_FALSE(popupOpenInside(p.page));
  p.held->request();
  EXPECT_EQ(p.draws, 1);
  other.combo->hidePopup();
}

TEST(HeldRedraw, APageClosedWhileHeldNeverDraws) {
  int draws = 0;
  auto* page = new QWidget;
  auto* combo = new QComboBox(page);
  combo->addItem(QStringLiteral("One"));
  auto* held = new HeldRedraw(page, [&draws] { ++draws; });
  page->show();
  ASSERT_TRUE(openPopup(combo));
  held->request();
  delete held;
  delete page;
  waitUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(draws, 0);
}

}  // namespace held_redraw_test
}  // namespace brelo::test

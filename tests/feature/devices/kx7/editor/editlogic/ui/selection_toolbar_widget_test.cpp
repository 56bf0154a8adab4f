#include "feature/devices/kx7/editor/ui/layout_selection_toolbar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/layout_editor_toast.h"
#include "feature/devices/kx7/editor/ui/canvas_bottom_bar.h"
#include "feature/devices/kx7/editor/ui/layout_editor_toast_overlay.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace selection_toolbar_widget_test {

namespace {
using Action = SelectionToolbarAction;

TEST(LayoutSelectionToolbarWidget, ButtonsFollowTheInputsAndSendRequests) {
  LayoutSelectionToolbar bar;
  bar.show();
  QSignalSpy copies(&bar, &LayoutSelectionToolbar::copyRequested);
  QSignalSpy pastes(&bar, &LayoutSelectionToolbar::pasteRequested);
  QSignalSpy deletes(&bar, &LayoutSelectionToolbar::deleteRequested);
  EXPECT_EQ(bar.button(Action::copy)->sizeHint(), QSize(32, 32));

  bar.setInputs({std::nullopt, true, false, 0, true, true});
  EXPECT_TRUE(bar.button(Action::copy)->isEnabled());
  EXPECT_FALSE(bar.button(Action::paste)->isEnabled());
  EXPECT_EQ(bar.button(Action::paste)->toolTip(), QStringLiteral("Paste (Ctrl+V)"));
  QTest::mouseClick(bar.button(Action::copy), Qt::LeftButton);
  QTest::mouseClick(bar.button(Action::paste), Qt::LeftButton);
  QTest::mouseClick(bar.button(Action::remove), Qt::LeftButton);
  EXPECT_EQ(copies.count(), 1);
  EXPECT_EQ(pastes.count(), 0);
  EXPECT_EQ(deletes.count(), 1);

  bar.setInputs({LayoutSelectionFlash::copy, false, true, 2, true, false});
  EXPECT_EQ(bar.button(Action::paste)->toolTip(), QStringLiteral("Paste 2 controls (Ctrl+V)"));
  QTest::mouseClick(bar.button(Action::paste), Qt::LeftButton);
  QTest::mouseClick(bar.button(Action::copy), Qt::LeftButton);
  EXPECT_EQ(pastes.count(), 1);
  EXPECT_EQ(copies.count(), 1);
}

TEST(LayoutEditorToastOverlayWidget, SitsCentredAboveTheBottomAndFollowsTheNotice) {
  QWidget page;
  page.resize(600, 300);
  LayoutEditorToast toast{std::chrono::seconds(30)};
  LayoutEditorToastOverlay overlay(&page, &toast);
  page.show();
  EXPECT_FALSE(overlay.isVisible());
  EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));

  toast.show(QStringLiteral("Copied 3 controls"));
  ASSERT_TRUE(overlay.isVisible());
  const QRect r = overlay.noticeRect();
  EXPECT_LE(std::abs(r.center().x() - 300), 1);
  EXPECT_EQ(r.bottom() + 1, 300 - 54);
  page.resize(800, 300);
  EXPECT_LE(std::abs(overlay.noticeRect().center().x() - 400), 1);
  toast.dismiss();
  EXPECT_FALSE(overlay.isVisible());
}

TEST(LayoutEditorToastOverlayWidget, OnlyThePageOfTheNoticeShowsIt) {
  QWidget pageA, pageB;
  pageA.resize(400, 200);
  pageB.resize(400, 200);
  auto* inner = new QWidget(&pageA);
  LayoutEditorToast toast{std::chrono::seconds(30)};
  LayoutEditorToastOverlay overlayA(&pageA, &toast);
  LayoutEditorToastOverlay overlayB(&pageB, &toast);
  pageA.show();
  pageB.show();

  toast.show(QStringLiteral("Copied 1 control"), inner);
  EXPECT_TRUE(overlayA.isVisible());
  EXPECT_FALSE(overlayB.isVisible());
  // The next notice, on the other page, takes the place of the first.
  LayoutClipboardFeedback feedback(std::chrono::seconds(30), &toast, &pageB);
  feedback.show(LayoutSelectionFlash::paste, 2);
  EXPECT_EQ(toast.currentContext(), &pageB);
  EXPECT_FALSE(overlayA.isVisible());
  EXPECT_TRUE(overlayB.isVisible());
  EXPECT_EQ(overlayB.message(), QStringLiteral("Pasted 2 controls"));
  // A new overlay joins a notice already shown for its page.
  LayoutEditorToastOverlay late(&pageB, &toast);
  EXPECT_EQ(late.message(), QStringLiteral("Pasted 2 controls"));
}

// Renders the toolbar's states and a notice for a look at them.
TEST(LayoutSelectionToolbarWidget, RendersItsStates) {
  QWidget sheet;
  sheet.setAutoFillBackground(true);
  QPalette pal = sheet.palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  sheet.setPalette(pal);
  auto* column = new QVBoxLayout(&sheet);
  const SelectionToolbarInputs states[] = {
      {},
      {std::nullopt, true, false, 0, true, true},
      {LayoutSelectionFlash::copy, true, true, 1, true, true},
      {LayoutSelectionFlash::paste, false, true, 3, true, false},
  };
  for (const auto& s : states) {
    auto* bar = new LayoutSelectionToolbar(&sheet);
    bar->setInputs(s);
    column->addWidget(bar);
  }
  column->addSpacing(90);
  sheet.resize(320, 300);
  LayoutEditorToast toast{std::chrono::seconds(30)};
  LayoutEditorToastOverlay overlay(&sheet, &toast);
  sheet.show();
  toast.show(QStringLiteral("Pasted 3 controls"));
  const QImage image = sheet.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(image.save(QStringLiteral("/tmp/editlogic_selection_toolbar.png")));
  // The delete icon of the second row is drawn in its red accent.
  const QRect deleteBox = sheet.findChildren<LayoutSelectionToolbar*>()[1]->button(Action::remove)->geometry().translated(
      sheet.findChildren<LayoutSelectionToolbar*>()[1]->pos());
  bool red = false;
  for (int x = deleteBox.left(); x <= deleteBox.right() && !red; ++x) {
    for (int y = deleteBox.top(); y <= deleteBox.bottom() && !red; ++y) {
      const QColor c = image.pixelColor(x * image.width() / sheet.width(), y * image.height() / sheet.height());
      red = c.red() > 200 && c.green() < 120 && c.blue() < 120;
    }
  }
  EXPECT_TRUE(red);
}

// The toolbar where the canvas puts it: at the start of the bottom bar.
TEST(LayoutSelectionToolbarWidget, RendersInTheBottomBar) {
  PanZoomController controller;
  auto* bar = new LayoutSelectionToolbar;
  bar->setInputs({LayoutSelectionFlash::copy, true, true, 2, true, true});
  CanvasBottomBar::Options options;
  options.controller = &controller;
  options.leading = bar;
  CanvasBottomBar bottom(options);
  bottom.resize(720, kCanvasBottomBarHeight);
  bottom.show();
  EXPECT_EQ(bar->parentWidget(), &bottom);
  EXPECT_GE(bar->width(), 4 * 32);
  EXPECT_TRUE(bottom.grab().toImage().save(QStringLiteral("/tmp/editlogic_bottom_bar.png")));
}

}  // namespace
}  // namespace selection_toolbar_widget_test
}  // namespace brelo::kx7

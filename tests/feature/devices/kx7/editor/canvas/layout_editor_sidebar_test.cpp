#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx7/editor/ui/layout_editor_sidebar.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {
namespace layout_editor_sidebar_test {

namespace {

TEST(LayoutEditorSidebarTest, CollapsingShowsOnlyTheHeaderAndReportsEachRealChange) {
  QList<bool> reported;
  LayoutEditorCollapsibleSidebar::Options o;
  o.title = QStringLiteral("Components");
  o.dockedLeft = true;
  o.width = 200;
  o.child = new QLabel(QStringLiteral("palette"));
  o.onCollapsedChanged = [&](bool c) { reported << c; };
  LayoutEditorCollapsibleSidebar panel(o);
  panel.resize(200, 600);
  panel.show();
  EXPECT_FALSE(panel.isCollapsed());
  EXPECT_EQ(panel.width(), 200);
  EXPECT_EQ(panel.toggleButton()->toolTip(), "Collapse panel");
  // The icon font's chevron towards the left edge, no character of the text font.
  EXPECT_EQ(panel.toggleGlyph(), kIconChevronLeft);
  EXPECT_TRUE(panel.toggleButton()->text().isEmpty());
  QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
  EXPECT_TRUE(panel.isCollapsed());
  EXPECT_EQ(panel.height(), kSidebarHeaderHeight);
  EXPECT_FALSE(panel.content()->isVisible());
  EXPECT_EQ(panel.toggleButton()->toolTip(), "Expand panel");
  EXPECT_EQ(panel.toggleGlyph(), kIconChevronRight);
  panel.setCollapsed(true);  // no change: nothing reported
  EXPECT_EQ(reported, QList<bool>{true});
  QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
  EXPECT_EQ(reported, (QList<bool>{true, false}));
  EXPECT_TRUE(panel.content()->isVisible());
}

TEST(LayoutEditorSidebarTest, AHeaderlessPanelHandsItsButtonToTheContent) {
  LayoutEditorCollapsibleSidebar::Options o;
  o.title = QStringLiteral("Properties");
  o.dockedLeft = false;
  o.width = 300;
  o.showHeader = false;
  auto* content = new QWidget;
  auto* inner = new QLabel(QStringLiteral("x"), content);
  o.child = content;
  LayoutEditorCollapsibleSidebar panel(o);
  EXPECT_EQ(LayoutEditorSidebarScope::collapseButtonOf(inner), panel.toggleButton());
  EXPECT_EQ(LayoutEditorSidebarScope::collapseButtonOf(nullptr), nullptr);
  QLabel stray(QStringLiteral("outside"));
  EXPECT_EQ(LayoutEditorSidebarScope::collapseButtonOf(&stray), nullptr);
  // Docked right, expanded: the chevron points right, towards the edge.
  EXPECT_EQ(panel.toggleGlyph(), kIconChevronRight);
}

}  // namespace
}  // namespace layout_editor_sidebar_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/editor/selection_toolbar_logic.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include "editlogic_fixture.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/layout_editor_toast.h"

namespace brelo::kx7 {
namespace selection_toolbar_logic_test {

namespace {
using namespace editlogic_test;
using Action = SelectionToolbarAction;

class SelectionToolbarLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutClipboard::clear();
    layout = elEmptyLayout();
    elAddButton(*layout, QStringLiteral("a"), 0, 0);
    elAddButton(*layout, QStringLiteral("b"), 0, 0);
    group = elAddGroup(*layout, QStringLiteral("g"), {QStringLiteral("a"), QStringLiteral("b")});
  }
  void TearDown() override { LayoutClipboard::clear(); }
  std::unique_ptr<LayoutModel> layout;
  ButtonGroupPtr group;
};

TEST_F(SelectionToolbarLogicTest, NothingSelectedAndNoClipboardDisablesAll) {
  const auto buttons = selectionToolbarButtons(selectionToolbarInputs({}, elPage(*layout), std::nullopt));
  ASSERT_EQ(buttons.size(), 4);
  const Action order[] = {Action::copy, Action::paste, Action::clear, Action::remove};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i].action, order[i]);
    EXPECT_FALSE(buttons[i].enabled);
    EXPECT_EQ(buttons[i].iconColor(), kToolbarWhite);
    EXPECT_FALSE(buttons[i].background());
  }
  EXPECT_EQ(buttons[0].tooltip, QStringLiteral("Copy (Ctrl+C)"));
  EXPECT_EQ(buttons[1].tooltip, QStringLiteral("Paste (Ctrl+V)"));
  EXPECT_EQ(buttons[1].icon, SelectionToolbarIcon::pasteOutlined);
  EXPECT_EQ(buttons[2].tooltip, QStringLiteral("Clear selection & clipboard (Esc)"));
  EXPECT_EQ(buttons[3].tooltip, QStringLiteral("Delete (Del)"));
}

TEST_F(SelectionToolbarLogicTest, InputsFollowSelectionAndClipboard) {
  struct Case {
    const char* name;
    LayoutSelection selection;
    int copied;  // controls on the clipboard, -1 none
    bool canCopy, canClear;
  };
  const Case cases[] = {
      {"isolated member of a selected group",
       {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("g"), group, QStringLiteral("b"), std::nullopt},
       -1, true, true},
      {"selection off the page", {{QStringLiteral("zz")}}, -1, false, true},
      {"radio picked off the page", {{}, std::nullopt, nullptr, std::nullopt, QStringLiteral("zz")}, -1, false, true},
      {"empty selection with one copied control", {}, 1, false, true},
      {"two selected with two copied", {{QStringLiteral("a"), QStringLiteral("b")}}, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutClipboard::clear();
    if (c.copied > 0) {
      QStringList ids{QStringLiteral("a"), QStringLiteral("b")};
      LayoutClipboard::write(captureLayoutSelection(ids.mid(0, c.copied), *layout, elPage(*layout)));
    }
    const auto in = selectionToolbarInputs(c.selection, elPage(*layout), std::nullopt);
    EXPECT_EQ(in.canCopy, c.canCopy);
    EXPECT_EQ(in.canDelete, c.canCopy);
    EXPECT_EQ(in.canClear, c.canClear);
    EXPECT_EQ(in.hasClipboard, c.copied > 0);
    EXPECT_EQ(in.clipboardCount, std::max(c.copied, 0));
  }
}

TEST(SelectionToolbarButtons, PasteCountsAndColours) {
  SelectionToolbarInputs one{LayoutSelectionFlash::copy, true, true, 1, true, true};
  auto b = selectionToolbarButtons(one);
  EXPECT_EQ(b[1].tooltip, QStringLiteral("Paste 1 control (Ctrl+V)"));
  EXPECT_EQ(b[1].icon, SelectionToolbarIcon::pasteFilled);
  EXPECT_TRUE(b[1].enabled);
  EXPECT_EQ(b[0].iconColor(), kToolbarLightBlueAccent);
  EXPECT_EQ(b[0].background(), 0x3840C4FFu);  // 22 %
  EXPECT_EQ(b[1].iconColor(), 0xE6B2FF59u);    // active, 90 %
  EXPECT_EQ(b[1].background(), 0x24B2FF59u);   // 14 %
  EXPECT_EQ(b[3].iconColor(), kToolbarRedAccent);

  SelectionToolbarInputs many{LayoutSelectionFlash::paste, false, true, 3, true, false};
  b = selectionToolbarButtons(many);
  EXPECT_EQ(b[1].tooltip, QStringLiteral("Paste 3 controls (Ctrl+V)"));
  EXPECT_EQ(b[1].iconColor(), kToolbarLightGreenAccent);  // the flash wins
  EXPECT_EQ(b[1].background(), 0x38B2FF59u);
  EXPECT_FALSE(b[0].flashColor);
  EXPECT_FALSE(b[3].enabled);
  EXPECT_EQ(b[3].iconColor(), kToolbarWhite);
  EXPECT_TRUE(b[2].enabled);
}

TEST(LayoutClipboardFeedbackTest, FlashEndsAfterTheLatestActionAndTheNoticeShowsTheCount) {
  LayoutEditorToast toast{std::chrono::seconds(30)};
  QSignalSpy notices(&toast, &LayoutEditorToast::shown);
  LayoutClipboardFeedback feedback(std::chrono::milliseconds(80), &toast);
  QSignalSpy flashes(&feedback, &LayoutClipboardFeedback::flashChanged);

  feedback.show(LayoutSelectionFlash::copy, 1);
  EXPECT_EQ(feedback.flash(), LayoutSelectionFlash::copy);
  EXPECT_EQ(toast.currentMessage(), QStringLiteral("Copied 1 control"));
  feedback.show(LayoutSelectionFlash::paste, 4);
  QElapsedTimer sinceLatest;
  sinceLatest.start();
  EXPECT_EQ(toast.currentMessage(), QStringLiteral("Pasted 4 controls"));
  EXPECT_EQ(notices.count(), 2);

  ASSERT_TRUE(flashes.wait(2000));
  EXPECT_GE(sinceLatest.elapsed(), 75);
  EXPECT_FALSE(feedback.flash());
  EXPECT_EQ(flashes.count(), 3);  // set, set, cleared once
}

}  // namespace
}  // namespace selection_toolbar_logic_test
}  // namespace brelo::kx7

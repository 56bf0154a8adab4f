#include "feature/devices/kx7/editor/layout_edit_session.h"

#include <gtest/gtest.h>

#include "editlogic_fixture.h"

namespace brelo::kx7 {
namespace layout_edit_session_test {

namespace {
using namespace editlogic_test;

// The document as text, without the modification time that every
// replacement of the contents moves on.
Json elsContent(const LayoutModel& layout) {
  Json json = layout.toJson();
  json.erase("lastModifiedEpochMs");
  return json;
}

class LayoutEditSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = elEmptyLayout();
    elAddButton(*layout, QStringLiteral("b1"), 10, 10);
    elAddButton(*layout, QStringLiteral("b2"), 200, 10);
    elAddVariable(*layout, QStringLiteral("v1"), QStringLiteral("b1"));
    elAddGroup(*layout, QStringLiteral("g1"), {QStringLiteral("b1"), QStringLiteral("b2")});
    elAddCommand(*layout, QStringLiteral("cmd1"));
    // As stored: the reader completes a command made in code.
    layout = LayoutModel::fromJson(layout->toJson());
  }
  std::unique_ptr<LayoutModel> layout;
  LayoutEditSession session;
};

TEST_F(LayoutEditSessionTest, DiscardRestoresTheSnapshotInPlace) {
  session.beginSession(*layout);
  ASSERT_TRUE(session.snapshotJson());
  const Json snapshot = jsonDecode(*session.snapshotJson());
  const OperationPage* pageObject = layout->pages->first().get();
  auto variablesList = layout->variables;

  elPage(*layout).components.first()->x = 500;
  elAddButton(*layout, QStringLiteral("b3"), 0, 300);
  layout->variables->clear();
  layout->buttonGroups->clear();
  layout->commands->clear();
  layout->name = QStringLiteral("renamed");
  session.markDirty();

  session.discard(*layout);
  Json expected = snapshot;
  expected.erase("lastModifiedEpochMs");
  EXPECT_EQ(elsContent(*layout), expected);
  EXPECT_FALSE(session.isDirty());
  EXPECT_TRUE(session.snapshotJson());
  // The live document stays the object every page holds; its lists too.
  EXPECT_EQ(layout->variables, variablesList);
  EXPECT_NE(layout->pages->first().get(), pageObject);
  EXPECT_EQ(elPageIds(*layout), (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
}

TEST_F(LayoutEditSessionTest, DiscardKeepsTheBaselineForASecondDiscard) {
  session.beginSession(*layout);
  const Json baseline = elsContent(*layout);
  elPage(*layout).components.clear();
  session.markDirty();
  session.discard(*layout);
  elAddButton(*layout, QStringLiteral("b9"), 1, 1);
  session.markDirty();
  session.discard(*layout);
  EXPECT_EQ(elsContent(*layout), baseline);
}

TEST_F(LayoutEditSessionTest, DiscardAfterASaveReturnsToTheSavedState) {
  session.beginSession(*layout);
  elPage(*layout).components.first()->x = 77;
  session.markDirty();
  session.beginSession(*layout);  // the save makes a new baseline
  EXPECT_FALSE(session.isDirty());
  elPage(*layout).components.first()->x = 99;
  session.markDirty();
  session.discard(*layout);
  EXPECT_DOUBLE_EQ(elPage(*layout).components.first()->x, 77);
}

TEST_F(LayoutEditSessionTest, WithoutASnapshotDiscardDoesNothing) {
  session.markDirty();
  const Json before = layout->toJson();
  session.discard(*layout);
  EXPECT_TRUE(session.isDirty());
  EXPECT_EQ(layout->toJson(), before);

  session.beginSession(*layout);
  session.markDirty();
  session.endSession();
  EXPECT_FALSE(session.isActive());
  EXPECT_FALSE(session.isDirty());
  elPage(*layout).components.clear();
  session.discard(*layout);
  EXPECT_TRUE(elPage(*layout).components.isEmpty());
}

TEST_F(LayoutEditSessionTest, DiscardedVariablesAreFreshAndTheOldOnesDisposed) {
  session.beginSession(*layout);
  const LayoutVariablePtr old = layout->variables->first();
  old->setValue(Json("edited"));
  session.markDirty();
  session.discard(*layout);
  ASSERT_EQ(layout->variables->size(), 1);
  EXPECT_NE(layout->variables->first(), old);
  EXPECT_TRUE(old->isDisposed());
  EXPECT_EQ(*layout->variables->first()->value(), Json(""));
}

}  // namespace
}  // namespace layout_edit_session_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/editor/variable_listener_host.h"

#include <gtest/gtest.h>

#include "editlogic_fixture.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {
namespace variable_listener_host_test {

namespace {
using namespace editlogic_test;

class VariableListenerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = elEmptyLayout();
    a = elAddVariable(*layout, QStringLiteral("a"));
    b = elAddVariable(*layout, QStringLiteral("b"));
    c = elAddVariable(*layout, QStringLiteral("c"));
  }
  std::function<void()> counter() {
    return [this] { ++calls; };
  }

  std::unique_ptr<LayoutModel> layout;
  LayoutVariablePtr a, b, c;
  int calls = 0;
  LayoutVariableListenerHost host;
};

TEST_F(VariableListenerHostTest, ForwardsRealChangesOnly) {
  host.sync(*layout, counter());
  a->setValue(Json(""));  // the value it already has
  EXPECT_EQ(calls, 0);
  a->setValue(Json("on"));
  EXPECT_EQ(calls, 1);
  c->setValue(Json(3));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(host.attachedCount(), 3);
}

TEST_F(VariableListenerHostTest, SecondSyncLeavesOneListenerPerVariable) {
  host.sync(*layout, counter());
  host.sync(*layout, counter());
  EXPECT_EQ(host.attachedCount(), 3);
  b->setValue(Json("x"));
  EXPECT_EQ(calls, 1);
}

TEST_F(VariableListenerHostTest, VariableRemovedBeforeResyncKeepsNoListener) {
  host.sync(*layout, counter());
  layout->variables->removeOne(b);  // b lives on, e.g. in a store
  host.sync(*layout, counter());
  EXPECT_EQ(host.attachedCount(), 2);
  b->setValue(Json("gone"));
  EXPECT_EQ(calls, 0);
  a->setValue(Json("1"));
  c->setValue(Json("1"));
  EXPECT_EQ(calls, 2);
}

TEST_F(VariableListenerHostTest, TwoVariablesWithOneIdAreBothDetached) {
  auto twin = elAddVariable(*layout, QStringLiteral("a"));
  host.sync(*layout, counter());
  host.detach(layout.get());
  a->setValue(Json("1"));
  twin->setValue(Json("1"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(host.attachedCount(), 0);
}

TEST_F(VariableListenerHostTest, DetachWithoutLayoutRemovesEverythingOfOurs) {
  host.sync(*layout, counter());
  host.detach(nullptr);
  a->setValue(Json("1"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(host.attachedCount(), 0);
  EXPECT_TRUE(host.listenedIds().isEmpty());
}

TEST_F(VariableListenerHostTest, NeverDetachesSomeoneElsesListener) {
  int others = 0;
  QObject other;
  QObject::connect(a->notifier(), &VariableNotifier::valueChanged, &other, [&] { ++others; });
  host.sync(*layout, counter());
  host.sync(*layout, counter());
  host.detach(layout.get());
  host.detach(nullptr);
  a->setValue(Json("1"));
  EXPECT_EQ(others, 1);
  EXPECT_EQ(calls, 0);
}

TEST_F(VariableListenerHostTest, DetachOfAnotherLayoutKeepsThisOnesListeners) {
  auto second = elEmptyLayout();
  auto z = elAddVariable(*second, QStringLiteral("z"));
  int secondCalls = 0;
  host.sync(*layout, counter());
  host.sync(*second, [&] { ++secondCalls; });
  host.detach(second.get());
  z->setValue(Json("1"));
  a->setValue(Json("1"));
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(VariableListenerHostTest, DestroyedLayoutLeavesNoListenerBehind) {
  // A store still holds the variables after the layout is gone.
  VariableManager store;
  store.registerVariable(a);
  host.sync(*layout, counter());
  layout.reset();
  store.setVariableValue(QStringLiteral("a"), Json("after"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(host.attachedCount(), 0);
  // A new layout, maybe at the same address, syncs cleanly.
  auto next = elEmptyLayout();
  auto n = elAddVariable(*next, QStringLiteral("n"));
  host.sync(*next, counter());
  n->setValue(Json("1"));
  a->setValue(Json("again"));
  EXPECT_EQ(calls, 1);
}

TEST_F(VariableListenerHostTest, DestroyedHostLeavesNoListenerBehind) {
  {
    LayoutVariableListenerHost shortLived;
    shortLived.sync(*layout, counter());
  }
  a->setValue(Json("1"));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace variable_listener_host_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/variables/variable_manager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/json.h"

namespace brelo::kx7 {
namespace variable_manager_test {

namespace {

LayoutVariablePtr makeVar(const QString& id, VariableType type, Json value = nullptr) {
  return std::make_shared<LayoutVariable>(id, id, type, value.is_null() ? JsonPtr() : makeJsonPtr(value));
}

TEST(CoerceValueForVariableType, Table) {
  using T = VariableType;
  struct Case {
    T type;
    Json in;
    Json out;
  };
  const Case cases[] = {
      {T::string, nullptr, ""},
      {T::string, "abc", "abc"},
      {T::string, 5, "5"},
      {T::string, 2.0, "2.0"},
      {T::string, true, "true"},
      {T::string, Json::array({1, "a"}), "[1, a]"},
      {T::number, 7, 7},
      {T::number, 2.5, 2.5},
      {T::number, "abc", 0},
      {T::number, "2.5", 2.5},
      {T::number, " 12 ", 12},
      {T::number, true, 0},
      {T::number, nullptr, 0},
      {T::number, Json::array({1}), 0},
      {T::boolean, true, true},
      {T::boolean, "TRUE", true},
      {T::boolean, "True", true},
      {T::boolean, "1", true},
      {T::boolean, " 1", false},
      {T::boolean, "yes", false},
      {T::boolean, 0.0, false},
      {T::boolean, 3, true},
      {T::boolean, -0.5, true},
      {T::boolean, nullptr, false},
      {T::boolean, Json::array(), false},
      {T::list, Json::array({1, 2}), Json::array({1, 2})},
      {T::list, "a, b,,c", Json::array({"a", "b", "", "c"})},
      {T::list, "", Json::array({""})},
      {T::list, 4, Json::array({"4"})},
      {T::list, nullptr, Json::array({""})},
  };
  for (const Case& c : cases) {
    const JsonPtr in = c.in.is_null() ? JsonPtr() : makeJsonPtr(c.in);
    const JsonPtr out = coerceValueForVariableType(c.type, in);
    ASSERT_TRUE(out) << c.in.dump();
    EXPECT_EQ(*out, c.out) << variableTypeName(c.type).toStdString() << " <- " << c.in.dump();
    // Ints stay ints and reals stay reals.
    EXPECT_EQ(out->type(), c.out.type()) << c.in.dump();
    EXPECT_EQ(coerceValueForVariableType(c.type, c.in), c.out) << c.in.dump();
  }
}

TEST(CoerceValueForVariableType, ValueOfTheRightKindIsKeptAsTheSameObject) {
  const JsonPtr list = makeJsonPtr(Json::array({1, 2}));
  EXPECT_EQ(coerceValueForVariableType(VariableType::list, list).get(), list.get());
  const JsonPtr number = makeJsonPtr(Json(3));
  EXPECT_EQ(coerceValueForVariableType(VariableType::number, number).get(), number.get());
}

class VariableManagerTest : public ::testing::Test {
 protected:
  VariableManager store;
  QSignalSpy changes{&store, &VariableManager::changed};
};

TEST_F(VariableManagerTest, RegisterKeepsInsertionOrderAndReplacesInPlace) {
  auto a = makeVar("a", VariableType::string, "x");
  auto b = makeVar("b", VariableType::number, 1);
  store.registerVariable(a);
  store.registerVariable(b);
  auto a2 = makeVar("a", VariableType::string, "y");
  store.registerVariable(a2);
  EXPECT_EQ(changes.count(), 3);

  const VariableMap snapshot = store.variables();
  ASSERT_EQ(snapshot.size(), 2u);
  EXPECT_EQ(snapshot[0].first, "a");
  EXPECT_EQ(snapshot[0].second, a2);
  EXPECT_EQ(snapshot[1].first, "b");
  EXPECT_EQ(store.getVariable("a"), a2);

  // The snapshot does not follow later changes.
  store.unregisterVariable("a");
  EXPECT_EQ(snapshot.size(), 2u);
  EXPECT_EQ(store.variables().size(), 1u);
  EXPECT_EQ(store.getVariable("a"), nullptr);
  EXPECT_EQ(changes.count(), 4);
}

TEST_F(VariableManagerTest, ValuesAreCoercedAndAnnouncedByTheVariableOnly) {
  auto vol = makeVar("vol", VariableType::number, 10);
  store.registerVariable(vol);
  changes.clear();
  QSignalSpy varChanges(vol->notifier(), &VariableNotifier::valueChanged);

  store.setVariableValue("vol", Json("2.5"));
  EXPECT_EQ(*store.getVariableValue("vol"), Json(2.5));
  EXPECT_EQ(*vol->notifier()->value(), Json(2.5));
  store.setVariableValue("vol", Json("abc"));
  EXPECT_EQ(*vol->value(), Json(0));
  store.setVariableValue("vol", Json(0));  // same value: no notification
  EXPECT_EQ(varChanges.count(), 2);
  EXPECT_EQ(changes.count(), 0);

  store.setVariableValue("missing", Json(1));
  EXPECT_EQ(store.getVariableValue("missing"), nullptr);
  EXPECT_EQ(store.getVariable("missing"), nullptr);
}

TEST_F(VariableManagerTest, AbsentValueOfKnownVariableIsAbsent) {
  store.registerVariable(makeVar("n", VariableType::number));
  EXPECT_EQ(store.getVariableValue("n"), nullptr);
}

TEST_F(VariableManagerTest, ListenersRunInsideTheWrite) {
  auto mode = makeVar("mode", VariableType::boolean, false);
  store.registerVariable(mode);
  bool seenInside = false;
  QObject::connect(mode->notifier(), &VariableNotifier::valueChanged,
                   [&] { seenInside = *mode->value() == Json(true); });
  store.setVariableValue("mode", Json("TRUE"));
  EXPECT_TRUE(seenInside);
}

TEST_F(VariableManagerTest, DisposeClearsButLeavesVariablesAlive) {
  auto v = makeVar("v", VariableType::string, "a");
  store.registerVariable(v);
  VariableManager second;
  second.registerVariable(v);
  changes.clear();

  store.dispose();
  EXPECT_EQ(changes.count(), 1);  // the clear
  EXPECT_EQ(store.size(), 0);
  EXPECT_TRUE(store.isDisposed());
  EXPECT_FALSE(v->isDisposed());

  // The other store over the same variable still works.
  QSignalSpy varChanges(v->notifier(), &VariableNotifier::valueChanged);
  second.setVariableValue("v", Json("b"));
  EXPECT_EQ(varChanges.count(), 1);
  EXPECT_EQ(*v->value(), Json("b"));
}

TEST_F(VariableManagerTest, ClearNotifiesEvenWhenEmpty) {
  store.clear();
  EXPECT_EQ(changes.count(), 1);
  store.unregisterVariable("nothing");
  EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace variable_manager_test
}  // namespace brelo::kx7

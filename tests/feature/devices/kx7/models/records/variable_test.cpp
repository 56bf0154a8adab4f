#include <gtest/gtest.h>

#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace variable_test {

namespace {

using test::J;
using test::compact;

struct VariableCase {
  const char* input;
  const char* output;
};

class VariableRoundTrip : public ::testing::TestWithParam<VariableCase> {};

TEST_P(VariableRoundTrip, ReadsAndWritesGolden) {
  EXPECT_EQ(compact(LayoutVariable::fromJson(J(GetParam().input))->toJson()), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariableRoundTrip,
    ::testing::Values(
        // The type test is case-sensitive; the value is kept as stored.
        VariableCase{R"({"id":"v","name":"n","type":"Number","value":3})",
                     R"({"id":"v","name":"n","type":"string","value":3})"},
        VariableCase{R"({"id":"v","name":"n","type":"list","value":"a, b,,c"})",
                     R"({"id":"v","name":"n","type":"list","value":["a","b","","c"]})"},
        VariableCase{R"({"id":"v","name":"n","type":"list","value":""})",
                     R"({"id":"v","name":"n","type":"list","value":[""]})"},
        VariableCase{R"({"id":"v","name":"n","type":"list","value":5})",
                     R"({"id":"v","name":"n","type":"list","value":[]})"},
        VariableCase{R"({"id":"v","name":"n","type":"list","value":null})",
                     R"({"id":"v","name":"n","type":"list","value":null})"},
        VariableCase{R"({"id":"v","name":"n","type":"list","value":[1,{"a":2.0}]})",
                     R"({"id":"v","name":"n","type":"list","value":[1,{"a":2.0}]})"},
        VariableCase{R"({"id":"v","name":"n","type":"number","value":"12"})",
                     R"({"id":"v","name":"n","type":"number","value":"12"})"},
        VariableCase{R"({"x":1,"componentId":"c","pageId":"p","value":1.0,"type":"boolean","name":"n","id":"v"})",
                     R"({"id":"v","name":"n","type":"boolean","value":1.0,"pageId":"p","componentId":"c"})"},
        VariableCase{R"({"id":"v","name":"n","type":"string","pageId":null})",
                     R"({"id":"v","name":"n","type":"string","value":null})"}));

TEST(LayoutVariable, RejectsWrongKinds) {
  for (const char* bad : {R"({"id":"v","name":"n"})", R"({"id":"v","name":"n","type":1})",
                          R"({"name":"n","type":"string"})", R"({"id":"v","name":2,"type":"string"})",
                          R"({"id":"v","name":"n","type":"string","pageId":3})",
                          R"({"id":"v","name":"n","type":"string","componentId":false})"}) {
    EXPECT_THROW(LayoutVariable::fromJson(J(bad)), LayoutFormatError) << bad;
  }
}

TEST(LayoutVariable, NotifiesOnlyOnChangeInRegistrationOrder) {
  LayoutVariable v(QStringLiteral("v"), QStringLiteral("n"), VariableType::number, makeJsonPtr(Json(1)));
  QStringList calls;
  QObject::connect(v.notifier(), &VariableNotifier::valueChanged, [&] { calls << QStringLiteral("a"); });
  QObject::connect(v.notifier(), &VariableNotifier::valueChanged, [&] {
    // The variable's own listener has already mirrored the value.
    calls << QStringLiteral("b%1").arg(v.value()->get<int>());
  });
  v.setValue(Json(1.0));  // 1 equals 1.0: no announcement
  EXPECT_TRUE(calls.isEmpty());
  v.setValue(Json(2));
  EXPECT_EQ(calls, (QStringList{"a", "b2"}));

  // A write made on the notifier lands in the variable as well.
  v.notifier()->setValue(makeJsonPtr(Json(7)));
  EXPECT_EQ(v.value()->get<int>(), 7);
  EXPECT_EQ(calls.size(), 4);
}

TEST(LayoutVariable, ListsAndMapsCompareByIdentity) {
  auto list = makeJsonPtr(J("[1,2]"));
  LayoutVariable v(QStringLiteral("v"), QStringLiteral("n"), VariableType::list, list);
  int calls = 0;
  QObject::connect(v.notifier(), &VariableNotifier::valueChanged, [&] { ++calls; });
  v.setValue(list);
  EXPECT_EQ(calls, 0);
  v.setValue(makeJsonPtr(J("[1,2]")));
  EXPECT_EQ(calls, 1);
  v.setValue(Json(nullptr));
  v.setValue(JsonPtr());  // both null
  EXPECT_EQ(calls, 2);
}

TEST(LayoutVariable, DisposeIsOnceAndSilencesListeners) {
  LayoutVariable v(QStringLiteral("v"), QStringLiteral("n"), VariableType::string, nullptr);
  int calls = 0;
  QObject::connect(v.notifier(), &VariableNotifier::valueChanged, [&] { ++calls; });
  v.dispose();
  v.dispose();
  EXPECT_TRUE(v.isDisposed());
  v.setValue(Json("x"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(v.value()->get<std::string>(), "x");
  EXPECT_EQ(compact(v.toJson()), R"({"id":"v","name":"n","type":"string","value":"x"})");
}

}  // namespace
}  // namespace variable_test
}  // namespace brelo::kx7

#include <gtest/gtest.h>

#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace button_group_test {

namespace {

using test::J;
using test::compact;

const char* kGroupMinimal = R"({"id":"g","name":"G","componentIds":["a","b"],"commandTemplate":"IN{{i}}"})";

std::string groupDefaultsGolden(const std::string& ids = R"(["a","b"])") {
  return R"({"id":"g","name":"G","componentIds":)" + ids +
         R"(,"childType":"button","commandTemplate":"IN{{i}}","indexMappings":[],"labelIndexMappings":[],)"
         R"("sharedCommandId":null,"sharedMacroId":null,"sharedVariableId":null,"sharedVariableShowSelected":true,)"
         R"("gridColumns":null,"originalLayouts":null,"customValueMappings":{},"labelTemplate":"","customLabelIds":[],)"
         R"("optionsList":null,"protocol":"tcp","connectionStrategy":null,"httpMethod":null,"target":null,"port":null})";
}

TEST(ButtonGroup, MinimalMapWritesEveryDefault) {
  EXPECT_EQ(compact(ButtonGroup::fromJson(J(kGroupMinimal))->toJson()), groupDefaultsGolden());
}

TEST(ButtonGroup, FullMapRoundTrips) {
  const char* full =
      R"({"id":"g","name":"G","componentIds":["a"],"childType":"toggleButton","commandTemplate":"t",)"
      R"("indexMappings":[{"placeholderName":"i","indexName":"index","indexValue":0,"operationType":"lookup",)"
      R"("lookupVariableId":"v","offset":1.0,"multiplier":2.5,"expression":null,"listValues":null}],)"
      R"("labelIndexMappings":[{"placeholderName":"l","indexName":"row","indexValue":3,"operationType":"listLookup",)"
      R"("lookupVariableId":null,"offset":null,"multiplier":null,"expression":null,"listValues":"a|b"}],)"
      R"("sharedCommandId":"c","sharedMacroId":"m","sharedVariableId":"v","sharedVariableShowSelected":false,)"
      R"("gridColumns":3,"originalLayouts":{"a":{"x":1.0,"y":2.0,"width":3.0,"height":4.0}},)"
      R"("customValueMappings":{"p":1},"labelTemplate":"L{{l}}","customLabelIds":["a"],"optionsList":["1","x"],)"
      R"("optionsDisplayLabels":["One"],"protocol":"http","connectionStrategy":"httpManaged","httpMethod":"post",)"
      R"("target":"{{host}}","port":8080,"appendCrlf":true,"udpFrame":"mvtp"})";
  EXPECT_EQ(compact(ButtonGroup::fromJson(J(full))->toJson()), full);
}

TEST(ButtonGroup, ConvertsAndFallsBack) {
  Json m = J(kGroupMinimal);
  m["protocol"] = "HTTP";
  m["connectionStrategy"] = "httpwithcookies";
  m["httpMethod"] = "Nope";
  m["port"] = 80.7;
  m["childType"] = "Dropdown";
  m["udpFrame"] = "  MVTP ";
  m["optionsList"] = J(R"([1,2.5,null,true])");
  m["optionsDisplayLabels"] = "x";
  m["originalLayouts"] = J(R"({"a":{"x":1,"y":2},"b":5})");
  m["offset"] = "ignored";
  const auto g = ButtonGroup::fromJson(m);
  EXPECT_EQ(g->protocol, Protocol::http);
  EXPECT_EQ(g->connectionStrategy, ConnectionStrategy::httpManaged);
  EXPECT_FALSE(g->httpMethod);
  EXPECT_EQ(g->port, 80);
  EXPECT_EQ(g->childType, GroupChildType::button);
  EXPECT_EQ(g->udpFrame.value(), QStringLiteral("mvtp"));
  EXPECT_EQ(*g->optionsList, (QStringList{"1", "2.5", "null", "true"}));
  EXPECT_EQ(g->optionsDisplayLabels, nullptr);
  EXPECT_EQ(compact(*g->originalLayouts), R"({"a":{"x":1.0,"y":2.0}})");

  for (const char* frame : {"NONE", "   "}) {
    m["udpFrame"] = frame;
    const auto n = ButtonGroup::fromJson(m);
    EXPECT_FALSE(n->udpFrame);
    EXPECT_FALSE(n->toJson().contains("udpFrame"));
  }
  m["protocol"] = "telnet";
  EXPECT_EQ(ButtonGroup::fromJson(m)->protocol, Protocol::tcp);
}

TEST(ButtonGroup, RejectsWrongKinds) {
  const std::pair<const char*, Json> bad[] = {
      {"id", Json(nullptr)},          {"componentIds", Json(nullptr)},    {"componentIds", J(R"(["a",1])")},
      {"commandTemplate", Json(1)},   {"protocol", Json(1)},              {"port", Json("80")},
      {"gridColumns", Json(3.0)},     {"originalLayouts", Json(5)},       {"originalLayouts", J(R"({"a":{"x":"1"}})")},
      {"customValueMappings", Json::array()}, {"customLabelIds", J("[1]")}, {"indexMappings", J("[1]")},
      {"indexMappings", Json("x")},   {"sharedVariableShowSelected", Json(1)}, {"appendCrlf", Json("yes")},
  };
  for (const auto& [key, value] : bad) {
    Json m = J(kGroupMinimal);
    m[key] = value;
    EXPECT_THROW(ButtonGroup::fromJson(m), LayoutFormatError) << key << " " << value.dump();
  }
}

// Only the required keys and the numeric and map fields fail a group; an
// optional text of another kind reads as none and the group stays.
TEST(ButtonGroup, OptionalTextsOfAnotherKindReadAsNone) {
  const std::pair<const char*, Json> groupTexts[] = {
      {"sharedCommandId", Json(5)},      {"sharedMacroId", J("[]")},     {"sharedVariableId", Json(true)},
      {"labelTemplate", J(R"({"a":1})")}, {"target", Json(1.5)},        {"connectionStrategy", Json(1)},
      {"httpMethod", J(R"(["get"])")},
  };
  for (const auto& [key, value] : groupTexts) {
    Json m = J(kGroupMinimal);
    m[key] = value;
    ButtonGroupPtr g;
    ASSERT_NO_THROW(g = ButtonGroup::fromJson(m)) << key << " " << value.dump();
    EXPECT_EQ(compact(g->toJson()), groupDefaultsGolden()) << key;
  }
  const std::pair<const char*, Json> mappingTexts[] = {
      {"listValues", J(R"(["a","b"])")}, {"expression", Json(3)}, {"lookupVariableId", J("{}")},
      {"operationType", Json(2)},
  };
  for (const auto& [key, value] : mappingTexts) {
    Json m = J(kGroupMinimal);
    Json mapping = J(R"({"placeholderName":"p","indexName":"i","indexValue":1,"operationType":"listLookup"})");
    mapping[key] = value;
    m["indexMappings"] = Json::array({mapping});
    ButtonGroupPtr g;
    ASSERT_NO_THROW(g = ButtonGroup::fromJson(m)) << key << " " << value.dump();
    ASSERT_EQ(g->indexMappings->size(), 1) << key;
    const IndexMapping& read = *g->indexMappings->front();
    EXPECT_FALSE(read.listValues) << key;
    EXPECT_FALSE(read.expression) << key;
    EXPECT_FALSE(read.lookupVariableId) << key;
    EXPECT_EQ(read.operationType,
              std::string(key) == "operationType" ? IndexOperationType::direct : IndexOperationType::listLookup);
  }
}

TEST(IndexMapping, ReadsWithDefaults) {
  EXPECT_EQ(compact(IndexMapping::fromJson(J(R"({"placeholderName":"p","indexName":"i","indexValue":2,)"
                                             R"("operationType":"Lookup","offset":3})"))
                        ->toJson()),
            R"({"placeholderName":"p","indexName":"i","indexValue":2,"operationType":"direct",)"
            R"("lookupVariableId":null,"offset":3.0,"multiplier":null,"expression":null,"listValues":null})");
  EXPECT_THROW(IndexMapping::fromJson(J(R"({"placeholderName":"p","indexName":"i"})")), LayoutFormatError);
  EXPECT_THROW(IndexMapping::fromJson(J(R"({"placeholderName":"p","indexName":"i","indexValue":1.0})")),
               LayoutFormatError);
  EXPECT_THROW(IndexMapping::fromJson(J(R"({"placeholderName":"p","indexName":"i","indexValue":1,"offset":"1"})")),
               LayoutFormatError);
  const auto m = IndexMapping::fromJson(J(R"({"placeholderName":"p","indexName":"i","indexValue":4,"multiplier":2})"));
  const auto seeded = m->copyWith(0);
  EXPECT_EQ(seeded->indexValue, 0);
  EXPECT_EQ(seeded->multiplier, 2.0);
}

TEST(ButtonGroup, CopyWithSharesAndClears) {
  auto g = ButtonGroup::fromJson(J(kGroupMinimal));
  g->sharedVariableId = QStringLiteral("v");
  g->target = QStringLiteral("t");
  g->appendCrlf = true;
  auto c = g->copyWith({.clearAppendCrlf = true, .clearSharedVariableId = true, .sharedVariableId = "w",
                        .target = std::nullopt});
  EXPECT_FALSE(c->sharedVariableId);
  EXPECT_FALSE(c->appendCrlf);
  EXPECT_EQ(c->target.value(), QStringLiteral("t"));
  EXPECT_EQ(c->componentIds.get(), g->componentIds.get());
  EXPECT_EQ(c->indexMappings.get(), g->indexMappings.get());
  EXPECT_EQ(c->customValueMappings.get(), g->customValueMappings.get());
  EXPECT_TRUE(g->sharedVariableId);  // the source is unchanged
}

TEST(ButtonGroup, MembershipHelpers) {
  auto g = ButtonGroup::fromJson(J(kGroupMinimal));
  EXPECT_TRUE(g->containsComponent(QStringLiteral("a")));
  EXPECT_FALSE(g->containsComponent(QStringLiteral("z")));
  EXPECT_FALSE(g->hasDuplicateComponentIds());
  g->componentIds->push_back(QStringLiteral("a"));
  EXPECT_TRUE(g->hasDuplicateComponentIds());
}

TEST(ButtonGroup, ResolveGroupExecutionTarget) {
  const QString device = QStringLiteral("10.0.0.1");
  EXPECT_EQ(resolveGroupExecutionTarget(QString(), QStringLiteral("grp"), device), QStringLiteral("grp"));
  EXPECT_EQ(resolveGroupExecutionTarget(std::nullopt, QString(), device), QString());
  EXPECT_EQ(resolveGroupExecutionTarget(std::nullopt, std::nullopt, device), device);
  EXPECT_EQ(resolveGroupExecutionTarget(QStringLiteral(" c "), QStringLiteral("grp"), device), QStringLiteral(" c "));
}

}  // namespace
}  // namespace button_group_test
}  // namespace brelo::kx7

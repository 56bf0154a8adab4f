#include "feature/devices/kx7/commands/command_template_resolver.h"

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {
namespace command_template_resolver_test {

namespace {

IndexMappingPtr mapping(const QString& placeholder, IndexOperationType op, const QString& indexName = "index",
                        qint64 indexValue = 0) {
  return std::make_shared<IndexMapping>(placeholder, indexName, indexValue, op);
}

LayoutVariablePtr variable(const QString& id, VariableType type, const Json& value) {
  return std::make_shared<LayoutVariable>(id, id, type, value.is_null() ? JsonPtr() : makeJsonPtr(value));
}

QString resolveAt(const CommandTemplateResolver& r, const IndexMappingPtr& m, qint64 index,
                  const QString& templ = "{{x}}") {
  const ComponentIndexValues values{{m->indexName, index}};
  return r.resolveTemplate({m}, templ, {&values, nullptr});
}

TEST(CommandTemplateResolver, IndexPlaceholderWithoutValueStaysAndIsLogged) {
  DebugLog::clearRecent();
  const CommandTemplateResolver r;
  auto m = mapping("x", IndexOperationType::direct, "col");
  const ComponentIndexValues other{{"row", 5}};
  EXPECT_EQ(r.resolveTemplate({m}, "PWR {{x}}", {&other, nullptr}), "PWR {{x}}");
  EXPECT_TRUE(DebugLog::contains(
      "CommandTemplateResolver: no value for indexName \"col\" (placeholder \"x\"). Leaving placeholder unreplaced."));

  m->indexValue = 3;  // the fallback index
  EXPECT_EQ(r.resolveTemplate({m}, "PWR {{x}} {{x}}", {&other, nullptr}), "PWR 3 3");
  EXPECT_EQ(r.resolveTemplate({m}, "PWR {{x}}"), "PWR 3");
}

TEST(CommandTemplateResolver, IndexOperations) {
  using Op = IndexOperationType;
  struct Case {
    const char* name;
    Op op;
    qint64 index;
    std::optional<double> offset;
    std::optional<double> multiplier;
    std::optional<QString> expression;
    std::optional<QString> listValues;
    const char* expected;
  };
  const Case cases[] = {
      {"direct", Op::direct, 4, 9, 9, std::nullopt, std::nullopt, "4"},
      {"offset truncates toward zero", Op::offset, 3, -1.5, {}, {}, {}, "2"},
      {"offset 1.9 adds 1", Op::offset, 3, 1.9, {}, {}, {}, "4"},
      {"offset missing", Op::offset, 3, {}, {}, {}, {}, "3"},
      {"multiply", Op::multiply, 3, {}, 2.5, {}, {}, "7"},
      {"multiply negative", Op::multiply, 3, {}, -0.5, {}, {}, "-1"},
      {"multiply missing", Op::multiply, 3, {}, {}, {}, {}, "3"},
      {"list item keeps blanks", Op::listLookup, 1, {}, {}, {}, QString("a| b |c"), " b "},
      {"list out of range", Op::listLookup, 3, {}, {}, {}, QString("a| b |c"), ""},
      {"list negative index", Op::listLookup, -1, {}, {}, {}, QString("a|b"), ""},
      {"list empty", Op::listLookup, 2, {}, {}, {}, QString(""), "2"},
      {"list missing", Op::listLookup, 2, {}, {}, {}, {}, "2"},
      {"expression product", Op::expression, 4, {}, {}, QString("index*2"), {}, "8"},
      {"expression real quotient", Op::expression, 1, {}, {}, QString("index/3"), {}, "0.3333333333333333"},
      {"expression not valid", Op::expression, 4, {}, {}, QString("abc"), {}, "4"},
      {"expression missing", Op::expression, 4, {}, {}, {}, {}, "4"},
      {"expression with spaces", Op::expression, 3, {}, {}, QString(" index * 2 + 1 "), {}, "7"},
      {"expression division by zero", Op::expression, 6, {}, {}, QString("index/0"), {}, "6"},
      {"expression unclosed bracket", Op::expression, 6, {}, {}, QString("(index+1"), {}, "6"},
      {"lookup without manager", Op::lookup, 2, 1, {}, {}, {}, "2"},
  };
  const CommandTemplateResolver r;
  for (const Case& c : cases) {
    auto m = mapping("x", c.op);
    m->offset = c.offset;
    m->multiplier = c.multiplier;
    m->expression = c.expression;
    m->listValues = c.listValues;
    m->lookupVariableId = QStringLiteral("levels");
    EXPECT_EQ(resolveAt(r, m, c.index), QString::fromUtf8(c.expected)) << c.name;
  }
}

TEST(CommandTemplateResolver, ExpressionEvaluation) {
  struct Case {
    const char* text;
    bool isInt;
    double value;
  };
  const Case cases[] = {
      {"3*2+1", true, 7},   {"(4+1)*2", true, 10},    {"3/2", false, 1.5},   {"4/2", true, 2},
      {"10-2-3", true, 5},  {"2*-3", true, -6},       {"-2*3", true, -6},    {"5--3", true, 8},
      {"1+2*3", true, 7},   {"8/2/2", true, 2},       {"((2))", true, 2},    {"(1+2)*(3+4)", true, 21},
      {"1.5+1.5", true, 3}, {"0.1+0.2", false, 0.30000000000000004},       {"-5", true, -5},
      {"2-5", true, -3},    {"7", true, 7},           {"6/4*2", true, 3},
  };
  for (const Case& c : cases) {
    const NumberValue v = CommandTemplateResolver::_evaluateSimpleExpression(QString::fromLatin1(c.text));
    EXPECT_EQ(v.isInt, c.isInt) << c.text;
    EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << c.text;
  }
  for (const char* bad : {"", "abc", "1/0", "0/0", "2*", "*2", "1..2+1", "1+", "(1+2"}) {
    EXPECT_THROW(CommandTemplateResolver::_evaluateSimpleExpression(QString::fromLatin1(bad)), ExpressionFormatError)
        << bad;
  }
  try {
    CommandTemplateResolver::_evaluateSimpleExpression("1/0");
  } catch (const ExpressionFormatError& e) {
    EXPECT_STREQ(e.what(), "Non-finite expression result");
  }
}

TEST(CommandTemplateResolver, ExtractNumberReadsSignedOperands) {
  using R = CommandTemplateResolver;
  // "3--5*2": the operand left of '*' is -5 (the minus after another minus is a sign).
  auto left = R::_extractNumber("3--5*2", 4, -1);
  EXPECT_EQ(left.start, 2);
  EXPECT_EQ(left.end, 4);
  EXPECT_EQ(left.number.intValue, -5);
  // "3-5*2": the minus after a digit is an operator.
  left = R::_extractNumber("3-5*2", 3, -1);
  EXPECT_EQ(left.start, 2);
  EXPECT_EQ(left.number.intValue, 5);
  auto right = R::_extractNumber("2*-3.5+1", 1, +1);
  EXPECT_EQ(right.start, 2);
  EXPECT_EQ(right.end, 6);
  EXPECT_FALSE(right.number.isInt);
  EXPECT_DOUBLE_EQ(right.number.realValue, -3.5);

  EXPECT_EQ(R::_normalizeIndexResult(NumberValue::ofReal(4.0)).isInt, true);
  EXPECT_EQ(R::_normalizeIndexResult(NumberValue::ofReal(4.5)).isInt, false);
  EXPECT_EQ(R::_normalizeIndexResult(NumberValue::ofReal(1e300)).isInt, false);
}

TEST(CommandTemplateResolver, LookupOfAListVariable) {
  VariableManager store;
  store.registerVariable(variable("levels", VariableType::list, Json::array({10, 20, "mute"})));
  store.registerVariable(variable("text", VariableType::string, "10,20"));
  const CommandTemplateResolver r(&store);

  auto m = mapping("x", IndexOperationType::lookup);
  m->lookupVariableId = QStringLiteral("levels");
  m->offset = 1;
  EXPECT_EQ(resolveAt(r, m, 1), "21.0");
  EXPECT_EQ(resolveAt(r, m, 5), "6.0");   // out of range: the index, offset as a number
  EXPECT_EQ(resolveAt(r, m, 2), "mute");  // texts are never offset
  m->multiplier = 2;
  EXPECT_EQ(resolveAt(r, m, 0), "22.0");
  m->offset.reset();
  m->multiplier.reset();
  EXPECT_EQ(resolveAt(r, m, 1), "20");

  m->lookupVariableId = QStringLiteral("text");  // not a list variable
  EXPECT_EQ(resolveAt(r, m, 1), "1");
  m->lookupVariableId = QStringLiteral("missing");
  EXPECT_EQ(resolveAt(r, m, 1), "1");
  m->lookupVariableId.reset();
  EXPECT_EQ(resolveAt(r, m, 1), "1");
}

TEST(CommandTemplateResolver, CustomValuesAndVariables) {
  VariableManager store;
  store.registerVariable(variable("vol", VariableType::number, 2.5));
  store.registerVariable(variable("src", VariableType::list, Json::array({"a", "b"})));
  store.registerVariable(variable("empty", VariableType::string, nullptr));
  const CommandTemplateResolver withStore(&store);
  const CommandTemplateResolver without;

  const Json custom = {{"selectedValue", nullptr}, {"zone", 3}, {"gain", 6.0}};
  EXPECT_EQ(without.resolveTemplate({}, "SET {{selectedValue}} {{zone}} {{gain}} {{other}}", {nullptr, &custom}),
            "SET null 3 6.0 {{other}}");

  EXPECT_EQ(withStore.resolveTemplate({}, "V{{var:vol}} {{var: vol }} [{{var:src}}] <{{var:nope}}> <{{var:empty}}>"),
            "V2.5 2.5 [[a, b]] <> <>");
  EXPECT_EQ(without.resolveTemplate({}, "V{{var:vol}}"), "V{{var:vol}}");
  EXPECT_EQ(withStore.resolveTemplate({}, "{{var: }}"), "{{var: }}");
}

TEST(CommandTemplateResolver, PassesDoNotRepeat) {
  VariableManager store;
  store.registerVariable(variable("v", VariableType::string, "{{sel}}"));
  const CommandTemplateResolver r(&store);
  auto m = mapping("idx", IndexOperationType::direct);
  const ComponentIndexValues values{{"index", 2}};
  const Json custom = {{"sel", "{{idx}}"}};
  // The custom value brings {{idx}} after the index pass; the variable
  // brings {{sel}} after the custom pass: both stay.
  EXPECT_EQ(r.resolveTemplate({m}, "{{idx}} {{sel}} {{var:v}}", {&values, &custom}), "2 {{idx}} {{sel}}");
}

TEST(ComputeGroupComponentIndexValues, GridAndListLayouts) {
  auto ids = std::make_shared<QStringList>(QStringList{"c0", "c1", "c2", "c3", "c4", "c5"});
  auto mappings = std::make_shared<IndexMappingList>(
      IndexMappingList{mapping("r", IndexOperationType::direct, "row"), mapping("c", IndexOperationType::direct, "col"),
                       mapping("n", IndexOperationType::direct, "n")});
  ButtonGroup group("g", "G", ids, "CMD", mappings, std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  group.gridColumns = 3;

  ComponentIndexValues v = computeGroupComponentIndexValues("c4", group, nullptr);
  EXPECT_EQ(v, (ComponentIndexValues{{"row", 1}, {"col", 1}, {"n", 4}, {"rowIndex", 1}, {"colIndex", 1}, {"index", 4}}));

  mappings->removeLast();
  mappings->removeLast();  // one mapping: no grid
  v = computeGroupComponentIndexValues("c4", group, nullptr);
  EXPECT_EQ(v, (ComponentIndexValues{{"row", 4}, {"rowIndex", 0}, {"colIndex", 0}, {"index", 4}}));

  const GroupIndexValues stored{{"rowIndex", 7}, {"row", 9}};
  v = computeGroupComponentIndexValues("c4", group, &stored);
  EXPECT_EQ(v.value("rowIndex"), 7);
  EXPECT_EQ(v.value("row"), 9);
  EXPECT_EQ(v.value("index"), 4);

  EXPECT_EQ(computeGroupComponentIndexValues("stranger", group, &stored), (ComponentIndexValues{{"rowIndex", 7}, {"row", 9}}));
  EXPECT_TRUE(computeGroupComponentIndexValues("stranger", group, nullptr).isEmpty());

  group.gridColumns = 0;  // not a grid
  mappings->append(mapping("c", IndexOperationType::direct, "col"));
  v = computeGroupComponentIndexValues("c5", group, nullptr);
  EXPECT_EQ(v, (ComponentIndexValues{{"row", 5}, {"col", 5}, {"rowIndex", 0}, {"colIndex", 0}, {"index", 5}}));
}

TEST(ApplyLayoutCommandPlaceholderResolution, ResolvesTargetRequestAndPayload) {
  VariableManager store;
  store.registerVariable(variable("host", VariableType::string, "127.0.0.1"));
  const Json custom = {{"selectedValue", "HDMI1"}};
  const ComponentIndexValues values{{"index", 2}};
  const IndexMappingList mappings{mapping("index", IndexOperationType::direct)};

  LayoutCommand::CustomArgs args;
  args.id = "c1";
  args.name = "Switch";
  args.payload = "SW {{selectedValue}} {{index}}";
  args.target = "{{var:host}}";
  const LayoutCommandPtr cmd = LayoutCommand::custom(args);

  const LayoutCommandPtr out = applyLayoutCommandPlaceholderResolution(cmd, &custom, &mappings, &store, &values);
  ASSERT_NE(out, cmd);
  EXPECT_EQ(out->id, "c1");
  EXPECT_EQ(out->target, "127.0.0.1");
  EXPECT_EQ(out->payloadString, "SW HDMI1 2");
  EXPECT_EQ(out->payload, LayoutCommand::stringToHex("SW HDMI1 2"));
  EXPECT_EQ(cmd->payloadString, "SW {{selectedValue}} {{index}}");  // the original is untouched

  // Nothing to fill: the same object.
  args.payload = "PLAIN";
  args.target = "127.0.0.1";
  const LayoutCommandPtr plain = LayoutCommand::custom(args);
  EXPECT_EQ(applyLayoutCommandPlaceholderResolution(plain, &custom, &mappings, &store, &values), plain);

  // Placeholders that nothing fills: also the same object.
  args.payload = "X {{unknown}}";
  const LayoutCommandPtr unknown = LayoutCommand::custom(args);
  EXPECT_EQ(applyLayoutCommandPlaceholderResolution(unknown, &custom, nullptr, nullptr), unknown);

  // An advanced HTTP request alone.
  LayoutCommand::CustomArgs http;
  http.id = "h";
  http.protocol = Protocol::http;
  http.httpAdvancedRequest = "GET /input?v={{selectedValue}}";
  const LayoutCommandPtr req = LayoutCommand::custom(http);
  const LayoutCommandPtr resolvedReq = applyLayoutCommandPlaceholderResolution(req, &custom, nullptr, nullptr);
  EXPECT_EQ(resolvedReq->httpAdvancedRequest, "GET /input?v=HDMI1");
  EXPECT_EQ(resolvedReq->payload, req->payload);
}

TEST(ApplyLayoutCommandPlaceholderResolution, HexPayloadWithoutTextIsDecoded) {
  const LayoutCommandPtr cmd = std::make_shared<LayoutCommand>();
  cmd->id = "hex";
  cmd->payloadFormat = PayloadFormat::hex;
  cmd->payload = LayoutCommand::stringToHex("V{{selectedValue}}");
  const Json custom = {{"selectedValue", 5}};
  const LayoutCommandPtr out = applyLayoutCommandPlaceholderResolution(cmd, &custom, nullptr, nullptr);
  EXPECT_EQ(out->payloadString, "V5");
  EXPECT_EQ(out->payload, LayoutCommand::stringToHex("V5"));

  // A payload that is not hexadecimal is left alone.
  cmd->payload = "ZZ";
  EXPECT_EQ(applyLayoutCommandPlaceholderResolution(cmd, &custom, nullptr, nullptr), cmd);
}

TEST(LabelPreviewAndPipeValues, Previews) {
  VariableManager store;
  const IndexMappingList mappings{mapping("n", IndexOperationType::offset)};
  mappings[0]->offset = 1;
  const ComponentIndexValues values{{"index", 0}};
  EXPECT_EQ(resolveLabelTemplatePreview(&values, nullptr, mappings, "Input {{n}} {{var:x}}"), "Input 1 {{var:x}}");

  EXPECT_EQ(parsePipeSeparatedValues(" a | |b|| c "), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(splitPipeTrimmed(" a | |b"), (QStringList{"a", "", "b"}));
  EXPECT_EQ(parsePipeSeparatedValues(""), QStringList{});

  EXPECT_EQ(previewPipeSeparatedHead("1|2|3|4|5"), "Values: 1, 2, 3, 4, 5");
  EXPECT_EQ(previewPipeSeparatedHead("1|2|3|4|5|6"), "Values: 1, 2, 3, 4, 5...");
  EXPECT_EQ(previewPipeSeparatedHead(" a |b"), "Values: a, b");
  EXPECT_EQ(previewPipeSeparatedHead("  "), QString::fromUtf8("Values: \u2014"));
  EXPECT_EQ(previewPipeSeparatedHead(""), QString::fromUtf8("Values: \u2014"));
}

}  // namespace
}  // namespace command_template_resolver_test
}  // namespace brelo::kx7

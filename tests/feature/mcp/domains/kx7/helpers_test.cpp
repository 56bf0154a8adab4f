// Layout lookups, ids, argument readers and the expected-pattern check of the
// kx7 layout tools, over small layout maps.
#include <functional>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace helpers_test {

// Named, not anonymous: the unity build joins these files.
namespace helpers_test {

Json parse(const char* text) { return Json::parse(text); }

// The message, code and details of the tool failure `f` raises.
struct Failure {
  QString message;
  std::optional<QString> code;
  Json details;
};
std::optional<Failure> failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const McpToolException& e) {
    return Failure{e.error, e.code, e.details ? *e.details : Json()};
  }
  return std::nullopt;
}

TEST(Kx7Lookups, FindersReturnLiveEntriesAndSkipNonMaps) {
  Json layout = parse(R"({
    "pages": [5, {"id": "p1", "components": ["x", {"id": 7}, {"id": "c1", "type": "button"}]}],
    "commands": [{"id": "cmd1"}], "macros": [null, {"id": "m1"}],
    "variables": [{"id": "v1"}], "buttonGroups": [{"id": "g1", "componentIds": [1, "c1"]}]})");
  Json* page = _findPage(layout, QStringLiteral("p1"));
  ASSERT_NE(page, nullptr);
  Json* c = _findComponent(*page, QStringLiteral("c1"));
  ASSERT_NE(c, nullptr);
  (*c)["text"] = "edited";
  EXPECT_EQ(layout["pages"][1]["components"][2]["text"], "edited");
  EXPECT_EQ(_findComponent(*page, QStringLiteral("7")), nullptr);  // an id 7 is not the text "7"
  EXPECT_NE(_findCommand(layout, QStringLiteral("cmd1")), nullptr);
  EXPECT_NE(_findMacro(layout, QStringLiteral("m1")), nullptr);
  EXPECT_NE(_findVariableById(layout, QStringLiteral("v1")), nullptr);
  EXPECT_EQ(_findGroupById(layout, QStringLiteral("g1")), &layout["buttonGroups"][0]);
  EXPECT_EQ(_findGroupContainingComponent(layout, QStringLiteral("c1")), &layout["buttonGroups"][0]);
  EXPECT_EQ(_findGroupContainingComponent(layout, QStringLiteral("1")), nullptr);
  EXPECT_EQ(_findMacro(layout, QStringLiteral("nope")), nullptr);
}

TEST(Kx7Lookups, FindersGiveNoneForMissingOrMistypedLists) {
  for (const char* text : {R"({"pages": {"id": "p1"}})", R"({"pages": "p1"})", R"({})", R"([1, 2])", "null"}) {
    SCOPED_TRACE(text);
    Json layout = parse(text);
    EXPECT_EQ(_findPage(layout, QStringLiteral("p1")), nullptr);
    EXPECT_EQ(_findCommand(layout, QStringLiteral("p1")), nullptr);
    EXPECT_EQ(_findGroupContainingComponent(layout, QStringLiteral("p1")), nullptr);
    EXPECT_FALSE(_findComponentAcrossPages(layout, QStringLiteral("p1")));
  }
}

TEST(Kx7Lookups, ComponentAcrossPagesTakesTheFirstPageInOrder) {
  Json layout = parse(R"({"pages": [
    "junk", {"components": [{"id": "c1"}]},
    {"id": "a", "components": [{"id": "c0"}]},
    {"id": "b", "components": [{"id": "c1", "n": 1}]},
    {"id": "c", "components": [{"id": "c1", "n": 2}]}]})");
  auto found = _findComponentAcrossPages(layout, QStringLiteral("c1"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->pageId, "b");
  EXPECT_EQ((*found->component)["n"], 1);
  EXPECT_EQ(found->component, &layout["pages"][3]["components"][0]);

  Json broken = parse(R"({"pages": [{"id": 4, "components": [{"id": "c1"}]}]})");
  EXPECT_THROW(_findComponentAcrossPages(broken, QStringLiteral("c1")), std::runtime_error);
}

TEST(Kx7Ids, GenIdHasPrefixClockAndCounterAndWraps) {
  static const QRegularExpression form(QStringLiteral("^cmp-[0-9a-f]{8}[0-9a-f]{4}$"));
  const QString a = _genId(QStringLiteral("cmp"));
  const QString b = _genId(QStringLiteral("cmp"));
  EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, b);  // same microsecond or not, the counter differs
  EXPECT_EQ(b.right(4).toInt(nullptr, 16), _genIdCounter());
  const int start = _genIdCounter();
  for (int i = 0; i < 65535; ++i) _genId(QStringLiteral("x"));
  EXPECT_EQ(_genIdCounter(), start);  // a full cycle of 65535 comes back
  while (_genIdCounter() != 65534) _genId(QStringLiteral("x"));
  EXPECT_TRUE(_genId(QStringLiteral("grp")).endsWith(QStringLiteral("0000")));
}

TEST(Kx7LayoutValues, PageCanvasFallsBackToLayoutThenDefault) {
  struct Case {
    const char* page;
    const char* layout;
    double width, height;
  } cases[] = {
      {R"({"canvasWidth": 800, "canvasHeight": 600.5})", R"({"canvasWidth": 1280, "canvasHeight": 720})", 800, 600.5},
      {R"({"canvasWidth": 0, "canvasHeight": "600"})", R"({"canvasWidth": 1280, "canvasHeight": 720})", 1280, 720},
      {R"({})", R"({"canvasWidth": -1, "canvasHeight": null})", 1920, 1080},
      {"null", "[]", 1920, 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(_pageCanvasWidth(parse(c.page), parse(c.layout)), c.width);
    EXPECT_EQ(_pageCanvasHeight(parse(c.page), parse(c.layout)), c.height);
  }
}

TEST(Kx7LayoutValues, HexPayloadAndCommandTemplate) {
  struct Case {
    const char* payload;
    std::optional<QString> text;
  } cases[] = {
      {R"("41 42, 0x43")", QStringLiteral("ABC")},
      {R"("0X410x42")", QStringLiteral("AB")},
      {R"("ff")", QString(QChar(0xFF))},
      {R"("414")", std::nullopt},
      {R"("4G")", std::nullopt},
      {R"("  , ")", std::nullopt},
      {"4142", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(_hexPayloadToString(parse(c.payload)), c.text);
  }

  struct TemplateCase {
    const char* command;
    const char* text;
  } templates[] = {
      {R"({"payloadString": "", "payload": "48 49"})", "HI"},
      {R"({"payloadString": "PWR ON", "httpAdvancedRequest": "GET /", "payload": "48"})", "PWR ON"},
      {R"({"payloadString": "", "httpAdvancedRequest": "GET /x"})", "GET /x"},
      {R"({"payloadString": 5, "payload": "  "})", ""},
      {R"({"payload": "zz"})", ""},
      {R"("not a map")", ""},
  };
  for (const TemplateCase& c : templates) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(_commandTemplateFromJson(parse(c.command)), QString::fromUtf8(c.text));
  }
}

TEST(Kx7LayoutValues, MapsEqualComparesIntegersOnly) {
  const Json values = parse(R"({"row": 1, "col": 2})");
  EXPECT_TRUE(_mapsEqual(values, parse(R"({"col": 2, "row": 1})")));
  EXPECT_FALSE(_mapsEqual(values, parse(R"({"row": 1, "col": 2, "x": 3})")));
  EXPECT_FALSE(_mapsEqual(values, parse(R"({"row": 1.0, "col": 2})")));
  EXPECT_FALSE(_mapsEqual(values, parse(R"({"row": 1, "col": 3})")));
  EXPECT_FALSE(_mapsEqual(values, parse(R"({"row": 1, "cols": 2})")));
  EXPECT_FALSE(_mapsEqual(values, parse("[1, 2]")));
}

TEST(Kx7LayoutValues, LayoutReferencesCollectEverySource) {
  const Json layout = parse(R"({
    "pages": ["junk", {"id": "p", "components": [3,
      {"commandId": "c1", "overrideCommandId": "c2", "macroId": "m1", "variableId": "v1"},
      {"commandIdsOnEdge": ["c3", null, "", 4], "selectCommandIds": "c4"},
      {"commandId": "", "variableId": 9}]}],
    "macros": [{"steps": [{"commandId": "c5", "condition": {"variableId": "v2"},
      "bodySteps": [{"macroId": "m2", "bodySteps": [{"setVariableId": "v3", "setVariableSourceId": "v4",
        "loopVariableId": "v5", "commandId": "c6"}]}]}]}, "x"],
    "buttonGroups": [{"sharedVariableId": "v6", "sharedCommandId": "c7", "sharedMacroId": "m3"}, 1]})");
  const LayoutReferences refs = _layoutReferences(layout);
  const auto set = [](std::initializer_list<const char*> ids) {
    QSet<QString> s;
    for (const char* id : ids) s.insert(QString::fromLatin1(id));
    return s;
  };
  EXPECT_EQ(refs.commands, set({"c1", "c2", "c3", "c4", "c5", "c6", "c7"}));
  EXPECT_EQ(refs.macros, set({"m1", "m2", "m3"}));
  EXPECT_EQ(refs.variables, set({"v1", "v2", "v3", "v4", "v5", "v6"}));
}

TEST(Kx7LayoutValues, LayoutReferencesSurviveDeeplyNestedLoops) {
  Json layout = parse(R"({"macros": [{"steps": []}]})");
  Json* steps = &layout["macros"][0]["steps"];
  for (int i = 0; i < 20000; ++i) {
    Json& step = steps->emplace_back(Json::object());
    steps = &(step["bodySteps"] = Json::array());
  }
  steps->push_back(parse(R"({"commandId": "deep"})"));
  EXPECT_TRUE(_layoutReferences(layout).commands.contains(QStringLiteral("deep")));
}

TEST(Kx7ExpectedPattern, PassesFailsAndRefusesBadPatterns) {
  EXPECT_FALSE(failureOf([] { _assertExpectedPattern(std::nullopt, {}, std::nullopt); }));
  EXPECT_FALSE(failureOf([] { _assertExpectedPattern(QString(), QStringLiteral("x"), QStringLiteral("y")); }));
  EXPECT_FALSE(failureOf([] { _assertExpectedPattern(QStringLiteral("OK"), QStringLiteral("say OK"), QString()); }));
  EXPECT_FALSE(failureOf([] { _assertExpectedPattern(QStringLiteral("^PWR=\\d$"), {}, QStringLiteral("PWR=1")); }));

  auto mismatch = failureOf([] { _assertExpectedPattern(QStringLiteral("ok"), QStringLiteral("PING"), std::nullopt); });
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->message, "expected_pattern did not match. pattern=ok responseBody=(empty) payloadEcho=PING");
  EXPECT_EQ(mismatch->code, "expected_pattern_mismatch");
  EXPECT_EQ(mismatch->details, parse(R"({"pattern": "ok", "responseBody": "", "payloadEcho": "PING"})"));

  auto bad = failureOf([] { _assertExpectedPattern(QStringLiteral("(unclosed"), {}, QStringLiteral("x")); });
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->message.startsWith(QStringLiteral("expected_pattern is not a valid regex: "))) << bad->message.toStdString();
  EXPECT_GT(bad->message.size(), 40);
  EXPECT_EQ(bad->code, "invalid_expected_pattern");
  EXPECT_EQ(bad->details, parse(R"({"pattern": "(unclosed"})"));
}

TEST(Kx7ExpectedPattern, MatchesOnlyTheStartOfAHugeReply) {
  const QString reply = QString(kExpectedPatternSubjectLimit, QLatin1Char('a')) + QStringLiteral("TAIL");
  EXPECT_TRUE(failureOf([&] { _assertExpectedPattern(QStringLiteral("TAIL"), {}, reply); }));
  EXPECT_FALSE(failureOf([&] { _assertExpectedPattern(QStringLiteral("^a+$"), {}, reply.left(100)); }));
}

TEST(Kx7ArgReaders, RequireStringAndPositiveInt) {
  const Json args = parse(R"({"s": "  ", "e": "", "n": 5, "i3": 3, "r3": 3.0, "z": 0, "neg": -1, "frac": 2.5,
                              "t": "3", "big": 1e30})");
  EXPECT_EQ(_requireString(args, QStringLiteral("s")), "  ");
  struct Case {
    const char* key;
    const char* message;
  } stringFailures[] = {{"e", "Missing or invalid required parameter: e"},
                        {"n", "Missing or invalid required parameter: n"},
                        {"absent", "Missing or invalid required parameter: absent"}};
  for (const Case& c : stringFailures) {
    auto f = failureOf([&] { _requireString(args, QString::fromLatin1(c.key)); });
    ASSERT_TRUE(f) << c.key;
    EXPECT_EQ(f->message, c.message);
    EXPECT_FALSE(f->code);
  }

  // A whole number above 0; anything else is refused naming the value.
  const QString tool = QStringLiteral("kx7_create_component_grid");
  EXPECT_EQ(_requirePositiveInt(args, QStringLiteral("i3"), tool), 3);
  EXPECT_EQ(_requirePositiveInt(args, QStringLiteral("r3"), tool), 3);
  Case intFailures[] = {{"z", "z must be a positive integer (got: 0)"},
                        {"neg", "neg must be a positive integer (got: -1)"},
                        {"frac", "frac must be a positive integer (got: 2.5)"},
                        {"t", "t must be a positive integer (got: 3)"},
                        {"absent", "absent must be a positive integer (got: null)"}};
  for (const Case& c : intFailures) {
    auto f = failureOf([&] { _requirePositiveInt(args, QString::fromLatin1(c.key), tool); });
    ASSERT_TRUE(f) << c.key;
    EXPECT_EQ(f->message, c.message);
    EXPECT_FALSE(f->code) << c.key;
  }
  // A number no 64-bit integer holds is no positive integer either.
  auto big = failureOf([&] { _requirePositiveInt(args, QStringLiteral("big"), tool); });
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->message.startsWith(QStringLiteral("big must be a positive integer (got: "))) << big->message.toStdString();
  // Above the caller's bound: the range refusal.
  auto above = failureOf([&] { _requirePositiveInt(args, QStringLiteral("n"), tool, 4); });
  ASSERT_TRUE(above);
  EXPECT_EQ(above->message, "kx7_create_component_grid: \"n\" is out of range (got: 5)");
}

TEST(Kx7ArgReaders, OptionalDoubles) {
  const Json args = parse(R"({"cell_width": null, "width": 80, "gap": 2.5, "bad": "7", "list": [1], "far": 1e9})");
  const QString tool = QStringLiteral("kx7_create_component_grid");
  const double lo = -1e5;
  const double hi = 1e5;
  EXPECT_EQ(_optionalDouble(args, QStringLiteral("gap"), 1, tool, lo, hi), 2.5);
  EXPECT_EQ(_optionalDouble(args, QStringLiteral("cell_width"), 12, tool, lo, hi), 12);
  EXPECT_EQ(_optionalDouble(args, QStringLiteral("absent"), 7, tool, lo, hi), 7);
  EXPECT_EQ(_optionalDoubleKeys(args, {QStringLiteral("cell_width"), QStringLiteral("width")}, tool, lo, hi), 80.0);
  EXPECT_EQ(_optionalDoubleKeys(args, {QStringLiteral("a"), QStringLiteral("cell_width")}, tool, lo, hi), std::nullopt);
  auto f1 = failureOf([&] { _optionalDouble(args, QStringLiteral("bad"), 0, tool, lo, hi); });
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->message, "bad must be a number (got: string)");
  // The kind refusal carries no code, even where the range refusal has one.
  auto coded = failureOf([&] { _optionalDouble(args, QStringLiteral("bad"), 0, tool, lo, hi, QStringLiteral("bad_args")); });
  ASSERT_TRUE(coded);
  EXPECT_EQ(coded->message, "bad must be a number (got: string)");
  EXPECT_FALSE(coded->code);
  auto f2 = failureOf([&] {
    _optionalDoubleKeys(args, {QStringLiteral("cell_width"), QStringLiteral("list"), QStringLiteral("width")}, tool, lo,
                        hi);
  });
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->message, "list must be a number (got: array)");
  auto f3 = failureOf([&] { _optionalDouble(args, QStringLiteral("far"), 0, tool, lo, hi, QStringLiteral("bad_args")); });
  ASSERT_TRUE(f3);
  EXPECT_EQ(f3->message, "kx7_create_component_grid: \"far\" is out of range (got: 1000000000.0)");
  EXPECT_EQ(f3->code, QStringLiteral("bad_args"));
}

TEST(Kx7ArgReaders, OptionArgAndOptionIndex) {
  const QString key = QStringLiteral("value");
  const QString tool = QStringLiteral("seed_dropdown");
  struct OptionCase {
    const char* value;
    std::optional<QString> text;
  } options[] = {{"5.0", QStringLiteral("5")}, {"2.5", QStringLiteral("2.5")}, {"7", QStringLiteral("7")},
                 {R"("HDMI 1")", QStringLiteral("HDMI 1")}, {"null", std::nullopt}, {"-0.0", QStringLiteral("0")}, {"1e21", QStringLiteral("1000000000000000000000")}};
  for (const OptionCase& c : options) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(_optionalOptionArg(parse(c.value), key, tool), c.text);
  }
  for (const char* bad : {"[1]", "true", R"({"a": 1})"}) {
    auto f = failureOf([&] { _optionalOptionArg(parse(bad), key, tool); });
    ASSERT_TRUE(f) << bad;
    EXPECT_EQ(f->message, QStringLiteral("seed_dropdown: \"value\" must be a string or number (got: %1)")
                              .arg(_kindName(parse(bad))));
  }

  // An index: an integer, a whole number, or a text holding one (trimmed);
  // an absent key gives none, a null is refused.
  const auto index = [&](const char* value) { return _parseOptionIndexArg(Json{{"value", parse(value)}}, "value", tool); };
  EXPECT_EQ(index("4.0"), 4);
  EXPECT_EQ(index("-3"), -3);
  EXPECT_EQ(index(R"(" 2 ")"), 2);
  EXPECT_EQ(index(R"("2")"), 2);
  EXPECT_EQ(_parseOptionIndexArg(Json::object(), "value", tool), std::nullopt);
  struct IndexFailure {
    const char* value;
    const char* message;
  } failures[] = {
      {"1.5", "seed_dropdown: \"value\" must be a whole number (got: 1.5)"},
      {"null", "seed_dropdown: \"value\" must be an integer (got: null)"},
      {R"("x")", "seed_dropdown: \"value\" must be an integer (got: x)"},
      {R"("1.5")", "seed_dropdown: \"value\" must be an integer (got: 1.5)"},
      {"true", "seed_dropdown: \"value\" must be an integer (got: true)"},
      {"[2]", "seed_dropdown: \"value\" must be an integer (got: [2])"},
  };
  for (const IndexFailure& c : failures) {
    auto f = failureOf([&] { index(c.value); });
    ASSERT_TRUE(f) << c.value;
    EXPECT_EQ(f->message, c.message);
  }
}

TEST(Kx7ValueText, FormsOfValuesAndDeepNesting) {
  EXPECT_EQ(_valueText(parse(R"([1, 2.0, "a", null, {"k": true}])")), "[1, 2.0, a, null, {k: true}]");
  Json deep = Json::array();
  Json* cur = &deep;
  for (int i = 0; i < 100000; ++i) cur = &cur->emplace_back(Json::array());
  const QString text = _valueText(deep);  // bounded, no stack overflow
  EXPECT_TRUE(text.contains(QStringLiteral("…")));
  EXPECT_LT(text.size(), 200);
  EXPECT_EQ(_parseIntegerText(QStringLiteral(" -0x1F ")), -31);
  EXPECT_EQ(_parseIntegerText(QStringLiteral("+12")), 12);
  for (const char* bad : {"", "0x", "1.0", "12a", "99999999999999999999", "- 1"}) {
    EXPECT_EQ(_parseIntegerText(QString::fromLatin1(bad)), std::nullopt) << bad;
  }
}

}  // namespace helpers_test
}  // namespace helpers_test
}  // namespace brelo::mcp

// The shared component vocabulary, the placeholder and the factory.
#include <gtest/gtest.h>

#include "component_test_util.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "widgets/icon_names.h"

using namespace brelo;
using namespace brelo::component_json;
using brelo::test::box;
using brelo::test::commonOut;
using brelo::test::parseMap;
using brelo::test::roundTrip;

namespace component_base_test {

namespace {

struct ReadCase {
  const char* name;
  std::string in;
  std::string out;  // empty: the read must fail
};

class CommonKeysTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CommonKeysTest, ReadsAndWrites) {
  const ReadCase& c = GetParam();
  if (c.out.empty()) {
    EXPECT_THROW(roundTrip(c.in), ComponentTypeError) << c.name;
  } else {
    EXPECT_EQ(roundTrip(c.in), c.out) << c.name;
  }
}

// The slider writes only the common keys and its always-present ones, so the
// button stands in for the common-key rules here.
const std::string kButtonTail =
    R"(,"text":null,"icon":null,"commandId":null,"macroId":null,"variableId":null,"selectionValue":null,)"
    R"("buttonType":"elevated","backgroundColor":null,"shape":"roundedRectangle","borderRadius":4.0,)"
    R"("customValueMappings":{},"groupIndexValues":null,"overrideCommandId":null,"variableShowSelected":true,)"
    R"("activeValue":null,"activeColor":null})";

INSTANTIATE_TEST_SUITE_P(
    Component, CommonKeysTest,
    ::testing::Values(
        ReadCase{"zIndexNull", box("button", R"("zIndex":null)"), commonOut("button") + kButtonTail},
        ReadCase{"zIndexReal", box("button", R"("zIndex":2.0)"), ""},
        ReadCase{"zIndexText", box("button", R"("zIndex":"2")"), ""},
        ReadCase{"xText", R"({"id":"a","type":"button","x":"10","y":0,"width":1,"height":1})", ""},
        ReadCase{"xMissing", R"({"id":"a","type":"button","y":0,"width":1,"height":1})", ""},
        ReadCase{"idNumber", R"({"id":5,"type":"button","x":0,"y":0,"width":1,"height":1})", ""},
        ReadCase{"styleList", box("button", R"("style":[1])"), commonOut("button") + kButtonTail},
        ReadCase{"styleText", box("button", R"("style":"bold")"), commonOut("button") + kButtonTail},
        ReadCase{"styleEmpty", box("button", R"("style":{})"), commonOut("button", "{}") + kButtonTail},
        ReadCase{"styleKeptInOrder", box("button", R"("style":{"z":1,"a":[true]})"),
                 commonOut("button", R"({"z":1,"a":[true]})") + kButtonTail},
        ReadCase{"zIndexAndRealBox", R"({"id":"c1","type":"button","x":1.5,"y":-2,"width":30,"height":40,"zIndex":-3})",
                 R"({"id":"c1","type":"button","x":1.5,"y":-2.0,"width":30.0,"height":40.0,"zIndex":-3,"style":null)" +
                     kButtonTail}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComponentVocabulary, ColorReader) {
  const auto color = [](const std::string& text) { return colorFromJson(&static_cast<const Json&>(parseMap(text))); };
  EXPECT_EQ(color("4278190080"), 4278190080u);
  EXPECT_EQ(color("-16777216"), 4278190080u);
  EXPECT_EQ(color("\"4278190080\""), 4278190080u);
  EXPECT_EQ(color("\"-16777216\""), 4278190080u);
  EXPECT_EQ(color("\"0xFF000000\""), 4278190080u);
  EXPECT_EQ(color("\"-0x1000000\""), 4278190080u);
  EXPECT_EQ(color("4294967296"), 0u);           // only the low 32 bits
  EXPECT_EQ(color("8589934591"), 4294967295u);  // wider than 32 bits
  EXPECT_EQ(color("null"), std::nullopt);
  EXPECT_THROW(color("\"#FF000000\""), ComponentFormatError);
  EXPECT_THROW(color("\"red\""), ComponentFormatError);
  EXPECT_THROW(color("1.5"), ComponentFormatError);
  EXPECT_THROW(color("true"), ComponentFormatError);
  EXPECT_EQ(colorFromJson(nullptr), std::nullopt);

  const Json text = "255";
  EXPECT_THROW(strictColorFromJson(&text, "color"), ComponentTypeError);
  const Json negative = -1;
  EXPECT_EQ(strictColorFromJson(&negative, "color"), 4294967295u);
}

TEST(ComponentVocabulary, FontSizeReader) {
  const Json fourteen = "14", big = "big", real = 12.5, exp = "-1.5e1", integer = 9;
  EXPECT_EQ(fontSizeFromJson(&fourteen), 14.0);
  EXPECT_EQ(fontSizeFromJson(&real), 12.5);
  EXPECT_EQ(fontSizeFromJson(&integer), 9.0);
  EXPECT_EQ(fontSizeFromJson(&exp), -15.0);
  EXPECT_EQ(fontSizeFromJson(nullptr), std::nullopt);
  EXPECT_THROW(fontSizeFromJson(&big), ComponentFormatError);
}

TEST(ComponentVocabulary, ListReaders) {
  const Json mixed = parseMap(R"([1,null,"t",2.5,true])");
  EXPECT_EQ(parseStringList(&mixed), QStringList({"1", "", "t", "2.5", "true"}));
  const Json map = parseMap(R"({"a":1})");
  EXPECT_TRUE(parseStringList(&map).isEmpty());
  EXPECT_TRUE(parseStringList(nullptr).isEmpty());

  const auto nullable = parseNullableStringList(&mixed);
  ASSERT_EQ(nullable.size(), 5);
  EXPECT_EQ(nullable[0], QString("1"));
  EXPECT_EQ(nullable[1], std::nullopt);
  EXPECT_EQ(nullable[4], QString("true"));

  const Json argb = parseMap(R"(["255",1.5,null,"x",7,-1])");
  const auto list = parseNullableArgbList(&argb);
  const QList<std::optional<qint64>> expected = {255, std::nullopt, std::nullopt, std::nullopt, 7, -1};
  EXPECT_EQ(list, expected);  // entries are not masked
}

TEST(ComponentVocabulary, AlignTripleLists) {
  QStringList values = {"x"};
  QList<std::optional<QString>> ids = {QString("c1"), QString("c2"), QString("c3"), QString("c4")};
  alignTripleLists({"a", "b", "c"}, values, ids);
  EXPECT_EQ(values, QStringList({"x", "1", "2"}));
  EXPECT_EQ(ids, (QList<std::optional<QString>>{QString("c1"), QString("c2"), QString("c3")}));

  QStringList longValues = {"1", "2", "3"};
  QList<std::optional<QString>> noIds;
  alignTripleLists({"a"}, longValues, noIds);
  EXPECT_EQ(longValues, QStringList({"1"}));
  EXPECT_EQ(noIds, (QList<std::optional<QString>>{std::nullopt}));
}

TEST(ComponentVocabulary, TypographyWriter) {
  Json m = Json::object();
  putTypographyJson(m, 0.0, false, true, false, true, std::nullopt, 5u);
  EXPECT_EQ(jsonEncodeUtf8(m), R"({"fontSize":0.0,"italic":true,"labelOutline":true,"textColor":5})");
  Json empty = Json::object();
  putTypographyJson(empty, std::nullopt, false, false, false);
  EXPECT_EQ(jsonEncodeUtf8(empty), "{}");
}

TEST(ComponentVocabulary, EnumsFallBackOnCase) {
  EXPECT_EQ(readButtonShape(parseMap(R"({"shape":"Circle"})")), ButtonShape::roundedRectangle);
  EXPECT_EQ(readButtonShape(parseMap(R"({"shape":"circle"})")), ButtonShape::circle);
  EXPECT_EQ(readButtonShape(parseMap(R"({"shape":"rectangle"})")), ButtonShape::rectangle);
  EXPECT_EQ(readButtonShape(parseMap(R"({"shape":"square"})")), ButtonShape::square);
  EXPECT_EQ(readButtonType(parseMap(R"({"buttonType":"Text"})")), ButtonType::elevated);
  EXPECT_EQ(readButtonType(parseMap(R"({"buttonType":"text"})")), ButtonType::text);
  EXPECT_THROW(readButtonShape(parseMap(R"({"shape":1})")), ComponentTypeError);
  EXPECT_THROW(readButtonType(parseMap(R"({"buttonType":false})")), ComponentTypeError);
}

TEST(ComponentVocabulary, Icons) {
  EXPECT_EQ(layoutIconConstants().size(), 6u);
  // The six in their order, each the icon font's glyph of that Material name.
  std::vector<int> codePoints;
  for (LayoutIcon icon : layoutIconConstants()) codePoints.push_back(static_cast<int>(icon));
  EXPECT_EQ(codePoints, (std::vector<int>{kIconRadioButtonChecked, kIconTextFields, kIconArrowDropDown, kIconToggleOn,
                                          kIconImage, kIconVideocam}));
  EXPECT_EQ(iconFromCodePoint(std::nullopt), std::nullopt);
  EXPECT_EQ(iconFromCodePoint(static_cast<qint64>(LayoutIcon::videocam)), LayoutIcon::videocam);
  EXPECT_EQ(iconFromCodePoint(12345), LayoutIcon::radioButtonChecked);
  EXPECT_THROW(readIcon(parseMap(R"({"icon":1.0})")), ComponentTypeError);
  EXPECT_THROW(readIcon(parseMap(R"({"icon":"58935"})")), ComponentTypeError);
}

TEST(ComponentVocabulary, GroupIndexValuesAndMappings) {
  const auto v = readGroupIndexValues(parseMap(R"({"groupIndexValues":{"index":2,"rowIndex":1.9,"colIndex":"3",)"
                                               R"("neg":-2.7,"b":true,"n":null}})"));
  ASSERT_TRUE(v);
  EXPECT_EQ(jsonEncodeUtf8(groupIndexValuesJson(v)), R"({"index":2,"rowIndex":1,"neg":-2})");
  EXPECT_EQ(readGroupIndexValues(parseMap(R"({"groupIndexValues":[]})")), std::nullopt);

  EXPECT_EQ(jsonEncodeUtf8(*readCustomValueMappingsLenient(parseMap(R"({"customValueMappings":"x"})"))), "{}");
  EXPECT_EQ(jsonEncodeUtf8(*readCustomValueMappingsStrict(parseMap(R"({"customValueMappings":null})"))), "{}");
  EXPECT_THROW(readCustomValueMappingsStrict(parseMap(R"({"customValueMappings":[]})")), ComponentTypeError);
  EXPECT_EQ(jsonEncodeUtf8(*readCustomValueMappingsStrict(parseMap(R"({"customValueMappings":{"b":1,"a":"x"}})"))),
            R"({"b":1,"a":"x"})");
}

TEST(ComponentVocabulary, IntegerTexts) {
  EXPECT_EQ(parseIntText(" 12 "), 12);
  EXPECT_EQ(parseIntText("+7"), 7);
  EXPECT_EQ(parseIntText("-0x10"), -16);
  EXPECT_EQ(parseIntText("0x"), std::nullopt);
  EXPECT_EQ(parseIntText(""), std::nullopt);
  EXPECT_EQ(parseIntText("1.5"), std::nullopt);
  EXPECT_EQ(parseIntText("99999999999999999999"), std::nullopt);
  EXPECT_EQ(parseIntText("-9223372036854775808"), std::numeric_limits<qint64>::min());
}

// --- Placeholder --------------------------------------------------------------

TEST(Placeholder, FromParseFailureKeepsTheMapWhole) {
  const Json map = parseMap(R"({"type":"slider","x":"5","extra":[1,{"k":null}]})");
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  auto p = PlaceholderComponent::fromParseFailure(map, std::nullopt, QStringLiteral("bad x"));
  const qint64 after = QDateTime::currentMSecsSinceEpoch();
  ASSERT_TRUE(p->id.startsWith("ph_"));
  const qint64 stamp = p->id.mid(3).toLongLong();
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(p->x, 0.0);
  EXPECT_EQ(p->y, 0.0);
  EXPECT_EQ(p->width, 160.0);
  EXPECT_EQ(p->height, 48.0);
  EXPECT_EQ(p->zIndex, 0);
  EXPECT_EQ(p->placeholderOriginalType, QString("slider"));
  EXPECT_EQ(p->placeholderParseError, QString("bad x"));
  EXPECT_EQ(*p->placeholderRaw, map);
  EXPECT_EQ(jsonEncode(p->toJson()),
            QStringLiteral(R"({"id":"%1","type":"placeholder","x":0.0,"y":0.0,"width":160.0,"height":48.0,)"
                           R"("zIndex":0,"style":null,"placeholderOriginalType":"slider",)"
                           R"("placeholderParseError":"bad x","placeholderRaw":)")
                    .arg(p->id) +
                jsonEncode(map) + "}");
}

TEST(Placeholder, FromParseFailureBoxFields) {
  const Json map = parseMap(R"({"id":12,"type":7,"x":3,"y":4.5,"width":"w","height":9,"zIndex":2.9,"style":{"a":1}})");
  auto p = PlaceholderComponent::fromParseFailure(map, std::nullopt, ComponentTypeError("boom"));
  EXPECT_EQ(p->id, "12");
  EXPECT_EQ(p->x, 3.0);
  EXPECT_EQ(p->y, 4.5);
  EXPECT_EQ(p->width, 160.0);
  EXPECT_EQ(p->height, 9.0);
  EXPECT_EQ(p->zIndex, 2);
  EXPECT_EQ(jsonEncodeUtf8(*p->style), R"({"a":1})");
  EXPECT_EQ(p->placeholderOriginalType, QString("7"));
  EXPECT_EQ(p->placeholderParseError, QString("boom"));

  auto given = PlaceholderComponent::fromParseFailure(map, QString("button"), QString());
  EXPECT_EQ(given->placeholderOriginalType, QString("button"));
}

TEST(Placeholder, EmptyTextsAreNotWrittenAndStoredOnesReadBack) {
  PlaceholderComponent p("p1", 1, 2, 3, 4, 5, JsonValue(), QString(), QString());
  EXPECT_EQ(jsonEncodeUtf8(p.toJson()),
            R"({"id":"p1","type":"placeholder","x":1.0,"y":2.0,"width":3.0,"height":4.0,"zIndex":5,)"
            R"("style":null,"placeholderRaw":{}})");

  const std::string stored =
      R"({"id":"p2","type":"placeholder","x":1.0,"y":2.0,"width":3.0,"height":4.0,"zIndex":0,"style":null,)"
      R"("placeholderOriginalType":"button","placeholderParseError":"Exception: Unknown component type: x",)"
      R"("placeholderRaw":{"id":"p2","type":"x","nested":{"a":[1,2.0]}}})";
  EXPECT_EQ(roundTrip(stored), stored);
  // A raw value that is not a map is stored as an empty map.
  EXPECT_EQ(roundTrip(R"({"id":"p3","type":"placeholder","x":0,"y":0,"width":1,"height":1,"placeholderRaw":[1]})"),
            R"({"id":"p3","type":"placeholder","x":0.0,"y":0.0,"width":1.0,"height":1.0,"zIndex":0,"style":null,)"
            R"("placeholderRaw":{}})");
}

// A stored placeholder reads its common keys as every component does: the
// same maps fail with the same words as for a button, and nothing is made up
// (no "ph_" id, no 160 by 48 box, no truncated zIndex).
TEST(Placeholder, StoredOneRefusesBadCommonKeysAsOtherComponentsDo) {
  struct Case {
    const char* name;
    const char* keys;  // the common keys, before the placeholder's own
  } cases[] = {
      {"idMissing", R"("x":0,"y":0,"width":1,"height":1)"},
      {"idNull", R"("id":null,"x":0,"y":0,"width":1,"height":1)"},
      {"idNumber", R"("id":5,"x":0,"y":0,"width":1,"height":1)"},
      {"xText", R"("id":"p","x":"10","y":0,"width":1,"height":1)"},
      {"yMissing", R"("id":"p","x":0,"width":1,"height":1)"},
      {"widthNull", R"("id":"p","x":0,"y":0,"width":null,"height":1)"},
      {"heightText", R"("id":"p","x":0,"y":0,"width":1,"height":"48")"},
      {"zIndexReal", R"("id":"p","x":0,"y":0,"width":1,"height":1,"zIndex":2.5)"},
      {"zIndexRealWhole", R"("id":"p","x":0,"y":0,"width":1,"height":1,"zIndex":2.0)"},
      {"zIndexText", R"("id":"p","x":0,"y":0,"width":1,"height":1,"zIndex":"2")"},
  };
  const auto refusal = [](const std::string& text) -> std::string {
    try {
      createComponentFromJson(parseMap(text));
    } catch (const ComponentTypeError& e) {
      return e.what();
    }
    return "read";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string placeholder =
        std::string(R"({"type":"placeholder",)") + c.keys + R"(,"placeholderRaw":{"type":"gizmo"}})";
    const std::string button = std::string(R"({"type":"button",)") + c.keys + "}";
    EXPECT_THROW(PlaceholderComponent::fromJson(parseMap(placeholder)), ComponentTypeError);
    const std::string words = refusal(placeholder);
    EXPECT_NE(words, "read");
    EXPECT_EQ(words, refusal(button));
  }
  // Good common keys still read, zIndex null as 0.
  auto p = PlaceholderComponent::fromJson(
      parseMap(R"({"id":"p","type":"placeholder","x":1,"y":2,"width":3,"height":4,"zIndex":null,"placeholderRaw":{}})"));
  EXPECT_EQ(p->id, "p");
  EXPECT_EQ(p->width, 3.0);
  EXPECT_EQ(p->zIndex, 0);
}

// --- Factory ----------------------------------------------------------------------

TEST(ComponentFactory, TypeMustBeAKnownText) {
  EXPECT_THROW(createComponentFromJson(parseMap(R"({"id":"a"})")), ComponentTypeError);
  EXPECT_THROW(createComponentFromJson(parseMap(R"({"type":null})")), ComponentTypeError);
  EXPECT_THROW(createComponentFromJson(parseMap(R"({"type":5})")), ComponentTypeError);
  EXPECT_THROW(createComponentFromJson(parseMap("[]")), ComponentTypeError);
  try {
    createComponentFromJson(parseMap(box("Button")));
    FAIL() << "no error";
  } catch (const UnknownComponentTypeError& e) {
    EXPECT_STREQ(e.what(), "Unknown component type: Button");
    EXPECT_EQ(componentErrorText(e), "Exception: Unknown component type: Button");
  }
}

TEST(ComponentFactory, ReaderErrorsPassThrough) {
  EXPECT_THROW(createComponentFromJson(parseMap(box("button", R"("text":12)"))), ComponentTypeError);
  EXPECT_THROW(createComponentFromJson(parseMap(box("button", R"("backgroundColor":"red")"))), ComponentFormatError);
}

TEST(ComponentFactory, MaterializeRejectsOtherTypes) {
  PlaceholderComponent ph("p", 1, 2, 3, 4);
  try {
    materializePlaceholderAs(ph, "placeholder");
    FAIL() << "no error";
  } catch (const UnsupportedReplacementTypeError& e) {
    EXPECT_STREQ(e.what(), "Unsupported replacement type: placeholder");
  }
  EXPECT_THROW(materializePlaceholderAs(ph, "Button"), UnsupportedReplacementTypeError);
}

}  // namespace

}  // namespace component_base_test

// The scene processor's pages as maps: the caption scrape, routing entries,
// the names form body.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx990/parser.h"

using namespace brelo;

namespace parser_test {

TEST(Kx990Parser, CaptionSectionsAreScrapedInOrder) {
  const QString page = QStringLiteral(
      "<h2>Scene</h2><div>001 : <input id='s1' name='scene1' type='text' value='Morning' maxlength='16' /></div>"
      "<h2>Input</h2><div>001 : <input id='i1' name='input1' type='text' value='PC &amp; Mac' maxlength='16' /></div>"
      "<div>002 : <input id='i2' name='input2' type='text' value='Two\nlines' maxlength='16' /></div>"
      "<div>003 : <input id='i3' name='input3' type='text' value='no maxlength' /></div>"
      "<h2>Output</h2><div>010 : <input id='o10' name='output10' type='text' value='' maxlength='8' /></div>");
  const Json caption = kx990::parseCaptionPage(page);
  ASSERT_EQ(caption["scenes"].size(), 1u);
  EXPECT_EQ(jsonEncode(caption["scenes"][0]),
            R"({"index":"001","id":"s1","name":"scene1","type":"text","value":"Morning","maxlength":"16"})");
  ASSERT_EQ(caption["inputs"].size(), 2u) << "a field without its maxlength is no caption field";
  EXPECT_EQ(caption["inputs"][0]["value"], "PC &amp; Mac");
  EXPECT_EQ(caption["inputs"][1]["value"], "Two\nlines");
  ASSERT_EQ(caption["outputs"].size(), 1u);
  EXPECT_EQ(caption["outputs"][0]["index"], "010");
  EXPECT_EQ(caption["outputs"][0]["value"], "");
}

TEST(Kx990Parser, MissingSectionsGiveEmptyLists) {
  // No Scene heading; the Input section runs to the end without an Output heading.
  const Json caption = kx990::parseCaptionPage(QStringLiteral(
      "<h2>Input</h2><div>001 : <input id='i1' name='input1' type='text' value='A' maxlength='16' /></div>"));
  EXPECT_TRUE(caption["scenes"].empty());
  EXPECT_EQ(caption["inputs"].size(), 1u);
  EXPECT_TRUE(caption["outputs"].empty());
  const Json none = kx990::parseCaptionPage(QStringLiteral("<html>Not Found</html>"));
  EXPECT_EQ(jsonEncode(none), R"({"scenes":[],"inputs":[],"outputs":[]})");
}

TEST(Kx990Parser, ACaptionReadIntoAnOlderOneEqualsAFreshRead) {
  const QString page = QStringLiteral(
      "<h2>Scene</h2><div>001 : <input id='s1' name='scene1' type='text' value='Caf\u00e9 long scene name' maxlength='16' /></div>"
      "<h2>Input</h2><div>001 : <input id='i1' name='input1' type='text' value='A' maxlength='16' /></div>"
      "<div>002 : <input id='i2' name='input2' type='text' value='B' maxlength='16' /></div>"
      "<h2>Output</h2>");
  // The older caption: a matching entry, one with a member more, one that is no map, one too many.
  Json caption = jsonDecode(QStringLiteral(
      R"({"extra":1,"outputs":[{"index":"9","id":"x","name":"x","type":"t","value":"v","maxlength":"1"}],)"
      R"("scenes":[{"index":"","id":"","name":"","type":"","value":"","maxlength":""}],)"
      R"("inputs":[{"index":"001","id":"i1","name":"input1","type":"text","value":"Old","maxlength":"16","position":"1"},)"
      R"(7,{"index":"003","id":"i3","name":"input3","type":"text","value":"C","maxlength":"16"}]})"));
  kx990::parseCaptionPageInto(page, caption);
  const Json fresh = kx990::parseCaptionPage(page);
  EXPECT_EQ(jsonEncode(caption["scenes"]), jsonEncode(fresh["scenes"]));
  EXPECT_EQ(jsonEncode(caption["inputs"]), jsonEncode(fresh["inputs"]));
  EXPECT_EQ(jsonEncode(caption["outputs"]), "[]");
  EXPECT_EQ(caption["scenes"][0]["value"], "Caf\xc3\xa9 long scene name");
  // The other members and the order of the lists stay.
  EXPECT_EQ(jsonEncode(Json(caption.size())), "4");
  EXPECT_EQ(caption.begin().key(), "extra");
}

TEST(Kx990Parser, RoutingEntries) {
  struct Case {
    const char* json;
    std::optional<int> source;
  };
  const Case cases[] = {{"0", 0},        {"17", 17},          {"\"4\"", 4},   {"65535", std::nullopt},
                        {"\"\"", std::nullopt}, {"null", std::nullopt}, {"-1", std::nullopt}, {"2.5", std::nullopt},
                        {"3.0", 3},      {"\"x\"", std::nullopt}, {"[1]", std::nullopt}, {"70000", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(kx990::routingSource(jsonDecode(std::string_view(c.json))), c.source) << c.json;
}

TEST(Kx990Parser, NamesFormBodyListsScenesFirstAndEncodesValues) {
  Json caption = Json::object();
  caption["outputs"] = Json::array({Json{{"name", "output1"}, {"value", "Rack/1"}}});
  caption["inputs"] = Json::array({Json{{"name", "input1"}, {"value", "A&B=C D"}}, Json{{"name", "input10"}, {"value", "Ü"}}});
  caption["scenes"] = Json::array({Json{{"name", "scene1"}, {"value", "Day"}}});
  EXPECT_EQ(kx990::namesFormBody(caption),
            "scene1=Day&btn_save=&input1=A%26B%3DC+D&input10=%C3%9C&output1=Rack%2F1");
  EXPECT_EQ(kx990::namesFormBody(Json::object()), "");
}

}  // namespace parser_test

#include "feature/devices/kx7/persistence/layout_change_summary.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {
namespace layout_change_summary_test {

namespace {

Json doc(const char* text) { return Json::parse(text); }

// Two pages, one component on each, one variable, command and macro.
constexpr const char* kBase =
    R"({"version":"1.0.0","name":"Panel","pages":[)"
    R"({"id":"p1","name":"One","components":[{"id":"a","type":"button","x":0},{"id":"b","type":"button","x":1}]},)"
    R"({"id":"p2","name":"Two","components":[{"id":"c","type":"label","x":2}]}],)"
    R"("variables":[{"id":"v1","name":"Vol","value":1}],"commands":[{"id":"k1","name":"Power"}],)"
    R"("macros":[{"id":"m1","name":"Start"}],"metadata":null,"lastModifiedEpochMs":1000})";

TEST(LayoutChangeSummary, NamesWhatChangedItemByItem) {
  struct Case {
    const char* name;
    const char* after;
    const char* text;
  };
  const Case cases[] = {
      {"only the epoch", R"(
        {"version":"1.0.0","name":"Panel","pages":[
        {"id":"p1","name":"One","components":[{"id":"a","type":"button","x":0},{"id":"b","type":"button","x":1}]},
        {"id":"p2","name":"Two","components":[{"id":"c","type":"label","x":2}]}],
        "variables":[{"id":"v1","name":"Vol","value":1}],"commands":[{"id":"k1","name":"Power"}],
        "macros":[{"id":"m1","name":"Start"}],"metadata":null,"lastModifiedEpochMs":9999})",
       ""},
      {"two components added, a page renamed", R"(
        {"version":"1.0.0","name":"Panel","pages":[
        {"id":"p1","name":"One","components":[{"id":"a","type":"button","x":0},{"id":"b","type":"button","x":1},
          {"id":"n1","type":"button"}]},
        {"id":"p2","name":"Deux","components":[{"id":"c","type":"label","x":2},{"id":"n2","type":"label"}]}],
        "variables":[{"id":"v1","name":"Vol","value":1}],"commands":[{"id":"k1","name":"Power"}],
        "macros":[{"id":"m1","name":"Start"}],"metadata":null,"lastModifiedEpochMs":1001})",
       "1 page renamed, 2 components added"},
      {"a component moved to another page, one changed", R"(
        {"version":"1.0.0","name":"Panel","pages":[
        {"id":"p1","name":"One","components":[{"id":"b","type":"button","x":5}]},
        {"id":"p2","name":"Two","components":[{"id":"c","type":"label","x":2},{"id":"a","type":"button","x":0}]}],
        "variables":[{"id":"v1","name":"Vol","value":1}],"commands":[{"id":"k1","name":"Power"}],
        "macros":[{"id":"m1","name":"Start"}],"metadata":null,"lastModifiedEpochMs":1001})",
       "2 components changed"},
      {"components reordered on a page", R"(
        {"version":"1.0.0","name":"Panel","pages":[
        {"id":"p1","name":"One","components":[{"id":"b","type":"button","x":1},{"id":"a","type":"button","x":0}]},
        {"id":"p2","name":"Two","components":[{"id":"c","type":"label","x":2}]}],
        "variables":[{"id":"v1","name":"Vol","value":1}],"commands":[{"id":"k1","name":"Power"}],
        "macros":[{"id":"m1","name":"Start"}],"metadata":null,"lastModifiedEpochMs":1001})",
       "1 page changed"},
      {"a page removed with its component, a page added", R"(
        {"version":"1.0.0","name":"Panel","pages":[
        {"id":"p1","name":"One","components":[{"id":"a","type":"button","x":0},{"id":"b","type":"button","x":1}]},
        {"id":"p3","name":"Three","components":[]}],
        "variables":[{"id":"v1","name":"Vol","value":1}],"commands":[{"id":"k1","name":"Power"}],
        "macros":[{"id":"m1","name":"Start"}],"metadata":null,"lastModifiedEpochMs":1001})",
       "1 page added, 1 page removed, 1 component removed"},
      {"variables, commands, macros and settings", R"(
        {"version":"1.0.0","name":"Renamed panel","pages":[
        {"id":"p1","name":"One","components":[{"id":"a","type":"button","x":0},{"id":"b","type":"button","x":1}]},
        {"id":"p2","name":"Two","components":[{"id":"c","type":"label","x":2}]}],
        "variables":[{"id":"v1","name":"Vol","value":7},{"id":"v2","name":"Mute","value":0}],"commands":[],
        "macros":[{"id":"m1","name":"Start now"}],"metadata":{"syncMacroId":"m1"},"lastModifiedEpochMs":1001})",
       "1 variable added, 1 variable changed, 1 command removed, 1 macro changed, layout settings changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutChangeSummary summary = summarizeLayoutChanges(doc(kBase), doc(c.after));
    EXPECT_EQ(summary.text().toStdString(), c.text);
    EXPECT_EQ(summary.isEmpty(), std::string(c.text).empty());
  }
}

TEST(LayoutChangeSummary, StoredTextsAreComparedAsTheEditorReadsThem) {
  // No stored layout yet: everything another writer put there is new.
  const LayoutChangeSummary fromNothing = summarizeLayoutChanges(storedLayoutMap(QString()), doc(kBase));
  EXPECT_EQ(fromNothing.text().toStdString(),
            "2 pages added, 3 components added, 1 variable added, 1 command added, 1 macro added, layout settings changed");
  // Two writers' forms of one layout (fields left out, another key order)
  // are the same layout.
  const QString minimal = QStringLiteral(R"({"pages":[{"name":"One","id":"p1","components":[]}],"name":"Panel"})");
  const QString full = jsonEncode(LayoutModel::fromJson(Json::parse(minimal.toStdString()))->toJson());
  ASSERT_NE(minimal, full);
  EXPECT_EQ(summarizeLayoutChanges(storedLayoutMap(minimal), storedLayoutMap(full)).text().toStdString(), "");
  // Text that is no JSON still differs from any other text.
  const Json broken = storedLayoutMap(QStringLiteral("{not json"));
  EXPECT_FALSE(summarizeLayoutChanges(broken, storedLayoutMap(QStringLiteral("{still not"))).isEmpty());
  EXPECT_TRUE(summarizeLayoutChanges(broken, storedLayoutMap(QStringLiteral("{not json"))).isEmpty());
}

}  // namespace

}  // namespace layout_change_summary_test
}  // namespace brelo::kx7

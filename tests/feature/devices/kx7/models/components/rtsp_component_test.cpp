#include "feature/devices/kx7/models/components/rtsp_component.h"

#include <gtest/gtest.h>

#include "component_test_util.h"

using namespace brelo;
using namespace brelo::test;

namespace rtsp_component_test {

namespace {

const std::string kRt = commonOut("rtsp");

class RtspGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(RtspGolden, ReadThenWrite) { checkGolden(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Rtsp, RtspGolden,
    ::testing::Values(
        GoldenCase{"nothing", box("rtsp"), kRt + R"(,"streamUrlByValue":{}})"},
        GoldenCase{"legacySingle", box("rtsp", R"("rtspUrl":"rtsp://127.0.0.1/a")"),
                   kRt + R"(,"streamUrlByValue":{"0":"rtsp://127.0.0.1/a"}})"},
        GoldenCase{"legacyEmptySingle", box("rtsp", R"("rtspUrl":"")"), kRt + R"(,"streamUrlByValue":{"0":""}})"},
        GoldenCase{"legacyList", box("rtsp", R"("streamUrls":["a",null,"c"],"rtspUrl":"ignored")"),
                   kRt + R"(,"streamUrlByValue":{"0":"a","1":"","2":"c"}})"},
        GoldenCase{"nullTableFallsBack", box("rtsp", R"("streamUrlByValue":null,"rtspUrl":"x")"),
                   kRt + R"(,"streamUrlByValue":{"0":"x"}})"},
        GoldenCase{"unusableTableStops", box("rtsp", R"("streamUrlByValue":[],"rtspUrl":"x")"),
                   kRt + R"(,"streamUrlByValue":{}})"},
        GoldenCase{"unusableListStops", box("rtsp", R"("streamUrls":"a","rtspUrl":"x")"),
                   kRt + R"(,"streamUrlByValue":{}})"},
        GoldenCase{"tableValuesAsText", box("rtsp", R"("streamUrlByValue":{"b":5,"":"fb","a":null})"),
                   kRt + R"(,"streamUrlByValue":{"b":"5","":"fb","a":""}})"},
        GoldenCase{"rtspUrlNumberFails", box("rtsp", R"("rtspUrl":5)"), "FAIL"},
        GoldenCase{"cornerTrigger", box("rtsp", R"("tapTrigger":"corner","fit":"cover","mpvOptions":"   ")"),
                   kRt + R"(,"streamUrlByValue":{},"tapTrigger":"corner"})"},
        GoldenCase{"fullAreaNotWritten", box("rtsp", R"("tapTrigger":"fullArea","mpvOptions":" a=1 ")"),
                   kRt + R"(,"streamUrlByValue":{},"mpvOptions":" a=1 "})"},
        GoldenCase{"otherTriggerKept", box("rtsp", R"("tapTrigger":"edge")"),
                   kRt + R"(,"streamUrlByValue":{},"tapTrigger":"edge"})"},
        GoldenCase{"triggerNumberFails", box("rtsp", R"("tapTrigger":1)"), "FAIL"},
        GoldenCase{"sourceSizeTextFails", box("rtsp", R"("sourceWidth":"1920")"), "FAIL"},
        GoldenCase{"everything",
                   box("rtsp", R"("streamUrlByValue":{"0":"u"},"variableId":"v","tapActions":[{"label":"a"},3],)"
                               R"("fit":"contain","lockAspectRatio":true,"aspectRatio":1.5,"locked":true,)"
                               R"("sourceWidth":1920,"sourceHeight":1080.5,"style":{"rtspShowBoundary":false})"),
                   commonOut("rtsp", R"({"rtspShowBoundary":false})") +
                       R"(,"streamUrlByValue":{"0":"u"},"variableId":"v","tapActions":[{"label":"a"}],)"
                       R"("fit":"contain","lockAspectRatio":true,"aspectRatio":1.5,"locked":true,)"
                       R"("sourceWidth":1920.0,"sourceHeight":1080.5})"}),
    goldenName);

TEST(RtspComponent, CopyWithLayout) {
  auto r = readAs<RTSPComponent>(
      box("rtsp", R"("streamUrlByValue":{"0":"a"},"variableId":"v","tapActions":[{"commandId":"c"}],)"
                  R"("aspectRatio":2)"));

  auto keep = r->copyWithLayout({.variableId = QString("other")});
  EXPECT_EQ(keep->variableId, QString("v"));  // ignored without setVariableId
  auto cleared = r->copyWithLayout({.setVariableId = true});
  EXPECT_EQ(cleared->variableId, std::nullopt);
  auto set = r->copyWithLayout({.variableId = QString("w"), .setVariableId = true});
  EXPECT_EQ(set->variableId, QString("w"));

  auto noRatio = r->copyWithLayout({.aspectRatio = 3.0, .clearAspectRatio = true});
  EXPECT_FALSE(noRatio->aspectRatio);
  auto ratio = r->copyWithLayout({.aspectRatio = 3.0});
  EXPECT_EQ(ratio->aspectRatio, 3.0);

  // The copy shares neither the table nor the items.
  auto copy = r->copyWithLayout({.x = 9.0, .sourceWidth = 640.0});
  copy->streamUrlByValue.insert("1", "b");
  copy->tapActions[0].commandId = QString("changed");
  EXPECT_EQ(r->streamUrlByValue.size(), 1);
  EXPECT_EQ(r->tapActions[0].commandId, QString("c"));
  EXPECT_EQ(copy->x, 9.0);
  EXPECT_EQ(copy->sourceWidth, 640.0);
  EXPECT_EQ(copy->id, r->id);

  auto given = r->copyWithLayout({.tapActions = QList<LayoutActionItem>{}, .tapTrigger = QString("corner")});
  EXPECT_TRUE(given->tapActions.isEmpty());
  EXPECT_EQ(given->tapTrigger, "corner");
}

TEST(RtspComponent, TableKeepsInsertionOrder) {
  StreamUrlTable t;
  t.insert("b", "1");
  t.insert("a", "2");
  t.insert("b", "3");
  ASSERT_EQ(t.size(), 2);
  EXPECT_EQ(t.entries()[0], (StreamUrlTable::Entry{"b", "3"}));
  EXPECT_EQ(t.value("a"), QString("2"));
  t.remove("b");
  EXPECT_FALSE(t.contains("b"));
}

}  // namespace

}  // namespace rtsp_component_test

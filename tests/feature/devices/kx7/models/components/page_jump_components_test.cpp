#include "feature/devices/kx7/models/components/page_jump_components.h"

#include <gtest/gtest.h>

#include "component_test_util.h"

using namespace brelo;
using namespace brelo::test;

namespace page_jump_components_test {

namespace {

class PageJumpGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(PageJumpGolden, ReadThenWrite) { checkGolden(GetParam()); }

const std::string kLookTail = R"("buttonType":"elevated","backgroundColor":null,"shape":"roundedRectangle",)"
                              R"("borderRadius":4.0})";

INSTANTIATE_TEST_SUITE_P(
    PageJump, PageJumpGolden,
    ::testing::Values(
        GoldenCase{"buttonMinimal", box("pageJumpButton"),
                   commonOut("pageJumpButton") + R"(,"text":null,"icon":null,"targetPageId":null,"macroId":null,)" +
                       kLookTail},
        GoldenCase{"buttonFlat",
                   box("pageJumpButton", R"("buttonType":"text","text":"Go","targetPageId":" p2 ","macroId":"",)"
                                         R"("icon":58821,"fontSize":10,"textColor":"0x10")"),
                   commonOut("pageJumpButton") +
                       R"(,"text":"Go","icon":58821,"targetPageId":" p2 ","macroId":"","buttonType":"text",)"
                       R"("backgroundColor":null,"shape":"roundedRectangle","borderRadius":4.0,"fontSize":10.0,)"
                       R"("textColor":16})"},
        GoldenCase{"buttonTargetNumberFails", box("pageJumpButton", R"("targetPageId":3)"), "FAIL"},
        GoldenCase{"panelTargetText", box("devicePanelButton", R"("targetDeviceId":"12")"),
                   commonOut("devicePanelButton") + R"(,"text":null,"icon":null,"targetDeviceId":12,)" + kLookTail},
        GoldenCase{"panelTargetReal", box("devicePanelButton", R"("targetDeviceId":12.9)"),
                   commonOut("devicePanelButton") + R"(,"text":null,"icon":null,"targetDeviceId":12,)" + kLookTail},
        GoldenCase{"panelTargetNegative", box("devicePanelButton", R"("targetDeviceId":-3)"),
                   commonOut("devicePanelButton") + R"(,"text":null,"icon":null,"targetDeviceId":-3,)" + kLookTail},
        GoldenCase{"panelTargetHex", box("devicePanelButton", R"("targetDeviceId":"0x1F")"),
                   commonOut("devicePanelButton") + R"(,"text":null,"icon":null,"targetDeviceId":31,)" + kLookTail},
        GoldenCase{"panelTargetUnparsable", box("devicePanelButton", R"("targetDeviceId":"tv")"),
                   commonOut("devicePanelButton") + R"(,"text":null,"icon":null,"targetDeviceId":null,)" + kLookTail},
        GoldenCase{"panelTargetList", box("devicePanelButton", R"("targetDeviceId":[1])"),
                   commonOut("devicePanelButton") + R"(,"text":null,"icon":null,"targetDeviceId":null,)" + kLookTail},
        GoldenCase{"panelTextNumberFails", box("devicePanelButton", R"("text":1)"), "FAIL"},
        GoldenCase{"dropdownPageIds", box("pageJumpDropdown", R"("pageIds":["",3,null,"p1"],"label":"Pages")"),
                   commonOut("pageJumpDropdown") + R"(,"label":"Pages","macroId":null,"pageIds":["3","null","p1"]})"},
        GoldenCase{"dropdownPageIdsText", box("pageJumpDropdown", R"("pageIds":"p1","label":"","macroId":"m")"),
                   commonOut("pageJumpDropdown") + R"(,"macroId":"m"})"},
        GoldenCase{"dropdownLabelNumberFails", box("pageJumpDropdown", R"("label":1)"), "FAIL"}),
    goldenName);

TEST(PageJumpDropdown, EmptyLabelReadsBackAsNone) {
  auto d = readAs<PageJumpDropdownComponent>(box("pageJumpDropdown", R"("label":"")"));
  EXPECT_EQ(d->label, QString(""));
  auto again = std::dynamic_pointer_cast<PageJumpDropdownComponent>(createComponentFromJson(d->toJson()));
  EXPECT_EQ(again->label, std::nullopt);
  EXPECT_TRUE(again->pageIds.isEmpty());
}

}  // namespace

}  // namespace page_jump_components_test

// Removing a page keeps the variables made for it that something elsewhere
// in the document still reads or writes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "feature/devices/kx7/models/layout_model.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace layout_remove_page_uses_test {

namespace {

using test::J;

struct RemovePageUseCase {
  const char* name;
  std::string p1Extra;  // more components of the removed page p1
  std::string p2Extra;  // more components of the page that stays
  std::string commands;
  std::string macros;
  std::string groups;
  bool kept;
};

std::string ruBox(const char* id, const char* type, const std::string& extra) {
  return std::string(R"({"id":")") + id + R"(","type":")" + type + R"(","x":1,"y":2,"width":30,"height":40)" +
         extra + "}";
}

const char* const kRuSetVu = R"([{"label":"Set","setVariableId":"vu","setVariableValue":1}])";

std::string ruCommand(const std::string& extra) {
  return R"([{"id":"k","name":"k","type":"custom","protocol":"tcp","payload":"")" + extra + "}]";
}

std::string ruMacro(const std::string& step) { return R"([{"id":"m","name":"m","steps":[)" + step + "]}]"; }

// Page p1 holds button a (bound to vu); page p2 holds button c. The variable
// vu was made for a's page, vo for the other page.
std::unique_ptr<LayoutModel> ruDocument(const RemovePageUseCase& c) {
  const std::string text =
      R"({"pages":[{"id":"p1","name":"Main","components":[)" +
      ruBox("a", "button", R"(,"variableId":"vu")") + c.p1Extra + R"(]},{"id":"p2","name":"Second","components":[)" +
      ruBox("c", "button", "") + c.p2Extra + R"(]}],"variables":[)" +
      R"({"id":"vu","name":"u","type":"string","pageId":"p1","componentId":"a"},)" +
      R"({"id":"vo","name":"o","type":"string","pageId":"p2"}],)" + R"("commands":)" +
      (c.commands.empty() ? "[]" : c.commands) + R"(,"macros":)" + (c.macros.empty() ? "[]" : c.macros) +
      R"(,"buttonGroups":)" + (c.groups.empty() ? "[]" : c.groups) + "}";
  return LayoutModel::fromJson(J(text.c_str()));
}

class LayoutRemovePageUses : public ::testing::TestWithParam<RemovePageUseCase> {};

TEST_P(LayoutRemovePageUses, KeepsAVariableUsedElsewhere) {
  auto doc = ruDocument(GetParam());
  const LayoutVariablePtr vu = doc->variables->at(0);
  ASSERT_EQ(vu->id, QStringLiteral("vu"));
  ASSERT_TRUE(doc->removePage(QStringLiteral("p1")));
  QStringList ids;
  for (const auto& v : *doc->variables) ids << v->id;
  EXPECT_EQ(ids.contains(QStringLiteral("vu")), GetParam().kept);
  EXPECT_EQ(vu->isDisposed(), !GetParam().kept);
  EXPECT_TRUE(ids.contains(QStringLiteral("vo")));
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfUse, LayoutRemovePageUses,
    ::testing::Values(
        RemovePageUseCase{"unused", "", "", "", "", "", false},
        RemovePageUseCase{"popupItemOnRemovedPage", "," + ruBox("pm", "popupMenu", std::string(R"(,"items":)") + kRuSetVu),
                          "", "", "", "", false},
        RemovePageUseCase{"popupItem", "", "," + ruBox("pm", "popupMenu", std::string(R"(,"items":)") + kRuSetVu), "",
                          "", "", true},
        RemovePageUseCase{"streamTapAction", "",
                          "," + ruBox("st", "rtsp", std::string(R"(,"streamUrlByValue":{"":"rtsp://127.0.0.1/a"},"tapActions":)") + kRuSetVu),
                          "", "", "", true},
        RemovePageUseCase{"macroReplyRule", "", "", "",
                          ruMacro(R"x({"commandId":"k","responseParsingRules":{"vu":{"pattern":"VOL (\\d+)"}}})x"), "",
                          true},
        RemovePageUseCase{"replyRuleInLoopBody", "", "", "",
                          ruMacro(R"({"stepType":"loop","loopType":"count","loopCount":2,"bodySteps":[)"
                                  R"({"commandId":"k","responseParsingRules":{"vu":{"jsonPath":"a.b"}}}]})"),
                          "", true},
        RemovePageUseCase{"tcpDialogCapture", "", "", "",
                          ruMacro(R"({"stepType":"tcpCapture","parameters":{"captureVariableId":" vu "}})"), "", true},
        RemovePageUseCase{"tcpDialogSendCapture", "", "", "",
                          ruMacro(R"({"stepType":"tcpSend","parameters":{"payload":"st","captureVariableId":"vu"}})"),
                          "", true},
        RemovePageUseCase{"tcpProfileCapture", "", "",
                          ruCommand(R"(,"tcpTransportProfile":"{\"response\":{\"captureVariableId\":\"vu\"}}")"), "",
                          "", true},
        RemovePageUseCase{"commandPlaceholder", "", "", ruCommand(R"(,"payloadString":"VOL {{var: vu }}")"), "", "",
                          true},
        RemovePageUseCase{"httpHeaderPlaceholder", "", "",
                          ruCommand(R"(,"httpHeaders":{"X-Level":"{{var:vu}}"})"), "", "", true},
        RemovePageUseCase{"otherPlaceholderOnly", "", "", ruCommand(R"(,"payloadString":"VOL {{var:vux}}")"), "", "",
                          false},
        RemovePageUseCase{"groupThatStays", "", "", "", "",
                          R"([{"id":"g","name":"g","componentIds":["a","c"],"commandTemplate":"t","sharedVariableId":"vu"}])",
                          true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace layout_remove_page_uses_test
}  // namespace brelo::kx7

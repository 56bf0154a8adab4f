#include "feature/mcp/domains/kx7/blunder_pack.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace blunder_pack_test {

// Named, not anonymous: the unity build joins these files.
namespace blunder_pack_test {

std::vector<BlunderHit> hitsOf(const char* layoutText, std::optional<QString> pageId = std::nullopt,
                               const BlunderCodes& only = {}) {
  return _collectBlunders(Json::parse(layoutText), pageId, only).hits;
}

// A group whose shared template feeds a dropdown and a button member.
const char* kSelectedValueLayout = R"({
  "commands": [{"id": "cmd1", "name": "Route", "protocol": "tcp", "target": "10.0.0.9", "port": 23,
                "payloadString": "SET {{out}} {{selectedValue}}"}],
  "pages": [{"id": "p1", "components": [
    {"id": "dd", "type": "dropdown"},
    {"id": "bt", "type": "button"}]}],
  "buttonGroups": [{"id": "g1", "componentIds": ["dd", "bt"], "sharedCommandId": "cmd1",
                    "indexMappings": [{"placeholderName": "out", "indexName": "o"}]}]
})";

TEST(McpBindingLint, AnEmptyLayoutHasNoFindings) {
  const Json answer = Json::parse(R"({"ok": true})");
  for (const char* layout : {R"({})", R"({"commands": "x", "pages": 3, "buttonGroups": {"a": 1}})"}) {
    const BlunderPack pack = _collectBlunders(Json::parse(layout), std::nullopt);
    EXPECT_TRUE(pack.isEmpty()) << layout;
    EXPECT_TRUE(_blundersAttachment(pack, "7", std::nullopt).is_null());
    EXPECT_EQ(_attachBlunders(answer, Json::parse(layout), "7"), answer);
  }
}

TEST(McpBindingLint, SelectedValueOnAButtonBlocksButNotOnADropdown) {
  const std::vector<BlunderHit> expected{
      {kBlunderSelectedValueOnButton, true, "bt",
       QString::fromUtf8("button \"bt\" bound to payload with {{selectedValue}} but no static selectedValue fill — use "
                         "dropdown or index tokens")},
      {kBlunderUnresolvedPlaceholders, false, "bt", "Resolved payload still has placeholders: SET 1 {{selectedValue}}"},
  };
  EXPECT_EQ(hitsOf(kSelectedValueLayout), expected);

  // A static fill on the button, or on its group, clears both findings.
  Json layout = Json::parse(kSelectedValueLayout);
  layout["pages"][0]["components"][1]["customValueMappings"] = {{"selectedValue", "ON"}};
  EXPECT_TRUE(_collectBlunders(layout, std::nullopt).isEmpty());
  layout = Json::parse(kSelectedValueLayout);
  layout["buttonGroups"][0]["customValueMappings"] = {{"selectedValue", 1}};
  EXPECT_TRUE(_collectBlunders(layout, std::nullopt).isEmpty());
}

TEST(McpBindingLint, GroupBindingFindingsInOrder) {
  const char* layout = R"({
    "commands": [{"id": "c1", "protocol": "remote", "payloadString": "A{{x}}{{ y }}{{var:vol}}{{labelIndex}}{{k}}"},
                 {"id": "c2", "protocol": "remote", "payloadString": "B"}],
    "pages": [{"id": "p1", "components": [
      {"id": "m1", "type": "button", "commandId": "c2"},
      {"id": "m2", "type": "button", "commandId": "nope", "overrideCommandId": "c2"}]}],
    "buttonGroups": [
      {"id": "g1", "componentIds": ["m1", "m2", "ghost"], "sharedCommandId": "c1", "commandTemplate": "other",
       "indexMappings": [{"placeholderName": "x", "indexName": "i"}, 5], "customValueMappings": {"k": "K"}},
      {"componentIds": [], "sharedCommandId": "missing"}]
  })";
  const std::vector<BlunderHit> expected{
      {kBlunderTemplatePayloadMismatch, false, "g1",
       "Group commandTemplate differs from command payloadString (runtime uses payload)"},
      {kBlunderMissingPlaceholderMapping, false, "g1", "Payload uses {{y}} with no index/custom mapping"},
      {kBlunderCommandIdDrift, false, "m1", "Cell commandId \"c2\" differs from group sharedCommandId \"c1\""},
      {kBlunderUnresolvedPlaceholders, false, "m1",
       "Resolved payload still has placeholders: A0{{ y }}{{var:vol}}{{labelIndex}}K"},
      {kBlunderGhostCommandId, true, "m2", "Cell commandId \"nope\" not in commands[]"},
      {kBlunderUnresolvedPlaceholders, false, "m2",
       "Resolved payload still has placeholders: A1{{ y }}{{var:vol}}{{labelIndex}}K"},
      {kBlunderGhostCommandId, true, "(group)", "Group sharedCommandId \"missing\" not in commands[]"},
  };
  EXPECT_EQ(hitsOf(layout), expected);
}

TEST(McpBindingLint, PageScope) {
  const char* layout = R"({
    "commands": [{"id": "c", "protocol": "tcp", "target": "1.2.3.4"}],
    "pages": [{"id": "p1", "components": [{"id": "a", "type": "button", "commandId": "zz"}]}],
    "buttonGroups": [{"id": "g1", "componentIds": ["a", "lost"], "sharedVariableId": "v"},
                     {"id": "g2", "componentIds": ["lost"], "sharedCommandId": "gone", "sharedVariableId": "v"}]
  })";
  auto codes = [](const std::vector<BlunderHit>& hits) {
    QStringList out;
    for (const BlunderHit& h : hits) out << h.code + ":" + h.id;
    return out;
  };
  // A page that does not exist: only the whole-layout checks remain.
  EXPECT_EQ(codes(hitsOf(layout, QStringLiteral("nope"))),
            QStringList({"tcp_missing_port:c", "shared_var_crosstalk:v"}));
  // An empty page id keeps every page but drops members no page holds: g2 is skipped.
  EXPECT_EQ(codes(hitsOf(layout, QString())),
            QStringList({"tcp_missing_port:c", "ghost_command_id:a", "shared_var_crosstalk:v"}));
  EXPECT_EQ(codes(hitsOf(layout)), QStringList({"tcp_missing_port:c", "ghost_command_id:a", "ghost_command_id:g2",
                                                "shared_var_crosstalk:v"}));
}

TEST(McpBindingLint, CommandTargetChecks) {
  struct Case {
    const char* command;
    std::vector<BlunderHit> hits;
  };
  const Case cases[] = {
      {R"({"id": "c", "protocol": "tcp", "port": 23, "target": " 10.0.0.5 ", "connectionStrategy": "telnetPersistent"})",
       {}},
      {R"({"id": "c", "protocol": "tcp", "port": 23, "target": "999.1.1.1", "tcpPreset": "telnetCli"})", {}},
      {R"({"id": "c", "protocol": "tcp", "port": 23, "target": "TEST", "connectionStrategy": "telnetOneshot"})",
       {{kBlunderSuspiciousTarget, false, "c", "Command target is hostname \"test\" (unlikely to send)"}}},
      {R"({"id": "c", "protocol": "remote", "target": ""})", {}},
      {R"({"id": "c", "protocol": "http", "port": null})",
       {{kBlunderSuspiciousTarget, false, "c", "Command has empty target"}}},
      {R"({"id": "c", "name": "Power", "protocol": "UDP", "port": null, "target": "h"})",
       {{kBlunderTcpMissingPort, false, "c", "udp command \"Power\" has no port"}}},
      {R"({"id": "c", "protocol": "tcp", "target": "box.local", "tcpPreset": "TelnetCli"})",
       {{kBlunderTcpMissingPort, false, "c", "tcp command \"c\" has no port"},
        {kBlunderSuspiciousTarget, false, "c", "Telnet strategy with non-IP target \"box.local\""}}},
      {R"({"id": "", "protocol": "tcp"})", {}},
      {R"({"protocol": "tcp"})", {}},
  };
  for (const Case& c : cases) {
    Json layout = Json::object();
    layout["commands"] = Json::array({Json::parse(c.command)});
    EXPECT_EQ(_collectBlunders(layout, std::nullopt).hits, c.hits) << c.command;
  }
}

TEST(McpBindingLint, DuplicateCommandIdsUseTheLaterDefinitionAtTheFirstPlace) {
  const auto hits = hitsOf(R"({"commands": [
    {"id": "a", "protocol": "remote", "target": "x"},
    {"id": "b", "protocol": "http", "target": ""},
    {"id": "a", "protocol": "http", "target": "test"}]})");
  const std::vector<BlunderHit> expected{
      {kBlunderSuspiciousTarget, false, "a", "Command target is hostname \"test\" (unlikely to send)"},
      {kBlunderSuspiciousTarget, false, "b", "Command has empty target"},
  };
  EXPECT_EQ(hits, expected);
}

TEST(McpBindingLint, QuickResolutionOfIndexTokens) {
  struct Case {
    const char* mapping;
    const char* indexValues;
    const char* resolved;
  };
  const Case cases[] = {
      {R"({"placeholderName": "p", "indexName": "i", "operationType": "multiply", "multiplier": 1.5})", R"({"i": 2})",
       "v=3.0"},
      {R"({"placeholderName": "p", "indexName": "i", "operationType": "Offset", "offset": 1})", R"({"i": 2})", "v=3"},
      {R"({"placeholderName": "p", "indexName": "i", "operationType": "offset", "offset": "1"})", R"({"i": 2})",
       "v=2"},
      {R"({"placeholderName": "p", "indexName": "i", "indexValue": 7})", R"({})", "v=7"},
      {R"({"placeholderName": "p", "indexValue": 7})", R"({"p": 4})", "v=4"},
      {R"({"placeholderName": "p", "indexName": "i", "indexValue": "x"})", R"({})", "v=0"},
      {R"({"placeholderName": "p", "indexName": "i", "operationType": "listLookup"})", R"({"i": 5})", "v=5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(_cheapResolvePlaceholders("v={{p}}", Json::object(), Json::array({Json::parse(c.mapping)}),
                                        Json::parse(c.indexValues)),
              c.resolved)
        << c.mapping;
  EXPECT_EQ(_cheapResolvePlaceholders("{{a}}/{{b}}/{{ c }}/{{rowIndex}}/{{index}}/{{labelIndex}}",
                                      Json::parse(R"({"a": null, "b": 2.0, "c": "C"})"), Json::array(),
                                      Json::parse(R"({"rowIndex": 1, "index": 4})")),
            "null/2.0/C/1/4/{{labelIndex}}");
}

TEST(McpBindingLint, PlaceholderNames) {
  EXPECT_EQ(_placeholderNames("{{ a }}{{b}}{{a}}{{}}{{ }}{{c}"), QStringList({"a", "b"}));
}

TEST(McpBindingLint, SharedVariableCrosstalk) {
  Json layout = Json::object();
  layout["buttonGroups"] = Json::array();
  for (const char* id : std::initializer_list<const char*>{"g1", "g2", nullptr, "g4", "g5"}) {
    Json g = {{"sharedVariableId", "v"}};
    if (id) g["id"] = id;
    layout["buttonGroups"].push_back(g);
  }
  layout["buttonGroups"].push_back({{"id", "g6"}, {"sharedVariableId", "w"}});
  layout["buttonGroups"].push_back({{"id", "g7"}, {"sharedVariableId", ""}});
  const std::vector<BlunderHit> expected{
      {kBlunderSharedVarCrosstalk, false, "v", "sharedVariableId \"v\" used by 5 groups (g1, g2, ?, g4)"}};
  EXPECT_EQ(_collectBlunders(layout, std::nullopt).hits, expected);
  Json& groups = layout["buttonGroups"];
  groups.erase(groups.begin() + 3, groups.begin() + 5);
  EXPECT_EQ(_collectBlunders(layout, std::nullopt).hits[0].message,
            "sharedVariableId \"v\" used by 3 groups (g1, g2, ?)");
}

TEST(McpBindingLint, OnlyCodesFilters) {
  const char* layout = R"({"commands": [{"id": "c", "protocol": "tcp", "target": "h"}],
    "buttonGroups": [{"id": "a", "sharedVariableId": "v"}, {"id": "b", "sharedVariableId": "v"}]})";
  EXPECT_EQ(hitsOf(layout).size(), 2u);
  EXPECT_EQ(hitsOf(layout, std::nullopt, {}).size(), 2u);
  const auto only = hitsOf(layout, std::nullopt, {kBlunderSharedVarCrosstalk});
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].code, kBlunderSharedVarCrosstalk);
}

TEST(McpBindingLint, CompactEntriesCutLongHints) {
  struct Case {
    int idLength;
    bool cut;
  };
  // The ghost message around the id is 42 characters long.
  for (const Case& c : {Case{38, false}, Case{39, true}}) {
    const QString id(c.idLength, u'x');
    const std::vector<BlunderHit> hits{
        {kBlunderGhostCommandId, true, "g", QStringLiteral("Group sharedCommandId \"%1\" not in commands[]").arg(id)}};
    const Json entries = _compactBlunderEntries(hits)["entries"];
    const QString hint = QString::fromStdString(entries[0]["hint"].get<std::string>());
    EXPECT_EQ(hint.size(), 80);
    EXPECT_EQ(hint.endsWith(QLatin1String("...")), c.cut);
    if (!c.cut) {
      EXPECT_EQ(hint, hits[0].message);
    }
  }
  const std::vector<BlunderHit> warnings{{kBlunderTcpMissingPort, false, "c", "m"}};
  EXPECT_FALSE(_compactBlunderEntries(warnings)["entries"][0].contains("hint"));
}

TEST(McpBindingLint, EntriesGroupByCodeAndSortByCode) {
  std::vector<BlunderHit> hits;
  for (const char* id : {"f", "a", "f", "b", "c", "d", "e"}) hits.push_back({kBlunderTcpMissingPort, false, id, id});
  hits.push_back({kBlunderGhostCommandId, true, "z", "ghost z"});
  const Json compact = _compactBlunderEntries(hits);
  EXPECT_EQ(compact, Json::parse(R"({"entries": [
    {"code": "ghost_command_id", "n": 1, "sampleIds": ["z"], "hint": "ghost z"},
    {"code": "tcp_missing_port", "n": 7, "sampleIds": ["f", "a", "b", "c", "d"]}]})"));
  const Json detailed = _detailedBlunderEntries(hits);
  EXPECT_EQ(detailed, Json::parse(R"([
    {"code": "ghost_command_id", "n": 1, "blocking": true, "message": "ghost z", "ids": ["z"],
     "suggestedTools": ["kx7_update_group", "kx7_batch_update_components"]},
    {"code": "tcp_missing_port", "n": 7, "blocking": false, "message": "f", "ids": ["a", "b", "c", "d", "e", "f"],
     "suggestedTools": ["kx7_update_command", "kx7_batch_add_commands"]}])"));
}

TEST(McpBindingLint, DetailedIdsStopAtForty) {
  for (int count : {40, 41}) {
    std::vector<BlunderHit> hits;
    for (int i = count; i > 0; --i)
      hits.push_back({kBlunderSuspiciousTarget, false, QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), "m"});
    const Json e = _detailedBlunderEntries(hits)[0];
    EXPECT_EQ(e["ids"].size(), 40u);
    EXPECT_EQ(e["ids"][0], "c01");
    EXPECT_EQ(e["ids"][39], "c40");
    EXPECT_EQ(e.contains("idsTruncated"), count == 41);
    if (count == 41) {
      EXPECT_EQ(e["idsTruncated"], 1);
    }
  }
}

TEST(McpBindingLint, SuggestedToolsFallBackToVerify) {
  EXPECT_EQ(_suggestedToolsForCode(kBlunderSharedVarCrosstalk), QStringList({"kx7_update_group", "kx7_list_variables"}));
  EXPECT_EQ(_suggestedToolsForCode("whatever"), QStringList({"kx7_verify_layout"}));
}

TEST(McpBindingLint, AttachmentAndAttach) {
  const Json layout = Json::parse(kSelectedValueLayout);
  const Json attachment = _blundersAttachment(_collectBlunders(layout, QStringLiteral("p1")), "12", QStringLiteral("p1"));
  const Json expected = Json::parse(R"({"blunders": {
      "blocking": [{"code": "selected_value_on_button", "n": 1, "sampleIds": ["bt"],
                    "hint": "button \"bt\" bound to payload with {{selectedValue}} but no static selectedVal..."}],
      "warnings": [{"code": "unresolved_placeholders", "n": 1, "sampleIds": ["bt"]}],
      "expand": "kx7_verify_layout",
      "expandArgs": {"device_id": "12", "page_id": "p1", "codes": ["selected_value_on_button", "unresolved_placeholders"]}},
    "before_done": "Clear blunders.blocking, then kx7_verify_layout with codes."})");
  EXPECT_EQ(attachment, expected);

  const Json answer = Json::parse(R"({"ok": true, "before_done": "x", "n": 1})");
  const Json attached = _attachBlunders(answer, layout, "12", QString());
  std::vector<std::string> keys;
  for (auto it = attached.begin(); it != attached.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ok", "before_done", "n", "blunders"}));
  EXPECT_EQ(attached["before_done"], expected["before_done"]);
  EXPECT_FALSE(attached["blunders"]["expandArgs"].contains("page_id"));
}

TEST(McpBindingLint, RefusalBeforeCommit) {
  const Json blocking = Json::parse(kSelectedValueLayout);
  EXPECT_NO_THROW(_refuseBlockingBlunders(blocking, "1", true));
  try {
    _refuseBlockingBlunders(blocking, "1", false);
    ADD_FAILURE() << "not refused";
  } catch (const McpToolException& e) {
    EXPECT_EQ(e.error, QString::fromUtf8(kBindingBlundersMessage));
    EXPECT_EQ(e.code, QString::fromLatin1(kBindingBlundersCode));
    ASSERT_TRUE(e.details);
    EXPECT_EQ(*e.details, _blundersAttachment(_collectBlunders(blocking, std::nullopt), "1", std::nullopt));
  }

  const Json noPort = Json::parse(R"({"commands": [{"id": "c", "protocol": "tcp", "target": "1.2.3.4"}]})");
  EXPECT_NO_THROW(_refuseBlockingBlunders(noPort, "1", false));
  try {
    _refuseBlockingBlunders(noPort, "1", false, {kBlunderTcpMissingPort});
    ADD_FAILURE() << "not refused";
  } catch (const McpToolException& e) {
    EXPECT_EQ(e.error, QString::fromUtf8(kBindingBlundersMessage));
    ASSERT_TRUE(e.details);
    EXPECT_TRUE((*e.details)["blunders"].contains("warnings"));
    EXPECT_FALSE((*e.details)["blunders"].contains("blocking"));
    EXPECT_FALSE(e.details->contains("before_done"));
  }
}

TEST(McpBindingLintBadInput, MistypedValueMapsAreUnexpectedErrors) {
  Json layout = Json::parse(kSelectedValueLayout);
  layout["pages"][0]["components"][1]["customValueMappings"] = "selectedValue";
  EXPECT_THROW(_collectBlunders(layout, std::nullopt), std::invalid_argument);
  layout = Json::parse(kSelectedValueLayout);
  layout["buttonGroups"][0]["customValueMappings"] = Json::array();
  EXPECT_THROW(_collectBlunders(layout, std::nullopt), std::invalid_argument);

  // Everything else of the wrong kind is read as absent.
  const auto hits = hitsOf(R"({"commands": [3, {"id": 5, "protocol": 7, "target": 8, "port": "x"}],
    "pages": [{"id": "p", "components": [1, {"id": "a", "type": ["button"]}]}],
    "buttonGroups": [{"id": "g", "componentIds": "a", "indexMappings": "x", "sharedCommandId": 5}, "junk"]})");
  const std::vector<BlunderHit> expected{};
  EXPECT_EQ(hits, expected);
}

// Members are found as the layout finder finds them: the first component of
// an id in page order; a member listed twice resolves at its first place; a
// page whose id is not text stops the search with an error.
TEST(McpBindingLint, GroupMembersAreFoundAsTheLayoutFinderFindsThem) {
  const char* layout = R"({
    "commands": [{"id": "c", "protocol": "tcp", "target": "127.0.0.1", "port": 23, "payloadString": "IN {{n}}"}],
    "pages": [{"id": null, "components": [{"id": "a", "type": "button", "commandId": "ghost"}]},
              {"id": "p1", "components": [{"id": "a", "type": "button", "commandId": "c"},
                                          {"id": "b", "type": "button", "commandId": "c"}]},
              {"id": "p2", "components": [{"id": "b", "type": "button", "commandId": "ghost"}]}],
    "buttonGroups": [{"id": "g", "componentIds": ["a", "b", "a"], "sharedCommandId": "c",
                      "indexMappings": [{"placeholderName": "n", "indexName": "index"}],
                      "customValueMappings": {}}]})";
  // The page without an id is skipped and p1's "a" and "b" win over the later
  // copies, so no ghost command is seen; every member resolves {{n}}.
  EXPECT_EQ(hitsOf(layout), std::vector<BlunderHit>{});

  Json broken = Json::parse(layout);
  broken["pages"][1]["id"] = 5;
  EXPECT_THROW(_collectBlunders(broken, std::nullopt), std::runtime_error);
  // With no members nothing is looked up.
  broken["buttonGroups"][0]["componentIds"] = Json::array();
  EXPECT_NO_THROW(_collectBlunders(broken, std::nullopt));
}

}  // namespace blunder_pack_test
}  // namespace blunder_pack_test
}  // namespace brelo::mcp

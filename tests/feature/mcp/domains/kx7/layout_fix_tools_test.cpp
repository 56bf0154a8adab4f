#include <functional>

#include <gtest/gtest.h>

#include "data/device_data.h"
#include "feature/devices/kx7/design/design_review_observation.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/mcp/domains/kx7/layout_edit_ops.h"
#include "feature/mcp/domains/kx7/layout_edit_test_support.h"

namespace brelo::test {
namespace layout_fix_tools_test {

namespace layout_fix_tools_test {

Json button(const char* id, double x, double y, Json extra = Json::object()) {
  Json c{{"id", id}, {"type", "button"}, {"x", x}, {"y", y}, {"width", 120}, {"height", 60}, {"text", id}};
  c.update(extra);
  return c;
}

Json fixLayout() {
  Json layout = kx7TestLayout(Json::array({
      button("b1", 100, 100, {{"commandId", "cmd_a"}, {"groupIndexValues", {{"index", 0}}}}),
      button("b2", 300, 100, {{"commandId", "cmd_gone"}}),
      button("orphan", 500, 100, {{"groupIndexValues", {{"index", 4}}}}),
      Json{{"id", "ph"},
           {"type", "placeholder"},
           {"x", 700},
           {"y", 100},
           {"width", 120},
           {"height", 60},
           {"placeholderOriginalType", "slider"},
           {"placeholderParseError", "bad min"},
           {"placeholderRaw", {{"id", "ph"}, {"type", "slider"}, {"min", "x"}}}},
  }));
  layout["commands"] = Json::parse(R"([{"id": "cmd_a", "name": "A", "protocol": "http", "type": "custom"}])");
  layout["buttonGroups"] = Json::parse(R"([
    {"id": "g1", "name": "One", "commandTemplate": "", "componentIds": ["gone1", "b1", "gone2"],
     "indexMappings": [{"placeholderName": "index", "indexName": "index", "indexValue": 0, "operationType": "direct"}]},
    {"id": "g2", "name": "Two", "commandTemplate": "", "componentIds": ["ph"], "sharedCommandId": "cmd_none"}])");
  return layout;
}

class Kx7LayoutFixTools : public Kx7LayoutEditTest {
 protected:
  void SetUp() override {
    Kx7LayoutEditTest::SetUp();
    putLayout(7, fixLayout());
    before = storedLayout();
  }
  Kx7Call fixes(Json extra = Json::object()) {
    Json args{{"device_id", "7"}};
    args.update(extra);
    return call("kx7_apply_review_fixes", args);
  }
  Json before;
};

const char* kBrokenReason =
    "Component \"ph\" renders as \"Broken: slider\" (type=placeholder). The control failed to deserialize: bad min "
    "Remove it or recreate a valid component from preserved raw JSON.";

std::vector<std::string> planActions(const Json& plans) {
  std::vector<std::string> out;
  for (const Json& p : plans) out.push_back(p["action"].get<std::string>() + ":" + p["rule"].get<std::string>());
  return out;
}

TEST_F(Kx7LayoutFixTools, PreviewByDefault) {
  // A dry run that is no boolean is refused before the tool runs.
  for (const Json& dryRun : {Json(), Json(true)}) {
    SCOPED_TRACE(dryRun.dump());
    const Kx7Call r = fixes(dryRun.is_null() ? Json::object() : Json{{"dry_run", dryRun}});
    ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
    EXPECT_EQ(keysOf(r.value),
              (std::vector<std::string>{"device_id", "dry_run", "saved", "plannedCount", "appliedCount", "skippedCount",
                                        "planned", "skipped", "next", "lastModifiedEpochMs"}));
    EXPECT_EQ(r.value["dry_run"], true);
    EXPECT_EQ(r.value["saved"], false);
    EXPECT_EQ(r.value["appliedCount"], 0);
    EXPECT_EQ(r.value["plannedCount"], 5);
    EXPECT_EQ(
        planActions(r.value["planned"]),
        (std::vector<std::string>{
            "remove_component:brokenControl", "patch_component:missingCommand", "patch_component:orphanGroupMembership",
            "prune_group_members:buttonGroupStaleComponentIds", "patch_group:buttonGroupMissingSharedCommand"}));
    EXPECT_EQ(r.value["planned"][0], (Json{{"action", "remove_component"},
                                           {"rule", "brokenControl"},
                                           {"page_id", "p1"},
                                           {"component_id", "ph"},
                                           {"reason", kBrokenReason}}));
    EXPECT_EQ(r.value["planned"][1]["patch"], Json::parse(R"({"commandId": null})"));
    EXPECT_EQ(r.value["planned"][3]["remove_component_ids"], Json::array({"gone1", "gone2"}));
    EXPECT_EQ(r.value["planned"][4]["patch"], Json::parse(R"({"sharedCommandId": null})"));
    // The page's other findings have no fix selected.
    for (const Json& skipped : r.value["skipped"]) EXPECT_EQ(skipped["reason"], "rule_not_selected");
    EXPECT_EQ(r.value["skippedCount"], r.value["skipped"].size());
    EXPECT_EQ(r.value["next"], "Re-run with dry_run:false to persist these fixes, then kx7_review_layout.");
    EXPECT_EQ(r.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
    EXPECT_EQ(storedLayout(), before);
  }
}

TEST_F(Kx7LayoutFixTools, AppliedFixesAreSavedOnce) {
  const Kx7Call r = fixes({{"dry_run", false}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["saved"], true);
  EXPECT_EQ(r.value["appliedCount"], 5);
  EXPECT_EQ(r.value["applied"], r.value["planned"]);
  EXPECT_EQ(r.value["next"], "Call kx7_review_layout to confirm remaining observations.");
  const Json stored = storedLayout();
  EXPECT_EQ(r.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
  EXPECT_GT(stored["lastModifiedEpochMs"].get<qint64>(), before["lastModifiedEpochMs"].get<qint64>());

  // The broken control went with its membership and the group it emptied.
  EXPECT_TRUE(componentIn(stored, "ph").is_null());
  EXPECT_TRUE(groupIn(stored, "g2").is_null());
  // Exactly the stale ids are pruned, the member re-baked.
  EXPECT_EQ(groupIn(stored, "g1")["componentIds"], Json::array({"b1"}));
  EXPECT_EQ(componentIn(stored, "b1")["groupIndexValues"]["index"], 0);
  EXPECT_EQ(componentIn(stored, "orphan").value("groupIndexValues", Json()), nullptr);
  EXPECT_EQ(componentIn(stored, "b2").value("commandId", Json()), nullptr);
  EXPECT_EQ(componentIn(stored, "b1")["commandId"], "cmd_a");
}

TEST_F(Kx7LayoutFixTools, RulesSelectTheFixes) {
  Json layout = fixLayout();
  // "over" collides with b1; its fix moves it right of b1.
  layout["pages"][0]["components"].push_back(button("over", 150, 120));
  putLayout(7, layout);

  struct Case {
    const char* name;
    Json args;
    std::vector<std::string> planned;
  };
  const Case cases[] = {
      {"group command only",
       {{"rules", {"buttonGroupMissingSharedCommand"}}},
       {"patch_group:buttonGroupMissingSharedCommand"}},
      {"broken control and geometry",
       {{"rules", {"brokenControl"}}, {"include_geometry", true}},
       {"patch_component:interactiveCollision", "remove_component:brokenControl"}},
      {"empty rules mean the default",
       {{"rules", Json::array()}},
       {"remove_component:brokenControl", "patch_component:missingCommand", "patch_component:orphanGroupMembership",
        "prune_group_members:buttonGroupStaleComponentIds", "patch_group:buttonGroupMissingSharedCommand"}},
      {"unknown rule ids match nothing", {{"rules", {"noSuchRule", 3}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kx7Call r = fixes(c.args);
    ASSERT_FALSE(r.isError) << r.text.toStdString();
    EXPECT_EQ(planActions(r.value["planned"]), c.planned);
  }

  // Geometry findings are left alone unless asked for.
  Kx7Call r = fixes();
  bool collisionSkipped = false;
  for (const Json& s : r.value["skipped"])
    if (s["rule"] == "interactiveCollision") collisionSkipped = s["reason"] == "rule_not_selected";
  EXPECT_TRUE(collisionSkipped) << r.value["skipped"].dump();

  r = fixes({{"rules", {"interactiveCollision", "buttonGroupMissingSharedCommand"}}, {"dry_run", false}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  const Json stored = storedLayout();
  EXPECT_EQ(componentIn(stored, "over")["x"], 220);
  EXPECT_EQ(groupIn(stored, "g2").value("sharedCommandId", Json()), nullptr);
  EXPECT_EQ(groupIn(stored, "g2")["componentIds"], Json::array({"ph"}));
}

TEST_F(Kx7LayoutFixTools, SkippedListIsCapped) {
  Json components = Json::array();
  for (int i = 0; i < 45; ++i)
    components.push_back(button(("o" + std::to_string(i)).c_str(), 20 + (i % 9) * 200, 20 + (i / 9) * 200,
                                {{"groupIndexValues", {{"index", i}}}}));
  putLayout(7, kx7TestLayout(components));
  const Json layout = storedLayout();
  const auto observations = kx7::LayoutDesignAnalyzer::analyze(layout);
  ASSERT_GT(observations.size(), 45);

  const Kx7Call r = fixes({{"rules", {"nothing"}}, {"dry_run", false}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["skippedCount"], observations.size());
  ASSERT_EQ(r.value["skipped"].size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(r.value["skipped"][i]["rule"], observations[qsizetype(i)].rule().toStdString()) << i;
  }
  EXPECT_EQ(r.value["plannedCount"], 0);
  EXPECT_EQ(r.value["saved"], false);
  EXPECT_EQ(storedLayout(), layout);
}

TEST_F(Kx7LayoutFixTools, NothingToApplyWritesNothing) {
  // Not a panel: with nothing to apply there is no commit, so no surface check.
  for (DeviceItem& d : DeviceData::allDevices()) {
    d.modelid = 99;
    d.kxId = "55";
  }
  putLayout(7, kx7TestLayout());
  const Json layout = storedLayout();
  Kx7Call r = fixes({{"dry_run", false}, {"expected_version", 3}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["saved"], false);
  EXPECT_EQ(r.value["appliedCount"], 0);
  EXPECT_EQ(r.value["applied"], Json::array());
  EXPECT_EQ(r.value["lastModifiedEpochMs"], layout["lastModifiedEpochMs"]);
  EXPECT_EQ(storedLayout(), layout);

  // With something to apply the surface is checked.
  putLayout(7, fixLayout());
  r = fixes({{"dry_run", false}});
  EXPECT_EQ(r.value["code"], "non_kx7_surface") << r.text.toStdString();
}

TEST_F(Kx7LayoutFixTools, PlansOnAGoneComponentStillCount) {
  // A button shares the broken control's id: removing the control takes
  // both, so the later patch of the button finds nothing to change.
  Json layout = fixLayout();
  layout["pages"][0]["components"].push_back(button("ph", 900, 100, {{"commandId", "cmd_gone2"}}));
  putLayout(7, layout);
  const Kx7Call r = fixes({{"rules", {"brokenControl", "missingCommand"}}, {"dry_run", false}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(planActions(r.value["applied"]),
            (std::vector<std::string>{"remove_component:brokenControl", "patch_component:missingCommand",
                                      "patch_component:missingCommand"}));
  EXPECT_EQ(r.value["applied"][2]["component_id"], "ph");
  EXPECT_EQ(r.value["appliedCount"], 3);
  const Json stored = storedLayout();
  EXPECT_TRUE(componentIn(stored, "ph").is_null());
  EXPECT_EQ(stored["pages"][0]["components"].size(), 3u);
}

TEST_F(Kx7LayoutFixTools, Refusals) {
  struct Case {
    const char* name;
    Json args;
    std::function<void(const Kx7Call&)> check;
  };
  const Case cases[] = {
      {"no device", Json::object(),
       [](const Kx7Call& r) { EXPECT_EQ(r.text, "Missing or invalid required parameter: device_id"); }},
      {"device a number", Json{{"device_id", 7.5}},
       [](const Kx7Call& r) { EXPECT_EQ(r.text, "Missing or invalid required parameter: device_id"); }},
      {"page a number", Json{{"device_id", "7"}, {"page_id", 1}},
       [](const Kx7Call& r) {
         EXPECT_FALSE(r.rpcError);
         EXPECT_EQ(r.value, Json({{"error", "page_id must be a string (got: integer)"}, {"code", "bad_args"}}));
       }},
      {"stale version", Json{{"device_id", "7"}, {"dry_run", false}, {"expected_version", 1}},
       [](const Kx7Call& r) { EXPECT_EQ(r.value["code"], "layout_conflict") << r.text.toStdString(); }},
      {"unknown device", Json{{"device_id", "8"}}, [](const Kx7Call& r) { EXPECT_EQ(r.text, "Unknown device: 8"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kx7Call r = call("kx7_apply_review_fixes", c.args);
    EXPECT_TRUE(r.isError || r.rpcError) << r.rpc.dump();
    c.check(r);
    EXPECT_EQ(storedLayout(), before);
  }
}

TEST_F(Kx7LayoutFixTools, PageFilterLimitsComponentFixes) {
  Json layout = fixLayout();
  layout["pages"].push_back(
      Json{{"id", "p2"},
           {"name", "Second"},
           {"components", Json::array({button("lost", 10, 10, {{"groupIndexValues", {{"index", 0}}}})})}});
  putLayout(7, layout);
  const Kx7Call r = fixes({{"page_id", "p2"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  // The page's own finding, and the group findings that are always checked.
  EXPECT_EQ(planActions(r.value["planned"]),
            (std::vector<std::string>{"patch_component:orphanGroupMembership",
                                      "prune_group_members:buttonGroupStaleComponentIds",
                                      "patch_group:buttonGroupMissingSharedCommand"}));
  EXPECT_EQ(r.value["planned"][0]["component_id"], "lost");
  EXPECT_EQ(r.value["planned"][0]["page_id"], "p2");
}

// Planning straight from findings the analyzer may give.
TEST(Kx7ReviewFixPlans, WhichFindingsGetAPlan) {
  using kx7::DesignReviewObservation;
  using kx7::DesignReviewSeverity;
  const auto finding = [](const char* rule, std::optional<QString> page, std::optional<QString> component,
                          std::optional<Json> fix) {
    return DesignReviewObservation(QString::fromLatin1(rule), DesignReviewSeverity::concern, QStringLiteral("why"),
                                   std::move(page), std::move(component), std::move(fix));
  };
  const Json emptyPatch = Json::parse(R"({"patchExample": {"component_id": "c2", "patch": {}}})");
  const Json movePatch = Json::parse(R"({"patchExample": {"component_id": "c2", "patch": {"x": 9}}})");
  struct Case {
    const char* name;
    DesignReviewObservation observation;
    const char* plan;  // nullptr: none
  };
  const Case cases[] = {
      {"broken control without page", finding("brokenControl", std::nullopt, "c1", std::nullopt), nullptr},
      {"missing reference, empty patch", finding("missingVariable", "p1", "c1", emptyPatch),
       R"({"action": "patch_component", "rule": "missingVariable", "component_id": "c2", "page_id": "p1",
           "patch": {}, "reason": "why"})"},
      {"missing reference, no example",
       finding("missingMacro", std::nullopt, std::nullopt, Json::parse(R"({"groupId": "g"})")), nullptr},
      {"missing reference, page unknown",
       finding("missingCommand", std::nullopt, "c1",
               Json::parse(R"({"patchExample": {"patch": {"commandId": null}}})")),
       R"({"action": "patch_component", "rule": "missingCommand", "component_id": "c1", "page_id": null,
           "patch": {"commandId": null}, "reason": "why"})"},
      {"geometry, empty patch", finding("textMayClip", "p1", "c1", emptyPatch), nullptr},
      {"geometry, a move", finding("canvasOverflow", "p1", "c1", movePatch),
       R"({"action": "patch_component", "rule": "canvasOverflow", "component_id": "c2", "page_id": "p1",
           "patch": {"x": 9}, "reason": "why"})"},
      {"stale ids, none listed",
       finding("buttonGroupStaleComponentIds", std::nullopt, std::nullopt,
               Json::parse(R"({"groupId": "g", "missingComponentIds": []})")),
       nullptr},
      {"stale ids, numbers",
       finding("buttonGroupStaleComponentIds", std::nullopt, std::nullopt,
               Json::parse(R"({"groupId": 4, "missingComponentIds": [7, "x"]})")),
       R"({"action": "prune_group_members", "rule": "buttonGroupStaleComponentIds", "group_id": "4",
           "remove_component_ids": ["7", "x"], "reason": "why"})"},
      {"shared command without group",
       finding("buttonGroupMissingSharedCommand", std::nullopt, std::nullopt, Json::object()), nullptr},
      {"no fix for margins", finding("marginViolation", "p1", "c1", movePatch), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Json> plan = mcp::_planReviewFix(c.observation);
    if (!c.plan) {
      EXPECT_FALSE(plan.has_value()) << plan->dump();
    } else {
      ASSERT_TRUE(plan.has_value());
      EXPECT_EQ(*plan, Json::parse(c.plan));
    }
  }
}

}  // namespace layout_fix_tools_test
}  // namespace layout_fix_tools_test
}  // namespace brelo::test

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/app_paths.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/mcp/domains/kx7/support/devices_tools_fixture.h"

namespace brelo::test {
namespace kit_tools_test {

namespace kit_tools_test {

constexpr const char* kProjector = "brelo_projector_tcp";

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

std::vector<std::string> kitIds(const Json& rows) {
  std::vector<std::string> ids;
  for (const Json& r : rows) ids.push_back(r.value("id", std::string()));
  return ids;
}

class KitTools : public devices_support::DevicesToolsTest {
 protected:
  void SetUp() override {
    DevicesToolsTest::SetUp();
    putLayout(7, kx7TestLayout());
  }

  Json importArgs(const Json& extra = Json::object()) {
    Json args = {{"device_id", "7"}, {"kit_id", kProjector}, {"page_id", "p1"}};
    for (const auto& [key, value] : extra.items()) args[key] = value;
    return args;
  }
};

TEST_F(KitTools, ListsAndFiltersTheCatalogue) {
  Kx7Call c = call("kx7_list_layout_kits", Json::object());
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"kits", "count", "note"}));
  EXPECT_EQ(kitIds(c.value["kits"]),
            (std::vector<std::string>{"brelo_projector_tcp", "brelo_matrix_telnet", "brelo_display_http"}));
  EXPECT_EQ(c.value["count"], 3);
  EXPECT_EQ(c.value["note"],
            "Import with kx7_import_layout_kit (dry_run DEFAULT true). Widget chrome: kx7_insert_component_preset.");

  struct Filter {
    Json args;
    std::vector<std::string> ids;
  };
  const std::vector<Filter> filters = {
      {Json{{"tag", "TCP"}}, {"brelo_projector_tcp"}},
      {Json{{"category", "nothing-like-this"}}, {}},
      {Json{{"query", "MATRIX"}, {"category", ""}}, {"brelo_matrix_telnet"}},
      {Json{{"query", 4}}, {"brelo_matrix_telnet"}},  // a number is searched as its digits
      {Json{{"tag", nullptr}, {"query", "  "}}, {"brelo_projector_tcp", "brelo_matrix_telnet", "brelo_display_http"}},
      {Json{{"query", "'; DROP TABLE kits; --"}}, {}},
  };
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.args.dump());
    c = call("kx7_list_layout_kits", f.args);
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    EXPECT_EQ(kitIds(c.value["kits"]), f.ids);
    EXPECT_EQ(c.value["count"], f.ids.size());
  }
}

TEST_F(KitTools, ReadsOneKitInEitherView) {
  Kx7Call c = callThroughMetaTools("kx7_get_layout_kit", Json{{"kit_id", kProjector}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["id"], kProjector);
  EXPECT_TRUE(c.value.contains("supportedImports"));
  EXPECT_TRUE(c.value.contains("slices"));
  const Json catalog = c.value;

  struct ViewCase {
    Json view;
    bool api;
  };
  const std::vector<ViewCase> views = {{" API ", true}, {"api", true}, {"Catalog", false}, {"", false}, {"  ", false},
                                       {nullptr, false}};
  for (const ViewCase& v : views) {
    SCOPED_TRACE(v.view.dump());
    c = callThroughMetaTools("kx7_get_layout_kit", Json{{"kit_id", kProjector}, {"view", v.view}, {"query", "power"}});
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    if (v.api) {
      EXPECT_EQ(c.value["view"], "api");
      EXPECT_EQ(c.value["query"], "power");
      ASSERT_TRUE(c.value["commands"].is_array());
      EXPECT_EQ(c.value["commands"].size(), 2u);  // the query narrows the api view
    } else {
      EXPECT_EQ(c.value, catalog);  // and nothing else
    }
  }

  struct Refusal {
    Json args;
    std::string error;
    const char* code;
  };
  const std::vector<Refusal> refusals = {
      {Json{{"kit_id", kProjector}, {"view", "xml"}}, "view must be \"catalog\" or \"api\" (got: xml)", "invalid_view"},
      {Json{{"kit_id", kProjector}, {"view", 5}}, "view must be \"catalog\" or \"api\" (got: 5)", "invalid_view"},
      {Json{{"kit_id", kProjector}, {"view", Json::array({"api"})}}, "view must be \"catalog\" or \"api\" (got: [\"api\"])",
       "invalid_view"},
      {Json{{"kit_id", "no_such_kit"}}, "get_layout_kit: unknown kit_id \"no_such_kit\"", "unknown_kit"},
      {Json{{"kit_id", "../../etc/passwd"}}, "get_layout_kit: unknown kit_id \"../../etc/passwd\"", "unknown_kit"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.args.dump());
    c = callThroughMetaTools("kx7_get_layout_kit", r.args);
    EXPECT_TRUE(c.isError);
    EXPECT_EQ(c.value["error"], r.error);
    EXPECT_EQ(c.value["code"], r.code);
  }
  for (const Json& args : {Json::object(), Json{{"kit_id", ""}}, Json{{"kit_id", 3}}}) {
    c = callThroughMetaTools("kx7_get_layout_kit", args);
    EXPECT_TRUE(c.isError);
    EXPECT_EQ(c.text, "Missing or invalid required parameter: kit_id");
  }
}

TEST_F(KitTools, ImportPreviewsUnlessDryRunIsFalse) {
  const Json before = storedLayout();
  // A dry run that is no boolean is refused before the tool runs.
  for (const Json& dryRun : {Json(), Json(true)}) {
    SCOPED_TRACE(dryRun.dump());
    const Json args = dryRun.is_null() ? importArgs() : importArgs(Json{{"dry_run", dryRun}});
    const Kx7Call c = call("kx7_import_layout_kit", args);
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    EXPECT_EQ(keysOf(c.value),
              (std::vector<std::string>{"device_id", "kit_id", "page_id", "mode", "destination", "dry_run", "saved",
                                        "commandCount", "componentCount", "groupCount", "folderName", "hadAutoRename",
                                        "lastModifiedEpochMs", "kitImportComplete", "layoutComplete", "next",
                                        "afterImport"}));
    EXPECT_EQ(c.value["device_id"], "7");
    EXPECT_EQ(c.value["mode"], "minimal");
    EXPECT_EQ(c.value["destination"], "canvasAndLibrary");
    EXPECT_EQ(c.value["dry_run"], true);
    EXPECT_EQ(c.value["saved"], false);
    EXPECT_EQ(c.value["kitImportComplete"], false);
    EXPECT_EQ(c.value["layoutComplete"], false);
    EXPECT_EQ(c.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
    EXPECT_EQ(c.value["next"],
              "Re-run with dry_run:false to persist. Kit import alone is not a finished layout — then continue (see "
              "afterImport).");
    ASSERT_EQ(c.value["afterImport"].size(), 5u);
    EXPECT_EQ(c.value["afterImport"][0], "Kit import ≠ done — kits are command packs / optional slices.");
    EXPECT_EQ(c.value["afterImport"][4],
              "If page delete left stale groups: kx7_apply_review_fixes, or mcp_search_tools query=remove_group → "
              "kx7_remove_group.");
    EXPECT_EQ(c.rpc.dump().find("layoutJson"), std::string::npos);
    EXPECT_EQ(storedLayout(), before);
  }

  const Kx7Call saved = call("kx7_import_layout_kit", importArgs(Json{{"dry_run", false}}));
  ASSERT_FALSE(saved.isError || saved.rpcError) << saved.text.toStdString();
  EXPECT_EQ(saved.value["dry_run"], false);
  EXPECT_EQ(saved.value["saved"], true);
  EXPECT_EQ(saved.value["kitImportComplete"], true);
  EXPECT_EQ(saved.value["next"],
            "Kit persisted. Do not stop — continue with afterImport (chrome/grid → seed → verify).");
  EXPECT_EQ(saved.rpc.dump().find("layoutJson"), std::string::npos);
  const Json after = storedLayout();
  EXPECT_EQ(after["lastModifiedEpochMs"], saved.value["lastModifiedEpochMs"]);
  EXPECT_EQ(after["commands"].size(), saved.value["commandCount"].get<std::size_t>());
  EXPECT_GT(after["commands"].size(), 0u);
  EXPECT_EQ(after["pages"][0]["components"].size(), saved.value["componentCount"].get<std::size_t>());
}

TEST_F(KitTools, ImportOverviewAndLintFollowTheDestination) {
  // Page p2 holds a grouped button whose group names a command no layout has.
  Json layout = kx7TestLayout();
  layout["pages"].push_back(Json{{"id", "p2"},
                                 {"name", "Other"},
                                 {"canvasWidth", 1920},
                                 {"canvasHeight", 1080},
                                 {"components", Json::array({Json{{"id", "ghost"},
                                                                  {"type", "button"},
                                                                  {"x", 10},
                                                                  {"y", 10},
                                                                  {"width", 100},
                                                                  {"height", 50},
                                                                  {"text", "Go"}}})}});
  layout["buttonGroups"].push_back(
      Json{{"id", "grp-ghost"}, {"name", "G"}, {"componentIds", {"ghost"}}, {"commandTemplate", ""},
           {"sharedCommandId", "cmd-nowhere"}});
  putLayout(7, layout);
  const Json before = storedLayout();
  ASSERT_EQ(before["buttonGroups"].size(), 1u);

  // On page p1: the overview of p1 before kitImportComplete, and no lint of p2.
  Kx7Call c = call("kx7_import_layout_kit", importArgs(Json{{"include_overview", true}}));
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  std::vector<std::string> keys = keysOf(c.value);
  auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
  ASSERT_LT(at("overview"), std::ptrdiff_t(keys.size()));
  EXPECT_EQ(at("overview") + 1, at("kitImportComplete"));
  EXPECT_FALSE(c.value.contains("overviewError"));
  ASSERT_EQ(c.value["overview"]["pages"].size(), 1u);
  EXPECT_EQ(c.value["overview"]["pages"][0]["pageId"], "p1");
  EXPECT_EQ(c.value["overview"]["pages"][0]["components"].size(), c.value["componentCount"].get<std::size_t>());
  EXPECT_FALSE(c.value.contains("blunders"));

  // libraryOnly: any page id, the overview and the lint over every page.
  c = call("kx7_import_layout_kit",
           importArgs(Json{{"include_overview", true}, {"destination", "libraryOnly"}, {"page_id", "no-such-page"}}));
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["page_id"], "no-such-page");
  ASSERT_EQ(c.value["overview"]["pages"].size(), 2u);
  EXPECT_EQ(c.value["overview"]["pages"][1]["pageId"], "p2");
  keys = keysOf(c.value);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
            (std::vector<std::string>{"next", "afterImport", "blunders", "before_done"}));
  EXPECT_EQ(c.value["blunders"]["blocking"][0]["code"], "ghost_command_id");
  EXPECT_FALSE(c.value["blunders"]["expandArgs"].contains("page_id"));

  // Without include_overview neither overview key appears.
  c = call("kx7_import_layout_kit", importArgs(Json{{"include_overview", "true"}}));
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_FALSE(c.value.contains("overview"));
  EXPECT_FALSE(c.value.contains("overviewError"));
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(KitTools, ImportRefusalsStoreNothing) {
  DeviceItem& premade = putDevice(8);
  premade.kxId = "K51";
  premade.modelid = 51;
  putLayout(8, kx7TestLayout());
  // A local kit that offers only the full import.
  QString kitText = Assets::readText(QStringLiteral("source/json/-2_layout_kits/brelo_projector_tcp.json"));
  kitText.replace(QStringLiteral("\"id\": \"brelo_projector_tcp\""), QStringLiteral("\"id\": \"full_only\""));
  Json kit = Json::parse(kitText.toStdString());
  kit["id"] = "full_only";
  kit["supportedImports"] = Json{{"default", "full"}, {"modes", {{"minimal", {{"enabled", false}}}, {"full", {{"enabled", true}}}}}};
  bridge->kits().saveLocalKit(QStringLiteral("full_only"), QString::fromStdString(kit.dump()));

  const Json before7 = storedLayout(7);
  const Json before8 = storedLayout(8);
  const std::string huge(50000, 'p');
  struct Refusal {
    const char* what;
    Json args;
    std::string error;
    const char* code;  // nullptr: a plain text error
  };
  auto args = [&](const Json& extra) { return importArgs(extra); };
  Json noDevice = importArgs();
  noDevice.erase("device_id");
  Json noPage = importArgs();
  noPage.erase("page_id");
  const std::vector<Refusal> cases = {
      {"no device", noDevice, "Missing or invalid required parameter: device_id", nullptr},
      {"numeric device id", args(Json{{"device_id", 7.5}}), "Missing or invalid required parameter: device_id", nullptr},
      {"no page, even for libraryOnly", noPage, "Missing or invalid required parameter: page_id", nullptr},
      {"empty kit", args(Json{{"kit_id", ""}}), "Missing or invalid required parameter: kit_id", nullptr},
      {"capital mode", args(Json{{"mode", "Minimal"}}),
       "import_layout_kit: mode must be minimal|full|custom (got \"Minimal\")", "invalid_mode"},
      {"number mode", args(Json{{"mode", 3}}), "import_layout_kit: mode must be minimal|full|custom (got \"3\")",
       "invalid_mode"},
      {"destination", args(Json{{"destination", "library"}}),
       "import_layout_kit: destination must be canvasAndLibrary|libraryOnly|canvasOnly (got \"library\")",
       "invalid_destination"},
      {"slice ids not a list", args(Json{{"mode", "custom"}, {"slice_ids", "power"}}),
       "import_layout_kit: slice_ids must be an array of strings", "invalid_slice_ids"},
      {"slice ids not texts", args(Json{{"mode", "custom"}, {"slice_ids", {"power", 1}}}),
       "import_layout_kit: slice_ids must be an array of strings", "invalid_slice_ids"},
      // Refused before the surface check: device 8 is no layout surface.
      {"slice ids without custom", args(Json{{"device_id", "8"}, {"slice_ids", {"power"}}}),
       "import_layout_kit: slice_ids requires mode:custom (got mode:\"minimal\")", "invalid_slice_ids"},
      {"empty slice ids reach the import", args(Json{{"mode", "custom"}, {"slice_ids", Json::array()}}),
       "import_layout_kit: custom mode slice_ids must be non-empty when set (omit slice_ids to use the kit custom "
       "defaults)",
       "missing_slice_ids"},
      {"unknown page", args(Json{{"page_id", "nope"}}), "import_layout_kit: unknown page \"nope\" on device 7", nullptr},
      {"huge page id", args(Json{{"page_id", huge}}), "import_layout_kit: unknown page \"" + huge + "\" on device 7",
       nullptr},
      {"unknown kit", args(Json{{"kit_id", "no_such_kit"}}), "Unknown layout kit \"no_such_kit\"", nullptr},
      {"minimal not offered", args(Json{{"kit_id", "full_only"}}),
       "import_layout_kit: mode \"minimal\" is not enabled for kit \"full_only\"", "mode_not_enabled"},
      {"bad expected version", args(Json{{"expected_version", "yesterday"}}),
       "expected_version must be a number (lastModifiedEpochMs)", "invalid_expected_version"},
      {"non-numeric device", args(Json{{"device_id", "7; rm -rf /"}}), "device_id must be numeric (got: 7; rm -rf /)",
       nullptr},
      {"unknown device", args(Json{{"device_id", "42"}}), "Unknown device: 42", nullptr},
      {"unknown device, libraryOnly", args(Json{{"device_id", "42"}, {"destination", "libraryOnly"}}),
       "Unknown device: 42", nullptr},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.what);
    for (const Json& dryRun : {Json(true), Json(false)}) {
      Json a = r.args;
      a["dry_run"] = dryRun;
      const Kx7Call c = call("kx7_import_layout_kit", a);
      EXPECT_FALSE(c.rpcError) << c.text.toStdString();
      EXPECT_TRUE(c.isError);
      if (r.code) {
        EXPECT_EQ(c.value["error"], r.error);
        EXPECT_EQ(c.value["code"], r.code);
      } else {
        EXPECT_EQ(c.text.toStdString(), r.error);
      }
    }
  }

  // A device that opens another page: refused even for a preview, unless forced.
  Kx7Call c = call("kx7_import_layout_kit", importArgs(Json{{"device_id", "8"}}));
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.value["code"], "non_kx7_surface");
  c = call("kx7_import_layout_kit", importArgs(Json{{"device_id", "8"}, {"force", "true"}}));
  EXPECT_EQ(c.value["code"], "non_kx7_surface");
  c = call("kx7_import_layout_kit", importArgs(Json{{"device_id", "8"}, {"force", true}}));
  EXPECT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["dry_run"], true);

  EXPECT_EQ(storedLayout(7), before7);
  EXPECT_EQ(storedLayout(8), before8);
}

TEST_F(KitTools, StaleExpectedVersionRefusesOnlyTheSave) {
  const Json before = storedLayout();
  const qint64 stale = before["lastModifiedEpochMs"].get<qint64>() - 1;
  Kx7Call c = call("kx7_import_layout_kit", importArgs(Json{{"expected_version", stale}}));
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["saved"], false);

  c = call("kx7_import_layout_kit", importArgs(Json{{"expected_version", stale}, {"dry_run", false}}));
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.value["code"], "layout_conflict");
  c = call("kx7_import_layout_kit", importArgs(Json{{"expected_last_modified_ms", stale}, {"dry_run", false}}));
  EXPECT_EQ(c.value["code"], "layout_conflict");
  EXPECT_EQ(storedLayout(), before);

  // The version the client saw last lets the save through, custom slices included.
  c = call("kx7_import_layout_kit", importArgs(Json{{"expected_version", before["lastModifiedEpochMs"]},
                                                     {"dry_run", false},
                                                     {"mode", "custom"},
                                                     {"slice_ids", {"mute"}}}));
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["saved"], true);
  EXPECT_EQ(storedLayout()["lastModifiedEpochMs"], c.value["lastModifiedEpochMs"]);
  EXPECT_NE(c.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
}

}  // namespace kit_tools_test
}  // namespace kit_tools_test
}  // namespace brelo::test

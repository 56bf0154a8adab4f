#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "support/test_support.h"

namespace brelo::mcp {
namespace layout_commit_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_commit_test {

using test::run;

// A bridge with one device: its row and its stored layout text. Saves land
// in the stored text; a `beforeSave` hook lets a test change it meanwhile.
class FakeBridge final : public Kx7McpBridge {
 public:
  Json row = Json{{"id", "7"}, {"kxId", "-2"}, {"mainActivity", "/MainPageKX-7"}, {"layoutMode", "kx-7"},
                  {"isKx7LayoutSurface", true}};
  QString stored = R"({"name":"L","lastModifiedEpochMs":1000,"pages":[]})";
  QStringList saves;
  int reads = 0;
  QString warning;

  QCoro::Task<Json> listDevices() override { co_return Json::array(); }
  QCoro::Task<Json> getDevice(QString) override { co_return Json(row); }
  QCoro::Task<QString> getLayoutJson(QString) override {
    ++reads;
    co_return QString(stored);
  }
  QCoro::Task<QString> saveLayoutJson(QString, QString text) override {
    saves << text;
    stored = text;
    co_return QString(warning);
  }
  std::optional<Json> liveVariableValue(const QString&) override { return std::nullopt; }
  bool setLiveVariableValue(const QString&, const Json&) override { return false; }
  std::optional<int> openLayoutDeviceId() override { return std::nullopt; }
  QCoro::Task<QString> executeCommandJson(QString, Json) override { co_return QString(); }
  QCoro::Task<QString> executeCommand(QString, QString) override { co_return QString(); }
  QCoro::Task<Json> getExecutionState(QString) override { co_return Json::object(); }
  QCoro::Task<QStringList> deviceLibraryCommandIds(QString) override { co_return QStringList(); }
  QCoro::Task<Json> addDevice(Kx7NewDevice) override { co_return Json(nullptr); }
  QCoro::Task<Json> updateDeviceRow(QString, Json) override { co_return Json(nullptr); }
  QCoro::Task<bool> deleteDevice(QString) override { co_return false; }
  QCoro::Task<Json> listProducts() override { co_return Json::array(); }
  QCoro::Task<std::optional<QString>> validateComponent(Json) override { co_return std::nullopt; }
  QCoro::Task<Json> listComponentPresets(std::optional<QString>) override { co_return Json::array(); }
  QCoro::Task<Json> buildComponentPreset(Kx7PresetRequest) override { co_return Json::object(); }
  QCoro::Task<Json> listLayoutKits(std::optional<QString>, std::optional<QString>, std::optional<QString>) override {
    co_return Json::array();
  }
  QCoro::Task<Json> getLayoutKit(QString, std::optional<QString>, std::optional<QString>) override {
    co_return Json(nullptr);
  }
  QCoro::Task<Json> importLayoutKit(Kx7KitImport) override { co_return Json::object(); }
};

struct Thrown {
  QString message;
  std::optional<QString> code;
  Json details;
};

template <typename F>
std::optional<Thrown> thrownBy(F&& f) {
  try {
    f();
  } catch (const McpToolException& e) {
    return Thrown{e.error, e.code, e.details ? *e.details : Json()};
  }
  return std::nullopt;
}

class LayoutCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    _setCommitClock([this] { return clock; });
  }
  void TearDown() override { _setCommitClock(nullptr); }

  LayoutCommitResult commit(Json& layout, Json args = Json::object()) {
    return run(_commitLayoutMutation(bridge, QStringLiteral("7"), layout, std::move(args)));
  }

  FakeBridge bridge;
  qint64 clock = 5000;
};

TEST(LayoutVersion, CoercionAndTheExpectedVersionArguments) {
  struct Case {
    Json args;
    std::optional<qint64> expected;
  };
  // A version as clients send it back: an integer, a real rounded to the
  // nearest (halves away from zero), a text trimmed.
  const Case cases[] = {
      {Json{{"expected_version", 42.0}}, 42},
      {Json{{"expected_version", 7}}, 7},
      {Json{{"expected_version", 4.6}}, 5},
      {Json{{"expected_version", 12.5}}, 13},
      {Json{{"expected_version", -2.5}}, -3},
      {Json{{"expected_version", " 5 "}}, 5},
      {Json{{"expected_last_modified_ms", "7"}}, 7},
      {Json{{"expected_version", nullptr}, {"expected_last_modified_ms", 99}}, 99},
      {Json{{"expected_last_modified_ms", 100}}, 100},
      // Only the first of the two is read when it is given.
      {Json{{"expected_version", 3}, {"expected_last_modified_ms", "soon"}}, 3},
      {Json::object(), std::nullopt},
      {Json{{"expected_version", nullptr}}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(thrownBy([&] { _checkExpectedVersionArgs(c.args, QStringLiteral("kx7_save_layout")); })) << c.args.dump();
    EXPECT_EQ(_expectedVersionFromArgs(c.args), c.expected) << c.args.dump();
  }

  // A value that does not coerce is refused before the tool runs.
  struct Bad {
    Json args;
    const char* got;
    const char* value;
  } const bad[] = {
      {Json{{"expected_version", true}}, "boolean", "true"},
      {Json{{"expected_version", "soon"}}, "string", "soon"},
      {Json{{"expected_version", "4.5"}}, "string", "4.5"},
      {Json{{"expected_version", ""}}, "string", ""},
      {Json{{"expected_version", Json::array({1})}}, "array", "[1]"},
      {Json{{"expected_last_modified_ms", Json::object()}}, "object", "{}"},
      {Json{{"expected_version", 1e30}}, "number", nullptr},
      {Json{{"expected_version", 18446744073709551615ull}}, "integer", "18446744073709551615"},
  };
  for (const Bad& b : bad) {
    const auto t = thrownBy([&] { _checkExpectedVersionArgs(b.args, QStringLiteral("kx7_save_layout")); });
    ASSERT_TRUE(t) << b.args.dump();
    EXPECT_EQ(t->message, "expected_version must be a number (lastModifiedEpochMs)");
    EXPECT_EQ(t->code, "invalid_expected_version");
    ASSERT_TRUE(t->details.is_object()) << b.args.dump();
    EXPECT_EQ(t->details.value("got", Json()), b.got) << b.args.dump();
    if (b.value) {
      EXPECT_EQ(t->details.value("value", Json()), b.value) << b.args.dump();
    }
  }
  EXPECT_EQ(_coerceEpochMs(Json(nullptr)), std::nullopt);
  EXPECT_EQ(_coerceEpochMs(Json(false)), std::nullopt);
}

TEST_F(LayoutCommit, ReadsOnceEditsACopyAndWritesOnceWithANewVersion) {
  Json layout = run(_decodeLayout(bridge, "7"));
  layout["name"] = "Edited";
  const LayoutCommitResult result = commit(layout);
  EXPECT_TRUE(result.saveWarning.isEmpty());
  ASSERT_EQ(bridge.saves.size(), 1);
  const Json saved = Json::parse(bridge.saves.front().toStdString());
  EXPECT_EQ(saved["name"], "Edited");
  EXPECT_EQ(saved["lastModifiedEpochMs"], 5000);
  // The caller's map carries the stamp, so the answer reports it.
  EXPECT_EQ(layout["lastModifiedEpochMs"], 5000);

  bridge.warning = "Recovered via lenient path with 1 issue(s): x";
  Json again = run(_decodeLayout(bridge, "7"));
  EXPECT_EQ(commit(again).saveWarning, bridge.warning);
}

TEST_F(LayoutCommit, AStaleVersionIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    Json args;
    Json edited;  // the map's own version when no client version is given
  };
  const Case cases[] = {
      {"client version behind", Json{{"expected_version", 999}}, Json{{"lastModifiedEpochMs", 1000}}},
      {"stored layout changed during the call", Json::object(), Json{{"lastModifiedEpochMs", 900}}},
  };
  for (const Case& c : cases) {
    Json layout = c.edited;
    const auto t = thrownBy([&] { commit(layout, c.args); });
    ASSERT_TRUE(t) << c.name;
    EXPECT_EQ(t->code, "layout_conflict") << c.name;
    const qint64 e = _coerceEpochMs(c.args.value("expected_version", c.edited["lastModifiedEpochMs"])).value();
    EXPECT_EQ(t->message, QStringLiteral("layout_conflict: layout changed since this mutation started (expected "
                                         "lastModifiedEpochMs=%1, current=1000). Re-run kx7_get_layout and retry.")
                              .arg(e))
        << c.name;
    EXPECT_EQ(t->details, (Json{{"expectedEpoch", e},
                                {"currentEpoch", 1000},
                                {"hint", "kx7_get_layout then retry with matching expected_version"}}));
    EXPECT_TRUE(bridge.saves.isEmpty()) << c.name;
    EXPECT_EQ(layout["lastModifiedEpochMs"], c.edited["lastModifiedEpochMs"]) << c.name;
  }

  // Without any version on either side there is nothing to compare.
  bridge.stored = R"({"pages":[]})";
  Json unversioned = Json{{"pages", Json::array()}};
  commit(unversioned);
  EXPECT_EQ(unversioned["lastModifiedEpochMs"], 5000);

  // checkConflict off skips the re-read.
  const int reads = bridge.reads;
  Json layout = Json{{"lastModifiedEpochMs", 1}};
  run(_commitLayoutMutation(bridge, "7", layout, Json::object(), false));
  EXPECT_EQ(bridge.reads, reads);
}

TEST_F(LayoutCommit, VersionsOnlyGrow) {
  // Two commits in one millisecond.
  Json first = run(_decodeLayout(bridge, "7"));
  commit(first);
  Json second = run(_decodeLayout(bridge, "7"));
  commit(second);
  EXPECT_EQ(first["lastModifiedEpochMs"], 5000);
  EXPECT_EQ(second["lastModifiedEpochMs"], 5001);

  // A stored version ahead of the clock.
  bridge.stored = R"({"lastModifiedEpochMs":90000})";
  Json ahead = run(_decodeLayout(bridge, "7"));
  commit(ahead);
  EXPECT_EQ(ahead["lastModifiedEpochMs"], 90001);
}

TEST_F(LayoutCommit, SurfaceCheck) {
  const Json other = Json{{"id", "7"}, {"kxId", "55"}, {"mainActivity", "/TvPage"}, {"layoutMode", "premade"},
                          {"isKx7LayoutSurface", false}};
  struct Case {
    const char* name;
    Json row;
    Json args;
    bool passes;
  };
  const Case cases[] = {
      {"other device", other, Json::object(), false},
      {"force as text", other, Json{{"force", "true"}}, false},
      {"force", other, Json{{"force", true}}, true},
      {"nothing known", Json{{"id", "7"}}, Json::object(), true},
      {"nothing known but flagged off", Json{{"id", "7"}, {"isKx7LayoutSurface", false}}, Json::object(), false},
      {"flag on", Json{{"id", "7"}, {"kxId", "55"}, {"isKx7LayoutSurface", true}}, Json::object(), true},
      {"unknown device", Json(nullptr), Json::object(), true},
  };
  for (const Case& c : cases) {
    bridge.row = c.row;
    const auto t = thrownBy([&] { run(_assertKx7LayoutSurface(bridge, "7", c.args)); });
    EXPECT_EQ(!t, c.passes) << c.name;
    if (t) {
      EXPECT_EQ(t->code, "non_kx7_surface") << c.name;
    }
  }

  bridge.row = other;
  const auto t = thrownBy([&] { run(_assertKx7LayoutSurface(bridge, "7", Json::object())); });
  ASSERT_TRUE(t);
  EXPECT_EQ(t->message,
            "non_kx7_surface: device 7 opens premade (kxId=55, mainActivity=/TvPage) — the app ignores the kx-7 layout "
            "store. Switch product_kx_id to -2 via kx7_update_device, or pass force:true to write anyway.");
  EXPECT_EQ(t->details, (Json{{"device_id", "7"},
                              {"kxId", "55"},
                              {"mainActivity", "/TvPage"},
                              {"layoutMode", "premade"},
                              {"isKx7LayoutSurface", false},
                              {"hint", "kx7_update_device patch.product_kx_id=\"-2\", or force:true to bypass"}}));

  // The commit checks first and writes nothing for such a device.
  Json layout = run(_decodeLayout(bridge, "7"));
  EXPECT_TRUE(thrownBy([&] { commit(layout); }));
  EXPECT_TRUE(bridge.saves.isEmpty());
}

TEST_F(LayoutCommit, StoredTextThatIsNoLayoutMap) {
  struct Case {
    QString stored;
    QString prefix;
  };
  const Case cases[] = {
      {"{\"pages\":", "Layout JSON for 7 is malformed: "},
      {"[1,2]", "Layout for 7 is not a LayoutModel object"},
  };
  for (const Case& c : cases) {
    bridge.stored = c.stored;
    const auto t = thrownBy([&] { run(_decodeLayout(bridge, "7")); });
    ASSERT_TRUE(t) << c.stored.toStdString();
    EXPECT_TRUE(t->message.startsWith(c.prefix)) << t->message.toStdString();
    EXPECT_EQ(t->code, std::nullopt);
  }
}

TEST(LayoutAnswers, ResponseFormat) {
  struct Case {
    Json value;
    std::optional<bool> detailed;  // none: refused
  };
  const Case cases[] = {
      {Json(), false},          {Json(" DETAILED "), true}, {Json("concise"), false},
      {Json(""), false},        {Json("full"), std::nullopt},
  };
  for (const Case& c : cases) {
    const Json args = c.value.is_null() ? Json::object() : Json{{"response_format", c.value}};
    const auto t = thrownBy([&] { EXPECT_EQ(_responseFormatDetailed(args), c.detailed.value_or(false)); });
    EXPECT_EQ(!t, c.detailed.has_value()) << c.value.dump();
    if (t) {
      EXPECT_EQ(t->message, "response_format must be \"concise\" or \"detailed\" (got: full)");
    }
  }

  const Json layout = Json{{"lastModifiedEpochMs", 77}};
  const Json body = Json{{"ok", true}, {"component", Json{{"id", "b1"}}}};
  const Json concise = Json{{"ok", true}};
  struct Shape {
    std::optional<Json> args;
    Json answer;
  };
  const Shape shapes[] = {
      {std::nullopt, Json{{"ok", true}, {"component", Json{{"id", "b1"}}}, {"lastModifiedEpochMs", 77}}},
      {Json{{"response_format", "detailed"}},
       Json{{"ok", true}, {"component", Json{{"id", "b1"}}}, {"response_format", "detailed"}, {"lastModifiedEpochMs", 77}}},
      {Json::object(), Json{{"ok", true}, {"response_format", "concise"}, {"steer", kConciseSteer}, {"lastModifiedEpochMs", 77}}},
  };
  for (const Shape& s : shapes) {
    const McpToolResult result = _mutationJson(layout, body, s.args, concise);
    ASSERT_TRUE(result.structuredContent);
    EXPECT_EQ(result.structuredContent->dump(), s.answer.dump());
    ASSERT_EQ(result.content.size(), 1u);
    EXPECT_EQ(Json::parse(result.content.front().text().toStdString()), s.answer);
  }
}

TEST(LayoutFields, CanvasFromPageAndDesignTarget) {
  Json layout = Json{{"canvasWidth", 1920}, {"canvasHeight", 1080}, {"metadata", Json{{"author", "me"}, {"designTarget", 1}}}};
  EXPECT_FALSE(_syncLayoutCanvasFromPage(layout, Json{{"canvasWidth", 800}, {"canvasHeight", "600"}}));
  EXPECT_EQ(layout["canvasWidth"], 1920);
  EXPECT_TRUE(_syncLayoutCanvasFromPage(layout, Json{{"canvasWidth", 800}, {"canvasHeight", 600.5}}));
  EXPECT_EQ(layout["canvasWidth"], 800);
  EXPECT_EQ(layout["canvasHeight"], 600.5);

  const kx7::DesignTarget& target = kx7::designTargets().front();
  _setDesignTargetMetadata(layout, target.id);
  EXPECT_EQ(layout["metadata"]["author"], "me");
  EXPECT_EQ(layout["metadata"]["designTarget"],
            (Json{{"id", target.id.toStdString()}, {"label", target.label.toStdString()}, {"width", target.width},
                  {"height", target.height}}));

  const auto t = thrownBy([&] { _setDesignTargetMetadata(layout, "nope"); });
  ASSERT_TRUE(t);
  EXPECT_EQ(t->message, "Unknown design target_id \"nope\"");
  EXPECT_EQ(t->code, "unknown_design_target");
  EXPECT_EQ(t->details, (Json{{"target_id", "nope"}}));
}

}  // namespace layout_commit_test
}  // namespace layout_commit_test
}  // namespace brelo::mcp

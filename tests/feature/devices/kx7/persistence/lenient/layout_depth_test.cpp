// Deeply nested outside JSON: every layout reader refuses it with its own
// error before recursing, and loading never crashes on depth.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/command_folder_json_bundle.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/macro.h"
#include "feature/devices/kx7/models/ui_component.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "lenient_test_util.h"

namespace brelo::kx7 {
namespace layout_depth_test {

namespace {

using lenient_test::boxMap;
using lenient_test::J;

// `levels` objects nested under "k" around a number, as text.
std::string depthObjects(int levels) {
  std::string out;
  for (int i = 0; i < levels; ++i) out += "{\"k\":";
  out += "1";
  out += std::string(size_t(levels), '}');
  return out;
}

// The same as a value, built by moves only.
Json depthObjectsValue(int levels) {
  Json v = 1;
  for (int i = 0; i < levels; ++i) {
    Json o = Json::object();
    o["k"] = std::move(v);
    v = std::move(o);
  }
  return v;
}

// A macro whose loop steps nest `loops` deep, as text. Each loop adds an
// object and its "bodySteps" list.
std::string depthMacro(int loops) {
  std::string out = R"({"id":"m","name":"M","steps":[)";
  for (int i = 0; i < loops; ++i) out += R"({"stepType":"loop","loopCount":2,"bodySteps":[)";
  out += R"({"stepType":"delay","delayMs":1})";
  for (int i = 0; i < loops; ++i) out += "]}";
  return out + "]}";
}

Json depthMacroValue(int loops) {
  Json step = J(R"({"stepType":"delay","delayMs":1})");
  for (int i = 0; i < loops; ++i) {
    Json body = Json::array();
    body.push_back(std::move(step));
    Json loop = Json::object();
    loop["stepType"] = "loop";
    loop["bodySteps"] = std::move(body);
    step = std::move(loop);
  }
  Json steps = Json::array();
  steps.push_back(std::move(step));
  Json macro = J(R"({"id":"m","name":"M"})");
  macro["steps"] = std::move(steps);
  return macro;
}

std::string layoutWithMetadata(const std::string& metadata) {
  return R"({"pages":[{"id":"p","name":"P"}],"metadata":)" + metadata + "}";
}

enum class Load { strict, readersRefuse, notJson };

struct LoadCase {
  const char* name;
  std::string text;
  Load expected;
};

// The document's own object adds one level, the macro list and object two more.
class LayoutDepthLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LayoutDepthLoads, GiveTheirOutcomeWithoutCrashing) {
  const LoadCase& c = GetParam();
  const LayoutLoadOutcome out = loadLayoutOutcomeFromText(QString::fromStdString(c.text));
  ASSERT_TRUE(out.model);
  switch (c.expected) {
    case Load::strict:
      EXPECT_TRUE(out.issues.isEmpty()) << c.name;
      EXPECT_FALSE(out.usedLenientRecovery) << c.name;
      {
        // The deep part survives a write and a strict read unchanged.
        const std::string written = jsonEncodeUtf8(out.model->toJson());
        EXPECT_EQ(jsonEncodeUtf8(LayoutSerializer::deserialize(J(written))->toJson()), written) << c.name;
        EXPECT_EQ(jsonTextNestsDeeperThan(written, 255), jsonTextNestsDeeperThan(c.text, 255)) << c.name;
      }
      break;
    case Load::readersRefuse:
      EXPECT_TRUE(out.usedLenientRecovery) << c.name;
      EXPECT_FALSE(out.invalidJson) << c.name;
      ASSERT_FALSE(out.issues.isEmpty()) << c.name;
      EXPECT_TRUE(out.strictErrorText && out.strictErrorText->contains("nested deeper than 256 levels")) << c.name;
      EXPECT_EQ(out.issues.back().message(), QLatin1String(kNoPagesRecoveredMessage)) << c.name;
      EXPECT_EQ(out.storedJson, QString::fromStdString(c.text)) << c.name;
      break;
    case Load::notJson:
      EXPECT_TRUE(out.invalidJson) << c.name;
      ASSERT_EQ(out.issues.size(), 1) << c.name;
      EXPECT_TRUE(out.issues.front().message().startsWith(QLatin1String(kStoredLayoutNotJsonMessage))) << c.name;
      EXPECT_TRUE(out.issues.front().message().contains("nesting deeper than 512 levels")) << c.name;
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, LayoutDepthLoads,
    ::testing::Values(LoadCase{"metadata at the reader limit", layoutWithMetadata(depthObjects(255)), Load::strict},
                      LoadCase{"metadata one over the reader limit", layoutWithMetadata(depthObjects(256)),
                               Load::readersRefuse},
                      LoadCase{"metadata at the parse limit", layoutWithMetadata(depthObjects(511)),
                               Load::readersRefuse},
                      LoadCase{"metadata one over the parse limit", layoutWithMetadata(depthObjects(512)),
                               Load::notJson},
                      LoadCase{"metadata 60000 levels", layoutWithMetadata(depthObjects(60000)), Load::notJson},
                      LoadCase{"pages as nested lists",
                               R"({"pages":)" + std::string(40000, '[') + std::string(40000, ']') + "}",
                               Load::notJson},
                      LoadCase{"loop steps under the limit", R"({"macros":[)" + depthMacro(100) + "]}",
                               Load::strict},
                      LoadCase{"loop steps over the reader limit", R"({"macros":[)" + depthMacro(130) + "]}",
                               Load::readersRefuse},
                      LoadCase{"loop steps 20000 deep", R"({"macros":[)" + depthMacro(20000) + "]}",
                               Load::notJson}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

QString refusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("no error");
}

TEST(LayoutDepth, ReadersRefuseDeepValuesBeforeRecursing) {
  // Values built in memory far beyond any parse limit: the readers must
  // refuse them without walking them recursively.
  Json doc = J(R"({"pages":[{"id":"p","name":"P"}]})");
  doc["metadata"] = depthObjectsValue(60000);
  EXPECT_TRUE(refusal([&] { LayoutSerializer::deserialize(doc); }).contains("nested deeper than 256 levels"));
  LayoutIssueList issues;
  EXPECT_THROW(layoutModelFromJsonLenient(doc, issues), LayoutFormatError);
  EXPECT_THROW(deserializeStrictThenLenient(doc, &issues), LayoutFormatError);

  const Json deepMacro = depthMacroValue(20000);
  EXPECT_THROW(LayoutMacro::fromJson(deepMacro), LayoutFormatError);
  const auto shallow = LayoutMacro::fromJson(depthMacroValue(100));
  int loops = 0;
  for (MacroStepPtr s = shallow->steps.front(); s->bodySteps && !s->bodySteps->isEmpty(); s = s->bodySteps->front())
    ++loops;
  EXPECT_EQ(loops, 100);

  Json component = J(boxMap("c", "button"));
  component["style"] = depthObjectsValue(300);
  EXPECT_THROW(createComponentFromJson(component), ComponentError);
}

TEST(LayoutDepth, BundlesRefuseDeepCommandsAndLeaveTheLayoutAlone) {
  const std::string command = R"({"id":"c1","name":"C","type":"custom","protocol":"udp","parameters":)";
  const QString deepButParsable = QString::fromStdString(command + depthObjects(300) + "}");
  const QString tooDeepToParse = QString::fromStdString(command + depthObjects(40000) + "}");
  EXPECT_EQ(refusal([&] { parseCommandPasteJson(deepButParsable); }),
            QStringLiteral("command bundle: nested deeper than 256 levels"));
  EXPECT_EQ(refusal([&] { parseCommandPasteJson(tooDeepToParse); }),
            QStringLiteral("Failed to decode JSON: nesting deeper than 512 levels"));
  EXPECT_EQ(parseCommandPasteJson(QString::fromStdString(command + depthObjects(200) + "}"))->id, QStringLiteral("c1"));

  auto layout = LayoutModel::fromJson(J(R"({"commandFolders":[{"id":"f","name":"F"}],"commands":[)"
                                        R"({"id":"old","name":"O","type":"custom","protocol":"udp","folderId":"f"}]})"));
  const std::string before = jsonEncodeUtf8(layout->toJson());
  const CommandFolder folder{QStringLiteral("f"), QStringLiteral("F")};
  for (const std::string& inner : {depthObjects(300), depthObjects(32000)}) {
    const std::string bundle = R"({"breloCommandFolderBundle":1,"commands":[)" + command + inner + "}]}";
    EXPECT_THROW(applyFolderBundleImportFromJsonString(*layout, folder, QString::fromStdString(bundle)),
                 std::exception);
    EXPECT_EQ(jsonEncodeUtf8(layout->toJson()), before);
  }
  Json deepMap = J(R"({"breloCommandFolderBundle":1,"commands":[]})");
  deepMap["extra"] = depthObjectsValue(50000);
  EXPECT_THROW(applyFolderBundleImport(*layout, folder, deepMap), LayoutFormatError);
  EXPECT_EQ(jsonEncodeUtf8(layout->toJson()), before);
}

// Integers beyond the signed 64-bit range are no integers for any reader.
struct IntegerCase {
  const char* text;
  bool accepted;
  qint64 value;
};

TEST(LayoutIntegers, ZIndexAndPortReadHugeNumbersTheSameWay) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  for (const IntegerCase& c :
       {IntegerCase{"9223372036854775807", true, kMax}, IntegerCase{"9223372036854775808", false, 0},
        IntegerCase{"18446744073709551615", false, 0}, IntegerCase{"-9223372036854775808", true, kMin},
        IntegerCase{"1e20", false, 0}, IntegerCase{"1.5", false, 0}, IntegerCase{"\"12\"", false, 0}}) {
    SCOPED_TRACE(c.text);
    const Json component = J(boxMap("c", "button", std::string("\"zIndex\":") + c.text));
    const Json command = J(std::string(R"({"id":"c","name":"C","type":"custom","protocol":"tcp","port":)") + c.text + "}");
    if (c.accepted) {
      EXPECT_EQ(createComponentFromJson(component)->zIndex, c.value);
      EXPECT_EQ(LayoutCommand::fromJson(command)->port, c.value);
    } else {
      EXPECT_THROW(createComponentFromJson(component), ComponentTypeError);
      EXPECT_THROW(LayoutCommand::fromJson(command), LayoutFormatError);
    }
  }
  // A component the lenient reader keeps as a placeholder: an integer out
  // of range counts as no number (0), never as a wrapped one.
  const Json doc = J(R"({"pages":[{"id":"p","name":"P","components":[)" +
                     boxMap("c", "button", R"("zIndex":18446744073709551615)") + "]}]}");
  LayoutIssueList issues;
  const auto model = layoutModelFromJsonLenient(doc, issues);
  ASSERT_EQ(model->pages->front()->components.size(), 1);
  EXPECT_EQ(model->pages->front()->components.front()->type, QStringLiteral("placeholder"));
  EXPECT_EQ(model->pages->front()->components.front()->zIndex, 0);
}

}  // namespace
}  // namespace layout_depth_test
}  // namespace brelo::kx7

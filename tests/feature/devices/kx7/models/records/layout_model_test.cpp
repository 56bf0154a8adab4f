#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/debug_log.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_version.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace layout_model_test {

namespace {

using test::J;
using test::compact;

const char* kModelEmptyLists =
    R"("variables":[],"commands":[],"macros":[],"buttonGroups":[],"commandFolders":[],"commandOrder":[],)";

TEST(LayoutModel, FullDocumentRoundTripsExactly) {
  const char* doc =
      R"({"version":"1.0.0","name":"Room","canvasWidth":1280.0,"canvasHeight":800.0,"pages":[)"
      R"({"id":"p1","name":"Main","components":[{"id":"b","type":"button","x":1.0,"y":2.0,"width":3.0,"height":4.0,)"
      R"("zIndex":0,"style":null,"text":"Go","icon":null,"commandId":"c1","macroId":null,"variableId":null,)"
      R"("selectionValue":null,"buttonType":"elevated","backgroundColor":null,"shape":"roundedRectangle",)"
      R"("borderRadius":4.0,"customValueMappings":{},"groupIndexValues":null,"overrideCommandId":null,)"
      R"("variableShowSelected":true,"activeValue":null,"activeColor":null}],"canvasWidth":1920.0,"canvasHeight":1080.0}],)"
      R"("variables":[{"id":"v","name":"V","type":"number","value":1}],)"
      R"("commands":[{"id":"c1","name":"C","type":"custom","protocol":"udp","target":"10.0.0.2","port":5000,)"
      R"("payload":"41","payloadString":"A","payloadFormat":"hex","parameters":null,"httpMethod":null,)"
      R"("httpHeaders":null,"httpCookies":null,"httpAdvancedRequest":null,"connectionStrategy":null,)"
      R"("reauthCommandId":null,"reauthTriggerPattern":null,"telnetReadyPattern":null,"followRedirects":true,)"
      R"("maxRedirects":5,"responseType":"json","requestTimeout":5000,"folderId":"f"}],)"
      R"("macros":[{"id":"m","name":"M","steps":[],"variables":[],"trigger":"timer","intervalSeconds":5,)"
      R"("enabled":true,"showOverlay":false,"overlayTimeoutMs":null,"overlayMessage":null,"disableIfInProgress":false}],)"
      R"("buttonGroups":[],"commandFolders":[{"id":"f","name":"F"}],"commandOrder":["f:f","c:c1"],)"
      R"("metadata":{"unknownKey":[1,2.5],"syncMacroId":"m"},"infiniteCanvasMode":true,"lastModifiedEpochMs":1700000000000})";
  const auto model = LayoutModel::fromJson(J(doc));
  EXPECT_EQ(compact(model->toJson()), doc);
  EXPECT_EQ(compact(LayoutModel::fromJson(model->toJson())->toJson()), doc);
}

TEST(LayoutModel, MissingKeysReadAsDefaults) {
  DebugLog::clearRecent();
  const auto model = LayoutModel::fromJson(J(R"({"lastModifiedEpochMs":12.9,"metadata":5,"variables":"x"})"));
  const std::string out = compact(model->toJson());
  const std::string pageId = model->pages->first()->id.toStdString();
  EXPECT_EQ(out, R"({"version":"1.0.0","name":null,"canvasWidth":1920.0,"canvasHeight":1080.0,"pages":[{"id":")" +
                     pageId + R"(","name":"Page 1","components":[],"canvasWidth":1920.0,"canvasHeight":1080.0}],)" +
                     kModelEmptyLists + R"("metadata":{},"infiniteCanvasMode":false,"lastModifiedEpochMs":12})");
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("pages array was present")));
  EXPECT_EQ(compact(LayoutModel::fromJson(J("{}"))->toJson()["metadata"]), "null");
}

TEST(LayoutModel, PagesThatYieldNothingGiveOneNamedPageAndALogLine) {
  for (const char* pages : {"[]", R"("text")"}) {
    DebugLog::clearRecent();
    Json m = J(R"({"name":"Hall","canvasWidth":800,"canvasHeight":600})");
    m["pages"] = J(pages);
    const auto model = LayoutModel::fromJson(m);
    ASSERT_EQ(model->pages->size(), 1);
    const auto& page = model->pages->first();
    EXPECT_EQ(page->name, QStringLiteral("Hall"));
    EXPECT_EQ(page->canvasWidth, 800.0);
    EXPECT_EQ(page->canvasHeight, 600.0);
    EXPECT_TRUE(DebugLog::contains(QStringLiteral(
        "LayoutModel.fromJson: pages array was present but yielded no pages; creating one default page "
        "(possible corruption-induced data loss)")));
  }
}

TEST(LayoutModel, StrictReaderFailures) {
  const char* bad[] = {
      R"({"version":1})",
      R"({"name":5})",
      R"({"canvasWidth":"1920"})",
      R"({"lastModifiedEpochMs":"1"})",
      R"({"infiniteCanvasMode":1})",
      R"({"commandOrder":"c:x"})",
      R"({"commandOrder":["c:x",1]})",
      R"({"pages":[5]})",
      R"({"pages":[{"id":"p","name":"P","components":[5]}]})",
      R"({"pages":[{"id":"p","name":"P","components":"x"}]})",
      R"({"commands":[{"id":"c"}]})",
      R"({"commandFolders":[{"id":"f"}]})",
      R"({"variables":[7]})",
  };
  for (const char* text : bad) EXPECT_ANY_THROW(LayoutModel::fromJson(J(text))) << text;
  EXPECT_ANY_THROW(LayoutModel::fromJson(J(R"({"pages":[{"id":"p","name":"P","components":[{"type":"Button"}]}]})")));
}

TEST(LayoutModel, VersionCheck) {
  try {
    LayoutSerializer::deserialize(J(R"({"version":"2.0.0"})"));
    FAIL() << "accepted 2.0.0";
  } catch (const LayoutFormatError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Unsupported layout version: 2.0.0"));
  }
  EXPECT_THROW(LayoutSerializer::deserialize(J(R"({"version":1})")), LayoutFormatError);
  EXPECT_THROW(LayoutModel::fromJson(J(R"({"version":"0.9"})")), LayoutFormatError);
  EXPECT_TRUE(LayoutVersion::isSupported(QStringLiteral("1.0.0")));
  EXPECT_FALSE(LayoutVersion::getVersionFromJson(J(R"({"version":null})")).has_value());
  EXPECT_EQ(LayoutSerializer::deserialize(J("{}"))->version, QStringLiteral("1.0.0"));
}

TEST(LayoutModel, ExportIsIndentedByTwo) {
  auto model = LayoutModel::empty();
  model->pages->first()->id = QStringLiteral("p");
  const QString text = LayoutSerializer::exportToJsonString(*model);
  EXPECT_TRUE(text.startsWith(QStringLiteral("{\n  \"version\": \"1.0.0\",\n  \"name\": \"New Layout\",")));
  EXPECT_TRUE(text.contains(QStringLiteral("\"variables\": [],")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\"lastModifiedEpochMs\": 0\n}")));
}

TEST(LayoutModel, EmptyDocument) {
  const auto model = LayoutModel::empty();
  EXPECT_EQ(model->name.value(), QStringLiteral("New Layout"));
  ASSERT_EQ(model->pages->size(), 1);
  EXPECT_EQ(model->pages->first()->name, QStringLiteral("Page 1"));
  EXPECT_FALSE(model->metadata);
  EXPECT_EQ(model->lastModifiedEpochMs, 0);
}

TEST(LayoutModel, GeneratedIdsDifferInTheirCounter) {
  static const QRegularExpression kShape(QStringLiteral("^\\d+_(\\d+)$"));
  const auto a = kShape.match(generateId());
  const auto b = kShape.match(generateId());
  ASSERT_TRUE(a.hasMatch());
  ASSERT_TRUE(b.hasMatch());
  EXPECT_EQ(b.captured(1).toLongLong(), a.captured(1).toLongLong() + 1);
}

TEST(LayoutModel, EpochGrowsStrictly) {
  auto model = LayoutModel::empty();
  model->bumpModificationEpoch();
  const qint64 first = model->lastModifiedEpochMs;
  EXPECT_GT(first, 0);
  model->bumpModificationEpoch();
  EXPECT_GT(model->lastModifiedEpochMs, first);
  model->lastModifiedEpochMs = 4'000'000'000'000;  // in the future
  model->bumpModificationEpoch();
  EXPECT_EQ(model->lastModifiedEpochMs, 4'000'000'000'001);
}

TEST(LayoutModel, ForPageSharesTheModelsRecords) {
  auto model = LayoutModel::fromJson(J(R"({"pages":[{"id":"p1","name":"A","canvasWidth":800},{"id":"p2","name":"B"}],)"
                                       R"("variables":[{"id":"v","name":"V","type":"string"}],"metadata":{"a":1},)"
                                       R"("commandOrder":["c:x"],"lastModifiedEpochMs":9})"));
  auto view = LayoutModel::forPage(model->pages->at(1), *model);
  EXPECT_EQ(view->name.value(), QStringLiteral("B"));
  EXPECT_EQ(view->lastModifiedEpochMs, 9);
  ASSERT_EQ(view->pages->size(), 1);
  EXPECT_EQ(view->pages->first().get(), model->pages->at(1).get());
  EXPECT_TRUE(view->commandOrder->isEmpty());
  EXPECT_FALSE(view->metadata);
  view->variables->first()->setValue(Json("x"));
  view->commands->push_back(LayoutCommand::device(QStringLiteral("X"), QStringLiteral("x"), QStringLiteral("X")));
  EXPECT_EQ(model->variables->first()->value()->get<std::string>(), "x");
  EXPECT_EQ(model->commands->size(), 1);
}

TEST(LayoutModel, DisposeStopsEveryVariable) {
  auto model = LayoutModel::fromJson(J(R"({"variables":[{"id":"a","name":"A","type":"string"},)"
                                       R"({"id":"b","name":"B","type":"string"}]})"));
  model->dispose();
  model->dispose();
  for (const auto& v : *model->variables) EXPECT_TRUE(v->isDisposed());
}

}  // namespace
}  // namespace layout_model_test
}  // namespace brelo::kx7

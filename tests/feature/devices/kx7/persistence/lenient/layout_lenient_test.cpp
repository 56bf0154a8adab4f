#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "lenient_test_util.h"

namespace brelo::kx7 {
namespace layout_lenient_test {

namespace {

using lenient_test::boxMap;
using lenient_test::categoriesOf;
using lenient_test::compact;
using lenient_test::J;

// Reads leniently and asserts that the result also reads strictly once
// written back (placeholders and defaults are valid strict input).
std::unique_ptr<LayoutModel> lenientRead(const Json& doc, LayoutIssueList& issues) {
  auto model = layoutModelFromJsonLenient(doc, issues);
  EXPECT_NO_THROW(LayoutSerializer::deserialize(model->toJson())) << compact(model->toJson());
  return model;
}

const std::string kGoodDoc = R"({"version":"1.0.0","name":"L","pages":[{"id":"p1","name":"One","components":[)" +
                             boxMap("b1", "button") + R"(]}],"variables":[{"id":"v1","name":"V","type":"list","value":"a,b"}],)"
                             R"("commandFolders":[{"id":"f1","name":"F"}],"commandOrder":["f:f1"]})";

TEST(LenientStrictThenLenient, StrictDocumentAddsNoIssueAndEqualsTheStrictRead) {
  LayoutIssueList issues;
  auto model = deserializeStrictThenLenient(J(kGoodDoc), &issues);
  EXPECT_TRUE(issues.isEmpty());
  auto strict = LayoutSerializer::deserialize(J(kGoodDoc));
  EXPECT_EQ(compact(model->toJson()), compact(strict->toJson()));
  EXPECT_NO_THROW(deserializeStrictThenLenient(J(kGoodDoc)));  // the list is optional
}

TEST(LenientStrictThenLenient, StrictFailureLeadsTheIssues) {
  DebugLog::clearRecent();
  const Json doc = J(R"({"pages":[{"id":"p1","name":"P","components":[{"id":"z","type":"gizmo"}]},{"id":7}],)"
                     R"("variables":[{"name":"no id"}]})");
  LayoutIssueList issues{LayoutIssue::parse(LayoutIssueCategory::missingMacro, QStringLiteral("earlier"))};
  auto model = deserializeStrictThenLenient(doc, &issues);
  ASSERT_EQ(issues.size(), 5);
  EXPECT_EQ(issues[0].message(), QStringLiteral("earlier"));  // appended after what the caller had
  const auto& lead = issues[1];
  EXPECT_EQ(lead.category(), LayoutIssueCategory::parseError);
  EXPECT_EQ(lead.severity(), LayoutIssueSeverity::warning);
  ASSERT_TRUE(lead.detail().has_value());
  EXPECT_FALSE(lead.detail()->isEmpty());
  EXPECT_EQ(lead.message(), QStringLiteral("Layout did not pass strict validation (%1). Recovered a partial layout "
                                           "where possible.")
                                .arg(*lead.detail()));
  EXPECT_EQ(categoriesOf(issues.mid(2)), QStringLiteral("unknownComponentType,parseError,skippedModelEntry"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("deserializeStrictThenLenient: strict failed, recovering: ") +
                                 *lead.detail()));
  EXPECT_EQ(model->pages->size(), 1);
}

TEST(LenientStrictThenLenient, LenientFailureLeavesTheCallersListUntouched) {
  LayoutIssueList issues;
  const Json doc = J(R"({"pages":[{"id":"p","name":"P","components":[{"id":"z","type":"gizmo"}]}],"name":5})");
  EXPECT_THROW(deserializeStrictThenLenient(doc, &issues), LayoutFormatError);
  EXPECT_TRUE(issues.isEmpty());
}

TEST(LenientVersion, AbsentReadsAsCurrentOthersRaise) {
  LayoutIssueList issues;
  EXPECT_EQ(lenientRead(J(R"({"pages":[]})"), issues)->version, QStringLiteral("1.0.0"));
  EXPECT_EQ(lenientRead(J(R"({"version":null})"), issues)->version, QStringLiteral("1.0.0"));
  try {
    layoutModelFromJsonLenient(J(R"({"version":"2.0.0"})"), issues);
    FAIL() << "no error";
  } catch (const LayoutFormatError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Unsupported layout version: 2.0.0"));
  }
  EXPECT_THROW(layoutModelFromJsonLenient(J(R"({"version":1})"), issues), LayoutFormatError);
  EXPECT_TRUE(issues.isEmpty());
}

TEST(LenientPages, MissingOrEmptyPagesGiveOneFreshPage) {
  struct Case {
    const char* doc;
    const char* pageName;
    double width;
    double height;
  };
  const Case cases[] = {
      {R"({"pages":[]})", "Page 1", 1920, 1080},
      {R"({"pages":null,"name":"Lobby"})", "Lobby", 1920, 1080},
      {R"({"canvasWidth":800,"canvasHeight":600.5})", "Page 1", 800, 600.5},
      {R"({"pages":"x","name":"N","canvasWidth":1024})", "N", 1024, 1080},
      {R"({"pages":{"id":"p"}})", "Page 1", 1920, 1080},
  };
  QString previousId;
  for (const auto& c : cases) {
    LayoutIssueList issues;
    auto model = lenientRead(J(c.doc), issues);
    ASSERT_EQ(model->pages->size(), 1) << c.doc;
    const auto& page = model->pages->first();
    EXPECT_EQ(page->name, QLatin1String(c.pageName)) << c.doc;
    EXPECT_EQ(page->canvasWidth, c.width) << c.doc;
    EXPECT_EQ(page->canvasHeight, c.height) << c.doc;
    EXPECT_FALSE(page->id.isEmpty());
    EXPECT_NE(page->id, previousId);
    previousId = page->id;
    EXPECT_TRUE(issues.isEmpty()) << c.doc;
  }
}

TEST(LenientPages, NonMapEntriesReadAsEmptyPages) {
  LayoutIssueList issues;
  auto model = lenientRead(J(R"({"pages":[5,"x"]})"), issues);
  ASSERT_EQ(model->pages->size(), 2);
  for (const auto& p : *model->pages) {
    EXPECT_EQ(p->name, QStringLiteral("Page"));
    EXPECT_TRUE(p->components.isEmpty());
    EXPECT_EQ(p->canvasWidth, 1920.0);
  }
  EXPECT_NE(model->pages->at(0)->id, model->pages->at(1)->id);
  EXPECT_TRUE(issues.isEmpty());
}

TEST(LenientPages, FailedPagesAreSkippedUnlessAllFail) {
  LayoutIssueList issues;
  try {
    layoutModelFromJsonLenient(J(R"({"pages":[{"id":7}]})"), issues);
    FAIL() << "no error";
  } catch (const LayoutFormatError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("lenient deserializer: all 1 page entries failed to load; refusing to "
                                          "fabricate a replacement layout"));
  }
  // The page issue made before giving up stays with the caller.
  ASSERT_EQ(issues.size(), 1);
  EXPECT_EQ(issues[0].severity(), LayoutIssueSeverity::error);

  issues.clear();
  auto model = lenientRead(J(R"({"pages":[{"id":7},{},{"id":"p3","name":"Three"}]})"), issues);
  ASSERT_EQ(model->pages->size(), 2);
  EXPECT_EQ(model->pages->at(0)->name, QStringLiteral("Page"));
  EXPECT_EQ(model->pages->at(1)->id, QStringLiteral("p3"));
  ASSERT_EQ(issues.size(), 1);
  const auto& issue = issues[0];
  EXPECT_EQ(issue.category(), LayoutIssueCategory::parseError);
  EXPECT_EQ(issue.severity(), LayoutIssueSeverity::error);
  ASSERT_TRUE(issue.detail().has_value());
  EXPECT_EQ(issue.message(), QStringLiteral("Skipped a page that failed to load: ") + *issue.detail());
  EXPECT_FALSE(issue.pageId().has_value());
}

TEST(LenientPages, WrongKindsOfPageFieldsFailThePage) {
  const char* const pages[] = {
      R"({"id":"p","name":5})",
      R"({"id":"p","name":"P","components":{"a":1}})",
      R"({"id":"p","name":"P","canvasHeight":"1080"})",
      R"({"id":["p"]})",
  };
  for (const char* page : pages) {
    LayoutIssueList issues;
    const std::string doc = std::string(R"({"pages":[)") + page + R"(,{"id":"ok","name":"Ok"}]})";
    auto model = lenientRead(J(doc), issues);
    ASSERT_EQ(model->pages->size(), 1) << page;
    EXPECT_EQ(model->pages->at(0)->id, QStringLiteral("ok"));
    EXPECT_EQ(categoriesOf(issues), QStringLiteral("parseError")) << page;
  }
  // Issues of components read before the fault stay.
  LayoutIssueList issues;
  auto model = lenientRead(
      J(R"({"pages":[{"id":"p","name":"P","components":[{"id":"c","type":"gizmo"}],"canvasWidth":true},{}]})"),
      issues);
  EXPECT_EQ(categoriesOf(issues), QStringLiteral("unknownComponentType,parseError"));
  EXPECT_EQ(issues[1].severity(), LayoutIssueSeverity::error);
}

TEST(LenientComponents, UnreadableComponentsBecomePlaceholders) {
  struct Case {
    const char* name;
    std::string component;
    LayoutIssueCategory category;
    QString message;
    std::optional<QString> componentId;
    std::optional<QString> detail;  // for parse failures: checked non-empty only
    std::optional<QString> originalType;
  };
  const QString onPage = QStringLiteral("Main");
  const Case cases[] = {
      {"unknownType", boxMap("c1", "gizmo"), LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Unknown component type \"gizmo\" on page \"Main\"; using placeholder."), QStringLiteral("c1"),
       QStringLiteral("gizmo"), QStringLiteral("gizmo")},
      {"caseMatters", boxMap("c2", "Button"), LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Unknown component type \"Button\" on page \"Main\"; using placeholder."), QStringLiteral("c2"),
       QStringLiteral("Button"), QStringLiteral("Button")},
      {"numericType", R"({"id":"c3","type":12})", LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Unknown component type \"12\" on page \"Main\"; using placeholder."), QStringLiteral("c3"),
       QStringLiteral("12"), QStringLiteral("12")},
      {"typeAbsent", R"({"id":"c4","x":5})", LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Component on page \"Main\" has no type; using placeholder."), QStringLiteral("c4"),
       QStringLiteral("c4"), std::nullopt},
      {"typeNull", R"({"id":"c5","type":null})", LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Component on page \"Main\" has no type; using placeholder."), QStringLiteral("c5"),
       QStringLiteral("c5"), std::nullopt},
      {"typeEmpty", R"({"id":"c6","type":""})", LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Component on page \"Main\" has no type; using placeholder."), QStringLiteral("c6"),
       QStringLiteral("c6"), QString()},
      {"noTypeNoId", R"({"x":1})", LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Component on page \"Main\" has no type; using placeholder."), std::nullopt, std::nullopt,
       std::nullopt},
      {"numericId", R"({"id":42,"type":"gizmo"})", LayoutIssueCategory::unknownComponentType,
       QStringLiteral("Unknown component type \"gizmo\" on page \"Main\"; using placeholder."), QStringLiteral("42"),
       QStringLiteral("gizmo"), QStringLiteral("gizmo")},
  };
  for (const auto& c : cases) {
    LayoutIssueList issues;
    const auto component = layout_lenient_detail::parseComponentLenient(J(c.component), issues,
                                                                        QStringLiteral("pg"), onPage);
    ASSERT_EQ(issues.size(), 1) << c.name;
    const auto& issue = issues[0];
    EXPECT_EQ(issue.category(), c.category) << c.name;
    EXPECT_EQ(issue.severity(), LayoutIssueSeverity::warning) << c.name;
    EXPECT_EQ(issue.message(), c.message) << c.name;
    EXPECT_EQ(issue.pageId(), QStringLiteral("pg")) << c.name;
    EXPECT_EQ(issue.componentId(), c.componentId) << c.name;
    EXPECT_EQ(issue.detail(), c.detail) << c.name;
    const auto ph = std::dynamic_pointer_cast<PlaceholderComponent>(component);
    ASSERT_TRUE(ph) << c.name;
    EXPECT_EQ(compact(*ph->placeholderRaw), compact(J(c.component))) << c.name;
    if (c.originalType && !c.originalType->isEmpty()) {
      EXPECT_EQ(ph->placeholderOriginalType, c.originalType) << c.name;
    }
    EXPECT_TRUE(ph->placeholderParseError.has_value() && !ph->placeholderParseError->isEmpty()) << c.name;
    if (c.componentId) {
      EXPECT_EQ(ph->id, *c.componentId) << c.name;
    }
  }
}

TEST(LenientComponents, KnownTypeThatFailsKeepsItsBoxAndSaysWhy) {
  LayoutIssueList issues;
  const auto component = layout_lenient_detail::parseComponentLenient(
      J(R"({"id":"s1","type":"slider","x":"wide","y":7,"width":50,"height":60,"zIndex":3})"), issues,
      QStringLiteral("pg"), QStringLiteral("Main"));
  ASSERT_EQ(issues.size(), 1);
  const auto& issue = issues[0];
  EXPECT_EQ(issue.category(), LayoutIssueCategory::parseError);
  ASSERT_TRUE(issue.detail().has_value());
  EXPECT_EQ(issue.message(), QStringLiteral("Failed to parse slider component \"s1\" on \"Main\": ") + *issue.detail());
  EXPECT_EQ(issue.componentId(), QStringLiteral("s1"));
  const auto ph = std::dynamic_pointer_cast<PlaceholderComponent>(component);
  ASSERT_TRUE(ph);
  EXPECT_EQ(ph->id, QStringLiteral("s1"));
  EXPECT_EQ(ph->y, 7.0);
  EXPECT_EQ(ph->width, 50.0);
  EXPECT_EQ(ph->zIndex, 3);
  EXPECT_EQ(ph->placeholderOriginalType, QStringLiteral("slider"));
  EXPECT_EQ(ph->placeholderParseError, issue.detail());

  // Without an id the message names "null" and the issue has no component id.
  issues.clear();
  layout_lenient_detail::parseComponentLenient(J(R"({"type":"button"})"), issues, QStringLiteral("pg"),
                                               QStringLiteral("Main"));
  ASSERT_EQ(issues.size(), 1);
  EXPECT_TRUE(issues[0].message().contains(QStringLiteral("component \"null\"")));
  EXPECT_FALSE(issues[0].componentId().has_value());
}

TEST(LenientComponents, GoodComponentsAndPlaceholdersReadAsThemselves) {
  LayoutIssueList issues;
  const std::string doc = R"({"pages":[{"id":"p","name":"P","components":[)" + boxMap("b", "button") + "," +
                          R"(7,"x",null,)" +
                          R"({"id":"ph","type":"placeholder","x":0,"y":0,"width":1,"height":1,)"
                          R"("placeholderOriginalType":"gizmo","placeholderRaw":{"type":"gizmo"}}]}],"name":"x"})";
  auto model = lenientRead(J(doc), issues);
  EXPECT_TRUE(issues.isEmpty());
  const auto& components = model->pages->at(0)->components;
  ASSERT_EQ(components.size(), 2);  // the three non-map entries drop silently
  EXPECT_EQ(components[0]->type, QStringLiteral("button"));
  EXPECT_EQ(components[1]->type, QStringLiteral("placeholder"));
}

// A stored placeholder whose common keys do not read is one more unreadable
// component: the lenient reader keeps it whole inside a new placeholder and
// says why, as for any other type.
TEST(LenientComponents, AStoredPlaceholderWithBadCommonKeysIsKeptWholeWithItsIssue) {
  LayoutIssueList issues;
  const Json stored = J(R"({"type":"placeholder","x":5,"y":6,"width":70,"height":80,"zIndex":1.5,)"
                        R"("placeholderOriginalType":"gizmo","placeholderRaw":{"type":"gizmo","k":1}})");
  const auto component =
      layout_lenient_detail::parseComponentLenient(stored, issues, QStringLiteral("pg"), QStringLiteral("Main"));
  ASSERT_EQ(issues.size(), 1);
  EXPECT_EQ(issues[0].category(), LayoutIssueCategory::parseError);
  EXPECT_TRUE(issues[0].message().startsWith(QStringLiteral("Failed to parse placeholder component \"null\" on \"Main\": ")))
      << issues[0].message().toStdString();
  const auto ph = std::dynamic_pointer_cast<PlaceholderComponent>(component);
  ASSERT_TRUE(ph);
  EXPECT_EQ(ph->placeholderOriginalType, QStringLiteral("placeholder"));
  EXPECT_EQ(ph->placeholderParseError, issues[0].detail());
  EXPECT_EQ(compact(*ph->placeholderRaw), compact(stored));
  // The box is the stored one where it reads; the new placeholder itself reads strictly.
  EXPECT_EQ(ph->x, 5.0);
  EXPECT_EQ(ph->height, 80.0);
  EXPECT_EQ(ph->zIndex, 1);
  EXPECT_NO_THROW(PlaceholderComponent::fromJson(ph->toJson()));
}

TEST(LenientEntries, UnreadableEntriesAreSkippedWithOneIssueEach) {
  const Json doc = J(R"({"pages":[{"id":"p","name":"P"}],
    "variables":[{"id":"v1","name":"A","type":"string"},{"id":"v2","type":"string"},{"id":"v3","name":"C","type":"number","value":2}],
    "commands":[{"id":"k1","type":"custom","protocol":"tcp","payload":"x"},{"id":"k2","name":"K","type":"custom","protocol":"tcp","payload":"x"},3],
    "macros":[{"id":"m1","name":"M"},{"name":"no id"}],
    "buttonGroups":[{"id":"g1","name":"G"}],
    "commandFolders":[{"id":"f1"},{"id":"f2","name":"F"},{"id":3,"name":"N"}]})");
  LayoutIssueList issues;
  auto model = lenientRead(doc, issues);
  const auto ids = [](const auto& list) {
    QStringList out;
    for (const auto& e : *list) out.push_back(e->id);
    return out.join(QLatin1Char(','));
  };
  EXPECT_EQ(ids(model->variables), QStringLiteral("v1,v3"));
  EXPECT_EQ(ids(model->commands), QStringLiteral("k2"));
  EXPECT_EQ(ids(model->macros), QStringLiteral("m1"));
  EXPECT_EQ(ids(model->buttonGroups), QString());
  EXPECT_EQ(ids(model->commandFolders), QStringLiteral("f2"));

  const char* const prefixes[] = {"Skipped invalid variable: ",      "Skipped invalid custom command: ",
                                  "Skipped invalid custom command: ", "Skipped invalid macro: ",
                                  "Skipped invalid button group: ",   "Skipped invalid command folder: ",
                                  "Skipped invalid command folder: "};
  ASSERT_EQ(issues.size(), static_cast<qsizetype>(std::size(prefixes)));
  for (qsizetype i = 0; i < issues.size(); ++i) {
    const auto& issue = issues[i];
    EXPECT_EQ(issue.category(), LayoutIssueCategory::skippedModelEntry);
    EXPECT_EQ(issue.severity(), LayoutIssueSeverity::warning);
    ASSERT_TRUE(issue.detail().has_value());
    EXPECT_FALSE(issue.detail()->isEmpty());
    EXPECT_EQ(issue.message(), QLatin1String(prefixes[i]) + *issue.detail()) << i;
    EXPECT_EQ(issue.batchSelectionKey(), QStringLiteral("skippedModelEntry|||||||||") + *issue.detail());
  }
}

TEST(LenientDocumentFields, DefaultsAndTolerances) {
  LayoutIssueList issues;
  auto model = lenientRead(J(R"({"pages":[{"id":"p","name":"P"}],"name":"Hall","canvasWidth":1280,
      "commandOrder":["c:k1",5,null,"f:f1",{"a":1}],"metadata":"text","lastModifiedEpochMs":12.9})"),
                           issues);
  EXPECT_EQ(model->name, QStringLiteral("Hall"));
  EXPECT_EQ(model->canvasWidth, 1280.0);
  EXPECT_EQ(model->canvasHeight, 1080.0);
  EXPECT_EQ(*model->commandOrder, (QStringList{QStringLiteral("c:k1"), QStringLiteral("f:f1")}));
  ASSERT_TRUE(model->metadata);
  EXPECT_EQ(compact(*model->metadata), "{}");
  EXPECT_EQ(model->lastModifiedEpochMs, 12);
  EXPECT_FALSE(model->infiniteCanvasMode);

  model = lenientRead(J(R"({"commandOrder":"c:k1","metadata":{"k":[1]},"infiniteCanvasMode":true,)"
                        R"("lastModifiedEpochMs":1e300})"),
                      issues);
  EXPECT_TRUE(model->commandOrder->isEmpty());
  EXPECT_EQ(compact(*model->metadata), R"({"k":[1]})");
  EXPECT_TRUE(model->infiniteCanvasMode);
  EXPECT_EQ(model->lastModifiedEpochMs, std::numeric_limits<qint64>::max());
  EXPECT_FALSE(model->name.has_value());

  model = lenientRead(J(R"({"metadata":null,"lastModifiedEpochMs":-7.5})"), issues);
  EXPECT_FALSE(model->metadata);
  EXPECT_EQ(model->lastModifiedEpochMs, -7);
  EXPECT_TRUE(issues.isEmpty());
}

TEST(LenientDocumentFields, WrongKindsRaiseAfterTheEntriesWereRead) {
  const char* const faults[] = {
      R"("name":5)",       R"("canvasWidth":"1920")",         R"("canvasHeight":[1])",
      R"("version":true)", R"("lastModifiedEpochMs":"12")", R"("infiniteCanvasMode":"yes")",
  };
  for (const char* fault : faults) {
    LayoutIssueList issues;
    const std::string doc = std::string(R"({"pages":[{"id":"p","name":"P"},{"id":1}],"variables":[{}],)") + fault + "}";
    EXPECT_THROW(layoutModelFromJsonLenient(J(doc), issues), LayoutFormatError) << fault;
    if (std::string(fault).find("version") == std::string::npos) {
      EXPECT_EQ(categoriesOf(issues), QStringLiteral("parseError,skippedModelEntry")) << fault;
    }
  }
}

TEST(LenientSafeCast, MapsAndLists) {
  using layout_lenient_detail::safeCastList;
  using layout_lenient_detail::safeCastMap;
  EXPECT_EQ(compact(safeCastMap(J(R"({"a":1})"))), R"({"a":1})");
  EXPECT_EQ(compact(safeCastMap(J("[1]"))), "{}");
  EXPECT_EQ(compact(safeCastMap(Json())), "{}");
  EXPECT_EQ(compact(safeCastList(J(R"({"a":1})"))), "[]");
  EXPECT_EQ(compact(safeCastList(J(R"([{"a":1},2,null,[3]])"))), R"([{"a":1},{},{},{}])");
}

}  // namespace
}  // namespace layout_lenient_test
}  // namespace brelo::kx7

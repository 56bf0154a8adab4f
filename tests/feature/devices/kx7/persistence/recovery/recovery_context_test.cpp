#include <gtest/gtest.h>

#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_context.h"
#include "recovery_test_util.h"

namespace brelo::kx7 {
namespace recovery_context_test {

namespace {

using namespace recovery_test;

TEST(RecoveryContext, KnownCommandsAreTheLibraryThenTheLayout) {
  Device device;
  device.tcp() = Json{{"Power", Json{{"port", 23}}}};
  device.rs232() = Json{{"Mute", 0}};
  const auto model = load(doc(
      "",
      R"("commands":[{"id":"tcp_Power","name":"P","type":"custom","protocol":"tcp"},{"id":"x","name":"X","type":"custom","protocol":"tcp"}])"));
  EXPECT_EQ(mergedKnownCommandIds(*model, device), ids({"tcp_Power", "rs232_Mute", "x"}));

  Device bare;
  EXPECT_TRUE(mergedKnownCommandIds(*load(doc("")), bare).isEmpty());
}

TEST(RecoveryContext, WithoutCommandsEveryReferenceIsMissing) {
  Device device;
  const auto model = load(doc(comp("button", "b", R"("commandId":"anything")"), R"("commandOrder":["c:anything"])"));
  const auto issues = mergeLoadAndIntegrityIssues({}, *model, device);
  ASSERT_EQ(issues.size(), 2);
  EXPECT_EQ(issues[0].category(), LayoutIssueCategory::commandOrderStaleEntry);
  EXPECT_EQ(issues[1].category(), LayoutIssueCategory::missingCommand);
}

TEST(RecoveryContext, MergeKeepsLoadIssuesAndDropsRepeatedMessages) {
  Device device;
  const auto model = load(doc(comp("text", "t", R"("variableId":"v")") + "," + comp("text", "u", R"("variableId":"v")"),
                              R"("commandOrder":["c:a","c:a"])"));
  const QString repeated = QStringLiteral("Text references missing variable id \"v\" on text \"t\".");
  const QList<LayoutIssue> loadIssues{
      LayoutIssue::parse(LayoutIssueCategory::skippedModelEntry, QStringLiteral("Skipped a macro.")),
      LayoutIssue::parse(LayoutIssueCategory::parseError, repeated)};
  const auto merged = mergeLoadAndIntegrityIssues(loadIssues, *model, device);
  EXPECT_EQ(messages(merged),
            (std::vector<std::string>{"Skipped a macro.", repeated.toStdString(),
                                      "commandOrder references missing command id \"a\" (not in merged library).",
                                      "commandOrder references missing command id \"a\" (not in merged library).",
                                      "Text references missing variable id \"v\" on text \"u\"."}));
  // The load issue stays where it was, itself and not the analyzer's copy.
  EXPECT_EQ(merged[1].id(), loadIssues[1].id());
  EXPECT_EQ(merged[1].category(), LayoutIssueCategory::parseError);
  EXPECT_EQ(loadIssues.size(), 2);
}

}  // namespace
}  // namespace recovery_context_test
}  // namespace brelo::kx7

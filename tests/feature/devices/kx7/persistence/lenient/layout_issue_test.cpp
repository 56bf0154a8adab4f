#include <gtest/gtest.h>

#include <QSet>

#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {
namespace layout_issue_test {

namespace {

TEST(LayoutIssue, DefaultsToWarningWithEveryReferenceFieldEmpty) {
  const auto issue = LayoutIssue::parse(LayoutIssueCategory::missingCommand, QStringLiteral("m"));
  EXPECT_EQ(issue.category(), LayoutIssueCategory::missingCommand);
  EXPECT_EQ(issue.severity(), LayoutIssueSeverity::warning);
  EXPECT_EQ(issue.message(), QStringLiteral("m"));
  for (const auto* f : {&issue.pageId(), &issue.componentId(), &issue.commandId(), &issue.macroId(),
                        &issue.variableId(), &issue.folderId(), &issue.groupId(), &issue.commandOrderEntry(),
                        &issue.detail()})
    EXPECT_FALSE(f->has_value());
  EXPECT_EQ(issue.batchSelectionKey(), QStringLiteral("missingCommand|||||||||"));
}

TEST(LayoutIssue, IdsAreUniqueAndShaped) {
  QSet<QString> ids;
  for (int i = 0; i < 200; ++i) {
    const auto issue = LayoutIssue::parse(LayoutIssueCategory::parseError, QStringLiteral("x"));
    ASSERT_TRUE(issue.id().startsWith(QStringLiteral("issue_")));
    const QStringList parts = issue.id().split(QLatin1Char('_'));
    ASSERT_EQ(parts.size(), 3);
    bool okMs = false, okSeq = false;
    EXPECT_GT(parts[1].toLongLong(&okMs), 0);
    EXPECT_GT(parts[2].toLongLong(&okSeq), 0);
    EXPECT_TRUE(okMs && okSeq);
    ids.insert(issue.id());
  }
  EXPECT_EQ(ids.size(), 200);
}

TEST(LayoutIssue, BatchKeyOrderAndWhatItIgnores) {
  const LayoutIssueFields all{.severity = LayoutIssueSeverity::error,
                              .pageId = QStringLiteral("p"),
                              .componentId = QStringLiteral("c"),
                              .commandId = QStringLiteral("cmd"),
                              .macroId = QStringLiteral("m"),
                              .variableId = QStringLiteral("v"),
                              .folderId = QStringLiteral("f"),
                              .groupId = QStringLiteral("g"),
                              .commandOrderEntry = QStringLiteral("c:cmd"),
                              .detail = QStringLiteral("d")};
  const auto a = LayoutIssue::parse(LayoutIssueCategory::commandOrderStaleEntry, QStringLiteral("one"), all);
  EXPECT_EQ(a.batchSelectionKey(), QStringLiteral("commandOrderStaleEntry|cmd|c|g|c:cmd|f|m|v|p|d"));

  LayoutIssueFields otherSeverity = all;
  otherSeverity.severity = LayoutIssueSeverity::info;
  const auto b = LayoutIssue::parse(LayoutIssueCategory::commandOrderStaleEntry, QStringLiteral("two"), otherSeverity);
  EXPECT_NE(a.id(), b.id());
  EXPECT_EQ(a.batchSelectionKey(), b.batchSelectionKey());

  LayoutIssueFields otherDetail = all;
  otherDetail.detail = QStringLiteral("d2");
  const auto c = LayoutIssue::parse(LayoutIssueCategory::commandOrderStaleEntry, QStringLiteral("one"), otherDetail);
  EXPECT_NE(a.batchSelectionKey(), c.batchSelectionKey());

  // An empty text and none write alike, but a field moved to another slot
  // changes the key.
  const auto onlyPage = LayoutIssue::parse(LayoutIssueCategory::missingPage, QString(), {.pageId = QStringLiteral("x")});
  const auto onlyDetail =
      LayoutIssue::parse(LayoutIssueCategory::missingPage, QString(), {.detail = QStringLiteral("x")});
  EXPECT_NE(onlyPage.batchSelectionKey(), onlyDetail.batchSelectionKey());
}

TEST(LayoutIssueCategory, NamesTitlesAndOrder) {
  struct Row {
    LayoutIssueCategory category;
    int index;
    const char* name;
    const char* title;
  };
  const Row rows[] = {
      {LayoutIssueCategory::parseError, 0, "parseError", "Parse / strict load errors"},
      {LayoutIssueCategory::skippedModelEntry, 2, "skippedModelEntry", "Skipped JSON entries"},
      {LayoutIssueCategory::buttonGroupMissingSharedCommand, 8, "buttonGroupMissingSharedCommand",
       "Button groups (invalid shared command)"},
      {LayoutIssueCategory::reauthCommandMissing, 11, "reauthCommandMissing", "Invalid reauth command refs"},
      {LayoutIssueCategory::missingPage, 12, "missingPage", "Missing operation pages (page jump)"},
      {LayoutIssueCategory::targetMismatch, 18, "targetMismatch", "Design: target mismatch"},
  };
  const auto& all = allLayoutIssueCategories();
  ASSERT_EQ(all.size(), kLayoutIssueCategoryCount);
  for (const auto& r : rows) {
    EXPECT_EQ(static_cast<int>(r.category), r.index);
    EXPECT_EQ(all[r.index], r.category);
    EXPECT_EQ(layoutIssueCategoryName(r.category), QLatin1String(r.name));
    EXPECT_EQ(layoutIssueCategoryTitle(r.category), QLatin1String(r.title));
  }
  QSet<QString> names;
  for (auto c : all) names.insert(layoutIssueCategoryName(c));
  EXPECT_EQ(names.size(), kLayoutIssueCategoryCount);
  EXPECT_EQ(layoutIssueSeverityName(LayoutIssueSeverity::info), QStringLiteral("info"));
  EXPECT_EQ(layoutIssueSeverityName(LayoutIssueSeverity::warning), QStringLiteral("warning"));
  EXPECT_EQ(layoutIssueSeverityName(LayoutIssueSeverity::error), QStringLiteral("error"));
}

}  // namespace
}  // namespace layout_issue_test
}  // namespace brelo::kx7

// Randomized recovery: mutated layouts go through the lenient reader and the
// integrity analyzer without a crash, and every repair the analyzer's issues
// call for leaves a layout that the strict reader loads.
#include <gtest/gtest.h>

#include <QSet>

#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_integrity_analyzer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_fixes.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "lenient_random_util.h"

namespace brelo::kx7 {
namespace layout_recover_random_test {

namespace {

using lenient_test::LenientRandom;
using lenient_test::randomSeedLayout;

struct RecoverKnown {
  QSet<QString> commands;
  QSet<QString> macros;
  QSet<QString> pages;
};

RecoverKnown recoverKnownIds(const LayoutModel& model) {
  RecoverKnown known;
  for (const auto& c : *model.commands) known.commands.insert(c->id);
  known.macros = LayoutIntegrityAnalyzer::macroIdsFromLayout(model);
  for (const auto& p : *model.pages) known.pages.insert(p->id);
  return known;
}

ComponentPtr recoverFindComponent(const LayoutModel& model, const QString& id) {
  for (const auto& c : model.allComponents())
    if (c->id == id) return c;
  return nullptr;
}

void expectLoadsStrictly(const LayoutModel& model, const std::string& label) {
  try {
    const Json written = model.toJson();
    auto again = LayoutSerializer::deserialize(written);
    EXPECT_EQ(again->toJson().dump(), written.dump()) << label;
  } catch (const std::exception& e) {
    ADD_FAILURE() << label << ": does not load strictly after the fix: " << e.what();
  }
}

// The single repair the recovery wizard offers for the issue; `alternative`
// picks between the clearing and the creating or remapping repair.
void applyIssueFix(LayoutModel& model, const LayoutIssue& issue, bool alternative) {
  const RecoverKnown known = recoverKnownIds(model);
  const QString component = issue.componentId().value_or(QString());
  const QString group = issue.groupId().value_or(QString());
  switch (issue.category()) {
    case LayoutIssueCategory::parseError:
    case LayoutIssueCategory::unknownComponentType:
      if (!component.isEmpty()) LayoutRecoveryFixes::removeComponent(model, component);
      break;
    case LayoutIssueCategory::missingCommand:
    case LayoutIssueCategory::missingMacro:
      if (alternative && !known.commands.isEmpty()) {
        LayoutRecoveryFixes::applyRemapForIssue(model, issue, *known.commands.begin());
      } else if (!group.isEmpty()) {
        LayoutRecoveryFixes::clearGroupSharedMacro(model, group, known.macros);
      } else if (const auto c = recoverFindComponent(model, component)) {
        LayoutRecoveryFixes::clearCommandRefsOnComponent(*c, known.commands, known.macros);
      } else {
        LayoutRecoveryFixes::clearAllMissingCommandIdsEverywhere(model, known.commands);
      }
      break;
    case LayoutIssueCategory::missingVariable:
      if (alternative && issue.variableId()) {
        LayoutRecoveryFixes::createMissingVariable(model, *issue.variableId(), QStringLiteral("Recovered"),
                                                   issue.pageId(), issue.componentId());
      } else if (!group.isEmpty()) {
        LayoutRecoveryFixes::clearGroupSharedVariable(model, group, issue.variableId().value_or(QString()));
      } else {
        LayoutRecoveryFixes::clearMissingVariableRef(model, component, issue.variableId().value_or(QString()));
      }
      break;
    case LayoutIssueCategory::invalidCommandFolder:
      if (alternative && issue.folderId()) {
        LayoutRecoveryFixes::createMissingCommandFolder(model, *issue.folderId(), QStringLiteral("Recovered"));
      } else {
        LayoutRecoveryFixes::clearInvalidCommandFolderAssignment(model, issue.commandId().value_or(QString()));
      }
      break;
    case LayoutIssueCategory::buttonGroupMissingSharedCommand:
      LayoutRecoveryFixes::clearGroupSharedCommand(model, group, known.commands);
      break;
    case LayoutIssueCategory::commandOrderStaleEntry:
      if (issue.commandOrderEntry())
        LayoutRecoveryFixes::removeCommandOrderEntries(model, {*issue.commandOrderEntry()});
      break;
    case LayoutIssueCategory::reauthCommandMissing:
      LayoutRecoveryFixes::clearReauthCommandId(model, issue.commandId().value_or(QString()));
      break;
    case LayoutIssueCategory::missingPage:
      LayoutRecoveryFixes::clearMissingPageRefForIssue(model, issue);
      break;
    default:
      LayoutRecoveryFixes::applySafeFixes(model, known.commands);
      break;
  }
}

TEST(LenientRecoverRandom, AnalyzeAndFixMutatedLayouts) {
  const Json seed = randomSeedLayout();
  LenientRandom random(424242);
  int analysed = 0;
  int fixed = 0;
  for (int i = 0; i < 1500; ++i) {
    Json doc = seed;
    for (int m = 1 + random.below(5); m > 0; --m) random.mutate(doc);
    if (!doc.is_object()) continue;
    const std::string label = "case " + std::to_string(i);
    LayoutIssueList issues;
    std::unique_ptr<LayoutModel> model;
    try {
      model = layoutModelFromJsonLenient(doc, issues);
    } catch (const LayoutFormatError&) {
      continue;
    }
    RecoverKnown known = recoverKnownIds(*model);
    LayoutIssueList found;
    ASSERT_NO_THROW(found = LayoutIntegrityAnalyzer::analyze(*model, known.commands, known.macros)) << label;
    ++analysed;
    issues += found;
    if (issues.isEmpty()) continue;

    if (random.below(2) == 0) {
      // One repair per issue, each checked on its own.
      for (const auto& issue : issues) {
        applyIssueFix(*model, issue, random.below(2) == 0);
        expectLoadsStrictly(*model, label + " after a fix of " + layoutIssueCategoryName(issue.category()).toStdString());
        ++fixed;
      }
    } else {
      // The bulk repairs, which must leave nothing they cover behind.
      LayoutRecoveryFixes::removeAllPlaceholderComponents(*model);
      known = recoverKnownIds(*model);
      LayoutRecoveryFixes::clearAllMissingCommandIdsEverywhere(*model, known.commands);
      LayoutRecoveryFixes::clearAllMissingPageIdsEverywhere(*model, known.pages);
      LayoutRecoveryFixes::applySafeFixes(*model, known.commands);
      expectLoadsStrictly(*model, label + " after the bulk fixes");
      ++fixed;
      known = recoverKnownIds(*model);
      for (const auto& left : LayoutIntegrityAnalyzer::analyze(*model, known.commands, known.macros)) {
        const auto c = left.category();
        EXPECT_TRUE(c != LayoutIssueCategory::buttonGroupMissingSharedCommand &&
                    c != LayoutIssueCategory::commandOrderStaleEntry &&
                    c != LayoutIssueCategory::invalidCommandFolder && c != LayoutIssueCategory::missingPage &&
                    c != LayoutIssueCategory::buttonGroupStaleComponentIds)
            << label << ": left after the bulk fixes: " << left.message().toStdString();
      }
    }
  }
  EXPECT_GT(analysed, 100);
  EXPECT_GT(fixed, 100);
}

}  // namespace
}  // namespace layout_recover_random_test
}  // namespace brelo::kx7

#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

#include <QDateTime>
#include <QStringList>

namespace brelo::kx7 {

namespace {

struct IssueCategoryText {
  LayoutIssueCategory category;
  const char* name;
  const char* title;
};

// In the enumeration's order.
constexpr IssueCategoryText kIssueCategoryTexts[kLayoutIssueCategoryCount] = {
    {LayoutIssueCategory::parseError, "parseError", "Parse / strict load errors"},
    {LayoutIssueCategory::unknownComponentType, "unknownComponentType", "Unknown component types"},
    {LayoutIssueCategory::skippedModelEntry, "skippedModelEntry", "Skipped JSON entries"},
    {LayoutIssueCategory::missingCommand, "missingCommand", "Missing commands"},
    {LayoutIssueCategory::missingMacro, "missingMacro", "Missing macros"},
    {LayoutIssueCategory::missingVariable, "missingVariable", "Missing variables"},
    {LayoutIssueCategory::invalidCommandFolder, "invalidCommandFolder", "Invalid command folders"},
    {LayoutIssueCategory::buttonGroupStaleComponentIds, "buttonGroupStaleComponentIds",
     "Button groups (stale component ids)"},
    {LayoutIssueCategory::buttonGroupMissingSharedCommand, "buttonGroupMissingSharedCommand",
     "Button groups (invalid shared command)"},
    {LayoutIssueCategory::orphanGroupMembership, "orphanGroupMembership", "Orphan group index values"},
    {LayoutIssueCategory::commandOrderStaleEntry, "commandOrderStaleEntry", "Stale command order entries"},
    {LayoutIssueCategory::reauthCommandMissing, "reauthCommandMissing", "Invalid reauth command refs"},
    {LayoutIssueCategory::missingPage, "missingPage", "Missing operation pages (page jump)"},
    {LayoutIssueCategory::canvasOverflow, "canvasOverflow", "Design: canvas overflow"},
    {LayoutIssueCategory::minTouchTarget, "minTouchTarget", "Design: small touch targets"},
    {LayoutIssueCategory::marginViolation, "marginViolation", "Design: margin violations"},
    {LayoutIssueCategory::sparseCanvas, "sparseCanvas", "Design: sparse canvas"},
    {LayoutIssueCategory::offPaletteColor, "offPaletteColor", "Design: off-palette colors"},
    {LayoutIssueCategory::targetMismatch, "targetMismatch", "Design: target mismatch"},
};

const IssueCategoryText& issueCategoryText(LayoutIssueCategory category) {
  return kIssueCategoryTexts[static_cast<int>(category)];
}

// One counter for every issue of the run; issues are made on the UI thread.
qint64 g_issueIdCounter = 0;

}  // namespace

QString layoutIssueCategoryName(LayoutIssueCategory category) {
  return QLatin1String(issueCategoryText(category).name);
}

QString layoutIssueCategoryTitle(LayoutIssueCategory category) {
  return QLatin1String(issueCategoryText(category).title);
}

QString layoutIssueSeverityName(LayoutIssueSeverity severity) {
  switch (severity) {
    case LayoutIssueSeverity::info:
      return QStringLiteral("info");
    case LayoutIssueSeverity::error:
      return QStringLiteral("error");
    case LayoutIssueSeverity::warning:
      break;
  }
  return QStringLiteral("warning");
}

const QList<LayoutIssueCategory>& allLayoutIssueCategories() {
  static const QList<LayoutIssueCategory> all = [] {
    QList<LayoutIssueCategory> out;
    for (const auto& t : kIssueCategoryTexts) out.push_back(t.category);
    return out;
  }();
  return all;
}

LayoutIssue::LayoutIssue(QString id, LayoutIssueCategory category, QString message, LayoutIssueFields fields)
    : m_id(std::move(id)), m_category(category), m_message(std::move(message)), m_fields(std::move(fields)) {}

LayoutIssue LayoutIssue::parse(LayoutIssueCategory category, QString message, LayoutIssueFields fields) {
  return LayoutIssue(_nextId(), category, std::move(message), std::move(fields));
}

QString LayoutIssue::_nextId() {
  const qint64 n = ++g_issueIdCounter;
  return QStringLiteral("issue_%1_%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(n);
}

QString LayoutIssue::batchSelectionKey() const {
  const auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
  return QStringList{layoutIssueCategoryName(m_category),
                     text(m_fields.commandId),
                     text(m_fields.componentId),
                     text(m_fields.groupId),
                     text(m_fields.commandOrderEntry),
                     text(m_fields.folderId),
                     text(m_fields.macroId),
                     text(m_fields.variableId),
                     text(m_fields.pageId),
                     text(m_fields.detail)}
      .join(QLatin1Char('|'));
}

}  // namespace brelo::kx7

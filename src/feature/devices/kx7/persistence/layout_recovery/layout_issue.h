#pragma once
// Findings about a damaged layout: what the lenient reader skipped or
// replaced and what the integrity analyzer found dangling. Issues live in
// memory only and are made afresh by every load or analysis.
#include <optional>

#include <QList>
#include <QString>

namespace brelo::kx7 {

// The order is part of the contract: the recovery wizard lists its groups in
// this order.
enum class LayoutIssueCategory {
  parseError,
  unknownComponentType,
  skippedModelEntry,
  missingCommand,
  missingMacro,
  missingVariable,
  invalidCommandFolder,
  buttonGroupStaleComponentIds,
  buttonGroupMissingSharedCommand,
  orphanGroupMembership,
  commandOrderStaleEntry,
  reauthCommandMissing,
  missingPage,
  canvasOverflow,
  minTouchTarget,
  marginViolation,
  sparseCanvas,
  offPaletteColor,
  targetMismatch,
};

inline constexpr int kLayoutIssueCategoryCount = 19;

enum class LayoutIssueSeverity { info, warning, error };

// The identifier of the value, e.g. "missingCommand".
QString layoutIssueCategoryName(LayoutIssueCategory category);
// The title under which the recovery wizard groups the category.
QString layoutIssueCategoryTitle(LayoutIssueCategory category);
QString layoutIssueSeverityName(LayoutIssueSeverity severity);
// All categories in their contract order.
const QList<LayoutIssueCategory>& allLayoutIssueCategories();

// The optional fields of an issue, for designated initialisers:
// LayoutIssue::parse(cat, msg, {.pageId = p, .detail = d}).
struct LayoutIssueFields {
  LayoutIssueSeverity severity = LayoutIssueSeverity::warning;
  std::optional<QString> pageId{};
  std::optional<QString> componentId{};
  std::optional<QString> commandId{};
  std::optional<QString> macroId{};
  std::optional<QString> variableId{};
  std::optional<QString> folderId{};
  std::optional<QString> groupId{};
  std::optional<QString> commandOrderEntry{};
  std::optional<QString> detail{};
};

// One finding. Its fields are fixed when it is made; issues have no equality
// of their own (the id tells them apart).
class LayoutIssue {
 public:
  static LayoutIssue parse(LayoutIssueCategory category, QString message, LayoutIssueFields fields = {});

  // "issue_" + wall-clock milliseconds + "_" + a process-wide counter.
  static QString _nextId();

  const QString& id() const { return m_id; }
  LayoutIssueCategory category() const { return m_category; }
  LayoutIssueSeverity severity() const { return m_fields.severity; }
  const QString& message() const { return m_message; }
  const std::optional<QString>& pageId() const { return m_fields.pageId; }
  const std::optional<QString>& componentId() const { return m_fields.componentId; }
  const std::optional<QString>& commandId() const { return m_fields.commandId; }
  const std::optional<QString>& macroId() const { return m_fields.macroId; }
  const std::optional<QString>& variableId() const { return m_fields.variableId; }
  const std::optional<QString>& folderId() const { return m_fields.folderId; }
  const std::optional<QString>& groupId() const { return m_fields.groupId; }
  const std::optional<QString>& commandOrderEntry() const { return m_fields.commandOrderEntry; }
  const std::optional<QString>& detail() const { return m_fields.detail; }

  // The issue's content without id, severity and message, so that the same
  // finding made by a later analysis has the same key.
  QString batchSelectionKey() const;

 private:
  LayoutIssue(QString id, LayoutIssueCategory category, QString message, LayoutIssueFields fields);

  QString m_id;
  LayoutIssueCategory m_category;
  QString m_message;
  LayoutIssueFields m_fields;
};

using LayoutIssueList = QList<LayoutIssue>;

// Where the editor goes to show the object behind an issue.
struct LayoutRecoveryFocusTarget {
  std::optional<QString> pageId;  // none keeps the open page
  QString componentId;
};

// The leading issue of a layout that only the lenient reader could read
// (both the load with outcome and deserializeStrictThenLenient write it).
inline constexpr const char* kStrictValidationFailedMessage =
    "Layout did not pass strict validation (%1). Recovered a partial layout where possible.";
// The same failure where nothing could be recovered.
inline constexpr const char* kStrictValidationFailedAloneMessage = "Layout did not pass strict validation (%1).";

}  // namespace brelo::kx7

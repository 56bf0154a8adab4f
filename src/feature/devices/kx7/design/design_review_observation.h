#pragma once
// One finding of the design review: which rule, how serious, a message for a
// person or an assistant, where it is, and a machine-readable fix.
#include <optional>
#include <string>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7 {

// From least to most serious.
enum class DesignReviewSeverity { info, suggestion, concern };

// "info", "suggestion", "concern": what JSON carries.
QString designReviewSeverityName(DesignReviewSeverity severity);
// Diagnostics only: "DesignReviewSeverity.concern".
QString designReviewSeverityText(DesignReviewSeverity severity);

class DesignReviewObservation {
 public:
  DesignReviewObservation(QString rule, DesignReviewSeverity severity, QString message, std::optional<QString> pageId,
                          std::optional<QString> componentId, std::optional<Json> fix);
  DesignReviewObservation(const DesignReviewObservation&);
  DesignReviewObservation(DesignReviewObservation&&) noexcept;
  DesignReviewObservation& operator=(const DesignReviewObservation&);
  DesignReviewObservation& operator=(DesignReviewObservation&&) noexcept;
  ~DesignReviewObservation();

  const QString& rule() const { return m_rule; }
  DesignReviewSeverity severity() const { return m_severity; }
  const QString& message() const { return m_message; }
  const std::optional<QString>& pageId() const { return m_pageId; }
  const std::optional<QString>& componentId() const { return m_componentId; }
  // A map, or nullptr for an observation without one.
  const Json* fix() const;

  // "rule", "severity", "message", then "pageId" and "componentId" when
  // present, and "fix" always (null without one).
  Json toJson() const;
  // The compact text of toJson(), appended to `out` without making the map.
  void appendJson(std::string& out) const;

 private:
  QString m_rule;
  DesignReviewSeverity m_severity;
  QString m_message;
  std::optional<QString> m_pageId;
  std::optional<QString> m_componentId;
  JsonPtr m_fix;
};

}  // namespace brelo::kx7

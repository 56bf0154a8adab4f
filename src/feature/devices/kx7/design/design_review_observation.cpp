#include "feature/devices/kx7/design/design_review_observation.h"

#include "common/json.h"

namespace brelo::kx7 {

QString designReviewSeverityName(DesignReviewSeverity severity) {
  switch (severity) {
    case DesignReviewSeverity::info:
      return QStringLiteral("info");
    case DesignReviewSeverity::suggestion:
      return QStringLiteral("suggestion");
    case DesignReviewSeverity::concern:
      return QStringLiteral("concern");
  }
  return {};
}

QString designReviewSeverityText(DesignReviewSeverity severity) {
  return QStringLiteral("DesignReviewSeverity.") + designReviewSeverityName(severity);
}

DesignReviewObservation::DesignReviewObservation(QString rule, DesignReviewSeverity severity, QString message,
                                                 std::optional<QString> pageId, std::optional<QString> componentId,
                                                 std::optional<Json> fix)
    : m_rule(std::move(rule)),
      m_severity(severity),
      m_message(std::move(message)),
      m_pageId(std::move(pageId)),
      m_componentId(std::move(componentId)),
      // Observations are immutable, so copies may share the fix map.
      m_fix(fix ? std::make_shared<Json>(std::move(*fix)) : nullptr) {}

DesignReviewObservation::DesignReviewObservation(const DesignReviewObservation&) = default;
DesignReviewObservation::DesignReviewObservation(DesignReviewObservation&&) noexcept = default;
DesignReviewObservation& DesignReviewObservation::operator=(const DesignReviewObservation&) = default;
DesignReviewObservation& DesignReviewObservation::operator=(DesignReviewObservation&&) noexcept = default;
DesignReviewObservation::~DesignReviewObservation() = default;

const Json* DesignReviewObservation::fix() const { return m_fix.get(); }

Json DesignReviewObservation::toJson() const {
  Json out = Json::object();
  out["rule"] = m_rule;
  out["severity"] = designReviewSeverityName(m_severity);
  out["message"] = m_message;
  if (m_pageId) out["pageId"] = *m_pageId;
  if (m_componentId) out["componentId"] = *m_componentId;
  out["fix"] = m_fix ? *m_fix : Json(nullptr);
  return out;
}

namespace {
void appendObservationText(std::string& out, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  jsonAppendString(out, std::string_view(utf8.constData(), size_t(utf8.size())));
}
}  // namespace

void DesignReviewObservation::appendJson(std::string& out) const {
  out += "{\"rule\":";
  appendObservationText(out, m_rule);
  out += ",\"severity\":";
  appendObservationText(out, designReviewSeverityName(m_severity));
  out += ",\"message\":";
  appendObservationText(out, m_message);
  if (m_pageId) {
    out += ",\"pageId\":";
    appendObservationText(out, *m_pageId);
  }
  if (m_componentId) {
    out += ",\"componentId\":";
    appendObservationText(out, *m_componentId);
  }
  out += ",\"fix\":";
  out += m_fix ? jsonEncodeUtf8(*m_fix) : std::string("null");
  out += '}';
}

}  // namespace brelo::kx7

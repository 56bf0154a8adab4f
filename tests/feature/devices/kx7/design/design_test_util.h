#pragma once
// Helpers of the design review tests: layouts as JSON literals, findings as
// compact JSON texts.
#include <ostream>
#include <string>
#include <vector>

#include <QString>

#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace brelo::kx7::design_test {

inline Json J(const std::string& text) { return Json::parse(text); }
inline std::string compact(const Json& v) { return jsonEncodeUtf8(v); }

// A one-page layout on the given canvas holding the components (a JSON list
// text), with the target pinned in its metadata so no target finding joins.
inline Json onePage(const std::string& components, double w = 1920, double h = 1080, const std::string& extra = "") {
  return J(R"({"canvasWidth":)" + std::to_string(w) + R"(,"canvasHeight":)" + std::to_string(h) +
           R"(,"metadata":{"designTarget":"pc_1080"},"pages":[{"id":"p1","components":)" + components + "}]" + extra +
           "}");
}

inline QList<DesignReviewObservation> review(const Json& layout, const std::optional<QString>& pageId = std::nullopt,
                                             const DesignReviewOptions& options = {}) {
  return LayoutDesignAnalyzer::analyze(layout, pageId, options);
}

// Only the findings of one rule.
inline std::vector<DesignReviewObservation> ofRule(const QList<DesignReviewObservation>& all, const char* rule) {
  std::vector<DesignReviewObservation> out;
  for (const auto& o : all)
    if (o.rule() == QLatin1String(rule)) out.push_back(o);
  return out;
}

inline std::vector<std::string> rules(const QList<DesignReviewObservation>& all) {
  std::vector<std::string> out;
  for (const auto& o : all) out.push_back(o.rule().toStdString());
  return out;
}

inline std::vector<std::string> messages(const std::vector<DesignReviewObservation>& all) {
  std::vector<std::string> out;
  for (const auto& o : all) out.push_back(o.message().toStdString());
  return out;
}

inline std::string fixOf(const DesignReviewObservation& o) { return o.fix() ? compact(*o.fix()) : "null"; }

}  // namespace brelo::kx7::design_test

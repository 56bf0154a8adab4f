#include "feature/devices/kx7/design/layout_design_analyzer.h"

#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_readers.h"
#include "feature/devices/kx7/design/layout_design_texts.h"

namespace brelo::kx7 {

namespace dr = design_review;
namespace dt = design_texts;

namespace {
constexpr double kAnalyzerCanvasWidth = 1920;
constexpr double kAnalyzerCanvasHeight = 1080;
}  // namespace

QList<DesignReviewObservation> LayoutDesignAnalyzer::analyze(const Json& layout, const std::optional<QString>& pageId,
                                                             const DesignReviewOptions& options) {
  Observations out;
  const Json emptyList = Json::array();

  std::optional<DesignTarget> target = options.target;
  if (!target) {
    if (const DesignTarget* inferred = dr::inferDesignTarget(layout)) target = *inferred;
  }

  const Json* pagesValue = dr::listOf(dr::member(layout, "pages"));
  const Json& pages = pagesValue ? *pagesValue : emptyList;
  const QHash<QString, const Json*> variables = dr::indexVariables(layout);
  const Json* groupsValue = dr::listOf(dr::member(layout, "buttonGroups"));
  const Json& buttonGroups = groupsValue ? *groupsValue : emptyList;

  const auto layoutW = dr::canvasNumber(dr::member(layout, "canvasWidth"));
  const auto layoutH = dr::canvasNumber(dr::member(layout, "canvasHeight"));

  for (const Json& page : pages) {
    if (!page.is_object()) continue;
    const PageId id = dr::requiredText(dr::member(page, "id"), "id");
    if (pageId && id != pageId) continue;
    const double w = dr::canvasNumber(dr::member(page, "canvasWidth")).value_or(layoutW.value_or(kAnalyzerCanvasWidth));
    const double h =
        dr::canvasNumber(dr::member(page, "canvasHeight")).value_or(layoutH.value_or(kAnalyzerCanvasHeight));
    const Json* componentsValue = dr::listOf(dr::member(page, "components"));
    const Json& components = componentsValue ? *componentsValue : emptyList;

    checkOverflow(components, id, out, w, h);
    checkOverlap(components, id, out);
    checkBrokenControls(components, id, out);
    if (target) {
      checkMinTouchTarget(components, *target, id, out);
      checkMarginViolation(components, *target, id, out, w, h);
    }
    checkSparseCanvas(components, id, out, w, h);
    checkOffPaletteColor(components, id, out);
    checkDropdownVariableIntegrity(components, buttonGroups, variables, id, out);
    checkTextMayClip(components, buttonGroups, id, out);
  }

  checkReferenceIntegrity(layout, pageId, out, options.knownCommandIds);

  // Only an inferred target is worth pointing out: a given or stored one was chosen.
  if (!options.target && target && !dr::metadataTarget(layout)) {
    Json fix = Json::object();
    fix[dt::kSuggestion] = dr::fill(dt::kTargetMismatchSuggestion, {target->id});
    out.push_back(DesignReviewObservation(QString::fromUtf8(dt::kTargetMismatch), DesignReviewSeverity::info,
                                          dr::fill(dt::kTargetMismatchMessage, {target->id, target->dimensions()}),
                                          std::nullopt, std::nullopt, std::move(fix)));
  }
  return out;
}

}  // namespace brelo::kx7

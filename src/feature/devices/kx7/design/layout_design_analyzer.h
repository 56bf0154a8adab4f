#pragma once
// The design review: looks at a layout, given as its decoded JSON map, and
// reports what may be wrong with it for the screen it is meant for. It holds
// no state, never changes the layout and reads any map, including one the
// layout reader would reject or repair; entries of unexpected kinds are
// skipped. Only an id, a type, a dropdown's variableId that is not a text, or
// a canvas size that is not a number ends a review (DesignReviewTypeError).
#include <optional>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/design/design_review_observation.h"
#include "feature/devices/kx7/design/design_targets.h"

namespace brelo::kx7 {

struct DesignReviewOptions {
  // The target to review against; without one it is the layout's metadata
  // "designTarget", else the catalogue target nearest to the canvas size.
  std::optional<DesignTarget> target;
  // Command ids that exist besides the layout's own (the device library).
  std::optional<QSet<QString>> knownCommandIds;
};

class LayoutDesignAnalyzer {
 public:
  // Observations in emission order: page by page, rule by rule, component
  // by component; then the reference findings; then the target finding.
  // With `pageId` only that page's components are reviewed (button groups
  // are always checked).
  static QList<DesignReviewObservation> analyze(const Json& layout, const std::optional<QString>& pageId = std::nullopt,
                                                const DesignReviewOptions& options = {});

 private:
  using Observations = QList<DesignReviewObservation>;
  using PageId = std::optional<QString>;

  // Geometry, style and control health (one pass each, overlap pairwise).
  static void checkOverflow(const Json& components, const PageId& pageId, Observations& out, double canvasW,
                            double canvasH);
  static void checkOverlap(const Json& components, const PageId& pageId, Observations& out);
  static void checkBrokenControls(const Json& components, const PageId& pageId, Observations& out);
  static void checkMinTouchTarget(const Json& components, const DesignTarget& target, const PageId& pageId,
                                  Observations& out);
  static void checkMarginViolation(const Json& components, const DesignTarget& target, const PageId& pageId,
                                   Observations& out, double canvasW, double canvasH);
  static void checkSparseCanvas(const Json& components, const PageId& pageId, Observations& out, double canvasW,
                                double canvasH);
  static void checkOffPaletteColor(const Json& components, const PageId& pageId, Observations& out);
  static void checkDropdownVariableIntegrity(const Json& components, const Json& buttonGroups,
                                             const QHash<QString, const Json*>& variables, const PageId& pageId,
                                             Observations& out);

  // Text fit: at most one finding per component.
  static void checkTextMayClip(const Json& components, const Json& buttonGroups, const PageId& pageId,
                               Observations& out);
  static void checkPlainTextMayClip(const Json& c, const PageId& pageId, Observations& out);
  static void checkDropdownWithLabelMayClip(const Json& c, const Json& buttonGroups, const PageId& pageId,
                                            Observations& out);
  static void checkPageJumpDropdownMayClip(const Json& c, const PageId& pageId, Observations& out);
  static void checkButtonSurfaceMayClip(const Json& c, const PageId& pageId, Observations& out);
  static void checkPopupMenuMayClip(const Json& c, const PageId& pageId, Observations& out);
  static void checkPlainDropdownMayClip(const Json& c, const Json& buttonGroups, const PageId& pageId,
                                        Observations& out);
  static void checkToggleButtonMayShrink(const Json& c, const PageId& pageId, Observations& out);
  static void checkToggleGroupMayShrink(const Json& c, const PageId& pageId, Observations& out);
  static void checkRadioGroupMayClip(const Json& c, const PageId& pageId, Observations& out);
  static void checkSliderLabelMayClip(const Json& c, const PageId& pageId, Observations& out);

  // Reference integrity, once over the whole layout.
  static void checkReferenceIntegrity(const Json& layout, const PageId& pageId, Observations& out,
                                      const std::optional<QSet<QString>>& knownCommandIds);
};

}  // namespace brelo::kx7

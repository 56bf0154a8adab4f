#pragma once
// Geometry scaling of a layout map in place: positions about an origin,
// sizes by the factors, optionally font sizes, and the member geometry button
// groups remember. Values stay real numbers; nothing is rounded.
#include <optional>

#include <QSet>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::mcp {

struct ContentBBox {
  double minX = 0;
  double minY = 0;
  double maxRight = 0;
  double maxBottom = 0;
};

// The number when it is one, above 0 and finite; numeric text is not a number.
std::optional<double> _positiveNumOrNull(const Json* value);
// "x"/"y" about the origin, "width"/"w" and "height"/"h" by the factors,
// each only when present. A present field that is not a number raises
// std::runtime_error.
void _scaleRectFields(Json& geometry, double originX, double originY, double scaleX, double scaleY);
// The rect, then (with scaleFonts) "fontSize" and "style"."fontSize" by the
// mean factor, floored at minFontSize. Answers how many font fields it set.
int _scaleComponentGeometry(Json& component, double originX, double originY, bool scaleFonts, double minFontSize,
                            double scaleX, double scaleY);
// Scales every object member of every group's "originalLayouts"; with
// onlyMembers, only the members whose component id it holds. Answers how
// many it scaled.
int _scaleGroupOriginalLayouts(Json& layout, double originX, double originY, double scaleX, double scaleY,
                               const QSet<QString>* onlyMembers = nullptr);
// Over the components with all four of x, y, width, height (one page when
// pageId is a non-empty text); none when no component has them.
std::optional<ContentBBox> _contentBBox(const Json& layout, const std::optional<QString>& pageId);
bool _isInteractiveComponentType(const QString& type);

}  // namespace brelo::mcp

#pragma once
// The look of a composed matrix page: colours and font sizes from the dark
// runtime theme the design resource publishes, the heading texts above the
// grid, the panel behind it, the footer line and the themed grid cells.
// Everything edits the page map given; nothing here reads the bridge.
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

// The ARGB integer of the runtime theme colour, or the fallback when the
// theme has no integer under that name.
qint64 _runtimeThemeArgb(const QString& name, qint64 fallback);
// The type scale's size, or the fallback when the scale has no number there.
double _typeScale(const QString& name, double fallback);

// A list argument given as a list or a comma-separated text: trimmed entries,
// blanks dropped; absent or null gives the default. Fails for other kinds and
// for an empty result.
QStringList _parseStringListArg(const Json* value, const QStringList& defaultList, const QString& name);

struct ComposeHeading {
  QString eyebrow;
  QString title;
  QString subtitle;
};

// Appends the heading texts (five when polished, one title when minimal) to
// the page's components; answers how many it added.
int _addComposeHeroChrome(Json& page, bool polished, const ComposeHeading& heading, double originX, double canvasW);

struct ComposeGridBox {
  double originX = 0;
  double originY = 0;
  qint64 rows = 0;
  qint64 columns = 0;
  double cellWidth = 0;
  double cellHeight = 0;
  double hGap = 0;
  double vGap = 0;
};

// The surface panel behind the grid, drawn below everything else.
void _addComposeSurfacePanel(Json& page, const ComposeGridBox& box, double canvasW, double canvasH);
// The hint line under the grid, at y.
void _addComposeFooterHint(Json& page, double originX, double y, double canvasW, const QString& text);
// Sets "cell_width"/"cell_height" in the grid arguments when roomy cells fit.
void _applyComposeRoomyCellSize(Json& gridArgs, const QString& cellType, double originX, double originY, qint64 rows,
                                qint64 columns, double hGap, double vGap, double canvasW, double canvasH);
// Themes the page components with these ids.
void _styleComposeGridCells(Json& page, const QStringList& componentIds);

}  // namespace brelo::mcp

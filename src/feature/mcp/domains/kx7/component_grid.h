#pragma once
// The grid generator of the kx7 layout tools: a row or grid of like
// controls placed on one page in one step and tied together as one button
// group (shared command template, optionally one shared variable, each cell
// carrying its row, column and linear index for the group's index mappings).
// It edits the layout and page maps and commits nothing itself.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::mcp {

inline constexpr qint64 kMaxGridCells = 256;

struct GridCellSize {
  double width = 0;
  double height = 0;
  bool autoFit = false;
};

// The result map, or McpToolException at the first bad argument. The maps
// change only when the whole grid was built: a refused call leaves both as
// they were. `page` is the live page entry of `layout` (or a page of its own).
// A layout that gains keys (variables, buttonGroups) copies its entries, so
// look the page up again after the call.
Json _createComponentGridOnLayout(const Json& args, Json& layout, Json& page, const QString& pageId);

GridCellSize _resolveGridCellSize(const Json& args, const QString& cellType, bool isDropdown, qint64 rows,
                                  qint64 columns, double originX, double originY, double hGap, double vGap,
                                  const Json& page, const Json& layout);

// `indexValues` maps index names to integers; "index" counts from 1 when
// startAtOne. Tokens without a value stay as they are.
QString _resolveSimpleLabelTemplate(const QString& labelTemplate, const Json& indexValues, bool startAtOne);

}  // namespace brelo::mcp

#pragma once
// New topologies for generated rows and grids: a new row and column count for
// a grid, a new cell count for a row. Cells that still fit are kept and moved
// onto a regular lattice, new cells are cloned from a template cell, and the
// cells that fall away are named. Pure: the page, layout and group stay as
// they are; the editor applies the result.
#include <functional>
#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

struct GroupTopologyResizeResult {
  QStringList removedComponentIds;  // in member order
  QList<ComponentPtr> components;   // every cell of the new topology, in cell order
  ButtonGroupPtr group;
};

// A new cell would have to be cloned from a control of another type.
class GroupTopologyResizeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr char kResizeUnsupportedType[] = "Grid/row resize not supported for %1";

using TopologyIdGenerator = std::function<QString()>;
// "<ms since the epoch>_topo_<n>", n from a process-wide counter.
QString generateTopologyId();

// None when refused: no `gridColumns` on the group, a count below 1, more
// than 2000 cells, no member of the group on the page, or cells that would
// land beyond the range of a stored position. Throws
// GroupTopologyResizeError for an unsupported template type.
std::optional<GroupTopologyResizeResult> resizeGridTopology(const QList<ComponentPtr>& pageComponents,
                                                            const ButtonGroup& group, qint64 columns, qint64 rows,
                                                            const TopologyIdGenerator& newId = &generateTopologyId);
std::optional<GroupTopologyResizeResult> resizeRowTopology(const QList<ComponentPtr>& pageComponents,
                                                           const ButtonGroup& group, qint64 count,
                                                           const TopologyIdGenerator& newId = &generateTopologyId);

// Rows of a grid group, from its members in `componentIds` order.
qint64 inferGridRowCount(const ButtonGroup& group, const QList<ComponentPtr>& members);

}  // namespace brelo::kx7

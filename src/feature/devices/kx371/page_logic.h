#pragma once
// What the mixer's group page and routing page draw, without widgets: the
// current group, the shown outputs and inputs in key order, the selector's
// two rows, box widths, and the routing table's columns, rows and labels.
#include <string>
#include <utility>
#include <vector>

#include <QList>
#include <QString>

#include "common/json.h"

namespace brelo::kx371 {

struct PortEntry {
  std::string key;
  int number = 0;  // the key read as an integer (0 when it does not read)
  Json record;
};

// The group at `index` in group order, or the stand-by "Invalid Group".
Json currentGroup(const Json& settings, int index);
bool isInvalidGroup(const Json& group);
// Entries of ports[kind] whose number is in `ids`, with "show" true, by number.
std::vector<PortEntry> groupPorts(const Json& ports, const char* kind, const QList<int>& ids);
// The selector's rows: the first half (taking the odd one) and the rest.
std::pair<int, int> selectorRows(int count);
// The width of a group page's output box.
int outputBoxWidth(int screenWidth);
// "In: 1, 3" for an output record (empty when nothing is routed).
QString inLine(const Json& ports, const Json& output);
// The port's label: its name, else "<prefix><sep><key>".
QString portLabel(const Json& record, const char* prefix, const QString& key);

// The routing table: shown inputs ("show" exactly true), capped at `maxInputs`,
// and shown outputs, each by number.
std::vector<PortEntry> tableColumns(const Json& ports);
std::vector<PortEntry> tableRows(const Json& ports);
// Inputs whose "show" is true or missing.
int shownInputCount(const Json& ports);
// A crosspoint's label when details are shown: "+0", "+6", "-12".
QString crosspointLabel(int level);
int crosspointLevel(const Json& output, int inputIndex);
// The keys of ports[kind] as integers, in map order.
QList<int> portKeys(const Json& ports, const char* kind);
// Entries of ports[kind] whose "show" is not false, in map order.
std::vector<PortEntry> visiblePorts(const Json& ports, const char* kind);

}  // namespace brelo::kx371

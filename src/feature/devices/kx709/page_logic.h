#pragma once
// KX-709/KX-834: what the devices and groups pages decide, without a window:
// the unit cards, the selection banner, routing by a tap on a transmitter,
// the group-id chip, the group sections, group routing, new groups, member
// choice, the duplicate-id repair and the group dialog's save and delete.
#include <optional>

#include <QList>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx709/device.h"

namespace brelo::kx709 {

// --- devices page ---

// What one unit card shows (the colour first: it fills `groupIdConflicts`).
struct CardView {
  QString position;  // 1-based
  bool linkOff = false;
  bool warning = false;
  QString name;
  bool nameIsDefault = false;  // drawn in dark orange
  QString ip;
  bool ipIsDefault = false;
  bool conflict = false;  // "Group ID conflict"
  TileColor color = TileColor::primaryContainer;
};
CardView cardView(Device& device, const Json& unit, int index);

// The floating banner's text, none when nothing is picked or a raw message
// bar is waiting or showing.
std::optional<QString> selectionBanner(const Device& device, bool rawBarShown);
// The banner pressed: the selection emptied, the pages redrawn.
void clearSelection(Device& device);

enum class TapOutcome { toggled, assigned, needReceiver, gone };
// A tap on a card: a receiver is picked or dropped; a transmitter gives the
// picked receivers its group id and sends it (awaited).
QCoro::Task<TapOutcome> tapCard(DevicePtr device, UnitRef unit);
// A long press: true (timer paused, selection emptied) when editing is allowed.
bool beginEdit(Device& device);
void endEdit(Device& device);
bool addAllowed(const Device& device);

// --- group-id chip ---
enum class ChipKind { brokenLink, pill, plain };
struct ChipView {
  ChipKind kind = ChipKind::plain;
  QString label;  // "G05"
  bool conflict = false;
};
ChipView chipView(const Device& device, const Json& unit, const QString& type);

// --- groups page ---
// A group's header title: its name (or "Group <position>") and " (<count>)".
QString groupTitle(const Json& group, int index);
// The table names a group shows ("TV" and "Blue" stand in for unknown ones).
QString groupIconName(const Json& group);
QString groupColorName(const Json& group);
// Tile grid of a window of that size.
int tileColumns(int width, int height);
double tileAspect(int width, int height);
// The name of the first transmitter carrying the receiver's group id ("" when none).
QString playingTransmitterName(Device& device, const Json& receiver);
// Receivers of a group section, in its "receivers" order (ids that name no
// receiver are left out).
QList<UnitRef> groupTiles(Device& device, const Json& group);

QCoro::Task<void> routeReceiver(DevicePtr device, UnitRef receiver, UnitRef transmitter);
QCoro::Task<void> routeGroup(DevicePtr device, int groupId, UnitRef transmitter);

QString newGroupName(Device& device);
// Appends the group; its id is one above the largest (0 for the first).
int addGroup(Device& device, const QString& name, const QString& color);
// Receivers that belong to the group now (by their "commandGroup").
QSet<int> groupMembers(Device& device, int groupId);
// The member dialog's Save: both sides of the membership follow `selected`.
void applyMembers(Device& device, int groupId, const QSet<int>& selected);
void fixDuplicateReceiverIdsInGroups(Device& device);

// --- group dialog ---
// The first group with that id, or nullptr.
Json* groupById(Device& device, int groupId);
struct GroupSave {
  std::optional<QString> nameProblem;  // "Please enter a name": nothing changed
  bool stored = true;                  // false: the record store failed
};
QCoro::Task<GroupSave> saveGroup(DevicePtr device, int groupId, QString name, QString color, QString icon);
// True when stored.
QCoro::Task<bool> deleteGroup(DevicePtr device, int groupId);

}  // namespace brelo::kx709

#pragma once
// KX-709/KX-834: the add and edit dialogs' checks and effects, without a
// window. The add dialog puts one unit or a range of addresses into a list
// and asks the new units for their names; the edit dialog writes name, group
// id and (with Debug) a static address into a unit and sends them, or
// deletes the unit. Both report a failed store of the device record.
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/devices/kx709/device.h"

namespace brelo::kx709 {

// --- add dialog ---
std::optional<QString> singleAddressProblem(Device& device, const QString& ip);
struct RangeProblems {
  std::optional<QString> start;
  std::optional<QString> end;
  bool ok() const { return !start && !end; }
};
RangeProblems rangeProblems(Device& device, const QString& start, const QString& end);
// The other range field after typing `edited` into one (the text it keeps
// when no rule applies).
QString followRangeField(const QString& edited, const QString& other);

struct AddOutcome {
  bool added = false;   // false: a field has a message, nothing changed
  bool stored = true;   // false: the record store failed
};
// One unit of `type` at `ip`; its name request is queued for the next run.
QCoro::Task<AddOutcome> addSingleUnit(DevicePtr device, QString type, QString ip);
// Every address from `start` to `end`; the name requests are sent (awaited).
QCoro::Task<AddOutcome> addUnitRange(DevicePtr device, QString type, QString start, QString end);

// --- edit dialog ---
struct EditForm {
  QString name;
  QString groupId;
  QString ip;
  QString subnet;
  QString gateway;
  bool debug = false;
  bool nameEdited = false;
  bool groupIdEdited = false;
};
// The fields as the dialog opens on `unit` (subnet and gateway come later
// from the computer's Wi-Fi).
EditForm editFormFor(const Json& unit);
QString editTitle(const QString& type);
struct EditProblems {
  std::optional<QString> name;
  std::optional<QString> groupId;
  std::optional<QString> ip;
  std::optional<QString> subnet;
  std::optional<QString> gateway;
  bool ok() const { return !name && !groupId && !ip && !subnet && !gateway; }
};
EditProblems editProblems(Device& device, const EditForm& form);
struct EditOutcome {
  bool saved = false;  // false: a field has a message, nothing changed
  bool stored = true;
};
// The save: the record changed, the commands queued and their run started
// (not awaited), the settings stored.
QCoro::Task<EditOutcome> saveUnitEdit(DevicePtr device, UnitRef unit, EditForm form);
// Removes every unit of the type at the unit's address (and a receiver from
// the groups); nothing is sent. True when stored.
QCoro::Task<bool> deleteUnit(DevicePtr device, UnitRef unit);

}  // namespace brelo::kx709

#pragma once
// KX-519/KX-765 switch: what the pages and dialogs decide, without a
// window: the modes row and the mode aliases, the main page's menu, the
// account form's checks, the status rows and the port editor's save.
#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"

namespace brelo::kx519 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

// --- modes row and mode aliases ---
QStringList modeNames(const Device& device);
// 0-based index of the active mode.
int activeModeIndex(const Device& device);
// Button `index` pressed: nothing for the active mode; otherwise polling
// pauses while the mode is recalled, then the pages redraw. True when the
// mode was recalled.
QCoro::Task<bool> pressModeButton(DevicePtr device, int index);

struct AliasRow {
  QString switchName;  // the switch's own name of the mode
  QString alias;       // the local alias (empty when none)
  bool editable = true;
};
// One row per mode the switch reports, at most four.
QList<AliasRow> aliasRows(const Device& device);
std::optional<QString> aliasProblem(const QString& alias);
// Checks every alias; when all pass stores them and saves the record (not
// on the demo address). The problems by row; all empty when saved.
QCoro::Task<QList<std::optional<QString>>> saveModeAliases(DevicePtr device, QStringList aliases);

// --- main page menu ---
enum class KebabMenu { about, manual, portInfo, editModeAlias, manageUsers, showAll, reboot };
struct MenuEntry {
  KebabMenu value;
  QString text;
};
QList<MenuEntry> menuEntries(const Device& device);
void toggleShowAll(Device& device);

// --- accounts dialog ---
struct PrivilegeChoice {
  QString value;
  QString label;
};
QList<PrivilegeChoice> privilegeChoices();
// False (with the message) when the switch holds its most accounts already.
std::optional<QString> addAccountProblem(const Device& device);
// The account of "admin" and the one logged in cannot be edited or removed.
bool accountLocked(const Device& device, const QString& user);
struct AccountFormProblems {
  std::optional<QString> name;
  std::optional<QString> password;
  bool ok() const { return !name && !password; }
};
AccountFormProblems accountFormProblems(const Device& device, bool adding, const QString& name, const QString& password);

// --- status page ---
struct StatusRow {
  int port = 0;
  QString role;       // "Input", "Output", "Mgmt"
  QString title;      // "P<n> <description>"
  bool pointsRight;   // inputs point to what they feed
  QString connected;  // names joined by ", "
};
QList<StatusRow> statusRows(const Device& device);
struct FilterChoice {
  QString label;
  QString value;
};
QList<FilterChoice> filterChoices();
void setFilter(Device& device, const QString& value);

// --- port editor ---
struct PortEditResult {
  int sent = 0;
  int failed = 0;
};
// Sends every changed, non-empty name with the port's current role; rows
// left empty keep their old name. Waits for all the posts.
QCoro::Task<PortEditResult> savePortNames(DevicePtr device, QStringList names);

}  // namespace brelo::kx519

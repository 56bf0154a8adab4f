#include "feature/devices/kx519/page_logic.h"

#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/routing.h"

namespace brelo::kx519 {

namespace page_logic_detail {

const Json& optionsOf(const Device& device) {
  static const Json none = Json::object();
  const Json& s = device.settings();
  const auto it = s.find(keys::kOptions);
  return it != s.end() && it->is_object() ? *it : none;
}

QString optionText(const Device& device, const char* name, const char* fallback) {
  const Json& options = optionsOf(device);
  const auto it = options.find(name);
  return it != options.end() && it->is_string() ? jsonString(*it) : QLatin1String(fallback);
}

// True only for a member holding true.
bool isOn(const Json& object, const char* name) {
  if (!object.is_object()) return false;
  const auto it = object.find(name);
  return it != object.end() && *it == true;
}

}  // namespace page_logic_detail

using namespace page_logic_detail;

QStringList modeNames(const Device& device) {
  QStringList names;
  const Json& options = optionsOf(device);
  const auto it = options.find(keys::kModeNames);
  if (it != options.end() && it->is_array()) {
    for (const Json& n : *it) names << (n.is_string() ? jsonString(n) : QString());
  }
  return names;
}

int activeModeIndex(const Device& device) { return device.activeMode() - 1; }

QCoro::Task<bool> pressModeButton(DevicePtr device, int index) {
  if (!device || index == activeModeIndex(*device)) co_return false;
  device->pauseTimer = true;
  const bool ok = co_await device->loadModeOnPressed(index);
  device->refresh.increment();
  device->pauseTimer = false;
  co_return ok;
}

QList<AliasRow> aliasRows(const Device& device) {
  QList<AliasRow> rows;
  const Json& vlan = activeVlanData(device.settings());
  const Json list = vlan.is_object() ? vlan.value(keys::kModes, Json()) : Json();
  const QStringList aliases = modeNames(device);
  if (!list.is_array()) return rows;
  for (int i = 0; i < static_cast<int>(list.size()) && i < kModeCount; ++i) {
    AliasRow row;
    const Json& mode = list[i];
    row.switchName = mode.is_object() && mode.contains(keys::kName) && mode[keys::kName].is_string() ? jsonString(mode[keys::kName]) : QString();
    row.alias = i < aliases.size() ? aliases[i] : QString();
    row.editable = !(i == 0 && device.privilege() == QLatin1String(kPrivilegeUser));
    rows.append(row);
  }
  return rows;
}

std::optional<QString> aliasProblem(const QString& alias) {
  if (alias.isEmpty()) return QLatin1String(texts::kPleaseEnterName);
  return std::nullopt;
}

QCoro::Task<QList<std::optional<QString>>> saveModeAliases(DevicePtr device, QStringList aliases) {
  QList<std::optional<QString>> problems;
  bool ok = true;
  for (const QString& a : aliases) {
    problems.append(aliasProblem(a));
    ok = ok && !problems.last();
  }
  if (!ok || !device) co_return problems;
  Json& names = device->settings()[keys::kOptions][keys::kModeNames];
  if (!names.is_array()) names = Json::array();
  for (int i = 0; i < aliases.size(); ++i) {
    if (i < static_cast<int>(names.size())) names[i] = aliases[i].toStdString();
    else names.push_back(aliases[i].toStdString());
  }
  device->writeStateToRecord();
  co_await device->saveRecord();
  co_return problems;
}

QList<MenuEntry> menuEntries(const Device& device) {
  const bool admin = device.isAdmin();
  const bool showAll = isOn(optionsOf(device), keys::kShowAll);
  QList<MenuEntry> entries{{KebabMenu::about, QStringLiteral("About")}, {KebabMenu::manual, QStringLiteral("Product Manual")}};
  if (admin) entries.append({KebabMenu::portInfo, QStringLiteral("Input/Output Setup")});
  entries.append({KebabMenu::editModeAlias, QStringLiteral("Edit Mode Aliases (local)")});
  if (admin) entries.append({KebabMenu::manageUsers, QStringLiteral("Manage Users")});
  entries.append({KebabMenu::showAll, showAll ? QStringLiteral("Show Active Ports") : QStringLiteral("Show All Ports")});
  if (admin) entries.append({KebabMenu::reboot, QStringLiteral("Reboot")});
  return entries;
}

void toggleShowAll(Device& device) {
  Json& options = device.settings()[keys::kOptions];
  if (!options.is_object()) options = Json::object();
  options[keys::kShowAll] = !isOn(options, keys::kShowAll);
  device.refresh.increment();
}

QList<PrivilegeChoice> privilegeChoices() {
  return {{QString::number(kPrivUser), QStringLiteral("User")}, {QString::number(kPrivAdmin), QStringLiteral("Admin")}};
}

std::optional<QString> addAccountProblem(const Device& device) {
  const Json& users = cachedUsers(device.settings());
  if (users.is_array() && static_cast<int>(users.size()) >= kMaxAccounts) return QLatin1String(texts::kMaxUsers);
  return std::nullopt;
}

bool accountLocked(const Device& device, const QString& user) {
  return user == QLatin1String(kAdminUser) || user == device.item.usernameOrEmpty();
}

AccountFormProblems accountFormProblems(const Device& device, bool adding, const QString& name, const QString& password) {
  AccountFormProblems problems;
  if (adding) {
    if (name.isEmpty()) {
      problems.name = QLatin1String(texts::kPleaseEnterName);
    } else {
      const Json& users = cachedUsers(device.settings());
      if (users.is_array()) {
        for (const Json& u : users)
          if (u.is_object() && u.contains(keys::kUser) && u[keys::kUser] == name.toStdString()) problems.name = QLatin1String(texts::kUserExists);
      }
    }
  }
  if (password.isEmpty()) problems.password = QLatin1String(texts::kPleaseEnterPassword);
  return problems;
}

QList<StatusRow> statusRows(const Device& device) {
  QList<StatusRow> rows;
  const QString filter = optionText(device, keys::kFilterMode, kFilterAll);
  const Json& s = device.settings();
  const auto rolesIt = s.find(paths::kPortRoles);
  Json roleList = Json::array();
  if (rolesIt != s.end() && rolesIt->is_object() && rolesIt->contains(keys::kData) && (*rolesIt)[keys::kData].is_object())
    roleList = (*rolesIt)[keys::kData].value(keys::kPorts, Json::array());
  for (int port : device.filterDevice(filter)) {
    const Json entry = roleList.is_array() && port < static_cast<int>(roleList.size()) ? roleList[port] : Json();
    StatusRow row;
    row.port = port;
    row.role = parsePortMode(entry);
    row.title = portLabel(port) + QLatin1Char(' ') + descpOf(entry);
    row.pointsRight = row.role == QLatin1String(roles::kInput);
    row.connected = routedText(device, port);
    rows.append(row);
  }
  return rows;
}

QList<FilterChoice> filterChoices() {
  return {{QStringLiteral("All"), QLatin1String(kFilterAll)},
          {QStringLiteral("Inputs"), QLatin1String(roles::kInput)},
          {QStringLiteral("Outputs"), QLatin1String(roles::kOutput)},
          {QStringLiteral("Management"), QLatin1String(roles::kMgmt)}};
}

void setFilter(Device& device, const QString& value) {
  device.settings()[keys::kOptions][keys::kFilterMode] = value.toStdString();
  device.refresh.increment();
}

QCoro::Task<PortEditResult> savePortNames(DevicePtr device, QStringList names) {
  PortEditResult result;
  if (!device) co_return result;
  struct Change {
    int port;
    QString name;
    QString role;
  };
  std::vector<Change> changes;
  const Json roleList = [&] {
    const Json& s = device->settings();
    const auto it = s.find(paths::kPortRoles);
    if (it == s.end() || !it->is_object() || !it->contains(keys::kData) || !(*it)[keys::kData].is_object()) return Json::array();
    Json list = (*it)[keys::kData].value(keys::kPorts, Json::array());
    return list.is_array() ? list : Json::array();
  }();
  for (int i = 0; i < names.size() && i < static_cast<int>(roleList.size()); ++i) {
    if (names[i].isEmpty() || names[i] == descpOf(roleList[i])) continue;
    changes.push_back({i, names[i], parsePortMode(roleList[i])});
  }
  // Started side by side; each one's outcome is counted.
  std::vector<QCoro::Task<bool>> running;
  for (const Change& c : changes) running.push_back(device->setPortMode(c.name, c.port, c.role));
  for (QCoro::Task<bool>& task : running) {
    const bool ok = co_await std::move(task);
    ++result.sent;
    if (!ok) ++result.failed;
  }
  co_return result;
}

}  // namespace brelo::kx519

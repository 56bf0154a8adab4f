#include "feature/devices/kx325/routing_wizard.h"

#include <algorithm>

#include "common/debug_log.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/parser.h"

namespace brelo::kx325 {

namespace wizard_detail {

const Json& at(const Json& map, const char* key) {
  static const Json null;
  return map.is_object() && map.contains(key) ? map[key] : null;
}

int intAt(const Json& map, const char* key, int fallback = 0) {
  const Json& v = at(map, key);
  return v.is_number_integer() ? v.get<int>() : fallback;
}

QString valueText(const Json& v) {
  if (v.is_string()) return v.get<QString>();
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  return QString();
}

std::optional<int> wholeNumber(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || v < 0) return std::nullopt;
  return v;
}

const char* listKey(PortKind kind) {
  switch (kind) {
    case PortKind::input:
      return keys::kInputs;
    case PortKind::output:
      return keys::kOutputs;
    case PortKind::link:
      break;
  }
  return keys::kLinkPorts;
}

const char* countKey(PortKind kind) {
  switch (kind) {
    case PortKind::input:
      return keys::kInputCount;
    case PortKind::output:
      return keys::kOutputCount;
    case PortKind::link:
      break;
  }
  return keys::kLinkPortCount;
}

const char* typeOf(PortKind kind) {
  switch (kind) {
    case PortKind::input:
      return kTypeTx;
    case PortKind::output:
      return kTypeRx;
    case PortKind::link:
      break;
  }
  return kTypeLink;
}

constexpr PortKind kKinds[] = {PortKind::input, PortKind::output, PortKind::link};

Json repeated(int n, const Json& value) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(value);
  return list;
}

Json poeCapture(int n) {
  return Json::object({{"port_poe_state", repeated(n, 1)},
                       {"port_poe_legacy_en", repeated(n, 0)},
                       {"port_poe_priority", repeated(n, 0)},
                       {"port_poe_mode", repeated(n, 0)},
                       {"port_poe_power_info", repeated(n, true)},
                       {"port_poe_power_draw", repeated(n, false)},
                       {"device_power_info", Json::array({0, 600000, 20000, 580000})},
                       {"MaxPortNo", n},
                       {"SoftwareVersion", "01.00.07"},
                       {"BoardType", "1"},
                       {"SoftwareUpdateStatus", 0}});
}

Json vlanCapture(int n, const Json& vid) {
  return Json::object({{"numPorts", n},
                       {"vid", vid},
                       {"VlanDesc", valueText(vid).toStdString()},
                       {"PortMask", Json::array({"0", "0"})},
                       {"AccPortMask", Json::array({"4294967295", "983039"})},
                       {"AggPortInfo", Json::array()},
                       {"voip_vlan", "0"},
                       {"vvlanAutoArray", Json::array({"0"})},
                       {"user_level", "1"}});
}

bool hasPortNumber(const Json& list, int p) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [p](const Json& e) { return intAt(e, keys::kPortNumber, -1) == p; });
}

}  // namespace wizard_detail

namespace wz = wizard_detail;

RoutingWizard::RoutingWizard(DevicePtr device, Confirm confirm, QPointer<PageContext> context, QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_confirm(std::move(confirm)), m_context(std::move(context)) {
  settings = jsonDecode(jsonEncode(m_device->settings()));
  if (!settings.is_object()) settings = Json::object();
  if (!settings[keys::kSettings].is_object()) settings[keys::kSettings] = Json::object();
  loadStep(0);
}

bool RoutingWizard::tabBright(int index) const {
  if (index == currentStep) return true;
  return index == 0 ? stepCompleted[0] : stepCompleted[static_cast<size_t>(index - 1)];
}

Json& RoutingWizard::switchSettings(int s) {
  Json& block = settings[std::to_string(s)];
  if (!block.is_object()) block = Json::object();
  Json& sw = block[keys::kSettings];
  if (!sw.is_object()) sw = Json::object();
  return sw;
}

// A stored count beyond what a router holds is read as the most it holds:
// loops and lists of the wizard are sized by it.
int RoutingWizard::switchTotal() const {
  return std::clamp(wz::intAt(wz::at(settings, keys::kSettings), keys::kSwitchCount), 0, wizard::kMaxRouterSwitches);
}

void RoutingWizard::loadStep(int step) {
  if (step == 0) {
    const Json& v = wz::at(wz::at(settings, keys::kSettings), keys::kSwitchCount);
    count.value = v.is_number_integer() && v.get<int>() >= 1 && v.get<int>() <= 4 ? std::optional<int>(v.get<int>()) : std::nullopt;
    count.message.clear();
  } else if (step == 1) {
    rows.clear();
    const int n = std::max(1, switchTotal());
    for (int s = 1; s <= n; ++s) {
      const Json& sw = wz::at(wz::at(settings, std::to_string(s).c_str()), keys::kSettings);
      PropertiesRow row;
      row.ports = sw.is_object() && sw.contains(keys::kSwitchPortCount) ? wz::valueText(sw[keys::kSwitchPortCount]) : QStringLiteral("24");
      row.fields[prop::address] = sw.is_object() && sw.contains(keys::kSwitchIp) ? wz::valueText(sw[keys::kSwitchIp])
                                                                          : QString::fromLatin1(kDemoAddress);
      row.fields[prop::username] = wz::valueText(wz::at(sw, keys::kUsername));
      row.fields[prop::password] = wz::valueText(wz::at(sw, keys::kPassword));
      row.fields[prop::txCount] = wz::valueText(wz::at(sw, keys::kInputCount));
      row.fields[prop::rxCount] = wz::valueText(wz::at(sw, keys::kOutputCount));
      row.fields[prop::linkCount] = wz::valueText(wz::at(sw, keys::kLinkPortCount));
      rows.push_back(row);
    }
  } else if (step == 2) {
    const Json& router = wz::at(settings, keys::kSettings);
    portsForm = PortsStepForm{};
    portsForm.switchCount = switchTotal();
    for (PortKind kind : wz::kKinds) {
      const auto k = static_cast<size_t>(kind);
      const int total = std::clamp(wz::intAt(router, wz::countKey(kind)), 0,
                                   wizard::kMaxRouterSwitches * wizard::kMaxRouterSwitchPorts);
      portsForm.texts[k] = QStringList(total, QString());
      portsForm.messages[k] = QStringList(total, QString());
      int offset = 0;
      for (int s = 1; s <= portsForm.switchCount; ++s) {
        const Json& sw = wz::at(wz::at(settings, std::to_string(s).c_str()), keys::kSettings);
        const int n = std::clamp(wz::intAt(sw, wz::countKey(kind)), 0, wizard::kMaxRouterSwitchPorts);
        portsForm.perSwitch[k] << n;
        const Json& list = wz::at(sw, wz::listKey(kind));
        for (int j = 0; j < n; ++j) {
          const int g = offset + j;
          if (g >= total) break;
          if (list.is_array() && static_cast<size_t>(j) < list.size())
            portsForm.texts[k][g] = wz::valueText(wz::at(list[static_cast<size_t>(j)], keys::kPortNumber));
        }
        offset += n;
      }
    }
  } else if (step == 3) {
    refreshCounts = QList<int>(std::max(0, switchTotal()), 0);
  }
}

// --- moves ---

QCoro::Task<void> RoutingWizard::goToStep(int target, bool changedFlag) {
  if (target < 0 || target == currentStep) co_return;
  QPointer<RoutingWizard> self(this);
  if (target == 4) {
    co_await submitForm(4, QStringLiteral("continue"));
    co_return;
  }
  bool go = false;
  if (target < currentStep) {
    go = !changedFlag || co_await submitForm(currentStep, QStringLiteral("cancel"));
  } else if (stepCompleted[static_cast<size_t>(currentStep)]) {
    go = co_await submitForm(currentStep, QStringLiteral("continue"));
  }
  if (!self) co_return;
  if (go) {
    currentStep = target;
    loadStep(target);
  }
  Q_EMIT changed();
}

QCoro::Task<bool> RoutingWizard::submitForm(int step, QString action) {
  if (action == QLatin1String("cancel")) {
    if (currentStep >= 1)
      for (int i = currentStep; i < 4; ++i) stepCompleted[static_cast<size_t>(i)] = false;
    if (currentStep == 3)
      for (int s = 1; s <= switchTotal(); ++s) {
        Json& sw = switchSettings(s);
        sw[keys::kInputs] = Json::array();
        sw[keys::kOutputs] = Json::array();
        sw[keys::kLinkPorts] = Json::array();
      }
    co_return true;
  }
  switch (step) {
    case 0:
      debugLog(QStringLiteral("continue, case 0"));
      if (stepChanged[0])
        for (int k = 1; k <= switchTotal(); ++k) rebuildBlock(k);
      break;
    case 1:
      debugLog(QStringLiteral("case 1"));
      if (stepChanged[1]) {
        for (PortKind kind : wz::kKinds) {
          int sum = 0;
          for (int k = 1; k <= switchTotal(); ++k) sum += wz::intAt(switchSettings(k), wz::countKey(kind));
          // Not a held reference: a block made above may move the router block.
          settings[keys::kSettings][wz::countKey(kind)] = sum;
        }
        for (int k = 1; k <= switchTotal(); ++k) {
          rebuildBlock(k);
          Json& sw = switchSettings(k);
          for (PortKind kind : wz::kKinds) {
            const int n = wz::intAt(sw, wz::countKey(kind));
            for (int j = 1; j <= n; ++j)
              sw[wz::listKey(kind)].push_back(Json::object({{keys::kPortNumber, nullptr},
                                                        {keys::kPosition, nullptr},
                                                        {keys::kVid, (k - 1) * 100 + j},
                                                        {keys::kSwitchId, std::to_string(k)},
                                                        {keys::kType, wz::typeOf(kind)},
                                                        {keys::kInputs, Json::array()},
                                                        {keys::kOutputs, Json::array()}}));
          }
        }
      }
      break;
    case 2: {
      debugLog(QStringLiteral("continue, case 2"));
      Json ins = Json::array();
      Json outs = Json::array();
      for (int k = 1; k <= switchTotal(); ++k) {
        const Json& sw = switchSettings(k);
        for (const Json& e : wz::at(sw, keys::kInputs).is_array() ? wz::at(sw, keys::kInputs) : Json::array()) ins.push_back(e);
        for (const Json& e : wz::at(sw, keys::kOutputs).is_array() ? wz::at(sw, keys::kOutputs) : Json::array()) outs.push_back(e);
      }
      settings[keys::kSettings][keys::kInputs] = std::move(ins);
      settings[keys::kSettings][keys::kOutputs] = std::move(outs);
      break;
    }
    case 4:
      debugLog(QStringLiteral("continue, case 4"));
      co_return co_await apply();
    default:
      break;
  }
  co_return true;
}

void RoutingWizard::rebuildBlock(int k) {
  const Json old = wz::at(wz::at(settings, std::to_string(k).c_str()), keys::kSettings);
  auto keep = [&](const char* key, Json fallback) { return old.is_object() && old.contains(key) ? old[key] : fallback; };
  const DeviceItem& r = m_device->item;
  Json sw = Json::object({{keys::kSwitchId, std::to_string(k)},
                          {keys::kSwitchPortCount, keep(keys::kSwitchPortCount, m_device->portCount)},
                          {keys::kSwitchIp, keep(keys::kSwitchIp, r.ipaddr.toStdString())},
                          {keys::kUsername, keep(keys::kUsername, r.usernameOrEmpty().toStdString())},
                          {keys::kPassword, keep(keys::kPassword, r.passwordOrEmpty().toStdString())},
                          {keys::kInputCount, keep(keys::kInputCount, nullptr)},
                          {keys::kOutputCount, keep(keys::kOutputCount, nullptr)},
                          {keys::kLinkPortCount, keep(keys::kLinkPortCount, nullptr)},
                          {keys::kInputs, Json::array()},
                          {keys::kOutputs, Json::array()},
                          {keys::kLinkPorts, Json::array()}});
  settings[std::to_string(k)] = Json::object({{keys::kSettings, std::move(sw)}});
}

QCoro::Task<void> RoutingWizard::continuePressed() {
  bool valid = true;
  switch (currentStep) {
    case 0:
      valid = validateCount();
      break;
    case 1:
      valid = validateProperties();
      break;
    case 2:
      valid = validatePorts();
      break;
    default:
      break;
  }
  Q_EMIT changed();
  if (!valid) co_return;
  QPointer<RoutingWizard> self(this);
  const int step = currentStep;
  stepCompleted[static_cast<size_t>(step)] = true;
  switch (step) {
    case 0:
      if (count.value) settings[keys::kSettings][keys::kSwitchCount] = *count.value;
      break;
    case 1:
      saveProperties();
      break;
    case 2:
      // The step's own save moves on as well; the second move finds the
      // wizard on step 3 already.
      co_await submitPorts(false);
      if (!self) co_return;
      break;
    default:
      break;
  }
  co_await goToStep(step + 1, stepChanged[static_cast<size_t>(step)]);
}

QCoro::Task<void> RoutingWizard::backPressed() {
  QPointer<RoutingWizard> self(this);
  if (currentStep == 0) {
    const std::optional<bool> answer = co_await m_confirm(QString::fromLatin1(wizard::kDiscardQuestion));
    if (self && answer.value_or(false) && mounted()) Q_EMIT closeRequested();
    co_return;
  }
  co_await goToStep(currentStep - 1, stepChanged[static_cast<size_t>(currentStep)]);
}

// --- step 1 ---

bool RoutingWizard::validateCount() {
  stepCompleted[0] = count.value.has_value();
  count.message = count.value ? QString() : QString::fromLatin1(wizard::kSelectValue);
  return count.value.has_value();
}

QCoro::Task<void> RoutingWizard::pickCount(int value) {
  count.value = value;
  if (!validateCount()) co_return;
  stepChanged[0] = true;
  settings[keys::kSettings][keys::kSwitchCount] = value;
  co_await goToStep(1, stepChanged[0]);
}

// --- step 2 ---

void RoutingWizard::editProperty(int switchIndex, int field, const QString& text) {
  if (switchIndex < 0 || static_cast<size_t>(switchIndex) >= rows.size() || field < 0 || field > 5) return;
  rows[static_cast<size_t>(switchIndex)].fields[static_cast<size_t>(field)] = text;
  stepChanged[1] = true;
}

void RoutingWizard::editPorts(int switchIndex, const QString& text) {
  if (switchIndex < 0 || static_cast<size_t>(switchIndex) >= rows.size()) return;
  rows[static_cast<size_t>(switchIndex)].ports = text;
  stepChanged[1] = true;
}

bool RoutingWizard::validateProperties() {
  bool ok = true;
  for (PropertiesRow& row : rows) {
    row.portsMessage = row.ports == QLatin1String("24") || row.ports == QLatin1String("48")
                           ? QString()
                           : QString::fromLatin1(wizard::kPortsMessage);
    ok = ok && row.portsMessage.isEmpty();
    // A count sizes the router's port lists: at most the switch's ports (48
    // while the port count itself is not yet valid).
    const int ports = row.portsMessage.isEmpty() ? row.ports.toInt() : wizard::kMaxRouterSwitchPorts;
    for (size_t f = 0; f < 6; ++f) {
      const std::optional<int> count = f < 3 ? std::nullopt : wz::wholeNumber(row.fields[f]);
      const bool valid = f < 3 ? !row.fields[f].isEmpty() : count && *count <= ports;
      if (valid)
        row.messages[f].clear();
      else if (count)
        row.messages[f] = QString::fromLatin1(wizard::kCountAbovePortsMessage) + QString::number(ports);
      else
        row.messages[f] = QString::fromLatin1(wizard::kFieldMessages[f]);
      ok = ok && valid;
    }
  }
  return ok;
}

void RoutingWizard::saveProperties() {
  for (size_t i = 0; i < rows.size(); ++i) {
    const PropertiesRow& row = rows[i];
    Json& sw = switchSettings(static_cast<int>(i) + 1);
    sw[keys::kSwitchPortCount] = row.ports.toInt();
    sw[keys::kSwitchIp] = row.fields[prop::address];
    sw[keys::kUsername] = row.fields[prop::username];
    sw[keys::kPassword] = row.fields[prop::password];
    sw[keys::kInputCount] = row.fields[prop::txCount].toInt();
    sw[keys::kOutputCount] = row.fields[prop::rxCount].toInt();
    sw[keys::kLinkPortCount] = row.fields[prop::linkCount].toInt();
  }
}

QCoro::Task<void> RoutingWizard::submitProperties() {
  const bool ok = validateProperties();
  Q_EMIT changed();
  if (!ok) co_return;
  saveProperties();
  stepCompleted[1] = true;
  co_await goToStep(2, stepChanged[1]);
}

// --- step 3 ---

int RoutingWizard::runningIndex(PortKind kind, int s, int j) const {
  const auto k = static_cast<size_t>(kind);
  if (s < 1 || s > portsForm.perSwitch[k].size() || j < 0 || j >= portsForm.perSwitch[k][s - 1]) return -1;
  int g = j;
  for (int i = 0; i < s - 1; ++i) g += portsForm.perSwitch[k][i];
  return g < portsForm.texts[k].size() ? g : -1;
}

void RoutingWizard::editPort(PortKind kind, int index, const QString& text) {
  const auto k = static_cast<size_t>(kind);
  if (index < 0 || index >= portsForm.texts[k].size()) return;
  portsForm.texts[k][index] = text;
  stepChanged[2] = true;
}

bool RoutingWizard::validatePortForm(PortKind kind, int s) {
  const auto k = static_cast<size_t>(kind);
  bool ok = true;
  for (int j = 0; s >= 1 && s <= portsForm.perSwitch[k].size() && j < portsForm.perSwitch[k][s - 1]; ++j) {
    const int g = runningIndex(kind, s, j);
    if (g < 0) continue;
    const bool valid = wz::wholeNumber(portsForm.texts[k][g]).has_value();
    portsForm.messages[k][g] = valid ? QString() : QString::fromLatin1(wizard::kCountMessage);
    ok = ok && valid;
  }
  return ok;
}

bool RoutingWizard::validatePorts() {
  for (PortKind kind : wz::kKinds)
    for (int s = 1; s <= portsForm.switchCount; ++s)
      if (!validatePortForm(kind, s)) {
        stepCompleted[2] = false;
        return false;
      }
  return true;
}

bool RoutingWizard::validateAllPorts() {
  bool ok = true;
  for (PortKind kind : wz::kKinds)
    for (int s = 1; s <= portsForm.switchCount; ++s) ok = validatePortForm(kind, s) && ok;
  return ok;
}

void RoutingWizard::savePortFields() {
  for (PortKind kind : wz::kKinds) {
    const auto k = static_cast<size_t>(kind);
    for (int s = 1; s <= portsForm.switchCount; ++s) {
      Json& sw = switchSettings(s);
      const int switchId = wz::valueText(wz::at(sw, keys::kSwitchId)).toInt();
      Json& list = sw[wz::listKey(kind)];
      if (!list.is_array()) list = Json::array();
      for (int j = 0; j < portsForm.perSwitch[k][s - 1]; ++j) {
        const int g = runningIndex(kind, s, j);
        if (g < 0) continue;
        const int p = portsForm.texts[k][g].toInt();
        Json entry = Json::object({{keys::kPortNumber, p},
                                   {keys::kVid, switchId * 100 + p},
                                   {keys::kPosition, g},
                                   {keys::kSwitchId, wz::valueText(wz::at(sw, keys::kSwitchId)).toStdString()},
                                   {keys::kType, wz::typeOf(kind)}});
        if (kind == PortKind::input) entry["vlanExists"] = false;
        entry[keys::kInputs] = Json::array();
        entry[keys::kOutputs] = Json::array();
        // A list shorter than the count gets the missing slots.
        while (list.size() <= static_cast<size_t>(j)) list.push_back(nullptr);
        list[static_cast<size_t>(j)] = std::move(entry);
      }
    }
  }
}

QCoro::Task<void> RoutingWizard::submitPorts(bool fromLastField) {
  const bool ok = fromLastField ? validateAllPorts() : validatePorts();
  Q_EMIT changed();
  if (!ok) co_return;
  savePortFields();
  stepCompleted[2] = true;
  co_await goToStep(3, stepChanged[2]);
}

// --- step 4 ---

QCoro::Task<QList<VlanCheck>> RoutingWizard::checkVLANsExist(int switchNumber) {
  QPointer<RoutingWizard> self(this);
  const DevicePtr device = m_device;
  const Json sw = switchSettings(switchNumber);
  const Json inputs = wz::at(sw, keys::kInputs).is_array() ? wz::at(sw, keys::kInputs) : Json::array();
  const int n = static_cast<int>(inputs.size());
  const QString ip = wz::valueText(wz::at(sw, keys::kSwitchIp));
  const bool allFound =
      std::all_of(inputs.begin(), inputs.end(), [](const Json& e) { return wz::at(e, "vlanExists") == true; });
  if (ip == QLatin1String(kDemoAddress) || allFound) {
    VlanCheck found;
    found.vlanExists = true;
    co_return QList<VlanCheck>(n, found);
  }
  const SwitchLogin login{ip, wz::valueText(wz::at(sw, keys::kUsername)), wz::valueText(wz::at(sw, keys::kPassword))};
  LoginArgs args{login.address, login.username, login.password, wz::valueText(wz::at(sw, keys::kSwitchId)).toInt() - 1};
  const DeviceItem record = device->item;
  const ConnResult loggedIn = co_await device->login(record, args);
  if (!self) co_return QList<VlanCheck>(n, VlanCheck{});
  if (loggedIn == ConnResult::failed) co_return QList<VlanCheck>(n, VlanCheck{});
  std::vector<QCoro::Task<SwitchAnswer>> reads;
  for (const Json& e : inputs)
    reads.push_back(device->getRequestRawString(login, QLatin1String(pages::kVlanPrefix) + wz::valueText(wz::at(e, keys::kVid))));
  QList<VlanCheck> result;
  for (int i = 0; i < n; ++i) {
    const SwitchAnswer page = co_await std::move(reads[static_cast<size_t>(i)]);
    VlanCheck c;
    c.code = page.status;
    if (page.status == 200 && !page.body.contains(QLatin1String(wizard::kVlanMissing))) {
      const qsizetype at0 = page.body.indexOf(QLatin1String(wizard::kPortMaskMarker));
      if (at0 >= 0) {
        const qsizetype from = at0 + qsizetype(qstrlen(wizard::kPortMaskMarker));
        const qsizetype end = page.body.indexOf(QLatin1String(");"), from);
        const QStringList pieces = page.body.mid(from, end < 0 ? -1 : end - from).split(QLatin1Char(','));
        const int port = wz::intAt(inputs[static_cast<size_t>(i)], keys::kPortNumber, -1);
        if (pieces.size() >= 2) c.vlanExists = expandMsk(pieces[0].trimmed(), pieces[1].trimmed()).contains(port);
      }
    }
    result << c;
  }
  if (!self) co_return result;
  const bool all = std::all_of(result.begin(), result.end(), [](const VlanCheck& c) { return c.vlanExists; });
  if (!all) {
    debugLog(QStringLiteral("VLANs do not exist"));
    stepCompleted[3] = false;
  } else {
    debugLog(QStringLiteral("VLANs exist"));
    Json& list = switchSettings(switchNumber)[keys::kInputs];
    if (list.is_array())
      for (Json& e : list)
        if (e.is_object()) e["vlanExists"] = true;
  }
  if (switchNumber >= 1 && switchNumber <= refreshCounts.size()) ++refreshCounts[switchNumber - 1];
  co_return result;
}

QCoro::Task<bool> RoutingWizard::createVlans() {
  QPointer<RoutingWizard> self(this);
  const DevicePtr device = m_device;
  const Json doc = settings;
  std::vector<QCoro::Task<QList<bool>>> jobs;
  for (int s = 1; s <= switchTotal(); ++s) {
    const Json& sw = switchSettings(s);
    const SwitchLogin login{wz::valueText(wz::at(sw, keys::kSwitchIp)), wz::valueText(wz::at(sw, keys::kUsername)),
                            wz::valueText(wz::at(sw, keys::kPassword))};
    jobs.push_back(device->setupSwitchVlans(login, wz::valueText(wz::at(sw, keys::kSwitchId)), doc));
  }
  bool all = true;
  for (auto& job : jobs) {
    const QList<bool> flags = co_await std::move(job);
    all = all && !flags.contains(false);
  }
  if (self) Q_EMIT changed();
  co_return all;
}

// --- apply ---

QCoro::Task<bool> RoutingWizard::apply() {
  QPointer<RoutingWizard> self(this);
  const DevicePtr device = m_device;
  if (std::none_of(stepChanged.begin(), stepChanged.end(), [](bool b) { return b; })) {
    if (mounted()) {
      Q_EMIT closeRequested();
      device->refresh.setValue(0);
    }
    co_return true;
  }
  const std::optional<bool> answer = co_await m_confirm(QString::fromLatin1(wizard::kApplyQuestion));
  if (!self || !answer.value_or(false)) co_return false;
  Json ins = Json::array();
  Json outs = Json::array();
  int inSum = 0;
  int outSum = 0;
  for (int k = 1; k <= switchTotal(); ++k) {
    const Json& sw = switchSettings(k);
    for (const Json& e : wz::at(sw, keys::kInputs).is_array() ? wz::at(sw, keys::kInputs) : Json::array()) ins.push_back(e);
    for (const Json& e : wz::at(sw, keys::kOutputs).is_array() ? wz::at(sw, keys::kOutputs) : Json::array()) outs.push_back(e);
    inSum += wz::intAt(sw, keys::kInputCount);
    outSum += wz::intAt(sw, keys::kOutputCount);
  }
  Json& router = settings[keys::kSettings];
  router[keys::kInputCount] = inSum;
  router[keys::kOutputCount] = outSum;
  router[keys::kInputs] = ins;
  router[keys::kOutputs] = outs;
  router[keys::kRoutingEnabled] = true;

  device->settings() = settings;
  device->inputPorts.clear();
  device->outputPorts.clear();
  device->ports() = Json::object();
  device->portCount = 0;
  int inputsPlaced = 0;
  int outputsPlaced = 0;
  Json& portMap = device->ports();
  Json& doc = device->settings();
  for (int k = 1; k <= switchTotal(); ++k) {
    Json& block = doc[std::to_string(k)];
    const Json sw = block[keys::kSettings];
    const int n = wz::intAt(sw, keys::kSwitchPortCount);
    for (int p = 1; p <= n; ++p) {
      Json r = Json::object({{keys::kName, std::to_string(p)},
                             {keys::kType, ""},
                             {keys::kVid, k * 100 + p},
                             {keys::kOutputs, Json::array()},
                             {keys::kInputs, Json::array()},
                             {keys::kSwitchId, std::to_string(k)},
                             {keys::kPortNumber, p},
                             {keys::kPosition, nullptr},
                             {keys::kPoeEnabled, true},
                             {keys::kPowerDraw, false},
                             {keys::kIsFavorite, false}});
      if (wz::hasPortNumber(wz::at(sw, keys::kInputs), p)) {
        r[keys::kType] = kTypeTx;
        r[keys::kName] = "Input " + std::to_string(inputsPlaced + 1);
        r[keys::kPosition] = inputsPlaced++;
      } else if (wz::hasPortNumber(wz::at(sw, keys::kOutputs), p)) {
        r[keys::kType] = kTypeRx;
        r[keys::kPosition] = outputsPlaced;
        r[keys::kName] = "Output " + std::to_string(++outputsPlaced);
      }
      portMap[std::to_string(portMap.size() + 1)] = std::move(r);
      ++device->portCount;
    }
    block[pages::kPoeSummary] = wz::poeCapture(n);
    // Its own inputs first, then every router input (its own again, in place).
    auto seed = [&](const Json& entries) {
      if (!entries.is_array()) return;
      for (const Json& e : entries)
        block[std::string(pages::kVlanPrefix) + wz::valueText(wz::at(e, keys::kVid)).toStdString()] = wz::vlanCapture(n, wz::at(e, keys::kVid));
    };
    seed(wz::at(sw, keys::kInputs));
    seed(wz::at(router, keys::kInputs));
  }
  const bool sealed = device->writeStateToRecord();
  const bool stored = co_await device->storeRecord();
  if (!self) co_return true;
  device->parsePorts(device->settings());
  device->updateLists();
  storeFailed = !sealed || !stored;
  if (storeFailed) {
    debugLog(QStringLiteral("kx325 wizard: the record was not stored"));
    Q_EMIT message(QLatin1String(wizard::kNotStored) + device->item.tag);
  }
  if (mounted()) {
    Q_EMIT closeRequested();
    device->refresh.setValue(0);
  }
  co_return true;
}

}  // namespace brelo::kx325

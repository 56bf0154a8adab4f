#include "widgets/page_controls/port_name_change.h"

#include <stdexcept>
#include <tuple>

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/port_map_controls.h"
#include "widgets/page_controls/name_write.h"

namespace brelo {

namespace {

int countNamed(const Json& ports, const char* group, const QString& text) {
  if (!ports.is_object() || !ports.contains(group) || !ports.at(group).is_object()) return 0;
  int n = 0;
  for (const Json& port : ports.at(group)) {
    if (!port.is_object()) continue;
    auto name = port.find(PortMapKeys::kName);
    if (name != port.end() && name->is_string() && jsonString(*name) == text) ++n;
  }
  return n;
}

int portGroupSize(const Json& ports, const char* group) {
  if (!ports.is_object() || !ports.contains(group) || !ports.at(group).is_object()) return 0;
  return static_cast<int>(ports.at(group).size());
}

}  // namespace

std::optional<QString> validation(const QString& text, const Json& ports, const QStringList& deniedInput) {
  try {
    if (text.isEmpty()) return QString::fromLatin1(PortNameTexts::kMissingName);
    if (countNamed(ports, PortMapKeys::kInputs, text) > 1 || countNamed(ports, PortMapKeys::kOutputs, text) > 1)
      return QString::fromLatin1(PortNameTexts::kDuplicate);
    for (const QString& denied : deniedInput) {
      if (!denied.isEmpty() && text.contains(denied))
        return QString::fromLatin1(PortNameTexts::kInvalidInput) + QLatin1Char('"') + denied + QLatin1Char('"');
    }
    if (defaultInputRegex().match(text).hasMatch()) return QString::fromLatin1(kInvalidCharacterInput);
    return std::nullopt;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("port name validation: ") + QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

PortNameChangeController::PortNameChangeController(DriverPtr driver, QPointer<PageContext> context, QObject* parent)
    : NameChangeControllerBase(std::move(driver), std::move(context), parent), m_ports(std::make_unique<Json>()) {
  if (m_driver) *m_ports = m_driver->ports();
  loadFields();
}

void PortNameChangeController::loadFields() {
  m_fields.clear();
  const Json& ports = *m_ports;
  for (const char* group : {PortMapKeys::kOutputs, PortMapKeys::kInputs}) {
    const bool outputs = QLatin1String(group) == QLatin1String(PortMapKeys::kOutputs);
    const int n = portGroupSize(ports, group);
    for (int i = 0; i < n; ++i) {
      Field f;
      f.group = QString::fromLatin1(group);
      f.key = QString::number(i + 1);
      f.label = QString::fromLatin1(outputs ? PortNameTexts::kOutputLabel : PortNameTexts::kInputLabel) +
                QString::number(i + 1);
      const Json& g = ports.at(group);
      auto entry = g.find(f.key.toStdString());
      if (entry != g.end() && entry->is_object() && entry->contains(PortMapKeys::kName)) f.text = jsonValueText((*entry)[PortMapKeys::kName]);
      m_fields << f;
    }
  }
}

int PortNameChangeController::fieldCount(const QString& group) const {
  int n = 0;
  for (const Field& f : m_fields) n += f.group == group ? 1 : 0;
  return n;
}

const Json& PortNameChangeController::workingPorts() const { return *m_ports; }

void PortNameChangeController::setText(int index, const QString& text) {
  if (index < 0 || index >= m_fields.size()) return;
  Field& f = m_fields[index];
  f.text = text;
  if (m_landscape) {
    Json& entry = (*m_ports)[f.group.toStdString()][f.key.toStdString()];
    if (entry.is_object()) entry[PortMapKeys::kName] = text;
  }
  validateAll();
}

bool PortNameChangeController::validateAll() {
  const QStringList denied = m_driver ? m_driver->deniedInput() : QStringList();
  bool ok = true;
  for (Field& f : m_fields) {
    f.error = validation(f.text, *m_ports, denied);
    ok = ok && !f.error;
  }
  Q_EMIT fieldsChanged();
  return ok;
}

QCoro::Task<bool> PortNameChangeController::save() {
  if (m_busy || !m_driver) co_return false;
  if (!validateAll()) co_return false;
  Json ports = *m_ports;
  for (const Field& f : m_fields) {
    Json& entry = ports[f.group.toStdString()][f.key.toStdString()];
    if (entry.is_object()) entry[PortMapKeys::kName] = f.text;
  }
  const QString tag = m_driver->item.tag;
  const QString done = QString::fromLatin1(PortNameTexts::kSaved) + QString::fromLatin1(PortNameTexts::kFor) + tag;
  co_return co_await writeNames(std::move(ports), done);
}

QCoro::Task<bool> PortNameChangeController::reset() {
  const bool go = co_await askReset(PortNameTexts::kResetConfirm);
  if (!go) co_return false;
  Json ports = *m_ports;
  const DeviceDriver& d = *m_driver;
  for (const auto& [group, count, word] : {std::tuple{PortMapKeys::kInputs, d.inputCount, PortNameTexts::kDefaultInput},
                                          std::tuple{PortMapKeys::kOutputs, d.outputCount, PortNameTexts::kDefaultOutput}}) {
    if (!ports.contains(group) || !ports.at(group).is_object()) continue;
    Json& g = ports[group];
    for (int n = 1; n <= count; ++n) {
      auto entry = g.find(std::to_string(n));
      if (entry != g.end() && entry->is_object()) (*entry)[PortMapKeys::kName] = QString::fromLatin1(word) + QString::number(n);
    }
  }
  const QString done = QString::fromLatin1(PortNameTexts::kResetDone) + d.item.tag;
  co_return co_await writeNames(std::move(ports), done);
}

QCoro::Task<bool> PortNameChangeController::writeNames(Json ports, QString doneMessage) {
  m_busy = true;
  QPointer<PortNameChangeController> self(this);
  DriverPtr driver = m_driver;
  QPointer<PageContext> context = m_context;
  DeviceItem record = driver->item;
  record.portnamelist = jsonEncode(ports);
  bool ok = true;
  QString failure;
  if (record.ipaddr != QLatin1String(kDemoAddress)) {
    std::function<QCoro::Task<bool>()> send;
    if (driver->hasRemoteSetPortNames())
      send = [driver, ports, context]() { return driver->remoteSetPortNames(ports, context); };
    else
      debugLog(QString::fromLatin1(PortNameTexts::kNoRemote));
    const NameWriteOutcome outcome = co_await sendNamesThenStore(std::move(send), record);
    ok = outcome.ok();
    if (!outcome.sent) failure = QString::fromLatin1(PortNameTexts::kDeviceRefused) + record.tag;
    else if (!outcome.stored) failure = QString::fromLatin1(PortNameTexts::kNotStored) + record.tag;
    // Names the device took are the driver's names now, stored or not; the
    // page's next save writes the record again.
    if (outcome.sent) {
      driver->ports() = ports;
      driver->item = record;
    }
  } else {
    // A demo device keeps the names in memory only.
    driver->ports() = ports;
    driver->item.portnamelist = record.portnamelist;
  }
  if (!self) co_return false;
  m_busy = false;
  if (!m_shown) co_return false;
  if (!ok) {
    showNSnackbar(context, failure);
    co_return false;
  }
  showNSnackbar(context, doneMessage);
  *m_ports = ports;
  loadFields();
  driver->refresh.increment();
  m_result = std::make_unique<Json>(ports);
  Q_EMIT closeRequested();
  co_return true;
}

}  // namespace brelo

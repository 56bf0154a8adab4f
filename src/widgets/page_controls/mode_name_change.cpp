#include "widgets/page_controls/mode_name_change.h"

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "widgets/page_controls/name_write.h"
#include "widgets/page_controls/port_name_change.h"

namespace brelo {

namespace {

constexpr const char* kPresetName = "name";
constexpr const char* kPresetData = "data";

QString presetNameAt(const Json& modes, int position) {
  if (!modes.is_object()) return {};
  auto it = modes.find(std::to_string(position + 1));
  if (it == modes.end() || !it->is_object() || !it->contains(kPresetName)) return {};
  return jsonValueText((*it)[kPresetName]);
}

}  // namespace

std::optional<QString> presetNameValidation(const QString& text, int position, const Json& modes,
                                            const QStringList& deniedInput) {
  if (text.isEmpty()) return QString::fromLatin1(PresetNameTexts::kEmpty);
  const int n = modes.is_object() ? static_cast<int>(modes.size()) : 0;
  for (int j = 0; j < n; ++j) {
    if (j == position) continue;
    auto it = modes.find(std::to_string(j + 1));
    if (it == modes.end() || !it->is_object()) continue;
    auto name = it->find(kPresetName);
    if (name != it->end() && name->is_string() && jsonString(*name) == text)
      return QString::fromLatin1(PresetNameTexts::kDuplicated);
  }
  for (const QString& denied : deniedInput)
    if (!denied.isEmpty() && text.contains(denied))
      return QString::fromLatin1(PortNameTexts::kInvalidInput) + QLatin1Char('"') + denied + QLatin1Char('"');
  if (defaultInputRegex().match(text).hasMatch()) return QString::fromLatin1(kInvalidCharacterInput);
  return std::nullopt;
}

ModeNameChangeController::ModeNameChangeController(DriverPtr driver, QPointer<PageContext> context, QObject* parent)
    : NameChangeControllerBase(std::move(driver), std::move(context), parent) {
  m_count = m_driver ? m_driver->presetCount : 0;
  loadFields();
}

void ModeNameChangeController::loadFields() {
  m_fields.clear();
  const Json empty = Json::object();
  const Json& modes = m_driver ? m_driver->modes() : empty;
  for (int i = 0; i < m_count; ++i)
    m_fields << Field{QString::fromLatin1(PresetNameTexts::kRowLabel) + QString::number(i + 1), presetNameAt(modes, i), {}};
}

void ModeNameChangeController::setText(int index, const QString& text) {
  if (index < 0 || index >= m_fields.size()) return;
  m_fields[index].text = text;
  validateAll();
}

bool ModeNameChangeController::validateAll() {
  const Json empty = Json::object();
  const Json& modes = m_driver ? m_driver->modes() : empty;
  const QStringList denied = m_driver ? m_driver->deniedInput() : QStringList();
  bool ok = true;
  for (qsizetype i = 0; i < m_fields.size(); ++i) {
    m_fields[i].error = presetNameValidation(m_fields[i].text, static_cast<int>(i), modes, denied);
    ok = ok && !m_fields[i].error;
  }
  Q_EMIT fieldsChanged();
  return ok;
}

void ModeNameChangeController::close(const Json* result) {
  if (result) m_result = std::make_unique<Json>(*result);
  m_closing = true;
  Q_EMIT closeRequested();
}

QCoro::Task<bool> ModeNameChangeController::save() {
  if (m_busy || !m_driver) co_return false;
  if (!validateAll()) co_return false;
  Json modes = m_driver->modes();
  if (!modes.is_object()) modes = Json::object();
  for (qsizetype i = 0; i < m_fields.size(); ++i)
    modes[std::to_string(i + 1)][kPresetName] = m_fields[i].text;
  if (m_driver->item.ipaddr == QLatin1String(kDemoAddress)) {
    // Demo devices keep the names in memory only.
    debugLog(QString::fromLatin1(PresetNameTexts::kDemoLog));
    m_driver->modes() = modes;
    showNSnackbar(m_context, QString::fromLatin1(PresetNameTexts::kDemoReadOnly));
    close(nullptr);
    co_return false;
  }
  debugLog(QString::fromLatin1(PresetNameTexts::kSavingLog));
  const QString done = QString::fromLatin1(PresetNameTexts::kSaved) + m_driver->item.tag;
  co_return co_await writeModes(std::move(modes), done);
}

QCoro::Task<bool> ModeNameChangeController::reset() {
  const bool go = co_await askReset(PresetNameTexts::kResetConfirm);
  if (!go) co_return false;
  // Default names for every preset; what each preset holds stays with it.
  Json modes = loadPresets(QString(), m_count);
  const Json& old = m_driver->modes();
  for (auto& [key, entry] : modes.items()) {
    entry[kPresetName] = QString::fromLatin1(PresetNameTexts::kDefaultName) + QString::fromStdString(key);
    if (old.is_object() && old.contains(key) && old.at(key).is_object() && old.at(key).contains(kPresetData))
      entry[kPresetData] = old.at(key).at(kPresetData);
  }
  const QString done = QString::fromLatin1(PresetNameTexts::kResetDone) + m_driver->item.tag;
  if (m_driver->item.ipaddr == QLatin1String(kDemoAddress)) {
    m_driver->modes() = modes;
    m_driver->item.modenamelist = jsonEncode(modes);
    showRSnackbar(done);
    loadFields();
    close(&modes);
    co_return true;
  }
  co_return co_await writeModes(std::move(modes), done);
}

QCoro::Task<bool> ModeNameChangeController::writeModes(Json modes, QString doneMessage) {
  m_busy = true;
  QPointer<ModeNameChangeController> self(this);
  DriverPtr driver = m_driver;
  QPointer<PageContext> context = m_context;
  DeviceItem record = driver->item;
  record.modenamelist = jsonEncode(modes);
  std::function<QCoro::Task<bool>()> send;
  if (driver->hasRemoteSetPresetNames())
    send = [driver, modes, context]() { return driver->remoteSetPresetNames(modes, context); };
  else
    debugLog(QString::fromLatin1(PresetNameTexts::kNoRemote));
  const NameWriteOutcome outcome = co_await sendNamesThenStore(std::move(send), record);
  if (outcome.sent) {
    // The device has these names now, stored or not.
    driver->modes() = modes;
    driver->item = record;
  }
  if (!self) co_return false;
  m_busy = false;
  if (!m_shown) co_return false;
  if (!outcome.ok()) {
    const QString failure = QString::fromLatin1(outcome.sent ? PresetNameTexts::kNotStored : PresetNameTexts::kDeviceRefused) +
                            record.tag;
    showNSnackbar(context, failure);
    co_return false;
  }
  showRSnackbar(doneMessage);
  loadFields();
  close(&modes);
  co_return true;
}

}  // namespace brelo

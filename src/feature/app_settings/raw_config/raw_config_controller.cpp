#include "feature/app_settings/raw_config/raw_config_controller.h"

#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QCoroTimer>

#include "common/app_paths.h"
#include "data/device_data.h"
#include "feature/app_settings/raw_config/raw_config_constants.h"

namespace brelo::raw_config {

namespace {

QString valueText(const Json& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? QString() : jsonValueText(*it);
}

Json withPasswords(const Json& map, const char* replacement) {
  Json out = map;
  auto it = out.find(DeviceKeys::kPassword);
  if (it != out.end() && !jsonValueText(*it).isEmpty()) *it = replacement;
  return out;
}

QString encodeWith(const std::vector<Json>& maps, const char* passwordReplacement) {
  Json list = Json::array();
  for (const Json& m : maps) list.push_back(passwordReplacement ? withPasswords(m, passwordReplacement) : m);
  return QString::fromStdString(list.dump(2));
}

}  // namespace

QString readFilterField(const Json& map, const QString& key) {
  if (!map.is_object()) return QString();
  const std::string k = key.toStdString();
  if (key == QLatin1String("kxid") && !map.contains("kxid")) return valueText(map, "kxId");
  if (key == QLatin1String("displayname") && !map.contains("displayname")) return valueText(map, "displayName");
  return valueText(map, k.c_str());
}

QString labelFor(const Json& map) {
  QString name = readFilterField(map, QStringLiteral("displayname")).trimmed();
  const QString tag = valueText(map, DeviceKeys::kTag).trimmed();
  const QString id = valueText(map, DeviceKeys::kId);
  const QString model = readFilterField(map, QStringLiteral("kxid"));
  if (name.isEmpty()) name = tag.isEmpty() ? QStringLiteral("Device ") + id : tag;
  QStringList parts{name};
  if (!id.isEmpty()) parts << QStringLiteral("id ") + id;
  if (!model.isEmpty()) parts << QStringLiteral("kx ") + model;
  if (!tag.isEmpty() && tag != name) parts << QStringLiteral("tag ") + tag;
  return parts.join(QStringLiteral(" · "));
}

QString encodeMaps(const std::vector<Json>& maps, bool omitPasswords) {
  return encodeWith(maps, omitPasswords ? "" : nullptr);
}

QString exportFileName(const QDateTime& localTime) {
  return QString::fromUtf8(kFilePrefix) + QString::number(localTime.date().year()) +
         localTime.toString(QStringLiteral("MMdd-HHmmss")) + QStringLiteral(".json");
}

RawConfigController::RawConfigController(QObject* parent, int debounceMs) : QObject(parent) {
  for (const DeviceItem& d : DeviceData::allDevices()) m_maps.push_back(d.toMap());
  m_scope = m_maps;
  m_debounce.setSingleShot(true);
  m_debounce.setInterval(debounceMs);
  connect(&m_debounce, &QTimer::timeout, this, &RawConfigController::commitFilter);
}

QString RawConfigController::keyLabel(const QString& key) {
  if (key == QLatin1String("displayname")) return QStringLiteral("Display name");
  if (key == QLatin1String("kxid")) return QStringLiteral("KX id");
  return key;
}

QString RawConfigController::scopeLine() const {
  if (!m_committed.isEmpty())
    return QStringLiteral("%1 of %2 device(s) match “%3 contains %4”")
        .arg(m_scope.size())
        .arg(m_maps.size())
        .arg(keyLabel(m_filterKey), m_committed);
  return QStringLiteral("%1 device(s) in local list (no filter)").arg(m_maps.size());
}

QString RawConfigController::listHeader() const {
  if (m_scope.empty()) return QString::fromUtf8(kNoDevicesInScope);
  if (m_scope.size() > size_t(kListLines))
    return QStringLiteral("Matching devices (first %1 of %2)").arg(kListLines).arg(m_scope.size());
  return QString::fromUtf8(kMatchingDevices);
}

QString RawConfigController::hintLine() const {
  return QString::fromUtf8(m_filterText.trimmed() != m_committed ? kHintPending : kHintApplies);
}

QStringList RawConfigController::labels() const {
  QStringList out;
  for (size_t i = 0; i < m_scope.size() && i < size_t(kListLines); ++i) out << labelFor(m_scope[i]);
  return out;
}

void RawConfigController::setFilterText(const QString& text) {
  m_filterText = text;
  m_debounce.start();
  Q_EMIT changed();
}

void RawConfigController::setFilterKey(const QString& key) {
  m_filterKey = key;
  m_debounce.stop();
  commitFilter();
}

void RawConfigController::submitFilter() {
  m_debounce.stop();
  commitFilter();
}

void RawConfigController::clearFilter() {
  m_debounce.stop();
  if (m_filterText.isEmpty()) return;
  m_filterText.clear();
  commitFilter();
}

void RawConfigController::commitFilter() {
  m_committed = m_filterText.trimmed();
  const QString match = m_committed.toLower();
  m_scope.clear();
  for (const Json& m : m_maps)
    if (match.isEmpty() || readFilterField(m, m_filterKey).toLower().contains(match)) m_scope.push_back(m);
  if (m_rawMode) {
    exitRawJsonMode();
    return;
  }
  Q_EMIT changed();
}

void RawConfigController::setOmitPasswords(bool omit) {
  m_omitPasswords = omit;
  Q_EMIT changed();
}

QString RawConfigController::encodeFullFiltered() const { return encodeMaps(m_scope, m_omitPasswords); }

QCoro::Task<void> RawConfigController::enterRawJsonMode() {
  if (m_rawMode || m_encoding) co_return;
  if (m_scope.empty()) {
    Q_EMIT message(QString::fromUtf8(kNoDevicesInCurrentScope), 3);
    co_return;
  }
  QPointer<RawConfigController> self(this);
  m_encoding = true;
  Q_EMIT changed();
  // Once round the event loop, so the progress state is drawn before the work.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!self) co_return;
  try {
    const QString text = encodeWith(m_scope, "***");
    m_rawMode = true;
    m_rawText = text;
    m_encoding = false;
    Q_EMIT changed();
    Q_EMIT message(QStringLiteral("Loaded raw JSON for %1 device(s) (%2 characters)").arg(m_scope.size()).arg(text.size()), 3);
  } catch (const std::exception& e) {
    m_encoding = false;
    Q_EMIT changed();
    Q_EMIT message(QStringLiteral("Failed to load raw JSON: %1").arg(QString::fromUtf8(e.what())), 3);
  }
}

void RawConfigController::exitRawJsonMode() {
  m_rawMode = false;
  m_encoding = false;
  m_rawText.clear();
  Q_EMIT changed();
}

QCoro::Task<void> RawConfigController::copyAll() {
  if (m_scope.empty()) {
    Q_EMIT message(QString::fromUtf8(kNothingToCopy), 3);
    co_return;
  }
  QPointer<RawConfigController> self(this);
  const QString text = encodeFullFiltered();
  const qsizetype devices = qsizetype(m_scope.size());
  if (text.size() >= kLargeCopyChars) {
    const QString title = QString::fromUtf8(kLargeCopyTitle);
    const QString question = QString::fromUtf8(kLargeCopyText).arg(text.size()).arg(devices);
    bool yes = false;
    if (askLargeCopy) yes = co_await askLargeCopy(title, question);
    if (!self || !yes) co_return;
  }
  if (setClipboard) setClipboard(text);
  Q_EMIT message(QStringLiteral("Copied %1 characters (%2 device(s), full filtered set)").arg(text.size()).arg(devices), 3);
}

QCoro::Task<void> RawConfigController::exportToFile() {
  if (m_exporting) co_return;
  if (m_scope.empty()) {
    Q_EMIT message(QString::fromUtf8(kNothingToExport), 3);
    co_return;
  }
  QPointer<RawConfigController> self(this);
  m_exporting = true;
  Q_EMIT changed();
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!self) co_return;
  try {
    const QString text = encodeFullFiltered();
    QString dir = exportDirectory ? exportDirectory() : AppPaths::downloadsDir();
    if (dir.isEmpty()) dir = AppPaths::documentsDir();
    if (dir.isEmpty()) throw std::runtime_error("no directory to write to");
    const QString path = QDir(dir).filePath(exportFileName(now()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) throw std::runtime_error(file.errorString().toStdString());
    lastExportPath = QDir::toNativeSeparators(path);
    Q_EMIT message(QStringLiteral("Saved %1 characters to %2").arg(text.size()).arg(lastExportPath), kExportSavedSeconds);
  } catch (const std::exception& e) {
    Q_EMIT message(QStringLiteral("Export failed: %1").arg(QString::fromUtf8(e.what())), 3);
  }
  m_exporting = false;
  Q_EMIT changed();
}

}  // namespace brelo::raw_config

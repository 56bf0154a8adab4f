#include "feature/devices/kx305/names_setup_controller.h"

#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/refresh_system.h"

namespace brelo::kx305 {

QString unitRowKey(const Json& unit, bool encoder) {
  return QLatin1String(encoder ? "enc:" : "dec:") + resolveUnitId(unit, encoder).value_or(QStringLiteral("?"));
}

QString currentUnitName(const Json& unit) {
  if (!unit.is_object()) return QString();
  if (unit.contains(keys::kAliasName)) return textOf(unit[keys::kAliasName]);
  if (unit.contains(keys::kTrueName)) return textOf(unit[keys::kTrueName]);
  return QString();
}

NamesSetupController::NamesSetupController(std::shared_ptr<Device> device, QObject* parent)
    : QObject(parent), m_device(std::move(device)) {
  KX305RefreshSystem::instance().beginDialogPause(*m_device);
  m_paused = true;
  rebuildControllers();
}

NamesSetupController::~NamesSetupController() { releasePause(); }

void NamesSetupController::releasePause() {
  if (!m_paused) return;
  m_paused = false;
  KX305RefreshSystem::instance().releaseDialogPause(*m_device);
}

void NamesSetupController::rebuildControllers(bool forceFromUnits) {
  QHash<QString, QString> next;
  for (const bool encoders : {true, false}) {
    for (const Json& unit : m_device->nameableUnits(encoders)) {
      const QString key = unitRowKey(unit, encoders);
      const QString name = currentUnitName(unit);
      const auto old = m_texts.constFind(key);
      next.insert(key, old == m_texts.constEnd() || forceFromUnits ? name : *old);
    }
  }
  m_texts = std::move(next);
  Q_EMIT changed();
}

std::vector<UnitNameEdit> NamesSetupController::collectEdits() const {
  std::vector<UnitNameEdit> edits;
  for (const bool encoders : {true, false}) {
    for (const Json& unit : m_device->nameableUnits(encoders)) {
      const auto holder = m_texts.constFind(unitRowKey(unit, encoders));
      if (holder == m_texts.constEnd()) continue;
      const QString name = sanitizeKxyUnitName(*holder);
      if (name.isEmpty() || name == sanitizeKxyUnitName(currentUnitName(unit))) continue;
      edits.push_back(UnitNameEdit{unit, encoders, name});
    }
  }
  return edits;
}

void NamesSetupController::setBusy(bool busy, const QString& status) {
  m_busy = busy;
  m_status = status;
  Q_EMIT changed();
}

QCoro::Task<void> NamesSetupController::syncFromController(bool silentIfEmpty) {
  if (m_busy) co_return;
  QPointer<NamesSetupController> self(this);
  const std::shared_ptr<Device> device = m_device;
  setBusy(true, QString::fromUtf8(texts::kFetching));
  QString status;
  try {
    const NameSyncResult result = co_await device->syncUnitNames();
    if (!self) co_return;
    rebuildControllers(true);
    status = result.enc + result.dec > 0 ? QString::fromUtf8(texts::kSynced).arg(result.enc).arg(result.dec)
             : silentIfEmpty             ? QString::fromUtf8(texts::kNoCommissioned)
                                         : QString::fromUtf8(texts::kNoUnitsToQuery);
  } catch (const std::exception& e) {
    status = QLatin1String(texts::kSyncFailed) + QString::fromUtf8(e.what());
  }
  if (self) setBusy(false, status);
}

QCoro::Task<void> NamesSetupController::apply() {
  if (m_busy) co_return;
  QPointer<NamesSetupController> self(this);
  const std::shared_ptr<Device> device = m_device;
  std::vector<UnitNameEdit> edits = collectEdits();
  if (edits.empty()) {
    setBusy(false, QString::fromUtf8(texts::kNoNameChanges));
    co_return;
  }
  setBusy(true, QString::fromUtf8(texts::kApplying).arg(edits.size()));
  QString status;
  try {
    const int applied = co_await device->applyUnitNameEdits(std::move(edits));
    if (!self) co_return;
    rebuildControllers(true);
    status = QString::fromUtf8(texts::kApplied).arg(applied);
  } catch (const std::exception& e) {
    status = QLatin1String(texts::kApplyFailed) + QString::fromUtf8(e.what());
  }
  if (self) setBusy(false, status);
}

}  // namespace brelo::kx305

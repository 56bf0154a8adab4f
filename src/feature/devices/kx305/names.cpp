// The KX-305 driver's unit names: the per-unit name sync, renames and the
// encoders' audio source.
#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/enrichment.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/parser.h"

namespace brelo::kx305 {

namespace {

constexpr int kUnitStatusWaitMs = 700;
constexpr std::chrono::milliseconds kRenameIdleBound{2000};

QString nameField(const Json& record, const char* key) { return textOf(record.value(key, Json())); }

}  // namespace

QCoro::Task<NameSyncResult> Device::syncUnitNames() {
  QPointer<Device> self(this);
  if (item.ipaddr == QLatin1String(net::kDemoAddress)) {
    ports() = parsePorts(settings());
    refresh.setValue(refresh.value() + 1);
    co_return NameSyncResult{static_cast<int>(nameableUnits(false).size()), static_cast<int>(nameableUnits(true).size())};
  }
  if (!m_session) createSession(nullptr, false);
  m_session->manageSocketConnection();
  debugLog(QStringLiteral("KX305: Sync Names — per-unit ENC/DEC STATUS"));
  const NameSyncResult result = co_await enrichUnitNames();
  if (!self) co_return result;
  rebindWallAliases(settings());
  parsePorts(settings());
  refresh.setValue(refresh.value() + 1);
  co_return result;
}

QCoro::Task<NameSyncResult> Device::enrichUnitNames() {
  QPointer<Device> self(this);
  NameSyncResult result;
  const Json encoders = nameableUnits(true);
  const Json decoders = nameableUnits(false);
  for (const Json& unit : encoders) {
    const QString command = QString::fromLatin1(cmd::kGetEnc) + padUnitId(nameField(unit, keys::kEncId)) + QLatin1String(cmd::kStatusSuffix);
    co_await m_session->sendAndWait(command, kUnitStatusWaitMs);
    if (!self || !m_session) co_return result;
    ++result.enc;
  }
  for (const Json& unit : decoders) {
    const QString command = QString::fromLatin1(cmd::kGetDec) + padUnitId(nameField(unit, keys::kDecId)) + QLatin1String(cmd::kStatusSuffix);
    co_await m_session->sendAndWait(command, kUnitStatusWaitMs);
    if (!self || !m_session) co_return result;
    ++result.dec;
  }
  co_return result;
}

bool Device::renameUnit(bool encoder, const QString& newName, Json& unit) {
  const QString name = sanitizeKxyUnitName(newName);
  if (name.isEmpty()) return false;
  const std::optional<QString> id = resolveUnitId(unit, encoder);
  if (!id) {
    debugLog(QStringLiteral("KX305: rename failed — cannot resolve id for ") + jsonEncode(unit));
    return false;
  }
  QString old = nameField(unit, keys::kAliasName);
  if (old.isEmpty()) old = nameField(unit, keys::kTrueName);
  if (name == old) return false;
  const QString command = encoder ? buildSetEncName(*id, name) : buildSetDecName(*id, name);
  if (item.ipaddr != QLatin1String(net::kDemoAddress)) writeCommand(command);
  unit[keys::kAliasName] = name;
  Json& s = settings();
  if (encoder) applyUnitEnrichment(s, Json{{keys::kEncId, *id}, {keys::kName, name}}, Json());
  else applyUnitEnrichment(s, Json(), Json{{keys::kDecId, *id}, {keys::kName, name}});
  // The route maps may still name the unit by the old text (a bare route
  // entry, or a unit list that did not hold it).
  if (encoder) rebindRouteValues(s, old, name);
  else rebindRouteKeys(s, old, name);
  noteUnitListWritten();
  const QString trueName = nameField(unit, keys::kTrueName);
  if (ports().contains("outputs") && ports()["outputs"].is_array()) {
    for (Json& out : ports()["outputs"]) {
      if (!out.is_object()) continue;
      if (!encoder) {
        if (nameField(out, keys::kAliasName) == old) out[keys::kAliasName] = name;
        else if (!trueName.isEmpty() && nameField(out, keys::kTrueName) == trueName) out[keys::kAliasName] = name;
      }
      for (const char* f : keys::kInputFields)
        if (out.contains(f) && nameField(out, f) == old) out[f] = name;
    }
  }
  if (encoder && ports().contains("inputs") && ports()["inputs"].is_array()) {
    for (Json& in : ports()["inputs"])
      if (in.is_object() && (nameField(in, keys::kAliasName) == old || (!trueName.isEmpty() && nameField(in, keys::kTrueName) == trueName)))
        in[keys::kAliasName] = name;
  }
  refresh.setValue(refresh.value() + 1);
  return true;
}

QCoro::Task<int> Device::applyUnitNameEdits(std::vector<UnitNameEdit> edits) {
  QPointer<Device> self(this);
  int count = 0;
  for (UnitNameEdit& edit : edits) {
    if (!renameUnit(edit.encoder, edit.newName, edit.unit)) continue;
    if (item.ipaddr != QLatin1String(net::kDemoAddress) && m_session) {
      co_await m_session->awaitIdle(kRenameIdleBound);
      if (!self) co_return count;
    }
    ++count;
  }
  if (count > 0) {
    rebindWallAliases(settings());
    parsePorts(settings());
    refresh.setValue(refresh.value() + 1);
  }
  co_return count;
}

void Device::setEncAudioSource(const QString& source, Json& unit) {
  const std::optional<QString> id = resolveUnitId(unit, true);
  if (!id) {
    debugLog(QStringLiteral("KX305: cannot resolve ENC for audio source"));
    return;
  }
  const QString value = QString::fromLatin1(source.toUpper() == QLatin1String(cmd::kAnalog) ? cmd::kAnalog : cmd::kHdmi);
  writeCommand(buildEncAudio(*id, value));
  unit[keys::kAudioSource] = value;
  applyUnitEnrichment(settings(), Json{{keys::kEncId, *id}, {keys::kAudioSource, value}}, Json());
  noteUnitListWritten();
  refresh.setValue(refresh.value() + 1);
}

}  // namespace brelo::kx305

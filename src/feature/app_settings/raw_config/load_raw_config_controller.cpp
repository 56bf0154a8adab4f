#include "feature/app_settings/raw_config/load_raw_config_controller.h"

#include <QPointer>

#include "feature/app_settings/raw_config/raw_config_constants.h"
#include "feature/app_settings/raw_config/raw_config_controller.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/received_layouts.h"

namespace brelo::raw_config {

std::optional<std::vector<Json>> parseInputJson(const QString& text) {
  Json root;
  try {
    root = Json::parse(text.toStdString());
  } catch (const Json::exception& e) {
    throw RawConfigFormatError(e.what());
  }
  std::vector<Json> maps;
  if (root.is_object()) {
    maps.push_back(root);
    return maps;
  }
  if (!root.is_array()) return std::nullopt;
  for (size_t i = 0; i < root.size(); ++i) {
    if (!root[i].is_object())
      throw RawConfigFormatError(QStringLiteral("Invalid: item at index %1 is not an object").arg(i).toStdString());
    maps.push_back(root[i]);
  }
  return maps;
}

QString wireName(SyncReceiveOperation operation) {
  switch (operation) {
    case SyncReceiveOperation::replaceAll: return QStringLiteral("replace_all");
    case SyncReceiveOperation::insertOnly: return QStringLiteral("insert_only");
    case SyncReceiveOperation::upsertKeepOthers: break;
  }
  return QStringLiteral("upsert_keep_others");
}

QString menuLabel(SyncReceiveOperation operation) {
  switch (operation) {
    case SyncReceiveOperation::replaceAll: return QStringLiteral("Replace entire device list (destructive)");
    case SyncReceiveOperation::insertOnly: return QStringLiteral("Insert only (skip existing)");
    case SyncReceiveOperation::upsertKeepOthers: break;
  }
  return QStringLiteral("Insert new + update matched");
}

QString toUserMessage(const SyncApplyResult& r) {
  return QStringLiteral("Sync applied (%1): inserted=%2, updated=%3, skipped=%4, failed=%5")
      .arg(menuLabel(r.operation))
      .arg(r.inserted)
      .arg(r.updated)
      .arg(r.skipped)
      .arg(r.failed);
}

LoadRawConfigController::LoadRawConfigController(QObject* parent) : QObject(parent) {}

void LoadRawConfigController::setJsonText(const QString& text) {
  jsonText = text;
  Q_EMIT changed();
}
void LoadRawConfigController::setFilterValue(const QString& text) {
  filterValue = text;
  Q_EMIT changed();
}
void LoadRawConfigController::setFilterKey(const QString& key) {
  filterKey = key;
  Q_EMIT changed();
}
void LoadRawConfigController::setMode(SyncReceiveOperation m) {
  mode = m;
  Q_EMIT changed();
}

std::vector<Json> LoadRawConfigController::applyFilter(const std::vector<Json>& maps) const {
  const QString key = filterKey.trimmed();
  const QString match = filterValue.trimmed().toLower();
  if (key.isEmpty() || match.isEmpty()) return maps;
  std::vector<Json> out;
  for (const Json& m : maps)
    if (readFilterField(m, key).toLower().contains(match)) out.push_back(m);
  return out;
}

bool LoadRawConfigController::showReplaceWarning() const {
  return mode == SyncReceiveOperation::replaceAll && filterKey.trimmed().isEmpty();
}

Preview LoadRawConfigController::previewSummary() const {
  if (jsonText.trimmed().isEmpty()) return {QString::fromUtf8(kPreviewEmpty), false};
  try {
    std::optional<std::vector<Json>> parsed = parseInputJson(jsonText);
    if (!parsed) return {QString::fromUtf8(kPreviewInvalidRoot), true};
    const size_t matched = applyFilter(*parsed).size();
    const bool filtered = !filterKey.trimmed().isEmpty() && !filterValue.trimmed().isEmpty();
    const QString modeText = filtered ? QString::fromUtf8(kUpsertMatchedOnly) : menuLabel(mode).toLower();
    return {QStringLiteral("Preview: %1 matched of %2 parsed (%3)").arg(matched).arg(parsed->size()).arg(modeText),
            matched == 0};
  } catch (const RawConfigFormatError& e) {
    return {QStringLiteral("Preview: invalid JSON (%1)").arg(QString::fromUtf8(e.what())), true};
  } catch (...) {
    return {QString::fromUtf8(kPreviewInvalidJson), true};
  }
}

QString LoadRawConfigController::buildSuccessMessage(int matched, SyncReceiveOperation operation, int parsed,
                                                     const SyncApplyResult& r) {
  switch (operation) {
    case SyncReceiveOperation::replaceAll:
      return QStringLiteral("Replaced ENTIRE device list with %1 item(s) (parsed: %2).").arg(matched).arg(parsed);
    case SyncReceiveOperation::insertOnly:
      return QStringLiteral("Processed %1 matched item(s) (parsed: %2): inserted=%3, skipped=%4.")
          .arg(matched)
          .arg(parsed)
          .arg(r.inserted)
          .arg(r.skipped);
    case SyncReceiveOperation::upsertKeepOthers: break;
  }
  return QStringLiteral("Applied to %1 matched item(s) (parsed: %2): inserted=%3, updated=%4, skipped=%5.")
      .arg(matched)
      .arg(parsed)
      .arg(r.inserted)
      .arg(r.updated)
      .arg(r.skipped);
}

QString LoadRawConfigController::buildFailureMessage(int matched, SyncReceiveOperation operation, int parsed,
                                                     const SyncApplyResult& r) {
  return QStringLiteral("Apply had failures (%1): matched=%2, parsed=%3, inserted=%4, updated=%5, skipped=%6, failed=%7.")
      .arg(menuLabel(operation))
      .arg(matched)
      .arg(parsed)
      .arg(r.inserted)
      .arg(r.updated)
      .arg(r.skipped)
      .arg(r.failed);
}

QCoro::Task<void> LoadRawConfigController::onLoad() {
  if (loading) co_return;
  if (jsonText.trimmed().isEmpty()) {
    message = QString::fromUtf8(kPasteJson);
    Q_EMIT changed();
    co_return;
  }
  message.reset();
  loading = true;
  Q_EMIT changed();
  std::optional<std::vector<Json>> parsed;
  try {
    parsed = parseInputJson(jsonText);
    if (!parsed) message = QString::fromUtf8(kInvalidRoot);
  } catch (const RawConfigFormatError& e) {
    message = QStringLiteral("Invalid JSON: %1").arg(QString::fromUtf8(e.what()));
  } catch (...) {
    message = QString::fromUtf8(kInvalidJson);
  }
  if (message) {
    loading = false;
    Q_EMIT changed();
    co_return;
  }
  const std::vector<Json> matched = applyFilter(*parsed);
  if (matched.empty()) {
    message = QString::fromUtf8(kNoMatch);
    loading = false;
    Q_EMIT changed();
    co_return;
  }
  const SyncReceiveOperation operation =
      filterKey.trimmed().isEmpty() ? mode : SyncReceiveOperation::upsertKeepOthers;
  Json rows = Json::array();
  for (const Json& m : matched) rows.push_back(m);
  // Devices whose layouts cannot be stored stay out; a replace with any of
  // them changes nothing.
  kx7::ReceivedRowsScreen screen = kx7::screenReceivedRows(rows);
  const QString leftOut = screen.refusals.isEmpty() ? QString() : kx7::receivedLayoutsRefusedText(screen.refusals);
  if (operation == SyncReceiveOperation::replaceAll && !leftOut.isEmpty()) {
    message = QString::fromUtf8(kReplaceRefused).arg(leftOut);
    loading = false;
    Q_EMIT changed();
    co_return;
  }
  QPointer<LoadRawConfigController> self(this);
  SyncApplyResult result;
  result.operation = operation;
  if (!screen.accepted.empty()) {
    // In the write turn of every stored device, as every writer of a layout;
    // the layouts it changes are announced to their open pages.
    auto apply = [&]() -> QCoro::Task<void> {
      result = co_await DeviceData::applySyncedDevices(std::move(screen.accepted), operation);
    };
    co_await LayoutStorage::writeRecordsInTurn(apply);
  }
  if (!self) co_return;
  result.failed += int(screen.refusals.size());
  loading = false;
  const int matchedCount = int(matched.size());
  const int parsedCount = int(parsed->size());
  if (result.failed > 0) {
    message = buildFailureMessage(matchedCount, operation, parsedCount, result);
    if (!leftOut.isEmpty()) *message += QLatin1Char(' ') + leftOut + QLatin1Char('.');
    Q_EMIT changed();
    co_return;
  }
  Q_EMIT changed();
  if (reloadHome) {
    co_await reloadHome();
    if (!self) co_return;
  }
  Q_EMIT applied(buildSuccessMessage(matchedCount, operation, parsedCount, result));
}

}  // namespace brelo::raw_config

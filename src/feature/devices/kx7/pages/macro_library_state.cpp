#include "feature/devices/kx7/pages/macro_library_state.h"

#include <chrono>
#include <cstdlib>

#include <QCryptographicHash>
#include <QPointer>

#include "common/debug_log.h"
#include "common/error_text.h"
#include "common/json.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/layout_refresh_notify.h"
#include "feature/devices/kx7/persistence/layout_storage.h"

namespace brelo::kx7 {

namespace {

QString quoted(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

// A stable non-negative number from the source id (the copy's id suffix).
qint64 idHash(const QString& id) {
  const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1);
  qint64 value = 0;
  for (int i = 0; i < 7; ++i) value = (value << 8) | static_cast<unsigned char>(digest[i]);
  return value;
}

}  // namespace

MacroLibraryState::MacroLibraryState(MacroLibraryArgs args, QObject* parent) : QObject(parent), m_args(std::move(args)) {}

QCoro::Task<void> MacroLibraryState::load() {
  QPointer<MacroLibraryState> self(this);
  m_loading = true;
  Q_EMIT changed();
  std::shared_ptr<LayoutModel> layout = m_args.sharedModel;
  std::exception_ptr failure;
  if (!layout) {
    try {
      const DeviceItem item = m_args.device ? m_args.device->item : DeviceItem();
      const LoadedLayout loaded = co_await LayoutStorage::loadLayout(item);
      layout = loaded.model ? loaded.model : std::shared_ptr<LayoutModel>(LayoutModel::empty());
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (!self) co_return;
  if (failure) {
    debugLog(QLatin1String(macro_library_text::kLoadErrorLog) + exceptionMessage(failure));
    layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  }
  m_layout = layout;
  m_loading = false;
  Q_EMIT changed();
}

void MacroLibraryState::updateSharedModel(const std::shared_ptr<LayoutModel>& model) {
  if (!model || model == m_args.sharedModel) return;
  m_args.sharedModel = model;
  m_layout = model;
  Q_EMIT changed();
}

void MacroLibraryState::setSearchText(const QString& text) {
  const QString filter = text.trimmed().toLower();
  if (filter == m_filter) return;
  m_filter = filter;
  Q_EMIT changed();
}

QList<LayoutMacroPtr> MacroLibraryState::filteredMacros() const {
  if (!m_layout || !m_layout->macros) return {};
  if (m_filter.isEmpty()) return *m_layout->macros;
  QList<LayoutMacroPtr> out;
  for (const LayoutMacroPtr& m : *m_layout->macros) {
    if (!m) continue;
    if (m->name.toLower().contains(m_filter) || m->id.toLower().contains(m_filter) ||
        QString::number(m->steps.size()).contains(m_filter))
      out.push_back(m);
  }
  return out;
}

bool MacroLibraryState::isSyncMacro(const LayoutMacro& macro) const {
  if (!m_layout || !m_layout->metadata || !m_layout->metadata->is_object()) return false;
  auto it = m_layout->metadata->find(macro_library_text::kSyncMacroKey);
  return it != m_layout->metadata->end() && it->is_string() && jsonString(*it) == macro.id;
}

QString MacroLibraryState::stepsLine(const LayoutMacro& macro) {
  const qsizetype n = macro.steps.size();
  QString line = QString::number(n) + QStringLiteral(" step") + (n == 1 ? QString() : QStringLiteral("s")) +
                 QStringLiteral(" · ") + macroTriggerName(macro.trigger);
  if (macro.trigger == MacroTrigger::timer && macro.intervalSeconds)
    line += QStringLiteral(" (") + QString::number(*macro.intervalSeconds) + QStringLiteral("s)");
  return line;
}

QString MacroLibraryState::noMatchText() const { return QLatin1String(macro_library_text::kNoMatch) + quoted(m_filter); }

void MacroLibraryState::saveLayout() {
  if (!m_layout) return;
  if (m_args.rebuildScheduledMacros) m_args.rebuildScheduledMacros(false);
  if (m_args.markLayoutDirty) m_args.markLayoutDirty();
}

void MacroLibraryState::changeTail(bool notifyStorage) {
  Q_EMIT changed();
  saveLayout();
  if (notifyStorage && m_args.device) notifyLayoutChanged(*m_args.device, m_args.sharedModel);
  if (m_args.rebuildScheduledMacros) m_args.rebuildScheduledMacros(false);
}

Json& MacroLibraryState::metadataMap() {
  if (!m_layout->metadata || !m_layout->metadata->is_object()) m_layout->metadata = std::make_shared<Json>(Json::object());
  return *m_layout->metadata;
}

void MacroLibraryState::appendMacro(const LayoutMacroPtr& macro) {
  if (!canChange() || !macro) return;
  if (!m_layout->macros) m_layout->macros = makeRecordList<LayoutMacro>();
  m_layout->macros->push_back(macro);
  changeTail(true);
}

void MacroLibraryState::replaceMacro(const LayoutMacroPtr& saved) {
  if (!canChange() || !saved || !m_layout->macros) return;
  for (LayoutMacroPtr& m : *m_layout->macros) {
    if (m && m->id == saved->id) {
      m = saved;
      break;
    }
  }
  // A macro deleted meanwhile stays deleted; the tail runs as for any edit.
  changeTail(true);
}

LayoutMacroPtr MacroLibraryState::duplicateMacro(const LayoutMacro& macro) {
  if (!canChange()) return nullptr;
  Json map = macro.toJson();
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  map["id"] = (QString::number(static_cast<qint64>(micros)) + QStringLiteral("_") + QString::number(idHash(macro.id)))
                  .toStdString();
  map["name"] = (QLatin1String(macro_library_text::kCopyOf) + macro.name).toStdString();
  LayoutMacroPtr copy = LayoutMacro::fromJson(map);
  if (!copy) return nullptr;
  if (!m_layout->macros) m_layout->macros = makeRecordList<LayoutMacro>();
  m_layout->macros->push_back(copy);
  changeTail(true);
  Q_EMIT message(QLatin1String(macro_library_text::kDuplicated) + quoted(macro.name));
  return copy;
}

void MacroLibraryState::setAsSyncMacro(const LayoutMacro& macro) {
  if (!canChange()) return;
  metadataMap()[macro_library_text::kSyncMacroKey] = macro.id.toStdString();
  Q_EMIT changed();
  saveLayout();
  Q_EMIT message(quoted(macro.name) + QLatin1String(macro_library_text::kSetAsSync));
  if (m_args.rebuildScheduledMacros) m_args.rebuildScheduledMacros(false);
}

void MacroLibraryState::clearSyncMacro() {
  if (!canChange()) return;
  if (m_layout->metadata && m_layout->metadata->is_object()) m_layout->metadata->erase(macro_library_text::kSyncMacroKey);
  Q_EMIT changed();
  saveLayout();
  Q_EMIT message(QString::fromLatin1(macro_library_text::kSyncCleared));
  if (m_args.rebuildScheduledMacros) m_args.rebuildScheduledMacros(false);
}

void MacroLibraryState::deleteMacro(const QString& id) {
  if (!canChange() || !m_layout->macros) return;
  m_layout->macros->removeIf([&](const LayoutMacroPtr& m) { return m && m->id == id; });
  if (m_layout->metadata && m_layout->metadata->is_object()) {
    auto it = m_layout->metadata->find(macro_library_text::kSyncMacroKey);
    if (it != m_layout->metadata->end() && it->is_string() && jsonString(*it) == id) m_layout->metadata->erase(it);
  }
  changeTail(true);
}

}  // namespace brelo::kx7

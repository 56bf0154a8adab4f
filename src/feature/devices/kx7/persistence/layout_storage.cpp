#include "feature/devices/kx7/persistence/layout_storage.h"

#include <exception>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QCoroFuture>

#include "common/debug_log.h"
#include "common/error_text.h"
#include "common/socket_support.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "common/async/async_latch.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace layout_storage_detail {

using Latch = AsyncLatch;
// A running drain of one device's write chain, or the running flush.
using Run = SharedRun<bool>;

struct PendingSave {
  std::shared_ptr<kx7::LayoutModel> model;
  qsizetype storedLength = 0;
  qint64 storedEpochMs = 0;
  quint64 generation = 0;  // when it was queued
};

// What the write chain of a device writes next: a document or a text.
struct ChainEntry {
  std::shared_ptr<kx7::LayoutModel> model;  // none for a text
  QString json;
  quint64 generation = 0;  // when it was queued
};

struct DeviceState {
  std::optional<ChainEntry> queued;
  bool notifyExternal = false;
  std::shared_ptr<Run> drain;
  // The release latch of the last writer in line: store writes of one device
  // run one at a time, in the order they asked.
  std::shared_ptr<Latch> writeTail;
  // While the device is being written: the text the store holds, captured
  // before the first text was put into the record, then each durable text.
  std::optional<QString> durableText;
  // The generation of the text this store last put into the record.
  quint64 placedGeneration = 0;
  // When the device's queued writes were last dropped: a write queued before
  // that and still encoding never reaches the store.
  quint64 clearedGeneration = 0;
};

struct State {
  QList<int> pendingOrder;  // device ids in the order first queued
  QHash<int, PendingSave> pending;
  QHash<int, DeviceState> devices;
  std::unique_ptr<QTimer> debounce;
  std::shared_ptr<Run> flush;
  bool flushAgain = false;  // a flush was asked for while one ran
  int debounceMs = LayoutStorage::kDefaultDebounceMs;
  LayoutRecordWriter writer;
  LayoutRecordReader reader;
  quint64 generation = 0;
  std::optional<int> lastExternalWriteDeviceId;
  // Writes on condition of the version that have not ended (waiting for
  // their turn or writing): they are pending writes too.
  int versionedWrites = 0;
  // The last text this store wrote durably for each device, and the
  // document it came from (none for a text from another writer).
  struct LastWrite {
    const void* model = nullptr;
    QString text;
  };
  QHash<int, LastWrite> lastWrites;
};

State& state() {
  static State s;
  return s;
}

quint64 nextGeneration() { return ++state().generation; }

DeviceState& device(int id) { return state().devices[id]; }

DeviceItem* findRow(int id) {
  for (DeviceItem& d : DeviceData::allDevices())
    if (d.id == id) return &d;
  return nullptr;
}


QString errorKind(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const JsonError&) {
    return QStringLiteral("JsonError");
  } catch (const std::exception&) {
    return QStringLiteral("exception");
  } catch (...) {
    return QStringLiteral("unknown");
  }
}

void stopDebounce() {
  if (state().debounce) state().debounce->stop();
}

void dropPending(int id) {
  auto& s = state();
  s.pending.remove(id);
  s.pendingOrder.removeAll(id);
  if (s.pending.isEmpty()) stopDebounce();
}

// A debounced save queued after a text was produced, that recorded the epoch
// of a text this store itself put into the record or took out again, follows
// the record, so that the store's own writes never make it look stale.
void rebasePending(int id, quint64 after, qint64 fromEpoch, qint64 toEpoch) {
  auto it = state().pending.find(id);
  if (it == state().pending.end() || it->generation <= after || fromEpoch == toEpoch) return;
  if (it->storedEpochMs == fromEpoch) it->storedEpochMs = toEpoch;
}

QCoro::Task<std::shared_ptr<Latch>> acquireWriteTurn(int id) {
  auto mine = std::make_shared<Latch>();
  auto previous = std::exchange(device(id).writeTail, mine);
  if (previous) co_await previous->wait();
  co_return mine;
}

void releaseWriteTurn(int id, const std::shared_ptr<Latch>& mine) {
  mine->open();
  DeviceState& d = device(id);
  if (d.writeTail == mine) {
    d.writeTail.reset();
    if (!d.queued) d.durableText.reset();
  }
}

// Layouts are written only into stored records. A demo record lives only in
// the demo list and its id may be that of a stored device, which a write
// would replace; a record without an id would be stored as a new device.
bool isStoredRecord(const DeviceItem& device) { return !device.isDemo() && device.id >= 0; }

bool refusesRecord(const DeviceItem& device) {
  if (device.isDemo()) {
    debugLog("LayoutStorage: demo device " + QString::number(device.id) + " is not stored; its layout stays in memory");
    return true;
  }
  if (device.id < 0) {
    debugLog(QStringLiteral("LayoutStorage: a record without an id is not stored; its layout stays in memory"));
    return true;
  }
  return false;
}

QCoro::Task<bool> writeRecord(int id, DeviceItem& record) {
  const auto& writer = state().writer;
  if (writer) co_return co_await writer(id, record);
  co_return co_await DeviceData::updateDevice(id, record, false);
}

// ---- encoding ----


QCoro::Task<QString> encodeOffThread(Json map) {
  auto promise = std::make_shared<QPromise<QString>>();
  QFuture<QString> future = promise->future();
  auto snapshot = std::make_shared<Json>(std::move(map));
  promise->start();
  QThreadPool::globalInstance()->start([promise, snapshot] {
    try {
      promise->addResult(jsonEncode(*snapshot));
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  try {
    co_return co_await future;
  } catch (const JsonError&) {
    throw;  // a value without a JSON form fails on any thread
  } catch (...) {
  }
  // The worker itself failed: encode here instead.
  co_return jsonEncode(*snapshot);
}

// The map is built here, at the moment the write starts; only its snapshot
// crosses to the worker.
QCoro::Task<QString> serialize(const kx7::LayoutModel& model) {
  Json map = model.toJson();
  co_return co_await encodeOffThread(std::move(map));
}

// ---- one store write (the caller holds the device's write turn) ----

struct WriteOutcome {
  bool ok = false;
  std::exception_ptr error;
};

// Puts `text` (produced at `textGeneration`) into the record and writes it.
// A failure puts back the durable text unless a newer text was put into the
// record meanwhile; a success drops the debounced save that it supersedes.
QCoro::Task<WriteOutcome> persistText(int id, DeviceItem fallback, QString text, quint64 textGeneration,
                                      quint64 queuedGeneration, const void* fromModel) {
  text = kx7::layoutTextWithoutPasswords(std::move(text));
  DeviceState& d = device(id);
  if (d.clearedGeneration > queuedGeneration) {
    debugLog("LayoutStorage: dropped write for device " + QString::number(id) + " (its queued writes were cleared)");
    co_return WriteOutcome{};
  }
  DeviceItem* row = findRow(id);
  const QString before = row ? row->layoutData : fallback.layoutData;
  if (!d.durableText) d.durableText = before;
  DeviceItem record = row ? *row : fallback;
  record.layoutData = text;
  if (row) row->layoutData = text;
  d.placedGeneration = textGeneration;
  const qint64 newEpoch = LayoutStorage::storedLayoutEpochMs(text);
  rebasePending(id, textGeneration, LayoutStorage::storedLayoutEpochMs(before), newEpoch);

  WriteOutcome outcome;
  try {
    outcome.ok = co_await writeRecord(id, record);
  } catch (...) {
    outcome.error = std::current_exception();
  }

  DeviceState& after = device(id);
  if (outcome.ok) {
    after.durableText = text;
    state().lastWrites.insert(id, State::LastWrite{fromModel, text});
    // A record that a drop put back to the old text shows what is stored now.
    if (after.placedGeneration == 0 || after.placedGeneration == textGeneration) {
      if (DeviceItem* current = findRow(id)) current->layoutData = text;
    }
    auto it = state().pending.find(id);
    if (it != state().pending.end() && it->generation < textGeneration) dropPending(id);
    co_return outcome;
  }
  if (after.placedGeneration == textGeneration) {
    const QString restored = after.durableText.value_or(before);
    if (DeviceItem* current = findRow(id)) current->layoutData = restored;
    after.placedGeneration = 0;
    rebasePending(id, textGeneration, newEpoch, LayoutStorage::storedLayoutEpochMs(restored));
  }
  co_return outcome;
}

QCoro::Task<bool> persistJson(int id, DeviceItem fallback, QString text, quint64 generation) {
  const WriteOutcome outcome = co_await persistText(id, std::move(fallback), std::move(text), generation, generation, nullptr);
  if (outcome.error)
    debugLog("LayoutStorage: durable layout write FAILED for device " + QString::number(id) +
             " (layout NOT persisted, " + errorKind(outcome.error) + "): " + exceptionMessage(outcome.error));
  co_return outcome.ok;
}

QCoro::Task<bool> persistModel(int id, DeviceItem fallback, std::shared_ptr<kx7::LayoutModel> model,
                               quint64 queuedGeneration) {
  const quint64 generation = nextGeneration();
  std::exception_ptr error;
  try {
    QString text = co_await serialize(*model);
    const WriteOutcome outcome =
        co_await persistText(id, std::move(fallback), std::move(text), generation, queuedGeneration, model.get());
    // A failed write of the encoded text is the durable write's failure.
    if (outcome.error)
      debugLog("LayoutStorage: durable layout write FAILED for device " + QString::number(id) +
               " (layout NOT persisted, " + errorKind(outcome.error) + "): " + exceptionMessage(outcome.error));
    co_return outcome.ok;
  } catch (...) {
    error = std::current_exception();
  }
  debugLog("LayoutStorage: immediate save FAILED for device " + QString::number(id) + " (layout NOT persisted, " +
           errorKind(error) + "): " + exceptionMessage(error));
  co_return false;
}

// ---- the write chain of one device ----

QCoro::Task<bool> drainChain(int id, DeviceItem fallback) {
  auto turn = co_await acquireWriteTurn(id);
  // Saves of the same event-loop turn coalesce into the first write.
  co_await net::yieldToEventLoop();
  bool wroteText = false;
  bool result = true;
  try {
    while (true) {
      DeviceState& d = device(id);
      if (!d.queued) {
        const bool notify = std::exchange(d.notifyExternal, false);
        if (wroteText && notify) {
          state().lastExternalWriteDeviceId = id;
          LayoutStorage::externalLayoutWriteVersion().increment();
        }
        break;
      }
      ChainEntry entry = std::move(*d.queued);
      d.queued.reset();
      bool ok;
      if (entry.model) {
        ok = co_await persistModel(id, fallback, entry.model, entry.generation);
      } else {
        ok = co_await persistJson(id, fallback, entry.json, entry.generation);
        wroteText = wroteText || ok;
      }
      if (!ok) {
        device(id).notifyExternal = false;
        result = false;
        break;
      }
    }
  } catch (...) {
    releaseWriteTurn(id, turn);
    throw;
  }
  releaseWriteTurn(id, turn);
  co_return result;
}

QCoro::Task<void> runDrain(int id, DeviceItem fallback, std::shared_ptr<Run> run) {
  try {
    run->result = co_await drainChain(id, std::move(fallback));
  } catch (...) {
    run->error = std::current_exception();
  }
  DeviceState& d = device(id);
  if (d.drain == run) d.drain.reset();
  run->done.open();
}

QCoro::Task<bool> awaitChain(int id, DeviceItem fallback) {
  while (true) {
    std::shared_ptr<Run> run = device(id).drain;
    const bool joined = bool(run);
    if (!joined) {
      run = std::make_shared<Run>();
      device(id).drain = run;
      startDetached(runDrain(id, fallback, run), QStringLiteral("layout write chain"));
    }
    co_await run->done.wait();
    // A joined drain may have stopped at a failure before what this caller
    // queued; a drain of our own has written everything or failed.
    if (!joined || !device(id).queued) {
      if (run->error) std::rethrow_exception(run->error);
      const bool result = run->result;
      co_return result;
    }
  }
}

// ---- the debounced flush ----

QCoro::Task<void> flushDevice(int id) {
  const QString idText = QString::number(id);
  if (!state().pending.contains(id)) co_return;
  auto turn = co_await acquireWriteTurn(id);
  try {
    auto it = state().pending.find(id);
    if (it != state().pending.end()) {
      const PendingSave entry = *it;
      DeviceItem* row = findRow(id);
      if (!row) throw std::runtime_error("Device not found: " + idText.toStdString());
      if (row->layoutData.isEmpty()) {
        dropPending(id);
      } else {
        const qint64 current = LayoutStorage::storedLayoutEpochMs(row->layoutData);
        if (current != 0 && entry.storedEpochMs != 0 && current != entry.storedEpochMs) {
          debugLog("LayoutStorage: skipping stale pending save for device " + idText +
                   " (stored blob changed while the save was queued: epoch " + QString::number(entry.storedEpochMs) +
                   " -> " + QString::number(current) + ", length " + QString::number(entry.storedLength) + " -> " +
                   QString::number(row->layoutData.size()) + ")");
          dropPending(id);
        } else {
          const quint64 generation = nextGeneration();
          QString text = co_await serialize(*entry.model);
          const DeviceItem* now = findRow(id);
          if (!now) throw std::runtime_error("Device not found: " + idText.toStdString());
          const WriteOutcome outcome = co_await persistText(id, *now, std::move(text), generation, entry.generation, entry.model.get());
          if (outcome.error) std::rethrow_exception(outcome.error);
          if (!outcome.ok && layout_storage_detail::state().pending.contains(id))
            debugLog("LayoutStorage: updateDevice failed for device " + idText + ", keeping layout queued for retry");
        }
      }
    }
  } catch (...) {
    debugLog("LayoutStorage: flush failed for device " + idText +
             ", save kept pending: " + exceptionMessage(std::current_exception()));
  }
  releaseWriteTurn(id, turn);
}

QCoro::Task<void> flushPendingInner() {
  const QList<int> ids = state().pendingOrder;
  for (int id : ids) co_await flushDevice(id);
}

QCoro::Task<void> runFlush(std::shared_ptr<Run> run) {
  try {
    // Saves queued while a pass ran were not in its snapshot: a flush asked
    // for meanwhile makes one more pass instead of only joining.
    do {
      state().flushAgain = false;
      co_await flushPendingInner();
    } while (state().flushAgain && !state().pending.isEmpty());
  } catch (...) {
    run->error = std::current_exception();
  }
  if (state().flush == run) state().flush.reset();
  run->done.open();
}

QCoro::Task<void> flushPendingSaves() {
  std::shared_ptr<Run> run = state().flush;
  if (run) {
    state().flushAgain = true;
  } else {
    run = std::make_shared<Run>();
    state().flush = run;
    startDetached(runFlush(run), QStringLiteral("layout flush"));
  }
  co_await run->done.wait();
}

void restartDebounce() {
  auto& s = state();
  if (!s.debounce) {
    s.debounce = std::make_unique<PreciseTimer>();
    s.debounce->setSingleShot(true);
    QObject::connect(s.debounce.get(), &QTimer::timeout,
                     [] { startDetached(flushPendingSaves(), QStringLiteral("layout save debounce")); });
  }
  s.debounce->start(s.debounceMs);
}

}  // namespace layout_storage_detail

qint64 LayoutStorage::storedLayoutEpochMs(const QString& text) {
  if (text.isEmpty()) return 0;
  static const QRegularExpression pattern(QStringLiteral("\"lastModifiedEpochMs\"\\s*:\\s*(\\d+)"));
  const QString tail = text.size() > 64 ? text.right(64) : text;
  const auto match = pattern.match(tail);
  if (!match.hasMatch()) return 0;
  bool ok = false;
  const qint64 value = match.captured(1).toLongLong(&ok);
  return ok ? value : 0;
}

void LayoutStorage::saveLayout(const DeviceItem& device, std::shared_ptr<kx7::LayoutModel> model) {
  if (!model || layout_storage_detail::refusesRecord(device)) return;
  model->bumpModificationEpoch();
  const DeviceItem* current = layout_storage_detail::findRow(device.id);
  const QString stored = current ? current->layoutData : device.layoutData;
  // A debounced save never creates a stored layout where there is none.
  if (stored.isEmpty()) return;
  auto& s = layout_storage_detail::state();
  if (!s.pending.contains(device.id)) s.pendingOrder.push_back(device.id);
  s.pending.insert(device.id,
                   layout_storage_detail::PendingSave{std::move(model), stored.size(), storedLayoutEpochMs(stored),
                                                      layout_storage_detail::nextGeneration()});
  layout_storage_detail::restartDebounce();
}

QCoro::Task<bool> LayoutStorage::saveLayoutImmediate(DeviceItem device, std::shared_ptr<kx7::LayoutModel> model) {
  if (!model || layout_storage_detail::refusesRecord(device)) co_return false;
  model->bumpModificationEpoch();
  layout_storage_detail::DeviceState& d = layout_storage_detail::device(device.id);
  d.queued = layout_storage_detail::ChainEntry{std::move(model), QString(), layout_storage_detail::nextGeneration()};
  co_return co_await layout_storage_detail::awaitChain(device.id, std::move(device));
}

QCoro::Task<bool> LayoutStorage::saveLayoutJsonCoalesced(DeviceItem device, QString json) {
  if (layout_storage_detail::refusesRecord(device)) co_return false;
  json = kx7::layoutTextWithoutPasswords(std::move(json));
  const int id = device.id;
  layout_storage_detail::DeviceState& d = layout_storage_detail::device(id);
  const quint64 generation = layout_storage_detail::nextGeneration();
  // Every later read of the record sees the text before it is durable.
  DeviceItem* row = layout_storage_detail::findRow(id);
  if (!d.durableText) d.durableText = row ? row->layoutData : device.layoutData;
  if (row) row->layoutData = json;
  device.layoutData = json;
  d.placedGeneration = generation;
  d.queued = layout_storage_detail::ChainEntry{nullptr, std::move(json), generation};
  d.notifyExternal = true;
  co_return co_await layout_storage_detail::awaitChain(id, std::move(device));
}

QCoro::Task<VersionedLayoutWrite> LayoutStorage::saveLayoutJsonIfVersion(DeviceItem device, QString json,
                                                                         qint64 expectedEpochMs) {
  using layout_storage_detail::findRow;
  if (layout_storage_detail::refusesRecord(device)) co_return VersionedLayoutWrite{};
  const int id = device.id;
  const DeviceItem* atStart = findRow(id);
  const QString readText = atStart ? atStart->layoutData : device.layoutData;
  ++layout_storage_detail::state().versionedWrites;
  struct Ended {
    ~Ended() { --layout_storage_detail::state().versionedWrites; }
  } ended;

  auto turn = co_await layout_storage_detail::acquireWriteTurn(id);
  VersionedLayoutWrite result;
  try {
    const DeviceItem* row = findRow(id);
    const QString current = row ? row->layoutData : device.layoutData;
    // The version as a reader of the record sees it; only read again when a
    // write landed since the caller read it.
    const qint64 currentEpoch =
        current == readText ? expectedEpochMs : kx7::loadLayoutOutcomeFromText(current).model->lastModifiedEpochMs;
    if (currentEpoch != expectedEpochMs) {
      debugLog("LayoutStorage: refused a write for device " + QString::number(id) + " made for version " +
               QString::number(expectedEpochMs) + " (stored version is now " + QString::number(currentEpoch) + ")");
      result = VersionedLayoutWrite{VersionedLayoutWrite::Outcome::stale, currentEpoch};
    } else {
      if (row) device = *row;
      const quint64 generation = layout_storage_detail::nextGeneration();
      const bool ok = co_await layout_storage_detail::persistJson(id, device, std::move(json), generation);
      if (ok) {
        layout_storage_detail::state().lastExternalWriteDeviceId = id;
        externalLayoutWriteVersion().increment();
      }
      result.outcome = ok ? VersionedLayoutWrite::Outcome::written : VersionedLayoutWrite::Outcome::failed;
    }
  } catch (...) {
    layout_storage_detail::releaseWriteTurn(id, turn);
    throw;
  }
  layout_storage_detail::releaseWriteTurn(id, turn);
  co_return result;
}

QCoro::Task<void> LayoutStorage::flushAll() {
  layout_storage_detail::stopDebounce();
  co_await layout_storage_detail::flushPendingSaves();
  auto& s = layout_storage_detail::state();
  QList<int> ids;
  for (auto it = s.devices.cbegin(); it != s.devices.cend(); ++it)
    if (it->queued || it->drain) ids.push_back(it.key());
  for (int id : ids) {
    std::shared_ptr<layout_storage_detail::Run> run = layout_storage_detail::device(id).drain;
    if (run) {
      co_await run->done.wait();
      continue;
    }
    if (!layout_storage_detail::device(id).queued) continue;
    if (const DeviceItem* row = layout_storage_detail::findRow(id)) {
      co_await layout_storage_detail::awaitChain(id, *row);
    } else {
      layout_storage_detail::DeviceState& d = layout_storage_detail::device(id);
      d.queued.reset();
      d.notifyExternal = false;
    }
  }
  // A write on condition of the version holds a device's turn outside the
  // chain: taking a turn behind it waits for it.
  QList<int> busy;
  for (auto it = s.devices.cbegin(); it != s.devices.cend(); ++it)
    if (it->writeTail) busy.push_back(it.key());
  for (int id : busy) {
    auto turn = co_await layout_storage_detail::acquireWriteTurn(id);
    layout_storage_detail::releaseWriteTurn(id, turn);
  }
}

bool LayoutStorage::hasPendingSaves() {
  const auto& s = layout_storage_detail::state();
  if (!s.pending.isEmpty() || s.versionedWrites > 0) return true;
  for (const layout_storage_detail::DeviceState& d : s.devices)
    if (d.queued) return true;
  return false;
}

void LayoutStorage::clearPendingForDevice(int deviceId) {
  auto& s = layout_storage_detail::state();
  s.pending.remove(deviceId);
  s.pendingOrder.removeAll(deviceId);
  auto it = s.devices.find(deviceId);
  if (it != s.devices.end()) {
    // A text that was shown in the record but will now never be written goes
    // back to what the store holds.
    if (it->queued && !it->queued->model && it->placedGeneration == it->queued->generation && it->durableText) {
      if (DeviceItem* row = layout_storage_detail::findRow(deviceId)) row->layoutData = *it->durableText;
      it->placedGeneration = 0;
    }
    it->queued.reset();
    it->notifyExternal = false;
    if (!it->writeTail) it->durableText.reset();
  }
  layout_storage_detail::device(deviceId).clearedGeneration = layout_storage_detail::nextGeneration();
  if (s.pending.isEmpty()) layout_storage_detail::stopDebounce();
}

void LayoutStorage::clearPendingForDevice(const DeviceItem& device) {
  if (layout_storage_detail::isStoredRecord(device)) clearPendingForDevice(device.id);
}

QCoro::Task<kx7::LayoutLoadOutcome> LayoutStorage::loadLayoutWithOutcome(DeviceItem device) {
  // The record's current text, read once; loading never writes.
  const DeviceItem* current = layout_storage_detail::findRow(device.id);
  const QString& text = current ? current->layoutData : device.layoutData;
  if (const auto& reader = layout_storage_detail::state().reader) co_return reader(text);
  co_return kx7::loadLayoutOutcomeFromText(text);
}

QCoro::Task<LoadedLayout> LayoutStorage::loadLayout(DeviceItem device) {
  kx7::LayoutLoadOutcome outcome = co_await loadLayoutWithOutcome(std::move(device));
  LoadedLayout loaded;
  loaded.storedTextUnreadable = outcome.storedTextUnreadable;
  if (outcome.hadStoredLayout) loaded.model = std::move(outcome.model);
  co_return loaded;
}

QString LayoutStorage::storedText(const DeviceItem& device) {
  const DeviceItem* current = layout_storage_detail::findRow(device.id);
  return current ? current->layoutData : device.layoutData;
}

std::optional<QString> LayoutStorage::lastTextWrittenFrom(const DeviceItem& device, const kx7::LayoutModel* model) {
  if (!model) return std::nullopt;
  const auto& writes = layout_storage_detail::state().lastWrites;
  const auto found = writes.constFind(device.id);
  if (found == writes.cend() || found->model != model) return std::nullopt;
  return found->text;
}

IntNotifier& LayoutStorage::externalLayoutWriteVersion() {
  static IntNotifier version(0);
  return version;
}

std::optional<int> LayoutStorage::lastExternalWriteDeviceId() {
  return layout_storage_detail::state().lastExternalWriteDeviceId;
}

void LayoutStorage::setDebounceMs(int ms) { layout_storage_detail::state().debounceMs = ms; }

void LayoutStorage::setRecordWriter(LayoutRecordWriter writer) {
  layout_storage_detail::state().writer = std::move(writer);
}

void LayoutStorage::setRecordReader(LayoutRecordReader reader) {
  layout_storage_detail::state().reader = std::move(reader);
}

void LayoutStorage::resetForTests() {
  auto& s = layout_storage_detail::state();
  layout_storage_detail::stopDebounce();
  s.pending.clear();
  s.pendingOrder.clear();
  s.devices.clear();
  s.flush.reset();
  s.flushAgain = false;
  s.debounceMs = kDefaultDebounceMs;
  s.writer = nullptr;
  s.reader = nullptr;
  s.lastExternalWriteDeviceId.reset();
  s.versionedWrites = 0;
  s.lastWrites.clear();
  externalLayoutWriteVersion().setValue(0);
}

}  // namespace brelo

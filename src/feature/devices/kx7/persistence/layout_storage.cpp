#include "feature/devices/kx7/persistence/layout_storage.h"

#include <algorithm>
#include <exception>

#include <QDateTime>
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

// Run-time values waiting for the flush: the variables whose values changed,
// read from the document when the flush writes them.
struct PendingSave {
  std::shared_ptr<kx7::LayoutModel> model;
  QStringList variableIds;
  quint64 generation = 0;  // when last queued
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
  int waiting = 0;  // writers waiting for the turn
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
  // document it came from (none for a text from another writer). For
  // run-time values of the document: the text they were applied over, unless
  // that text was itself the document's.
  struct LastWrite {
    const void* model = nullptr;
    QString text;
    std::optional<QString> over;
  };
  QHash<int, LastWrite> lastWrites;
  std::function<QCoro::Task<void>(int)> writeHold;
  // When all state was last forgotten: a write asked for before never lands.
  quint64 forgottenGeneration = 0;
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

QCoro::Task<void> holdForTests(int id) {
  if (const auto hold = state().writeHold) co_await hold(id);
}

QCoro::Task<std::shared_ptr<Latch>> acquireWriteTurn(int id) {
  auto mine = std::make_shared<Latch>();
  auto previous = std::exchange(device(id).writeTail, mine);
  if (previous && !previous->isOpen()) {
    ++device(id).waiting;
    co_await previous->wait();
    if (device(id).waiting > 0) --device(id).waiting;
  }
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
// record meanwhile; a success of a write from a document drops the run-time
// values of that document that it carries. `valuesOver`: the text run-time
// values of `fromModel` were applied over.
QCoro::Task<WriteOutcome> persistText(int id, DeviceItem fallback, QString text, quint64 textGeneration,
                                      quint64 queuedGeneration, const void* fromModel,
                                      std::optional<QString> valuesOver = std::nullopt) {
  text = kx7::layoutTextWithoutPasswords(std::move(text));
  DeviceState& d = device(id);
  if (d.clearedGeneration > queuedGeneration || state().forgottenGeneration > queuedGeneration) {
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

  WriteOutcome outcome;
  try {
    outcome.ok = co_await writeRecord(id, record);
  } catch (...) {
    outcome.error = std::current_exception();
  }

  DeviceState& after = device(id);
  if (outcome.ok) {
    after.durableText = text;
    std::optional<QString> over;
    if (valuesOver) {
      const auto last = state().lastWrites.constFind(id);
      const bool overOwn = last != state().lastWrites.cend() && last->model == fromModel && last->text == *valuesOver;
      over = overOwn ? last->over : valuesOver;
    }
    state().lastWrites.insert(id, State::LastWrite{fromModel, text, std::move(over)});
    // A record that a drop put back to the old text shows what is stored now.
    if (after.placedGeneration == 0 || after.placedGeneration == textGeneration) {
      if (DeviceItem* current = findRow(id)) current->layoutData = text;
    }
    auto it = state().pending.find(id);
    if (fromModel && it != state().pending.end() && it->generation < textGeneration && it->model.get() == fromModel)
      dropPending(id);
    co_return outcome;
  }
  if (after.placedGeneration == textGeneration) {
    const QString restored = after.durableText.value_or(before);
    if (DeviceItem* current = findRow(id)) current->layoutData = restored;
    after.placedGeneration = 0;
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
    // Versions only grow: the document is written above what is stored.
    const DeviceItem* row = findRow(id);
    const qint64 storedEpoch = LayoutStorage::storedLayoutEpochMs(row ? row->layoutData : fallback.layoutData);
    if (model->lastModifiedEpochMs <= storedEpoch) model->lastModifiedEpochMs = storedEpoch + 1;
    co_await holdForTests(id);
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

// The values of the variables, read from the document now.
std::vector<std::pair<std::string, Json>> runtimeValuesOf(const PendingSave& entry) {
  std::vector<std::pair<std::string, Json>> values;
  for (const QString& variableId : entry.variableIds) {
    for (const kx7::LayoutVariablePtr& variable : *entry.model->variables) {
      if (!variable || variable->id != variableId) continue;
      values.emplace_back(variableId.toStdString(), variable->value() ? Json(*variable->value()) : Json(nullptr));
      break;
    }
  }
  return values;
}

// The stored text is no layout object: values cannot be applied onto it.
struct UnreadableStoredLayout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct AppliedValues {
  QString text;
  QStringList missing;  // variables the stored layout does not have
};

// The stored text with the values put into its variables and a version above
// its own; raises UnreadableStoredLayout when the text is no layout object,
// JsonError when a value has no JSON form.
AppliedValues applyRuntimeValues(const QString& storedText, const std::vector<std::pair<std::string, Json>>& values,
                                 qint64 nowMs) {
  Json doc;
  try {
    doc = jsonDecode(storedText);
  } catch (const std::exception& e) {
    throw UnreadableStoredLayout(e.what());
  }
  if (!doc.is_object()) throw UnreadableStoredLayout("not a JSON object");
  AppliedValues out;
  auto list = doc.find("variables");
  for (const auto& [variableId, value] : values) {
    bool found = false;
    if (list != doc.end() && list->is_array()) {
      for (Json& variable : *list) {
        if (!variable.is_object()) continue;
        const auto idIt = variable.find("id");
        if (idIt == variable.end() || !idIt->is_string() || idIt->get_ref<const std::string&>() != variableId) continue;
        variable["value"] = value;
        found = true;
      }
    }
    if (!found) out.missing << QString::fromStdString(variableId);
  }
  qint64 stored = 0;
  if (const auto e = doc.find("lastModifiedEpochMs"); e != doc.end() && e->is_number_integer()) stored = e->get<qint64>();
  // The key stays last, where the version is read.
  doc.erase("lastModifiedEpochMs");
  doc["lastModifiedEpochMs"] = stored < nowMs ? nowMs : stored + 1;
  out.text = jsonEncode(doc);
  return out;
}

QCoro::Task<AppliedValues> applyRuntimeValuesOffThread(QString storedText, std::vector<std::pair<std::string, Json>> values) {
  auto promise = std::make_shared<QPromise<AppliedValues>>();
  QFuture<AppliedValues> future = promise->future();
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  promise->start();
  QThreadPool::globalInstance()->start([promise, storedText, values = std::move(values), now] {
    try {
      promise->addResult(applyRuntimeValues(storedText, values, now));
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  co_return co_await future;
}

// Applies the values onto the text queued for the device's chain (and shown
// in its record); false when that text was replaced meanwhile.
QCoro::Task<bool> carryValuesIntoQueuedText(int id, quint64 queuedGeneration,
                                            std::vector<std::pair<std::string, Json>> values) {
  const QString queuedText = device(id).queued->json;
  const AppliedValues applied = co_await applyRuntimeValuesOffThread(queuedText, std::move(values));
  DeviceState& now = device(id);
  if (!now.queued || now.queued->model || now.queued->generation != queuedGeneration) co_return false;
  now.queued->json = applied.text;
  if (now.placedGeneration == queuedGeneration)
    if (DeviceItem* current = findRow(id)) current->layoutData = applied.text;
  co_return true;
}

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
      const std::vector<std::pair<std::string, Json>> values = runtimeValuesOf(entry);
      DeviceState& d = device(id);
      if (row->layoutData.isEmpty() || values.empty()) {
        dropPending(id);
      } else if (d.queued && !d.queued->model) {
        // Another writer's text waits in line behind this turn and the record
        // shows it already: it takes the values along, so its write does not
        // take them back out.
        if (co_await carryValuesIntoQueuedText(id, d.queued->generation, values)) {
          auto still = state().pending.find(id);
          if (still != state().pending.end() && still->generation == entry.generation) dropPending(id);
        }
      } else {
        const QString before = row->layoutData;
        const quint64 generation = nextGeneration();
        AppliedValues applied;
        bool readable = true;
        try {
          applied = co_await applyRuntimeValuesOffThread(before, values);
        } catch (const UnreadableStoredLayout& e) {
          readable = false;
          debugLog("LayoutStorage: run-time values of device " + idText +
                   " not written: the stored layout is not readable (" + QString::fromUtf8(e.what()) + ")");
        }
        if (!readable) {
          dropPending(id);
        } else {
          if (!applied.missing.isEmpty())
            debugLog("LayoutStorage: run-time values of device " + idText + " for variables the stored layout no "
                     "longer has were left out: " + applied.missing.join(QStringLiteral(", ")));
          co_await holdForTests(id);
          const DeviceItem* now = findRow(id);
          if (!now) throw std::runtime_error("Device not found: " + idText.toStdString());
          const WriteOutcome outcome = co_await persistText(id, *now, std::move(applied.text), generation,
                                                            entry.generation, entry.model.get(), before);
          if (outcome.error) std::rethrow_exception(outcome.error);
          // A text another writer queued while this one was written was made
          // without these values: it carries them too.
          if (const DeviceState& after = device(id); outcome.ok && after.queued && !after.queued->model &&
                                                     after.queued->generation > generation)
            co_await carryValuesIntoQueuedText(id, after.queued->generation, values);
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

void LayoutStorage::saveLayout(const DeviceItem& device, std::shared_ptr<kx7::LayoutModel> model,
                               const QStringList& variableIds) {
  if (!model || variableIds.isEmpty() || layout_storage_detail::refusesRecord(device)) return;
  const DeviceItem* current = layout_storage_detail::findRow(device.id);
  const QString stored = current ? current->layoutData : device.layoutData;
  // A debounced save never creates a stored layout where there is none.
  if (stored.isEmpty()) return;
  auto& s = layout_storage_detail::state();
  if (!s.pending.contains(device.id)) s.pendingOrder.push_back(device.id);
  layout_storage_detail::PendingSave& entry = s.pending[device.id];
  entry.model = std::move(model);
  for (const QString& id : variableIds)
    if (!entry.variableIds.contains(id)) entry.variableIds.push_back(id);
  entry.generation = layout_storage_detail::nextGeneration();
  layout_storage_detail::restartDebounce();
}

QStringList LayoutStorage::pendingRuntimeVariableIds(int deviceId) {
  const auto& pending = layout_storage_detail::state().pending;
  const auto it = pending.constFind(deviceId);
  return it == pending.cend() ? QStringList() : it->variableIds;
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

namespace layout_storage_detail {

// Counts a write on condition (or of whole records) as pending while it runs.
struct VersionedWriteScope {
  VersionedWriteScope() { ++state().versionedWrites; }
  ~VersionedWriteScope() {
    if (state().versionedWrites > 0) --state().versionedWrites;
  }
  VersionedWriteScope(const VersionedWriteScope&) = delete;
  VersionedWriteScope& operator=(const VersionedWriteScope&) = delete;
};

}  // namespace layout_storage_detail

QCoro::Task<VersionedLayoutWrite> LayoutStorage::saveLayoutJsonIfVersion(DeviceItem device, QString json,
                                                                         qint64 expectedEpochMs) {
  using layout_storage_detail::findRow;
  if (layout_storage_detail::refusesRecord(device)) co_return VersionedLayoutWrite{};
  const int id = device.id;
  const DeviceItem* atStart = findRow(id);
  const QString readText = atStart ? atStart->layoutData : device.layoutData;
  const layout_storage_detail::VersionedWriteScope versionedWrite;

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

QCoro::Task<VersionedLayoutWrite> LayoutStorage::saveLayoutImmediateIf(
    DeviceItem device, std::shared_ptr<kx7::LayoutModel> model, std::function<bool(const QString&)> mayWrite) {
  using layout_storage_detail::findRow;
  if (!model || layout_storage_detail::refusesRecord(device)) co_return VersionedLayoutWrite{};
  const int id = device.id;
  // Dropping the device's queued writes drops this one too while it waits.
  const quint64 asked = layout_storage_detail::nextGeneration();
  const layout_storage_detail::VersionedWriteScope versionedWrite;
  auto turn = co_await layout_storage_detail::acquireWriteTurn(id);
  VersionedLayoutWrite result;
  try {
    const DeviceItem* row = findRow(id);
    const QString current = row ? row->layoutData : device.layoutData;
    if (layout_storage_detail::device(id).clearedGeneration > asked ||
        layout_storage_detail::state().forgottenGeneration > asked) {
      result.outcome = VersionedLayoutWrite::Outcome::failed;
    } else if (mayWrite && !mayWrite(current)) {
      debugLog("LayoutStorage: a save of device " + QString::number(id) +
               " was not written: the stored layout changed before its turn");
      result = VersionedLayoutWrite{VersionedLayoutWrite::Outcome::stale, storedLayoutEpochMs(current)};
    } else {
      if (row) device = *row;
      model->bumpModificationEpoch();
      const bool ok = co_await layout_storage_detail::persistModel(id, device, model, asked);
      result.outcome = ok ? VersionedLayoutWrite::Outcome::written : VersionedLayoutWrite::Outcome::failed;
    }
  } catch (...) {
    layout_storage_detail::releaseWriteTurn(id, turn);
    throw;
  }
  layout_storage_detail::releaseWriteTurn(id, turn);
  co_return result;
}

QCoro::Task<void> LayoutStorage::writeRecordsInTurn(std::function<QCoro::Task<void>()> write) {
  using layout_storage_detail::findRow;
  auto& s = layout_storage_detail::state();
  QList<int> ids;
  for (const DeviceItem& d : DeviceData::allDevices())
    if (layout_storage_detail::isStoredRecord(d)) ids.push_back(d.id);
  for (auto it = s.devices.cbegin(); it != s.devices.cend(); ++it) ids.push_back(it.key());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  const layout_storage_detail::VersionedWriteScope versionedWrite;
  // Always in ascending order: two writers of many devices never wait on each other.
  QList<std::shared_ptr<layout_storage_detail::Latch>> turns;
  auto releaseAll = [&] {
    for (qsizetype i = 0; i < ids.size() && i < turns.size(); ++i) layout_storage_detail::releaseWriteTurn(ids[i], turns[i]);
  };
  for (int id : ids) turns.push_back(co_await layout_storage_detail::acquireWriteTurn(id));
  QHash<int, QString> before;
  for (const DeviceItem& d : DeviceData::allDevices()) before.insert(d.id, d.layoutData);
  try {
    co_await write();
  } catch (...) {
    releaseAll();
    throw;
  }
  QList<int> changed;
  for (DeviceItem& d : DeviceData::allDevices()) {
    const auto was = before.constFind(d.id);
    if (was == before.cend() ? !d.layoutData.isEmpty() : *was != d.layoutData) changed.push_back(d.id);
    // A text of the chain shown in the record before it is durable is shown
    // again over what the record now holds; its write follows.
    auto state = s.devices.find(d.id);
    if (state != s.devices.end() && state->queued && !state->queued->model &&
        state->placedGeneration == state->queued->generation) {
      state->durableText = d.layoutData;
      d.layoutData = state->queued->json;
    }
  }
  releaseAll();
  for (int id : changed) {
    s.lastExternalWriteDeviceId = id;
    externalLayoutWriteVersion().increment();
  }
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

std::optional<QString> LayoutStorage::lastTextWrittenFrom(const DeviceItem& device, const kx7::LayoutModel* model,
                                                          const std::optional<QString>& base) {
  if (!model) return std::nullopt;
  const auto& writes = layout_storage_detail::state().lastWrites;
  const auto found = writes.constFind(device.id);
  if (found == writes.cend() || found->model != model) return std::nullopt;
  if (found->over && (!base || *found->over != *base)) return std::nullopt;
  return found->text;
}

IntNotifier& LayoutStorage::externalLayoutWriteVersion() {
  static IntNotifier version(0);
  return version;
}

std::optional<int> LayoutStorage::lastExternalWriteDeviceId() {
  return layout_storage_detail::state().lastExternalWriteDeviceId;
}

int LayoutStorage::writersWaitingForTurn(int deviceId) {
  const auto& devices = layout_storage_detail::state().devices;
  const auto it = devices.constFind(deviceId);
  return it == devices.cend() ? 0 : it->waiting;
}

void LayoutStorage::setWriteHoldForTests(std::function<QCoro::Task<void>(int)> hold) {
  layout_storage_detail::state().writeHold = std::move(hold);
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
  s.writeHold = nullptr;
  s.forgottenGeneration = layout_storage_detail::nextGeneration();
  externalLayoutWriteVersion().setValue(0);
}

}  // namespace brelo

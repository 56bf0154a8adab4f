#pragma once
// The layout of each KX-7 device as compact JSON text in its record's
// layoutData, written through the device store. Ways in: a debounced save of
// run-time values (one timer for all devices), an immediate save of a
// document, an immediate write of JSON text from another writer, and whole
// device records written by a LAN sync, the web page or a raw import. Every
// writer of one device's layout takes that device's one write turn, in the
// order it asked, and a check that guards a write runs inside the same turn,
// so nothing lands between them. Static members only; UI thread.
//
// The record that the store reads and changes is the device's row in
// DeviceData::allDevices; the record passed in is only its id and the
// fallback when the device has no row.
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "data/device_item.h"
#include "data/value_notifier.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"

namespace brelo {

namespace kx7 {
class LayoutModel;
}  // namespace kx7

// One durable write of a record. The default is
// DeviceData::updateDevice(id, record, refreshDeviceList: false).
using LayoutRecordWriter = std::function<QCoro::Task<bool>(int id, DeviceItem& record)>;

// Reads a record's layout text into a document. The default is
// kx7::loadLayoutOutcomeFromText.
using LayoutRecordReader = std::function<kx7::LayoutLoadOutcome(const QString& storedText)>;

// What loadLayout hands back.
struct LoadedLayout {
  // The document when the record held layout text, else none.
  std::shared_ptr<kx7::LayoutModel> model;
  // The record holds text that could not be read: `model` (when there is one)
  // is a substitute, and saving it would overwrite the only copy.
  bool storedTextUnreadable = false;
};

// What a write on condition of the stored version did.
struct VersionedLayoutWrite {
  enum class Outcome { written, failed, stale };
  Outcome outcome = Outcome::failed;
  // For `stale`: the version the stored layout has instead.
  qint64 currentEpochMs = 0;
};

class LayoutStorage {
 public:
  static constexpr int kDefaultDebounceMs = 800;

  // ---- writing ----
  // Queue a debounced save of run-time values: the values of those variables
  // of `model`, as they are at the flush, are applied onto the layout as it is
  // stored then, so what other writers stored meanwhile stays. A value is
  // never dropped because another writer moved the store.
  static void saveLayout(const DeviceItem& device, std::shared_ptr<kx7::LayoutModel> model,
                         const QStringList& variableIds);
  // The variables whose run-time values are queued for the device, not yet stored.
  static QStringList pendingRuntimeVariableIds(int deviceId);
  // Bump the document's epoch and write it now; true when the device's chain
  // drained with every write successful.
  static QCoro::Task<bool> saveLayoutImmediate(DeviceItem device, std::shared_ptr<kx7::LayoutModel> model);
  // Put the text into the record at once, write it now and announce it as an
  // external write once it is durable.
  static QCoro::Task<bool> saveLayoutJsonCoalesced(DeviceItem device, QString json);
  // Writes the text in the device's write chain only when, at its turn, the
  // stored layout still has the version `expectedEpochMs` that the caller
  // read from the record's text as it is when this call starts: a save
  // already waiting in the chain (an editor's) is written first and makes
  // this one stale instead of being overwritten. The text enters the record
  // at its turn and is announced as an external write once durable.
  static QCoro::Task<VersionedLayoutWrite> saveLayoutJsonIfVersion(DeviceItem device, QString json,
                                                                   qint64 expectedEpochMs);
  // Bump the document's epoch and write it in the device's write turn, only
  // when `mayWrite`, given the text the record holds at that turn, agrees;
  // nothing runs between that check and the write. `stale` when it refused.
  static QCoro::Task<VersionedLayoutWrite> saveLayoutImmediateIf(
      DeviceItem device, std::shared_ptr<kx7::LayoutModel> model, std::function<bool(const QString&)> mayWrite);
  // Runs a write of whole device records (a LAN sync, the web page's submit,
  // a raw import) inside the write turn of every stored device, and
  // announces each layout it changed as an external write.
  static QCoro::Task<void> writeRecordsInTurn(std::function<QCoro::Task<void>()> write);
  // Write every queued save and drain every write chain.
  static QCoro::Task<void> flushAll();
  // A debounced save, or a document or text for a chain, is queued, or a
  // write on condition of the version has not ended.
  static bool hasPendingSaves();
  // Drop what is queued for the stored device; a write already running goes on.
  static void clearPendingForDevice(int deviceId);
  // The same for the device of a record. A demo record (or one without an
  // id) has nothing queued here, and its id may be a stored device's: that
  // device's writes are left alone.
  static void clearPendingForDevice(const DeviceItem& device);

  // Incremented after external JSON text was written durably.
  static IntNotifier& externalLayoutWriteVersion();
  static std::optional<int> lastExternalWriteDeviceId();

  // The layout text the record holds now.
  static QString storedText(const DeviceItem& device);
  // The text of the device's last durable write when it came from `model`:
  // a write of the document, or run-time values of it applied over `base`
  // (or over a text itself written from `model`). None otherwise.
  static std::optional<QString> lastTextWrittenFrom(const DeviceItem& device, const kx7::LayoutModel* model,
                                                    const std::optional<QString>& base = std::nullopt);

  // ---- loading (never writes) ----
  static QCoro::Task<kx7::LayoutLoadOutcome> loadLayoutWithOutcome(DeviceItem device);
  static QCoro::Task<LoadedLayout> loadLayout(DeviceItem device);

  // The epoch of a stored text, read from its last 64 characters; 0 when
  // it cannot be read.
  static qint64 storedLayoutEpochMs(const QString& text);

  // ---- settings for tests ----
  static void setDebounceMs(int ms);
  // An empty writer restores the device store.
  static void setRecordWriter(LayoutRecordWriter writer);
  // An empty reader restores the default.
  static void setRecordReader(LayoutRecordReader reader);
  // Writers waiting for the device's write turn now (tests wait on it).
  static int writersWaitingForTurn(int deviceId);
  // Awaited inside a write's turn after its check (or its read of the stored
  // text) and before the write: tests hold a write there.
  static void setWriteHoldForTests(std::function<QCoro::Task<void>(int deviceId)> hold);
  // Forgets all state (queued saves, chains, counters) and the settings.
  static void resetForTests();
};

}  // namespace brelo

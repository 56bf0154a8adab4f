#include "data/device_data.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <variant>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QCoroTimer>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/stored_secrets.h"
#include "data/box_salvage.h"
#include "data/box_store.h"
#include "data/box_value_codec.h"
#include "data/device_data_state.h"
#include "data/stored_layout_text.h"
#include "data/device_list_order.h"
#include "data/product_data.h"
#include "data/stored_device_reader.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace {

DeviceStoreHooks& storeHooks() {
  static DeviceStoreHooks hooks;
  return hooks;
}

}  // namespace

namespace detail {

DeviceStoreState& deviceStore() {
  static DeviceStoreState s;
  return s;
}

bool devicesBoxOpen() {
  auto& s = deviceStore();
  return s.devicesBox && s.devicesBox->isOpen();
}

Json protectStoredMap(Json map) {
  // Every writer of a record (layout store, sync, web and raw imports) stores
  // its layout the same way.
  const auto layout = map.find(DeviceKeys::kLayoutData);
  if (layout != map.end() && layout->is_string() && !layout->get_ref<const std::string&>().empty())
    *layout = storedLayoutText(jsonString(*layout)).toStdString();
  return StoredSecrets::sealDeviceMap(std::move(map));
}

Json restoreStoredMap(Json map) {
  StoredSecrets::openDeviceMap(map);
  return map;
}

namespace {

// The highest id ever given out lives in the preferences box beside the
// list-order flag: the devices box keeps records only, as older builds read
// it. A store without the mark (an older file) starts from its largest key.
constexpr const char* kHighestIdKey = "device_highest_id_given";

std::optional<qint64> highestIdGiven() {
  auto& s = deviceStore();
  std::optional<qint64> mark = s.highestIdMemory;
  if (!s.prefsBox || !s.prefsBox->isOpen()) return mark;
  try {
    const std::optional<Json> v = s.prefsBox->get(QString::fromLatin1(kHighestIdKey));
    bool ok = false;
    qint64 stored = 0;
    if (v && v->is_string()) stored = QString::fromStdString(v->get<std::string>()).toLongLong(&ok);
    else if (v && v->is_number_integer()) stored = v->get<qint64>(), ok = true;
    if (ok && (!mark || stored > *mark)) mark = stored;
  } catch (const std::exception& e) {
    debugLog("DeviceData: the highest given device id could not be read: " + QString::fromUtf8(e.what()));
  }
  return mark;
}

}  // namespace

int newId() {
  std::optional<qint64> top = deviceStore().devicesBox->largestIntKey();
  if (const std::optional<qint64> mark = highestIdGiven(); mark && (!top || *mark > *top)) top = mark;
  return top && *top >= 0 ? int(*top + 1) : 0;
}

void noteIdGiven(qint64 id) {
  auto& s = deviceStore();
  if (id < 0) return;
  if (const std::optional<qint64> mark = highestIdGiven(); mark && *mark >= id) return;
  s.highestIdMemory = id;
  if (!s.prefsBox || !s.prefsBox->isOpen()) return;
  try {
    s.prefsBox->put(QString::fromLatin1(kHighestIdKey), Json(QString::number(id).toStdString()));
  } catch (const std::exception& e) {
    debugLog("DeviceData: the highest given device id could not be stored: " + QString::fromUtf8(e.what()));
  }
}

}  // namespace detail

using detail::deviceStore;
using detail::devicesBoxOpen;
using detail::newId;
using detail::noteIdGiven;

void DeviceData::setHooks(DeviceStoreHooks hooks) { storeHooks() = std::move(hooks); }

namespace {
std::function<QString(QString)>& storedLayoutStep() {
  static std::function<QString(QString)> step;
  return step;
}
}  // namespace

void setStoredLayoutText(std::function<QString(QString)> step) { storedLayoutStep() = std::move(step); }

QString storedLayoutText(QString layoutText) {
  const auto& step = storedLayoutStep();
  return step ? step(std::move(layoutText)) : layoutText;
}

namespace {

constexpr const char* kDensifiedKey = "listorder_densified_v1";

QString boxError(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A demo record's change lives with its page only; the save counts as done.
bool keptInMemory(int id) {
  debugLog("DeviceData: demo record " + QString::number(id) + " is not stored");
  return true;
}

// Opens each box that is not open yet. A box that fails leaves the other one
// open, so that one damaged file never takes the other box down with it.
// Before each open (defined with the quarantine below).
void setAsideEmptyBoxFiles();

void openStep() {
  auto& s = deviceStore();
  if (!BoxStore::isBoxOpen(DeviceData::kDevicesBox) || BoxStore::directory().isEmpty())
    BoxStore::init(AppPaths::documentsDir());
  setAsideEmptyBoxFiles();
  QString failures;
  auto openOne = [&](const char* name, std::shared_ptr<Box>& handle) {
    try {
      handle = BoxStore::isBoxOpen(name) ? BoxStore::box(name) : BoxStore::openBox(name);
    } catch (const std::exception& e) {
      handle.reset();
      if (!failures.isEmpty()) failures += QStringLiteral("; ");
      failures += QString::fromLatin1(name) + QStringLiteral(": ") + boxError(e);
    }
  };
  openOne(DeviceData::kDevicesBox, s.devicesBox);
  openOne(DeviceData::kPrefsBox, s.prefsBox);
  if (!failures.isEmpty()) throw BoxError(failures.toStdString());
  debugLog("DeviceData: store initialised in " + QDir::toNativeSeparators(BoxStore::directory()));
}

bool healthCheck() {
  auto& s = deviceStore();
  if (!devicesBoxOpen()) return false;
  try {
    s.devicesBox->get(QStringLiteral("health_check"));
    return true;
  } catch (const std::exception& e) {
    debugLog("Database health check failed: " + boxError(e));
    return false;
  }
}

QString quarantineStamp() {
  const QDateTime now = QDateTime::currentDateTime();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count() % 1000000;
  QString stamp = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + '.' +
                  QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
  return stamp.replace(':', '-');
}

struct QuarantinedBox {
  QString name;
  QString dataFile;  // the data file under its new name; empty when there was none
  QString journalFile;
};

// Renames the files of the boxes in `names` out of the way, and only those.
// Files that another process still holds are left in place: renaming them
// would pull the data from under that process.
std::vector<QuarantinedBox> quarantineBoxFiles(const std::vector<QString>& names) {
  auto& s = deviceStore();
  std::vector<QuarantinedBox> out;
  try {
    for (const QString& name : names) {
      if (name == QLatin1String(DeviceData::kDevicesBox) && s.devicesBox) s.devicesBox->close();
      if (name == QLatin1String(DeviceData::kPrefsBox) && s.prefsBox) s.prefsBox->close();
      BoxStore::closeBox(name);
    }
    if (BoxStore::directory().isEmpty()) BoxStore::init(AppPaths::documentsDir());
    const QString stamp = quarantineStamp();
    // While another process holds either box, the store is in use there and
    // nothing of it is moved.
    const bool heldElsewhere =
        BoxStore::isLockedElsewhere(DeviceData::kDevicesBox) || BoxStore::isLockedElsewhere(DeviceData::kPrefsBox);
    for (const QString& name : names) {
      QuarantinedBox moved{name, QString(), QString()};
      bool any = false;
      const QString data = BoxStore::dataFilePath(name);
      for (const QString& file : {data, data + "-journal", BoxStore::lockFilePath(name)}) {
        if (!QFile::exists(file)) continue;
        const QString shown = QDir::toNativeSeparators(file);
        if (heldElsewhere) {
          debugLog("Quarantine rename failed for " + shown + ": the file is locked by another process");
          continue;
        }
        const QString target = file + ".corrupt-" + stamp;
        if (QFile::rename(file, target)) {
          debugLog("Quarantined " + shown + " (preserved as .corrupt-" + stamp + ")");
          any = true;
          if (file == data) moved.dataFile = target;
          else if (file == data + "-journal") moved.journalFile = target;
        } else {
          debugLog("Quarantine rename failed for " + shown + ": rename refused");
        }
      }
      if (any) out.push_back(moved);
    }
  } catch (const std::exception& e) {
    debugLog("Quarantine failed: " + boxError(e));
  }
  return out;
}

// A box file cut to nothing would open as a new, empty box without a word:
// it is damage like any other, so the file is kept aside and the loss said.
void setAsideEmptyBoxFiles() {
  std::vector<QString> emptied;
  for (const char* name : {DeviceData::kDevicesBox, DeviceData::kPrefsBox}) {
    if (BoxStore::isBoxOpen(name)) continue;
    const QFileInfo file(BoxStore::dataFilePath(name));
    if (file.exists() && file.size() == 0) emptied.emplace_back(QString::fromLatin1(name));
  }
  if (emptied.empty()) return;
  for (const QString& name : emptied)
    debugLog(QStringLiteral("DeviceData: the %1 box file is empty (0 bytes); it is kept aside and the box starts empty")
                 .arg(name));
  quarantineBoxFiles(emptied);
}

// A quarantined box starts again as a new, empty file, into which every entry
// that still reads from the old file is copied.
void reopenQuarantinedBox(const QuarantinedBox& moved) {
  auto& s = deviceStore();
  std::shared_ptr<Box>& handle =
      moved.name == QLatin1String(DeviceData::kDevicesBox) ? s.devicesBox : s.prefsBox;
  try {
    handle = BoxStore::openBox(moved.name);
  } catch (const std::exception& e) {
    handle.reset();
    debugLog("DeviceData: a new " + moved.name + " box could not be created: " + boxError(e));
    return;
  }
  if (moved.dataFile.isEmpty()) return;
  const QString shown = QDir::toNativeSeparators(moved.dataFile);
  try {
    const BoxSalvageResult r = salvageBoxFile(moved.dataFile, moved.journalFile, *handle, BoxStore::directory());
    if (r.readable) {
      debugLog(QStringLiteral("DeviceData: salvaged %1 of %2 entries of box %3 from %4; %5 could not be read")
                   .arg(QString::number(r.saved), QString::number(r.saved + r.lost), moved.name, shown,
                        QString::number(r.lost)));
    } else {
      debugLog(QStringLiteral("DeviceData: nothing of box %1 could be read from %2 (%3); the file is kept")
                   .arg(moved.name, shown, r.error));
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("DeviceData: salvaging box %1 from %2 failed: %3; the file is kept")
                 .arg(moved.name, shown, boxError(e)));
  }
}

bool readDensifiedFlag() {
  auto& s = deviceStore();
  if (s.densifiedFlagMemory) return true;
  if (s.prefsBox && s.prefsBox->isOpen()) {
    try {
      auto v = s.prefsBox->get(QString::fromLatin1(kDensifiedKey));
      if (v && ((v->is_string() && v->get<std::string>() == "true") || (v->is_boolean() && v->get<bool>()))) {
        s.densifiedFlagMemory = true;
        return true;
      }
    } catch (const std::exception& e) {
      debugLog("ensureListOrderDensified: flag read failed: " + boxError(e));
    }
  }
  return false;
}

void setDensifiedFlag() {
  auto& s = deviceStore();
  s.densifiedFlagMemory = true;
  if (s.prefsBox && s.prefsBox->isOpen()) s.prefsBox->put(QString::fromLatin1(kDensifiedKey), Json("true"));
}

QCoro::Task<bool> reloadOnce() {
  auto& s = deviceStore();
  s.allDevices = {};
  co_await preciseSleep(std::chrono::milliseconds(0));
  if (!devicesBoxOpen() && !DeviceData::storageFallbackMode().value() && BoxStore::isBoxOpen(DeviceData::kDevicesBox)) {
    try {
      openStep();
    } catch (const std::exception& e) {
      debugLog("DeviceData: rebinding the store during a reload failed: " + boxError(e));
    }
  }
  if (!devicesBoxOpen()) {
    debugLog("DeviceData: store not available - the device list is empty (in-memory mode)");
    DeviceData::deviceListVersion().increment();
    co_return false;
  }
  QList<DeviceItem> loaded;
  loaded.reserve(qsizetype(s.devicesBox->count()));
  std::vector<std::pair<BoxKey, Json>> resealed;  // rows that still held a secret in the clear
  s.devicesBox->forEachStoredValue([&](const BoxKey& key, const std::uint8_t* data, size_t size, const QString& error) {
    if (!data) {
      debugLog("Error parsing device item: " + error);
      return;
    }
    try {
      bool heldPlainSecret = false;
      DeviceItem item = readStoredDevice(data, size, &heldPlainSecret);
      if (heldPlainSecret) {
        // Reseal the row as stored, so members this version does not read are kept.
        resealed.emplace_back(key, StoredSecrets::sealDeviceMap(box_codec::decode(data, size)));
      }
      loaded.push_back(std::move(item));
    } catch (const std::exception& e) {
      debugLog("Error parsing device item: " + QString::fromUtf8(e.what()));
    }
  });
  s.allDevices = std::move(loaded);
  if (!resealed.empty()) {
    try {
      s.devicesBox->putAll(resealed);
    } catch (const std::exception& e) {
      debugLog("DeviceData: sealing stored passwords failed: " + boxError(e));
    }
  }
  co_await DeviceData::ensureListOrderDensified();
  DeviceData::deviceListVersion().increment();
  co_return true;
}

}  // namespace

SyncReceiveOperation syncReceiveOperationFromText(const QString& text) {
  if (text == QLatin1String("replace_all")) return SyncReceiveOperation::replaceAll;
  if (text == QLatin1String("insert_only")) return SyncReceiveOperation::insertOnly;
  return SyncReceiveOperation::upsertKeepOthers;
}

QCoro::Task<void> LegacyDeviceDatabase::updateAllFromJson(const Json&) {
  throw std::runtime_error("LegacyDeviceDatabase: the legacy device database is not available");
  co_return;
}

QCoro::Task<QHash<int, QString>> LegacyDeviceDatabase::getDevicePasswordsById() {
  throw std::runtime_error("LegacyDeviceDatabase: the legacy device database is not available");
  co_return {};
}

QList<DeviceItem>& DeviceData::allDevices() { return deviceStore().allDevices; }

IntNotifier& DeviceData::deviceListVersion() {
  static IntNotifier n(0);
  return n;
}

BoolNotifier& DeviceData::storageFallbackMode() {
  static BoolNotifier n(false);
  return n;
}

LegacyDeviceDatabase& DeviceData::db() {
  static LegacyDeviceDatabase d;
  return d;
}

std::shared_ptr<Box> DeviceData::devicesBox() { return deviceStore().devicesBox; }
std::shared_ptr<Box> DeviceData::prefsBox() { return deviceStore().prefsBox; }

void DeviceData::setRetryDelays(std::vector<int> millis) { deviceStore().retryDelays = std::move(millis); }

void DeviceData::close() {
  auto& s = deviceStore();
  s.devicesBox.reset();
  s.prefsBox.reset();
  BoxStore::closeAll();
}

void DeviceData::resetForTests() {
  close();
  auto& s = deviceStore();
  s.allDevices.clear();
  s.allDemoDevices.clear();
  s.initialised = false;
  s.currentLoad.reset();
  s.densifiedFlagMemory = false;
  s.highestIdMemory.reset();
  s.retryDelays = {250, 1000, 3000};
  storageFallbackMode().setValue(false);
  deviceListVersion().setValue(0);
}

QCoro::Task<void> DeviceData::initDatabase() {
  auto& s = deviceStore();
  if (s.initialised && devicesBoxOpen()) {
    if (healthCheck()) co_return;
    debugLog("Database health check failed, reinitializing...");
    s.initialised = false;
  }
  constexpr int kAttempts = 4;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (attempt > 1) {
      const size_t i = size_t(attempt - 2);
      const int wait = i < s.retryDelays.size() ? s.retryDelays[i] : 0;
      co_await preciseSleep(std::chrono::milliseconds(wait));
    }
    try {
      openStep();
      if (devicesBoxOpen()) {
        s.initialised = true;
        storageFallbackMode().setValue(false);
        co_return;
      }
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("DeviceData: opening the device store failed (attempt %1 of %2): %3")
                   .arg(attempt).arg(kAttempts).arg(boxError(e)));
    }
  }
  std::vector<QString> failed;
  if (!devicesBoxOpen()) failed.emplace_back(QString::fromLatin1(kDevicesBox));
  if (!(s.prefsBox && s.prefsBox->isOpen())) failed.emplace_back(QString::fromLatin1(kPrefsBox));
  const std::vector<QuarantinedBox> quarantined = quarantineBoxFiles(failed);
  for (const QuarantinedBox& moved : quarantined) reopenQuarantinedBox(moved);
  s.initialised = true;
  if (devicesBoxOpen()) {
    storageFallbackMode().setValue(false);
    co_return;
  }
  s.devicesBox.reset();
  s.prefsBox.reset();
  BoxStore::closeBox(QString::fromLatin1(kDevicesBox));
  BoxStore::closeBox(QString::fromLatin1(kPrefsBox));
  storageFallbackMode().setValue(true);
  debugLog(QStringLiteral("DeviceData: device store unavailable after retries - in-memory fallback active; ") +
           (!quarantined.empty() ? QStringLiteral("the damaged box files were quarantined")
                                 : QStringLiteral("the box files are still locked by another process or a file-sync service and "
                                                  "the existing data was left in place")));
}

QCoro::Task<bool> DeviceData::getAllDevice() {
  auto& s = deviceStore();
  // A waiter holds the run it waits for: a later load never answers it, and
  // it resumes once whatever finishes in between.
  if (const std::shared_ptr<SharedRun<bool>> running = s.currentLoad) {
    co_await running->done.wait();
    if (running->error) std::rethrow_exception(running->error);
    co_return running->result;
  }
  const auto run = std::make_shared<SharedRun<bool>>();
  s.currentLoad = run;
  try {
    run->result = co_await reloadOnce();
  } catch (...) {
    run->error = std::current_exception();
  }
  if (s.currentLoad == run) s.currentLoad.reset();
  run->done.open();
  if (run->error) std::rethrow_exception(run->error);
  co_return run->result;
}

QCoro::Task<bool> DeviceData::insertDevice(DeviceItem& item) {
  auto& s = deviceStore();
  if (item.isDemoRecord()) co_return keptInMemory(item.id);
  const bool taken = item.id < 0 ? DeviceListOrder::listOrderTaken(s.allDevices, item.listorder)
                                 : DeviceListOrder::listOrderTakenByOther(s.allDevices, item.listorder, item.id);
  if (taken) item.listorder = DeviceListOrder::nextListOrder(s.allDevices);
  if (!devicesBoxOpen()) {
    debugLog("DeviceData: cannot store device " + item.tag + " (in-memory mode)");
    co_return false;
  }
  if (item.id == -1) {
    item.id = newId();
    debugLog("Assigned new ID: " + QString::number(item.id));
  }
  noteIdGiven(item.id);
  s.devicesBox->put(qint64(item.id), detail::protectStoredMap(item.toMap()));
  co_return co_await getAllDevice();
}

QCoro::Task<QList<DeviceItem>> DeviceData::insertDevices(QList<DeviceItem> items) {
  auto& s = deviceStore();
  items.removeIf([](const DeviceItem& item) { return item.isDemoRecord() && keptInMemory(item.id); });
  if (items.isEmpty()) co_return items;
  QList<DeviceItem> copy = s.allDevices;
  for (DeviceItem& item : items) {
    const bool taken = item.id < 0 ? DeviceListOrder::listOrderTaken(copy, item.listorder)
                                   : DeviceListOrder::listOrderTakenByOther(copy, item.listorder, item.id);
    if (taken) item.listorder = DeviceListOrder::nextListOrder(copy);
    copy.push_back(item);
  }
  if (!devicesBoxOpen()) {
    debugLog("DeviceData: cannot insert a batch of devices (in-memory mode)");
    co_return QList<DeviceItem>{};
  }
  int next = newId();
  std::vector<std::pair<BoxKey, Json>> entries;
  entries.reserve(size_t(items.size()));
  for (DeviceItem& item : items) {
    if (item.id == -1) {
      item.id = next++;
    } else if (item.id + 1 > next) {
      next = item.id + 1;
    }
    entries.emplace_back(qint64(item.id), detail::protectStoredMap(item.toMap()));
  }
  noteIdGiven(qint64(next) - 1);
  s.devicesBox->putAll(entries);
  co_await getAllDevice();
  co_return items;
}

QCoro::Task<bool> DeviceData::updateDevice(int id, DeviceItem& item, bool refreshDeviceList) {
  auto& s = deviceStore();
  if (id <= kFirstDemoRecordId) co_return keptInMemory(id);
  try {
    std::optional<int> existing;
    for (const DeviceItem& d : s.allDevices)
      if (d.id == id) {
        existing = d.listorder;
        break;
      }
    item.listorder = DeviceListOrder::resolveUpdateListOrder(s.allDevices, id, item.listorder, existing);
    if (!devicesBoxOpen()) {
      debugLog("DeviceData: cannot update device " + QString::number(id) + " (in-memory mode)");
      co_return false;
    }
    if (id == -1) {
      id = newId();
      item.id = id;
      debugLog("Assigned new ID: " + QString::number(id));
      noteIdGiven(id);
    } else if (!s.devicesBox->contains(qint64(id))) {
      // A save that lands after its device was deleted (or one for an id
      // never stored) must not bring the record back: only an add stores
      // a record the box does not hold.
      debugLog("DeviceData: update refused for device " + QString::number(id) + ": the store holds no such device");
      co_return false;
    }
    s.devicesBox->put(qint64(id), detail::protectStoredMap(item.toMap()));
    if (refreshDeviceList) {
      const bool ok = co_await getAllDevice();
      if (ok) deviceListVersion().increment();
      co_return ok;
    }
    auto it = std::find_if(s.allDevices.begin(), s.allDevices.end(), [&](const DeviceItem& d) { return d.id == id; });
    if (it == s.allDevices.end()) {
      s.allDevices.push_back(item);
    } else {
      it->layoutData = item.layoutData;
      it->data = item.data;
      it->savemodelist = item.savemodelist;
      it->portnamelist = item.portnamelist;
      it->modenamelist = item.modenamelist;
    }
    co_return true;
  } catch (const std::exception& e) {
    debugLog("Failed to update device: " + QString::fromUtf8(e.what()));
    co_return false;
  }
}

QCoro::Task<bool> DeviceData::updateDeviceFromMap(int id, const Json& map) {
  auto& s = deviceStore();
  if (id <= kFirstDemoRecordId) co_return keptInMemory(id);
  try {
    if (!devicesBoxOpen()) {
      debugLog("DeviceData: cannot update device " + QString::number(id) + " from a map (in-memory mode)");
      co_return false;
    }
    if (!s.devicesBox->contains(qint64(id))) {
      debugLog("DeviceData: update from a map refused for device " + QString::number(id) +
               ": the store holds no such device");
      co_return false;
    }
    s.devicesBox->put(qint64(id), detail::protectStoredMap(map));
    const bool ok = co_await getAllDevice();
    if (ok) deviceListVersion().increment();
    co_return ok;
  } catch (const std::exception& e) {
    debugLog("Failed to update device from map: " + QString::fromUtf8(e.what()));
    co_return false;
  }
}

QCoro::Task<bool> DeviceData::deleteDevice(int id) {
  auto& s = deviceStore();
  std::optional<DeviceItem> record;
  for (const DeviceItem& d : s.allDevices)
    if (d.id == id) {
      record = d;
      break;
    }
  if (record && storeHooks().beforeDelete) {
    QCoro::Task<void> before = storeHooks().beforeDelete(*record);
    co_await std::move(before);
  }
  if (!devicesBoxOpen()) {
    debugLog("DeviceData: cannot delete device " + QString::number(id) + " (in-memory mode)");
    co_return false;
  }
  // Stores above drop what they hold for the id before the record goes.
  if (storeHooks().deleting) storeHooks().deleting(id);
  // The id stays given out once its record is gone.
  if (s.devicesBox->contains(qint64(id))) noteIdGiven(id);
  s.devicesBox->remove(qint64(id));
  co_return co_await getAllDevice();
}

QCoro::Task<void> DeviceData::checkDbEntries(QList<DeviceItem> devices, QList<ProductItem> products) {
  // A record is never deleted here: one the catalogue does not know (or knows
  // twice) stays stored and the home list hides it, and a failed save only
  // leaves it as it was.
  const bool catalogueKeepsInDevelopment =
      std::any_of(products.begin(), products.end(), [](const ProductItem& p) { return p.kxId == QLatin1String("10000"); });
  QHash<int, qsizetype> byId;  // catalogue id -> index of its first entry
  QHash<int, int> idCount;
  for (qsizetype i = 0; i < products.size(); ++i) {
    if (!byId.contains(products[i].id)) byId.insert(products[i].id, i);
    ++idCount[products[i].id];
  }
  for (DeviceItem d : devices) {
    const int matchCount = idCount.value(d.modelid);
    if (matchCount != 1) {
      debugLog(matchCount == 0 ? QStringLiteral("checkDbEntries - no catalogue entry has this model id")
                               : QStringLiteral("checkDbEntries - %1 catalogue entries have this model id").arg(matchCount));
      debugLog("checkDbEntries - Error getting device with product modelId: " + QString::number(d.modelid));
      debugLog(QStringLiteral("checkDbEntries - Keeping device (id: %1, tag: %2, modelId: %3); it stays hidden from the home list")
                   .arg(QString::number(d.id), d.tag, QString::number(d.modelid)));
      continue;
    }
    const ProductItem& entry = products[byId.value(d.modelid)];
    try {
      if (d.kxId == QLatin1String("10000") && !catalogueKeepsInDevelopment) {
        d.kxId = QStringLiteral("-2");
        if (!co_await updateDevice(d.id, d)) throw std::runtime_error("the migrated record could not be saved");
        debugLog("checkDbEntries - Migrated kxId from 10000 to -2 for device " + QString::number(d.id));
      }
      if (d.kxId == entry.kxId && d.kxIdAlt == entry.kxIdAlt && d.displayName == entry.displayName) {
        debugLog("checkDbEntries - All data is correct for device " + QString::number(d.id));
        continue;
      }
      struct Fix {
        QString DeviceItem::*field;
        QString entryValue;
        const char* line;
      };
      const Fix fixes[] = {{&DeviceItem::kxId, entry.kxId, "checkDbEntries - Missing kxId has been added"},
                           {&DeviceItem::kxIdAlt, entry.kxIdAlt, "checkDbEntries - Missing kxIdAlt has been added"},
                           {&DeviceItem::displayName, entry.displayName, "checkDbEntries - Missing displayName has been added"}};
      for (const Fix& f : fixes) {
        if (d.*(f.field) == f.entryValue) continue;
        d.*(f.field) = f.entryValue;
        if (!co_await updateDevice(d.id, d)) throw std::runtime_error("the repaired record could not be saved");
        debugLog(QString::fromLatin1(f.line));
      }
    } catch (const std::exception& e) {
      debugLog("checkDbEntries - unable to update device: " + QString::fromUtf8(e.what()));
      debugLog(QStringLiteral("checkDbEntries - Keeping device (id: %1, tag: %2, modelId: %3) as stored")
                   .arg(QString::number(d.id), d.tag, QString::number(d.modelid)));
    }
  }
}

QCoro::Task<void> DeviceData::ensureListOrderDensified() {
  auto& s = deviceStore();
  auto& list = s.allDevices;
  if (list.isEmpty()) {
    if (!readDensifiedFlag()) {
      try {
        setDensifiedFlag();
      } catch (const std::exception& e) {
        debugLog("ensureListOrderDensified: flag write failed: " + boxError(e));
      }
    }
    co_return;
  }
  if (readDensifiedFlag()) {
    if (DeviceListOrder::hasDuplicateListOrders(list)) {
      DeviceListOrder::sortByListOrder(list);
      DeviceListOrder::densifyListOrder(list);
      try {
        updateListOrder(list);
      } catch (const std::exception& e) {
        debugLog("ensureListOrderDensified (self-heal) persist failed: " + boxError(e));
      }
    }
    co_return;
  }
  DeviceListOrder::sortByListOrderPreservingTies(list);
  if (!DeviceListOrder::isContiguousDense(list)) {
    DeviceListOrder::densifyListOrder(list);
    try {
      updateListOrder(list);
    } catch (const std::exception& e) {
      debugLog("ensureListOrderDensified (oneshot) persist failed: " + boxError(e));
    }
  }
  try {
    setDensifiedFlag();
  } catch (const std::exception& e) {
    debugLog("ensureListOrderDensified: flag write failed: " + boxError(e));
  }
}

void DeviceData::updateListOrder(const QList<DeviceItem>& records) {
  if (records.isEmpty()) return;
  if (!devicesBoxOpen()) throw std::logic_error("updateListOrder: no persistence backend available");
  auto& box = deviceStore().devicesBox;
  // Many records: one read of the whole box (one lock and transaction)
  // instead of a read per record. The stored bytes are kept as they are:
  // changing one number in them is far cheaper than decoding and encoding
  // every record.
  constexpr qsizetype kBatchReadFrom = 16;
  std::optional<QHash<qint64, std::string>> all;
  if (records.size() >= kBatchReadFrom) {
    all.emplace();
    all->reserve(records.size());
    box->forEachStoredValue([&](const BoxKey& key, const std::uint8_t* data, size_t size, const QString&) {
      if (data && std::holds_alternative<qint64>(key))
        all->insert(std::get<qint64>(key), std::string(reinterpret_cast<const char*>(data), size));
    });
  }
  std::vector<std::pair<BoxKey, std::string>> entries;
  entries.reserve(size_t(records.size()));
  for (const DeviceItem& d : records) {
    std::optional<Json> stored;
    if (all) {
      auto it = all->find(qint64(d.id));
      if (it != all->end()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(it->data());
        if (std::optional<std::string> patched =
                box_codec::withMapInteger(bytes, it->size(), DeviceKeys::kListorder, d.listorder)) {
          entries.emplace_back(qint64(d.id), std::move(*patched));
          all->erase(it);
          continue;
        }
        try {
          stored = box_codec::decode(bytes, it->size());
        } catch (const std::exception&) {
          stored.reset();  // an unreadable stored value is replaced by the record
        }
        all->erase(it);
      }
    } else {
      try {
        stored = box->get(qint64(d.id));
      } catch (const BoxError&) {
        stored.reset();  // an unreadable stored value is replaced by the record
      }
    }
    if (stored && stored->is_object()) {
      (*stored)[DeviceKeys::kListorder] = d.listorder;
      entries.emplace_back(qint64(d.id), box_codec::encode(*stored));
    } else {
      entries.emplace_back(qint64(d.id), box_codec::encode(detail::protectStoredMap(d.toMap())));
    }
  }
  box->putAllEncoded(entries);
}

void DeviceData::sortAllDevicesByListOrder() { DeviceListOrder::sortByListOrder(deviceStore().allDevices); }

QCoro::Task<void> DeviceData::applyManualHomeOrder(QList<DeviceItem> orderedVisible) {
  auto& s = deviceStore();
  co_await s.manualOrderChain.acquire();
  AsyncSerialGuard guard(s.manualOrderChain);
  try {
    if (s.currentLoad) co_await getAllDevice();
    QList<DeviceItem> visible;
    QSet<int> visibleIds;
    // Each record found by its id at once, not by a walk of the list per row.
    QHash<int, qsizetype> indexOfId;
    indexOfId.reserve(s.allDevices.size());
    for (qsizetype i = 0; i < s.allDevices.size(); ++i)
      if (!indexOfId.contains(s.allDevices[i].id)) indexOfId.insert(s.allDevices[i].id, i);
    for (const DeviceItem& v : orderedVisible) {
      const auto it = indexOfId.constFind(v.id);
      if (it != indexOfId.constEnd() && !visibleIds.contains(v.id)) {
        visible.push_back(s.allDevices[*it]);
        visibleIds.insert(v.id);
      }
    }
    const QSet<int> hubMembers = storeHooks().claimedIds ? storeHooks().claimedIds(s.allDevices) : QSet<int>{};
    QList<DeviceItem> hidden;
    QList<DeviceItem> others;
    for (const DeviceItem& d : s.allDevices) {
      if (visibleIds.contains(d.id)) continue;
      if (hubMembers.contains(d.id)) hidden.push_back(d);
      else others.push_back(d);
    }
    DeviceListOrder::sortByListOrder(hidden);
    DeviceListOrder::applyManualHomeOrderNumbers(hidden, visible);
    DeviceListOrder::sortByListOrder(others);
    for (qsizetype j = 0; j < others.size(); ++j) others[j].listorder = int(visible.size() + hidden.size() + j);
    QList<DeviceItem> result;
    QSet<int> seen;
    for (const QList<DeviceItem>* part : {&visible, &hidden, &others})
      for (const DeviceItem& d : *part)
        if (!seen.contains(d.id)) {
          seen.insert(d.id);
          result.push_back(d);
        }
    DeviceListOrder::sortByListOrder(result);
    s.allDevices = result;
    bool persisted = false;
    try {
      updateListOrder(s.allDevices);
      deviceListVersion().increment();
      persisted = true;
    } catch (const std::exception& e) {
      debugLog("applyManualHomeOrder persist failed: " + QString::fromUtf8(e.what()) + "\n(no stack trace)");
    }
    // Memory must again match what is stored.
    if (!persisted) co_await getAllDevice();
  } catch (const std::exception& e) {
    debugLog("applyManualHomeOrder failed: " + QString::fromUtf8(e.what()) + "\n(no stack trace)");
  }
}

QList<DeviceItem>& DeviceData::allDemoDevices() { return deviceStore().allDemoDevices; }

QCoro::Task<QList<DeviceItem>> DeviceData::getAllDemoDevice(const QList<ProductItem>& products) {
  QList<DeviceItem> list;
  const Json decoded = jsonDecode(Assets::readText(QStringLiteral("source/json/deviceList.json")));
  if (!decoded.is_array()) throw std::runtime_error("the demo device list is not an array");
  for (const Json& entry : decoded) {
    DeviceItem d = DeviceItem::toItem(entry);
    // The asset's own ids would be those of the user's first records; demo
    // records take ids the store never holds, so their saves stay in memory.
    d.id = kFirstDemoRecordId - int(list.size());
    list.push_back(d);
  }
  auto modelNameOf = [&](const DeviceItem& d) -> std::optional<QString> {
    for (const ProductItem& p : products)
      if (p.kxId == d.kxId) return p.modelName;
    return std::nullopt;
  };
  // Insertion sort: records without a catalogue entry compare equal to all,
  // which is not a strict ordering, so a library sort must not see it.
  for (qsizetype i = 1; i < list.size(); ++i) {
    for (qsizetype j = i; j > 0; --j) {
      auto a = modelNameOf(list[j - 1]);
      auto b = modelNameOf(list[j]);
      if (!a || !b || QString::compare(*a, *b, Qt::CaseSensitive) <= 0) break;
      std::swap(list[j - 1], list[j]);
    }
  }
  deviceStore().allDemoDevices = list;
  co_return list;
}

}  // namespace brelo

#include "feature/devices/kx204/vi794_scene_persistence.h"

#include <array>
#include <exception>
#include <memory>

#include <QHash>

#include "common/async/async_latch.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx204/constants.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

namespace {

using namespace kx204::keys;

QHash<int, std::shared_ptr<AsyncLatch>>& persistTail() {
  static QHash<int, std::shared_ptr<AsyncLatch>> tails;
  return tails;
}

std::optional<QString> nonEmptyString(const Json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  const QString v = jsonString(*it);
  if (v.isEmpty()) return std::nullopt;
  return v;
}

// The last data texts read and their objects, one per record: an operation
// reads its record several times between writes, and the hub's members
// interleave theirs. A slot is found by the record's address, and its text is
// compared, never trusted.
struct DataCache {
  const DeviceItem* owner = nullptr;
  QString text;
  Json object = Json::object();
  bool valid = false;
  quint64 used = 0;
  // The source library read from `object`, and whether reading it mended it.
  std::optional<QList<Vi794Source>> library;
  bool libraryMended = false;
};
constexpr int kCachedRecords = 8;

struct DataCaches {
  std::array<DataCache, kCachedRecords> entries;
  quint64 clock = 0;
  qint64 decodes = 0;
  qint64 encodes = 0;
};
DataCaches& dataCaches() {
  static DataCaches caches;
  return caches;
}

// The record's slot, else the one used longest ago.
DataCache& cacheFor(const DeviceItem& item) {
  DataCaches& all = dataCaches();
  DataCache* pick = &all.entries[0];
  for (DataCache& c : all.entries) {
    if (c.owner == &item) {
      pick = &c;
      break;
    }
    if (c.used < pick->used) pick = &c;
  }
  if (pick->owner != &item) {
    pick->owner = &item;
    pick->valid = false;
    pick->library.reset();
  }
  pick->used = ++all.clock;
  return *pick;
}

Json decodeObject(const QString& text) {
  if (text.trimmed().isEmpty()) return Json::object();
  ++dataCaches().decodes;
  try {
    Json j = jsonDecode(text);
    if (j.is_object()) return j;
  } catch (const std::exception&) {
  }
  return Json::object();
}

QString encodeObject(const Json& data) {
  ++dataCaches().encodes;
  return jsonEncode(data);
}

DataCache& readSceneRecord(const DeviceItem& item) {
  DataCache& c = cacheFor(item);
  if (!c.valid || c.text.size() != item.data.size() || c.text != item.data) {
    c.object = decodeObject(item.data);
    c.text = item.data;
    c.valid = true;
    c.library.reset();
  }
  return c;
}

const Json& dataOf(const DeviceItem& item) { return readSceneRecord(item).object; }

// The record's object, to be changed in place and then written back with
// commitEdit. Until then the cache counts as stale, so a change that throws
// half-way is never served as the record; nothing in between reads another
// record, so the slot is still this record's.
Json& beginEdit(const DeviceItem& item) {
  DataCache& c = readSceneRecord(item);
  c.valid = false;
  c.library.reset();
  return c.object;
}

void commitEdit(DeviceItem& item) {
  DataCache& c = cacheFor(item);
  item.data = encodeObject(c.object);
  c.text = item.data;
  c.valid = true;
}

// Writes `data` as the record's text and keeps it as the cached object.
void storeData(DeviceItem& item, Json data) {
  item.data = encodeObject(data);
  DataCache& c = cacheFor(item);
  c.object = std::move(data);
  c.text = item.data;
  c.valid = true;
  c.library.reset();
}

QList<Vi794Source> parseLibrary(const Json& data, bool* changed) {
  *changed = false;
  auto it = data.find(kSources);
  if (it == data.end() || !it->is_array()) return {};
  QList<Vi794Source> read;
  read.reserve(static_cast<qsizetype>(it->size()));
  bool streams = false;
  for (const Json& e : *it)
    if (std::optional<Vi794Source> s = Vi794Source::tryParse(e)) {
      streams = streams || s->kind == Vi794SourceKind::stream;
      read << std::move(*s);
    }
  // Encoder channels come out of reading committed, so only streams can
  // need mending.
  if (!streams) return read;
  QList<Vi794Source> out = Vi794Source::ensureStreamCids(read);
  *changed = !Vi794Source::sameLibrary(out, read);
  return out;
}

// The record's library, read once per record text.
QList<Vi794Source> readLibrary(const DeviceItem& item, bool* changed) {
  DataCache& c = readSceneRecord(item);
  if (!c.library) {
    bool mended = false;
    c.library = parseLibrary(c.object, &mended);
    c.libraryMended = mended;
  }
  *changed = c.libraryMended;
  return *c.library;
}

}  // namespace

Json Vi794ScenePersistence::parseData(const DeviceItem& item) { return dataOf(item); }

DesiredScene Vi794ScenePersistence::desiredOf(const DeviceItem& item) {
  const Json& data = dataOf(item);
  if (auto it = data.find(kDesired); it != data.end())
    if (std::optional<DesiredScene> d = DesiredScene::tryParse(*it)) return *d;
  return DesiredScene::empty(Vi794Canvas::readOr4k(vi794TextOf(data, kCanvas)));
}

Vi794Canvas Vi794ScenePersistence::canvasOf(const DeviceItem& item) {
  return Vi794Canvas::readOr4k(vi794TextOf(dataOf(item), kCanvas));
}

std::optional<LastAppliedScene> Vi794ScenePersistence::lastAppliedOf(const DeviceItem& item) {
  const Json& data = dataOf(item);
  auto it = data.find(kLastApplied);
  if (it == data.end()) return std::nullopt;
  return LastAppliedScene::tryParse(*it);
}

QString Vi794ScenePersistence::decoderChannelOf(const DeviceItem& item) {
  const Json& data = dataOf(item);
  const QString channel = vi794TextOf(data, kDecoderChannel);
  if (!channel.isEmpty()) return channel;
  std::optional<QString> mac = nonEmptyString(data, kMacAddress);
  if (!mac) {
    const std::optional<QString> hw = nonEmptyString(data, kTvHwId);
    if (hw && hw->startsWith(QLatin1String("mac:"))) mac = hw->mid(4);
  }
  if (mac && !mac->trimmed().isEmpty()) return Vi794Allocate::normalizeChannelId(mac->trimmed());
  return {};
}

QList<Vi794Source> Vi794ScenePersistence::sourcesOf(DeviceItem& item) {
  bool changed = false;
  QList<Vi794Source> out = readLibrary(item, &changed);
  if (changed) setSources(item, out);
  return out;
}

QList<Vi794Source> Vi794ScenePersistence::sourcesOfConst(const DeviceItem& item) {
  bool changed = false;
  return readLibrary(item, &changed);
}

QList<Vi794ScenePreset> Vi794ScenePersistence::loadPresets(const DeviceItem& item) {
  const Json& data = dataOf(item);
  auto it = data.find(kScenePresets);
  if (it == data.end() || !it->is_array()) return defaultPresets();
  QList<Vi794ScenePreset> out;
  for (const Json& e : *it)
    if (std::optional<Vi794ScenePreset> p = Vi794ScenePreset::tryParse(e)) out << *p;
  return out;
}

bool Vi794ScenePersistence::isVirginDesired(const DeviceItem& item) { return !dataOf(item).contains(kDesired); }

QList<Vi794ScenePreset> Vi794ScenePersistence::defaultPresets() {
  return {Vi794ScenePreset::fromCatalog(QStringLiteral("builtin_1x1"), QStringLiteral("1\u00d71"), Vi794LayoutCatalog::full()),
          Vi794ScenePreset::fromCatalog(QStringLiteral("builtin_2x2"), QStringLiteral("2\u00d72"), Vi794LayoutCatalog::grid2x2()),
          Vi794ScenePreset::fromCatalog(QStringLiteral("builtin_3x3"), QStringLiteral("3\u00d73"), Vi794LayoutCatalog::grid3x3())};
}

void Vi794ScenePersistence::writeData(DeviceItem& item, const Json& data) { storeData(item, data); }

void Vi794ScenePersistence::setDesired(DeviceItem& item, const DesiredScene& desired) {
  Json& data = beginEdit(item);
  data[kDesired] = desired.toJson();
  data[kCanvas] = desired.canvas.key();
  commitEdit(item);
}

void Vi794ScenePersistence::setLastApplied(DeviceItem& item, const std::optional<LastAppliedScene>& last) {
  Json& data = beginEdit(item);
  if (last) data[kLastApplied] = last->toJson();
  else data.erase(kLastApplied);
  commitEdit(item);
}

void Vi794ScenePersistence::setCanvas(DeviceItem& item, const Vi794Canvas& canvas) {
  const QString key = canvas.key();
  // Choosing a scene already stores its canvas: the apply's own write is
  // then no change, and the text is left as it is.
  const Json& now = dataOf(item);
  if (auto it = now.find(kCanvas); it != now.end() && it->is_string() && jsonString(*it) == key) return;
  Json& data = beginEdit(item);
  data[kCanvas] = key;
  commitEdit(item);
}

void Vi794ScenePersistence::setDecoderChannel(DeviceItem& item, const QString& channel) {
  Json& data = beginEdit(item);
  const QString c = channel.trimmed();
  if (c.isEmpty()) data.erase(kDecoderChannel);
  else data[kDecoderChannel] = Vi794Allocate::normalizeChannelId(c);
  commitEdit(item);
}

void Vi794ScenePersistence::setSources(DeviceItem& item, const QList<Vi794Source>& sources) {
  Json& data = beginEdit(item);
  Json list = Json::array();
  for (const Vi794Source& s : Vi794Source::ensureStreamCids(sources)) list.push_back(s.toJson());
  data[kSources] = std::move(list);
  commitEdit(item);
}

void Vi794ScenePersistence::setPresets(DeviceItem& item, const QList<Vi794ScenePreset>& presets) {
  Json& data = beginEdit(item);
  Json list = Json::array();
  for (const Vi794ScenePreset& p : presets) list.push_back(p.toJson());
  data[kScenePresets] = std::move(list);
  commitEdit(item);
}

void Vi794ScenePersistence::rememberSlotsForTemplate(DeviceItem& item, const QString& layoutKey, const SlotMap& paneSlots) {
  const QString key = layoutKey.trimmed();
  if (key.isEmpty()) return;
  Json& data = beginEdit(item);
  Json& byTemplate = data[kLayoutSlotsByTemplate];
  if (!byTemplate.is_object()) byTemplate = Json::object();
  byTemplate[layoutKey.toStdString()] = paneSlots.toJson();
  commitEdit(item);
}

QCoro::Task<bool> Vi794ScenePersistence::persist(DeviceItem& item) {
  const int id = item.id;
  if (id < 0) co_return true;
  auto& tails = persistTail();
  std::shared_ptr<AsyncLatch> previous = tails.value(id);
  auto mine = std::make_shared<AsyncLatch>();
  tails.insert(id, mine);
  if (previous && !previous->isOpen()) co_await previous->wait();
  bool ok = false;
  std::exception_ptr error;
  try {
    ok = co_await DeviceData::updateDevice(id, item, false);
  } catch (...) {
    error = std::current_exception();
  }
  mine->open();
  if (tails.value(id) == mine) tails.remove(id);
  if (error) std::rethrow_exception(error);
  co_return ok;
}

QCoro::Task<bool> Vi794ScenePersistence::savePresets(DeviceItem& item, QList<Vi794ScenePreset> presets) {
  setPresets(item, presets);
  const bool ok = co_await persist(item);
  co_return ok;
}

QCoro::Task<bool> Vi794ScenePersistence::upsertPreset(DeviceItem& item, Vi794ScenePreset preset) {
  QList<Vi794ScenePreset> list = loadPresets(item);
  list.removeIf([&](const Vi794ScenePreset& p) { return p.id == preset.id; });
  list << preset;
  const bool ok = co_await savePresets(item, list);
  co_return ok;
}

QCoro::Task<bool> Vi794ScenePersistence::deletePreset(DeviceItem& item, QString id) {
  QList<Vi794ScenePreset> list = loadPresets(item);
  list.removeIf([&](const Vi794ScenePreset& p) { return p.id == id; });
  const bool ok = co_await savePresets(item, list);
  co_return ok;
}

int Vi794ScenePersistence::pendingSaves() { return int(persistTail().size()); }

qint64 Vi794ScenePersistence::decodeCount() { return dataCaches().decodes; }
qint64 Vi794ScenePersistence::encodeCount() { return dataCaches().encodes; }

QList<Vi794Source> Vi794ScenePersistence::mergeSources(const QList<Vi794Source>& existing,
                                                       const QList<Vi794Source>& incoming) {
  if (incoming.isEmpty()) return Vi794Source::ensureStreamCids(existing);
  QList<Vi794Source> merged = existing;
  QHash<QString, qsizetype> position;
  for (qsizetype i = 0; i < merged.size(); ++i)
    if (!position.contains(merged[i].id)) position.insert(merged[i].id, i);
  QStringList reserved;
  for (const Vi794Source& in : incoming) {
    std::optional<Vi794Source> old;
    const auto at = position.constFind(in.id);
    if (at != position.constEnd()) old = merged[*at];
    const Vi794Source r = Vi794Source::reconcileStreamUrlChange(old, in);
    if (in.kind == Vi794SourceKind::stream && old && old->rtspUrl != in.rtspUrl && !old->encoderChannel.isEmpty() &&
        r.encoderChannel.isEmpty())
      reserved << old->encoderChannel;
    if (at != position.constEnd()) {
      merged[*at] = r;
    } else {
      position.insert(r.id, merged.size());
      merged << r;
    }
  }
  return Vi794Source::ensureStreamCids(merged, reserved);
}

}  // namespace brelo

#include "data/device_item.h"

#include <QHash>

#include "common/json.h"
#include "common/json_read.h"

namespace brelo {

namespace {

using namespace DeviceKeys;

const Json* findKey(const Json& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

bool present(const Json* v) { return v && !v->is_null(); }

[[noreturn]] void typeError(const char* key, const char* expected, const Json* v) {
  std::string got = v ? std::string(v->type_name()) : std::string("missing");
  throw DeviceItemTypeError(std::string("type error: \"") + key + "\" must be " + expected + " (got " + got + ")");
}

int requiredInt(const Json& map, const char* key) {
  const Json* v = findKey(map, key);
  if (!present(v) || !v->is_number_integer()) typeError(key, "an integer", v);
  return static_cast<int>(v->get<qint64>());
}

int intOr(const Json* v, const char* key, int fallback) {
  if (!present(v)) return fallback;
  if (!v->is_number_integer()) typeError(key, "an integer", v);
  return static_cast<int>(v->get<qint64>());
}

QString requiredText(const Json& map, const char* key) {
  const Json* v = findKey(map, key);
  if (!present(v) || !v->is_string()) typeError(key, "a text", v);
  return jsonString(*v);
}

QString textOr(const Json* v, const char* key, const QString& fallback = QString()) {
  if (!present(v)) return fallback;
  if (!v->is_string()) typeError(key, "a text", v);
  return jsonString(*v);
}

// The first key when its value is not null, else the second; both missing gives "".
QString textEither(const Json& map, const char* first, const char* second) {
  const Json* a = findKey(map, first);
  if (present(a)) return textOr(a, first);
  return textOr(findKey(map, second), second);
}

std::optional<QString> nullableText(const Json& map, const char* key) {
  const Json* v = findKey(map, key);
  if (!present(v)) return std::nullopt;
  if (!v->is_string()) typeError(key, "a text", v);
  return jsonString(*v);
}

QString normalized(const Json& map, const char* key) {
  const Json* v = findKey(map, key);
  if (!v) return QString();
  return jsonValueText(*v).trimmed().toLower();
}

QString normalizedModelId(const Json& map) {
  const Json* v = findKey(map, kModelid);
  if (present(v)) return jsonValueText(*v).trimmed().toLower();
  return normalized(map, kModelId);
}

// The five JSON texts and the list position read the same way in both readers.
void readStateFields(const Json& map, DeviceItem& d) {
  d.modenamelist = textOr(findKey(map, kModenamelist), kModenamelist);
  d.portnamelist = textOr(findKey(map, kPortnamelist), kPortnamelist);
  d.savemodelist = textOr(findKey(map, kSavemodelist), kSavemodelist);
  d.data = textOr(findKey(map, kData), kData);
  d.layoutData = textOr(findKey(map, kLayoutData), kLayoutData);
  d.listorder = intOr(findKey(map, kListorder), kListorder, 0);
}

}  // namespace

Json DeviceItem::toMap() const {
  Json m = Json::object();
  m[kId] = id;
  m[kTag] = tag;
  m[kIpaddr] = ipaddr;
  m[kUsername] = username.value_or(QString());
  m[kPassword] = password.value_or(QString());
  m[kModelid] = modelid;
  m[kKxId] = kxId;
  m[kKxIdAlt] = kxIdAlt;
  m[kDisplayName] = displayName;
  m[kModenamelist] = modenamelist;
  m[kPortnamelist] = portnamelist;
  m[kSavemodelist] = savemodelist;
  m[kData] = data;
  m[kLayoutData] = layoutData;
  m[kListorder] = listorder;
  return m;
}

DeviceItem DeviceItem::toItem(const Json& map) {
  if (!map.is_object()) throw DeviceItemTypeError(std::string("type error: a device row must be a map (got ") + map.type_name() + ")");
  DeviceItem d;
  d.id = requiredInt(map, kId);
  d.tag = requiredText(map, kTag);
  d.ipaddr = requiredText(map, kIpaddr);
  d.username = textOr(findKey(map, kUsername), kUsername);
  d.password = textOr(findKey(map, kPassword), kPassword);
  const Json* mid = findKey(map, kModelid);
  d.modelid = present(mid) ? requiredInt(map, kModelid) : requiredInt(map, kModelId);
  d.kxId = textEither(map, kKxIdLower, kKxId);
  d.kxIdAlt = textEither(map, kKxIdAltLower, kKxIdAlt);
  d.displayName = textEither(map, kDisplayNameLower, kDisplayName);
  readStateFields(map, d);
  return d;
}

DeviceItem DeviceItem::staticToItem(const Json& map) {
  if (!map.is_object()) throw DeviceItemTypeError(std::string("type error: a device map must be a map (got ") + map.type_name() + ")");
  DeviceItem d;
  d.id = intOr(findKey(map, kId), kId, -1);
  d.tag = requiredText(map, kTag);
  d.ipaddr = requiredText(map, kIpaddr);
  d.username = nullableText(map, kUsername);
  d.password = nullableText(map, kPassword);
  d.modelid = requiredInt(map, kModelid);
  d.kxId = requiredText(map, kKxIdLower);
  d.kxIdAlt = requiredText(map, kKxIdAltLower);
  d.displayName = requiredText(map, kDisplayName);
  readStateFields(map, d);
  return d;
}

size_t qHash(const DeviceItem& d, size_t seed) {
  QtPrivate::QHashCombine hash;
  seed = hash(seed, d.id);
  seed = hash(seed, d.tag);
  seed = hash(seed, d.ipaddr);
  seed = hash(seed, d.username.value_or(QString()));
  seed = hash(seed, d.username.has_value());
  seed = hash(seed, d.password.value_or(QString()));
  seed = hash(seed, d.password.has_value());
  seed = hash(seed, d.modelid);
  seed = hash(seed, d.kxId);
  seed = hash(seed, d.kxIdAlt);
  seed = hash(seed, d.displayName);
  seed = hash(seed, d.modenamelist);
  seed = hash(seed, d.portnamelist);
  seed = hash(seed, d.savemodelist);
  seed = hash(seed, d.data);
  seed = hash(seed, d.layoutData);
  seed = hash(seed, d.listorder);
  return seed;
}

int DeviceIdentity::hwIdRank(const QString& id) {
  if (id.startsWith(QLatin1String("ser:"))) return 2;
  if (id.startsWith(QLatin1String("aid:"))) return 1;
  if (id.startsWith(QLatin1String("mac:"))) return 0;
  return -1;
}

QString DeviceIdentity::syncIdentityKey(const Json& map) {
  if (!map.is_object()) return QStringLiteral("||");
  return normalized(map, kIpaddr) + '|' + normalized(map, kTag) + '|' + normalizedModelId(map);
}

std::optional<QString> DeviceIdentity::identityHw(const Json& map) {
  if (!map.is_object()) return std::nullopt;
  const Json* data = findKey(map, kData);
  if (!data || !data->is_string()) return std::nullopt;
  const QString text = jsonString(*data);
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<Json> decoded = jsonTryParseStrict(text.toStdString());
  if (!decoded || !decoded->is_object()) return std::nullopt;
  auto it = decoded->find("tvHwId");
  if (it == decoded->end() || !it->is_string()) return std::nullopt;
  const QString hw = jsonString(*it);
  if (hw.isEmpty() || hwIdRank(hw) <= 0) return std::nullopt;
  return QStringLiteral("hw:") + hw;
}

std::optional<QString> DeviceIdentity::identityKx(const Json& map) {
  if (!map.is_object()) return std::nullopt;
  const Json* lower = findKey(map, kKxIdLower);
  const QString kx = present(lower) ? jsonValueText(*lower).trimmed().toLower() : normalized(map, kKxId);
  if (kx.isEmpty()) return std::nullopt;
  return QStringLiteral("bk|") + kx + '|' + normalizedModelId(map);
}

std::optional<QString> DeviceIdentity::identityTag(const Json& map) {
  if (!map.is_object()) return std::nullopt;
  const QString tag = normalized(map, kTag);
  if (tag.isEmpty()) return std::nullopt;
  return QStringLiteral("tk|") + tag + '|' + normalizedModelId(map);
}

}  // namespace brelo

#include "feature/web_config/web_config_maps.h"

#include <stdexcept>

#include <QRegularExpression>
#include <QUrl>

#include "common/json.h"
#include "data/product_data.h"
#include "data/stored_secrets.h"
#include "feature/web_config/web_config_constants.h"

namespace brelo::web_config {

namespace {

const char* const kMaskedDataKeys[] = {
    StoredSecretKeys::kPairToken,    StoredSecretKeys::kClientKey, StoredSecretKeys::kAppleTvCredentials,
    StoredSecretKeys::kAtvKeyPem,    StoredSecretKeys::kAdbKey,    StoredSecretKeys::kInstaller,
    StoredSecretKeys::kUserLockPassword,
};

bool isEmptySecret(const Json& v) {
  return v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty());
}

// The data text as an object; none when it is not one.
std::optional<Json> dataObject(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  try {
    Json j = jsonParseStrict(text.toStdString());
    if (j.is_object()) return j;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

QString maskData(const QString& text) {
  std::optional<Json> data = dataObject(text);
  if (!data) return text;
  bool changed = false;
  for (const char* key : kMaskedDataKeys) {
    auto it = data->find(key);
    if (it != data->end() && !isEmptySecret(*it)) {
      *it = kMasked;
      changed = true;
    }
  }
  return changed ? jsonEncode(*data) : text;
}

QString restoreData(const QString& text, const StoredDeviceSecrets* stored) {
  std::optional<Json> data = dataObject(text);
  if (!data) return text;
  std::optional<Json> storedData = stored ? dataObject(stored->data) : std::nullopt;
  bool changed = false;
  for (const char* key : kMaskedDataKeys) {
    auto it = data->find(key);
    if (it == data->end() || !it->is_string() || it->get_ref<const std::string&>() != kMasked) continue;
    changed = true;
    if (storedData && storedData->contains(key)) {
      *it = (*storedData)[key];
    } else {
      data->erase(it);
    }
  }
  return changed ? jsonEncode(*data) : text;
}

QString textOf(const Json& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? QString() : jsonValueText(*it);
}

std::optional<int> idOf(const Json& map) {
  auto it = map.find(DeviceKeys::kId);
  if (it == map.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) {
    bool ok = false;
    const int id = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
    if (ok) return id;
  }
  return std::nullopt;
}

QString modelIdOf(const Json& map) {
  return map.contains(DeviceKeys::kKxIdLower) ? textOf(map, DeviceKeys::kKxIdLower) : textOf(map, DeviceKeys::kKxId);
}

QString formDecode(QString text) {
  text.replace(QLatin1Char('+'), QLatin1Char(' '));
  return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

SecretLookup storedSecretsById(const QList<DeviceItem>& devices) {
  SecretLookup lookup;
  for (const DeviceItem& d : devices) lookup.insert(d.id, {d.passwordOrEmpty(), d.ipaddr, d.kxId, d.data});
  return lookup;
}

Json redactDeviceMap(const Json& map) {
  Json out = map;
  auto pw = out.find(DeviceKeys::kPassword);
  if (pw != out.end()) {
    const bool has = !jsonValueText(*pw).isEmpty();
    *pw = has ? kMasked : "";
    out[kHasPassword] = has;
  }
  auto data = out.find(DeviceKeys::kData);
  if (data != out.end() && data->is_string()) *data = maskData(jsonString(*data));
  return out;
}

Json redactedDeviceMaps(const QList<DeviceItem>& devices) {
  Json list = Json::array();
  for (const DeviceItem& d : devices) list.push_back(redactDeviceMap(d.toMap()));
  return list;
}

Json restoreRedactedPassword(Json map, const SecretLookup& lookup) {
  bool hadPassword = false;
  if (auto it = map.find(kHasPassword); it != map.end()) {
    hadPassword = it->is_boolean() && it->get<bool>();
    map.erase(it);
  }
  const StoredDeviceSecrets* stored = nullptr;
  if (std::optional<int> id = idOf(map)) {
    auto it = lookup.constFind(*id);
    // A secret goes back only to the device it came from: not to a record
    // whose address or model was changed in the browser.
    if (it != lookup.constEnd() && textOf(map, DeviceKeys::kIpaddr).trimmed() == it->ipaddr.trimmed() &&
        modelIdOf(map) == it->kxId)
      stored = &it.value();
  }
  auto pw = map.find(DeviceKeys::kPassword);
  if (pw != map.end() && jsonValueText(*pw) == QLatin1String(kMasked) && hadPassword)
    *pw = stored ? stored->password : QString();
  auto data = map.find(DeviceKeys::kData);
  if (data != map.end() && data->is_string()) *data = restoreData(jsonString(*data), stored);
  return map;
}

Json restoreRedactedPasswordsWithLookup(const Json& maps, const SecretLookup& lookup) {
  Json out = Json::array();
  for (const Json& m : maps) out.push_back(restoreRedactedPassword(m, lookup));
  return out;
}

QList<QPair<QString, QString>> parseFieldPairs(const QString& body, bool formBody) {
  QList<QPair<QString, QString>> pairs;
  for (const QString& piece : body.split(QLatin1Char('&'))) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    QString key = piece.left(eq);
    QString value = piece.mid(eq + 1);
    if (formBody) {
      key = formDecode(key);
      value = formDecode(value);
    }
    pairs.append({key, value});
  }
  return pairs;
}

namespace {

Json checkedSubmitList(Json parsed) {
  if (!parsed.is_array()) throw std::runtime_error(kNotAList);
  for (const Json& e : parsed)
    if (!e.is_object()) throw std::runtime_error(kNotAList);
  return parsed;
}

}  // namespace

Json parseSubmitBody(const QByteArray& body, bool formBody) {
  if (!formBody) {
    Json parsed;
    bool strict = true;
    try {
      parsed = jsonParseStrict(std::string_view(body.constData(), size_t(body.size())));
    } catch (const std::exception&) {
      strict = false;
    }
    if (strict) return checkedSubmitList(std::move(parsed));
  }
  return parseSubmitBody(QString::fromUtf8(body), formBody);
}

Json parseSubmitBody(const QString& body, bool formBody) {
  QString text = body;
  if (formBody) {
    std::optional<QString> data;
    for (const auto& [k, v] : parseFieldPairs(body, true))
      if (k == QLatin1String("data")) data = v;
    text = data ? *data : formDecode(body);
  }
  Json parsed;
  try {
    parsed = jsonParseStrict(text.toStdString());
  } catch (const std::exception&) {
    static const QRegularExpression bareKey(QStringLiteral("(\\w+):"));
    QString quoted = text;
    quoted.replace(bareKey, QStringLiteral("\"\\1\":"));
    parsed = jsonParseStrict(quoted.toStdString());
  }
  return checkedSubmitList(std::move(parsed));
}

Json blankDeviceMap(const QString& defaultPassword) {
  Json m = Json::object();
  m["id"] = -1;
  m["tag"] = "";
  m["ipaddr"] = kDemoAddress;
  m["username"] = kDefaultUser;
  m["password"] = defaultPassword;
  m["modelid"] = 0;
  m["modenamelist"] = "";
  m["portnamelist"] = "";
  m["savemodelist"] = nullptr;
  m["modelName"] = "";
  m["kxid"] = "";
  m["kxidalt"] = "";
  m["displayName"] = "";
  m["category"] = "";
  m["haspass"] = false;
  m["totalportnum"] = 0;
  m["totalmodenum"] = 0;
  m["mainActivity"] = "MainPageKX";
  m["addActivity"] = "AddEditPage";
  m["editActivity"] = "AddEditPage";
  m["image"] = "";
  m["data"] = "";
  return m;
}

void applyProduct(Json& map, const ProductItem& p) {
  map["displayname"] = p.displayName;
  map["modelName"] = p.modelName;
  map["modelid"] = p.id;
  map["kxidalt"] = p.kxIdAlt;
  map["haspass"] = p.haspass;
  map["category"] = p.category;
  map["totalportnum"] = p.totalPortNum;
  map["totalmodenum"] = p.totalModeNum;
  map["mainActivity"] = p.mainActivity;
  map["addActivity"] = p.addActivity;
  map["editActivity"] = p.editActivity;
  map["image"] = p.image;
  map["data"] = p.data;
}

DeviceItem addedDeviceItem(Json map) {
  // The blank map leaves the saved mode list unset; the record reads it as
  // an empty text rather than failing on the null.
  auto it = map.find(DeviceKeys::kSavemodelist);
  if (it != map.end() && it->is_null()) *it = "";
  return DeviceItem::toItem(map);
}

}  // namespace brelo::web_config

#include "feature/add_edit/add_edit_controller.h"

#include <QHash>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QCoroAbstractSocket>
#include <QCoroTimer>

#include "common/async/precise_timer.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "data/app_data.h"
#include "data/stored_secrets.h"
#include "data/device_data.h"
#include "feature/add_edit/add_edit_constants.h"
#include "common/lock_password.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/kx7/persistence/layout_image_urls.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/vorrin_decoder_catalog.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "common/model_registry.h"

namespace brelo {

using namespace add_edit_text;

namespace {

ReachabilityCheck* g_reachability = nullptr;

QHash<QString, quint16>& reachPorts() {
  static QHash<QString, quint16> ports;
  return ports;
}

Json objectOf(const QString& text) {
  if (text.trimmed().isEmpty()) return Json::object();
  try {
    Json j = jsonDecode(text);
    return j.is_object() ? j : Json::object();
  } catch (const std::exception&) {
    return Json::object();
  }
}

bool lockFlagOf(const Json& data) {
  auto inst = data.find("installer");
  if (inst == data.end() || !inst->is_object()) return false;
  auto it = inst->find("userLock");
  return it != inst->end() && it->is_boolean() && it->get<bool>();
}

// The form's working lock data of the address page: the record's data
// completed from the default lock map and the model's lockable functions.
Json completedLockData(const DeviceItem& record) {
  Json data = record.data.isEmpty() ? defaultUserLockMap() : objectOf(record.data);
  const Json def = defaultUserLockMap();
  if (!data.contains("installer") || !data["installer"].is_object()) {
    data["installer"] = def["installer"];
  } else {
    Json& inst = data["installer"];
    if (!inst.contains("lockedFunctions") || !inst["lockedFunctions"].is_object()) {
      inst["lockedFunctions"] = def["installer"]["lockedFunctions"];
    } else {
      Json& locked = inst["lockedFunctions"];
      for (auto g = def["installer"]["lockedFunctions"].begin(); g != def["installer"]["lockedFunctions"].end(); ++g) {
        if (!locked.contains(g.key()) || !locked[g.key()].is_object()) {
          if (!locked.contains(g.key())) locked[g.key()] = *g;
          continue;
        }
        for (auto f = g->begin(); f != g->end(); ++f)
          if (!locked[g.key()].contains(f.key())) locked[g.key()][f.key()] = *f;
      }
    }
  }
  const Json lockable = fetchDeviceSpecificUserLockableMap(record);
  if (lockable.is_object() && !lockable.empty()) {
    Json& locked = data["installer"]["lockedFunctions"];
    for (auto g = lockable.begin(); g != lockable.end(); ++g) {
      if (!g->is_object()) continue;
      if (!locked.contains(g.key()) || !locked[g.key()].is_object()) locked[g.key()] = Json::object();
      Json& group = locked[g.key()];
      for (auto f = g->begin(); f != g->end(); ++f)
        if (!group.contains(f.key()) || group[f.key()].is_null()) group[f.key()] = *f;
    }
  }
  return data;
}

bool hasControlCharacter(const QString& text) {
  for (QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

// The model ids that forget their pairing when the address changes.
bool forgetsPairing(const QString& kxId) {
  static const QStringList ids = {"-11", "-12", "-14", "-16", "-17"};
  return ids.contains(kxId);
}

}  // namespace

QCoro::Task<bool> TcpReachability::reachable(QString host, quint16 port, int timeoutMs) {
  QTcpSocket socket;
  const bool connected = co_await qCoro(socket).connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol,
                                                              std::chrono::milliseconds(timeoutMs));
  socket.abort();
  co_return connected;
}

QCoro::Task<net::LinkFailure> ReachabilityCheck::probe(QString host, net::LinkProbe probe, int timeoutMs) {
  const bool ok = co_await reachable(host, probe.port, timeoutMs);
  co_return ok ? net::LinkFailure::none : net::LinkFailure::noRoute;
}

QCoro::Task<net::LinkFailure> TcpReachability::probe(QString host, net::LinkProbe probe, int timeoutMs) {
  co_return co_await net::probeLink(host, probe, std::chrono::milliseconds(timeoutMs));
}

AddEditController::AddEditController(AddEditKind kind, QObject* parent)
    : QObject(parent), reachTimeoutMs(kReachTimeoutMs), settleMs(kTestSettleMs), m_kind(kind) {}

AddEditController::~AddEditController() = default;

void AddEditController::setReachability(ReachabilityCheck* check) { g_reachability = check; }
void AddEditController::setReachPort(const QString& kxId, quint16 port) { reachPorts().insert(kxId, port); }
void AddEditController::resetReachPorts() { reachPorts().clear(); }

QCoro::Task<void> AddEditController::start(RouteArgs args) {
  m_edit = args.mode == QLatin1String(kModeEdit);
  m_product = args.product.value_or(ProductItem());
  m_returnToCaller = args.extra.value(QString::fromLatin1(kReturnToCaller)).toBool();
  switch (m_kind) {
    case AddEditKind::remote:
      m_hasPass = m_product.haspass;
      break;
    case AddEditKind::address:
    case AddEditKind::noIp:
      m_hasPass = args.hasPass.value_or(false);
      break;
    default:
      m_hasPass = false;
  }
  const DeviceItem passed = args.item.value_or(DeviceItem());
  if (m_kind == AddEditKind::layout) {
    // The panel's members and hub come from the passed record in both modes.
    const Json data = objectOf(passed.data);
    auto layout = data.find("layout");
    if (layout != data.end() && layout->is_object()) {
      auto list = layout->find("deviceList");
      if (list != layout->end() && list->is_array())
        for (const Json& v : *list)
          if (v.is_number_integer()) memberIds << v.get<int>();
    }
    hubId = RemoteHubStore::readLayoutRemoteHubId(passed);
    if (hubId && !RemoteHubStore::findById(*hubId).has_value()) hubId.reset();
    if (hubId) {
      const std::optional<DeviceItem> hub = RemoteHubStore::findById(*hubId);
      if (!hub || !RemoteHubStore::isHub(*hub)) hubId.reset();
    }
  }
  if (m_edit) {
    m_record = passed;
    m_originalIp = m_record.ipaddr;
  } else {
    Json map = Json::object();
    map[DeviceKeys::kTag] = "";
    map[DeviceKeys::kIpaddr] = "";
    map[DeviceKeys::kUsername] = "";
    map[DeviceKeys::kPassword] = "";
    map[DeviceKeys::kModelid] = m_product.id;
    map[DeviceKeys::kKxIdLower] = m_product.kxId;
    map[DeviceKeys::kKxIdAltLower] = m_product.kxIdAlt;
    map[DeviceKeys::kDisplayName] = m_product.displayName;
    map[DeviceKeys::kData] = m_kind == AddEditKind::hub ? "{\"memberIds\":[]}" : "";
    m_record = DeviceItem::staticToItem(map);
  }
  if (m_kind == AddEditKind::hub && m_edit) {
    memberIds = RemoteHubStore::memberIdsOf(m_record);
    defaultMemberId = RemoteHubStore::defaultMemberIdOf(m_record);
  }
  tag = m_record.tag;
  ip = m_record.ipaddr;
  username = m_record.usernameOrEmpty();
  password = m_record.passwordOrEmpty();
  if (m_kind == AddEditKind::webLink) webUrl = WebLinkData::readWebUrlField(m_record);
  // The password App Settings keeps for new devices that log in.
  if (!m_edit && m_hasPass && m_kind != AddEditKind::remote && password.isEmpty())
    password = StoredSecrets::defaultDevicePassword();
  // A message kept from the page before (a device that did not answer) would
  // cover the footer; the user is acting on it here.
  closeAllSnackbars();
  if (m_kind == AddEditKind::remote) {
    if (m_hasPass) {
      // The password prefilled for new remotes is a setting, never a constant in a record.
      const QString defaultPassword = StoredSecrets::defaultDevicePassword();
      m_defaultPassword = defaultPassword;
      if (username.isEmpty()) username = QString::fromLatin1(kDefaultUsername);
      if (password.isEmpty()) password = defaultPassword;
    } else {
      username.clear();
      password.clear();
    }
    if (isVi794()) mac = Vi794ChannelInput::formatChannelInput(Vi794ScenePersistence::decoderChannelOf(m_record));
    else mac = RemotePairStore::readMacAddress(m_record).value_or(QString());
    wolEnabled = RemotePairStore::readWolEnabled(m_record);
    m_discovery = RemoteBrandDiscovery::make();
  }
  readLockData();
  Q_EMIT changed();
  co_return;
}

void AddEditController::readLockData() {
  Json data;
  switch (m_kind) {
    case AddEditKind::address:
      data = completedLockData(m_record);
      break;
    case AddEditKind::layout:
      data = m_record.data.isEmpty()
                 ? Json{{"layout",
                         {{"modenamelist", nullptr}, {"portnamelist", nullptr}, {"savemodelist", nullptr},
                          {"deviceList", Json::array()}}}}
                 : objectOf(m_record.data);
      break;
    default:
      data = objectOf(m_record.data);
  }
  m_lockData = jsonEncode(data);
  m_userLocked = lockFlagOf(data);
}

QString AddEditController::title() const {
  if (m_product.kxId == QLatin1String(VorrinDecoderCatalog::kVorrin4716KxId)) return QStringLiteral("Vorrin-4716 K7LITE");
  if (m_product.kxId == QLatin1String(VorrinDecoderCatalog::kVorrin857KxId)) return QStringLiteral("Vorrin-857 TR4NDI");
  return m_product.modelName;
}

bool AddEditController::showsIpField() const { return m_kind == AddEditKind::address || m_kind == AddEditKind::remote; }

bool AddEditController::showsLoginFields() const {
  return m_hasPass && (m_kind == AddEditKind::address || m_kind == AddEditKind::noIp || m_kind == AddEditKind::remote);
}

bool AddEditController::showsUserLockButton() const {
  if (!isUserLockSupported(m_record)) return false;
  switch (m_kind) {
    case AddEditKind::address:
      return m_hasPass;
    case AddEditKind::noIp:
    case AddEditKind::layout:
    case AddEditKind::remote:
      return true;
    default:
      return false;
  }
}

bool AddEditController::showsResetAppData() const {
  const bool framed = m_kind == AddEditKind::address || m_kind == AddEditKind::noIp || m_kind == AddEditKind::layout;
  return framed && m_edit;
}

bool AddEditController::showsHelp() const { return m_kind != AddEditKind::hub && m_kind != AddEditKind::dante; }

bool AddEditController::showsImageCard() const {
  return m_kind == AddEditKind::address || m_kind == AddEditKind::noIp || m_kind == AddEditKind::layout;
}

bool AddEditController::fieldEditable(const QString& lockKey) const {
  // The remote page's fields stay open; its lock guards the device page only.
  if (m_kind == AddEditKind::remote) return true;
  const Json data = objectOf(m_lockData);
  if (!lockFlagOf(data)) return true;
  const Json& locked = data["installer"].contains("lockedFunctions") ? data["installer"]["lockedFunctions"] : Json();
  if (!locked.is_object()) return true;
  auto group = locked.find("deviceProperties");
  if (group == locked.end() || !group->is_object()) return true;
  auto entry = group->find(lockKey.toStdString());
  if (entry == group->end() || !entry->is_object()) return true;
  auto en = entry->find("enabled");
  return !(en != entry->end() && en->is_boolean() && en->get<bool>());
}

bool AddEditController::isDecoder() const { return VorrinDecoderCatalog::isDecoderKxId(m_product.kxId); }
bool AddEditController::isVi794() const { return m_product.kxId == QLatin1String("-18"); }
bool AddEditController::showsWakeOnLan() const {
  return m_kind == AddEditKind::remote && (m_product.kxId == QLatin1String("-14") || m_product.kxId == QLatin1String("-16"));
}

QList<ProductItem> AddEditController::decoderProducts() const {
  QList<ProductItem> out;
  for (const char* id : {VorrinDecoderCatalog::kVorrin4716KxId, VorrinDecoderCatalog::kVorrin857KxId}) {
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != QLatin1String(id)) continue;
      out << p;
      break;
    }
  }
  return out;
}

QStringList AddEditController::setupSteps() const {
  const QString k = m_product.kxId;
  if (k == QLatin1String("-10"))
    return {QStringLiteral("Enable Control by mobile apps on the Roku"),
            QStringLiteral("Settings \u2192 System \u2192 Advanced \u2192 Control by mobile apps"),
            QStringLiteral("Use Find on the same Wi\u2011Fi (recent + saved devices show first), or enter IP manually"),
            QStringLiteral("Power On / Off require network reachability (Wake-on-LAN comes later)")};
  // The two pairing TVs differ only in their brand and the word of the TV's prompt.
  const auto pairingTvSteps = [](const char* brand, const char* promptWord) -> QStringList {
    return {QStringLiteral("TV must be on and on the same network"),
            QStringLiteral("Use Find %1 TVs (recent/saved first), or enter the IP manually").arg(QLatin1String(brand)),
            QStringLiteral("On first open, look at the TV and tap %1 when prompted").arg(QLatin1String(promptWord)),
            QStringLiteral("Pairing is saved for next time"),
            QStringLiteral("Use Power On / Off (network standby required for On)")};
  };
  if (k == QLatin1String("-11")) return pairingTvSteps("Samsung", "Allow");
  if (k == QLatin1String("-12")) return pairingTvSteps("LG", "Accept");
  if (k == QLatin1String("-16"))
    return {QStringLiteral("TV or streaming box must be on and on the same Wi-Fi/LAN"),
            QStringLiteral("Compatible with Sony, Hisense, Chromecast with Google TV, Nvidia Shield, Philips, etc."),
            QStringLiteral("Pairs via standard 6-character code shown on screen (no developer mode required)"),
            QStringLiteral("Optional: Enable Network debugging in Developer options for ADB text/command fallback"),
            QStringLiteral("Enable Networked Standby / Remote Start in TV settings for network power-on")};
  if (k == QLatin1String("-17"))
    return {QStringLiteral("Apple TV must be on and on the same Wi\u2011Fi/LAN"),
            QStringLiteral("Settings \u2192 AirPlay and HomeKit \u2192 Allow Access \u2192 Anyone on the Same Network"),
            QStringLiteral("If pairing fails: Settings \u2192 General \u2192 Restrictions \u2192 Remote App Pairing \u2192 Allow"),
            QStringLiteral("Use Find Apple TVs (mDNS Companion Link), or enter the IP manually"),
            QStringLiteral("On first open, enter the 4-digit PIN shown on the Apple TV"),
            QStringLiteral("Pairing credentials are saved for next time"),
            QStringLiteral("Wake/Sleep require the Apple TV to stay network-reachable in sleep")};
  if (k == QLatin1String("-14"))
    return {QStringLiteral("TV must be on and reachable at this IP (same LAN)"),
            QStringLiteral("Use Find TCL TVs when available, or enter the IP manually"),
            QStringLiteral("Preferred: Google TV Remote (PIN on first pair, no developer mode)"),
            QStringLiteral("Also: Developer options \u2192 Network debugging (ADB :5555) \u2014 tap Allow once"),
            QStringLiteral("Fallback: TCL LAN remote (TCP 6553) when ATV/ADB unavailable"),
            QStringLiteral("Power On/Off use discrete wake/sleep over ADB/ATV when possible"),
            QStringLiteral("For wake from standby, enable Networked standby / Quick Start on the TV")};
  if (k == QLatin1String("-18") || isDecoder()) return {};
  return {QStringLiteral("Enter the device IP on your local network.")};
}

HubDeviceSelectionConfig AddEditController::memberConfig() const {
  return m_kind == AddEditKind::hub ? HubDeviceSelectionConfig::remoteHub() : HubDeviceSelectionConfig::controlPanel();
}

std::optional<int> AddEditController::pickerHubId() const {
  if (m_kind == AddEditKind::hub && m_edit) return m_record.id;
  return std::nullopt;
}

void AddEditController::applyMemberChange(const MemberChange& change) {
  if (change.ids) memberIds = *change.ids;
  if (change.defaultChanged) defaultMemberId = change.newDefault;
  Q_EMIT changed();
}

void AddEditController::message(const QString& text) {
  if (isMounted(m_context)) showNSnackbar(m_context, text);
}

bool AddEditController::nameInUse(const QString& name) const {
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.id != m_record.id && d.tag == name) return true;
  return false;
}

std::optional<QString> AddEditController::nameError(const QString& name) const {
  if (name.isEmpty()) return QString::fromLatin1(kRequired);
  if (hasControlCharacter(name)) return QString::fromLatin1(kInvalidCharacterInput);
  if (nameInUse(name)) return QString::fromLatin1(kNameExists);
  return std::nullopt;
}

QMap<QString, QString> AddEditController::currentErrors() const {
  QMap<QString, QString> errors;
  if (std::optional<QString> e = nameError(tag)) errors.insert(add_edit_field::kTag, *e);
  if (showsIpField()) {
    if (ip.isEmpty() || !checkIp(ip)) {
      errors.insert(add_edit_field::kIp, QString::fromLatin1(kInvalidIp));
    } else if (m_kind == AddEditKind::remote) {
      for (const DeviceItem& d : DeviceData::allDevices()) {
        if (d.id == m_record.id || d.ipaddr != ip) continue;
        errors.insert(add_edit_field::kIp, QString::fromLatin1(kIpUsedBy) + d.tag + QLatin1Char('.'));
        break;
      }
    }
  }
  if (showsLoginFields() && m_kind != AddEditKind::remote) {
    if (username.isEmpty()) errors.insert(add_edit_field::kUsername, QString::fromLatin1(kRequired));
    if (password.isEmpty()) errors.insert(add_edit_field::kPassword, QString::fromLatin1(kRequired));
  }
  if (m_kind == AddEditKind::webLink)
    if (std::optional<QString> e = WebLinkData::validateWebUrlField(webUrl)) errors.insert(add_edit_field::kWebUrl, *e);
  return errors;
}

QMap<QString, QString> AddEditController::validate() {
  m_errors = currentErrors();
  Q_EMIT errorsChanged();
  return m_errors;
}

void AddEditController::recheckField(const QString& key) {
  if (!m_errors.contains(key)) return;
  const QString now = currentErrors().value(key);
  if (now == m_errors.value(key)) return;
  if (now.isEmpty()) m_errors.remove(key);
  else m_errors.insert(key, now);
  Q_EMIT errorsChanged();
}

void AddEditController::writeFields() {
  m_record.tag = tag;
  switch (m_kind) {
    case AddEditKind::address:
      m_record.ipaddr = ip;
      if (m_hasPass) {
        m_record.username = username;
        m_record.password = password;
      }
      break;
    case AddEditKind::noIp:
      if (m_hasPass) {
        m_record.username = username;
        m_record.password = password;
      }
      break;
    case AddEditKind::remote:
      if (m_edit && ip != m_originalIp && forgetsPairing(m_record.kxId)) {
        RemotePairStore::clearPairing(m_record);
        if (m_record.kxId == QLatin1String("-17")) RemotePairStore::writeAppleTvPort(m_record, std::nullopt);
      }
      m_record.ipaddr = ip;
      m_record.username = username;
      m_record.password = password;
      break;
    case AddEditKind::webLink:
      m_record.data = WebLinkData::encodeData(webUrl);
      m_record.ipaddr.clear();
      break;
    case AddEditKind::dante:
    case AddEditKind::hub:
      m_record.ipaddr.clear();
      break;
    case AddEditKind::layout:
      break;
  }
}

// Stores the working record; a refused write keeps the page open with the
// record as it was before (an add keeps no id it did not get stored under).
QCoro::Task<bool> AddEditController::store() {
  QPointer<AddEditController> self(this);
  DeviceItem copy = m_record;
  bool ok = false;
  try {
    if (m_edit) {
      const int id = copy.id;
      ok = co_await DeviceData::updateDevice(id, copy);
    } else {
      ok = co_await DeviceData::insertDevice(copy);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("AddEdit: storing the device failed: ") + QString::fromUtf8(e.what()));
    ok = false;
  }
  if (!self) co_return ok;
  if (ok) m_record = copy;
  co_return ok;
}

QCoro::Task<bool> AddEditController::save() {
  QPointer<AddEditController> self(this);
  if (!validate().isEmpty()) co_return false;
  writeFields();
  if (m_kind == AddEditKind::remote) {
    if (isVi794()) {
      const QString channel = Vi794ChannelInput::commitChannel(mac);
      if (!channel.isEmpty()) {
        Vi794ScenePersistence::setDecoderChannel(m_record, channel);
        RemotePairStore::writeMacAddress(m_record, Vi794ChannelInput::ethMacForWol(channel).value_or(channel));
        mac = Vi794ChannelInput::formatChannelInput(channel);
      } else {
        Vi794ScenePersistence::setDecoderChannel(m_record, QString());
        RemotePairStore::writeMacAddress(m_record, std::nullopt);
      }
    } else if (showsWakeOnLan()) {
      RemotePairStore::writeWolEnabled(m_record, wolEnabled);
      const QString m = mac.trimmed();
      RemotePairStore::writeMacAddress(m_record, m.isEmpty() ? std::nullopt : std::optional<QString>(m));
    }
  }
  if (m_kind == AddEditKind::layout) {
    Json data = objectOf(m_record.data);
    Json list = Json::array();
    for (int id : memberIds) list.push_back(id);
    if (!data.contains("layout") || !data["layout"].is_object()) {
      Json layout = Json::object();
      layout["modenamelist"] = nullptr;
      layout["portnamelist"] = nullptr;
      layout["savemodelist"] = nullptr;
      layout["deviceList"] = list;
      if (hubId) layout["remoteHubId"] = *hubId;
      data["layout"] = layout;
    } else {
      Json& layout = data["layout"];
      layout["deviceList"] = list;
      if (hubId) layout["remoteHubId"] = *hubId;
      else layout.erase("remoteHubId");
    }
    m_record.data = jsonEncode(data);
  }
  message(QString::fromLatin1(kSaving));

  bool ok = true;
  try {
  if (m_kind == AddEditKind::hub) {
    if (m_edit) {
      QList<int> dropped;
      for (int id : RemoteHubStore::memberIdsOf(m_record))
        if (!memberIds.contains(id)) dropped << id;
      co_await RemoteHubStore::removeMembers(m_record, dropped);
      if (!self) co_return false;
      co_await RemoteHubStore::claimRemotes(m_record, memberIds);
      if (!self) co_return false;
      // Without members there is nothing a default could name.
      const std::optional<int> def = defaultMemberId && memberIds.contains(*defaultMemberId) ? defaultMemberId : std::nullopt;
      co_await RemoteHubStore::setDefaultMember(m_record, def);
      if (!self) co_return false;
      ok = co_await store();
    } else {
      ok = co_await store();
      if (!self) co_return false;
      if (ok && !memberIds.isEmpty()) {
        co_await RemoteHubStore::claimRemotes(m_record, memberIds);
        if (!self) co_return false;
        if (defaultMemberId && memberIds.contains(*defaultMemberId))
          co_await RemoteHubStore::setDefaultMember(m_record, defaultMemberId);
      }
    }
  } else {
    ok = co_await store();
  }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("AddEdit: updating the hub failed: ") + QString::fromUtf8(e.what()));
    ok = false;
  }
  if (!self) co_return false;
  if (!ok) {
    message(QString::fromLatin1(kSaveFailed));
    co_return false;
  }
  if (m_kind == AddEditKind::remote && !m_edit && m_record.id < 0) {
    std::optional<DeviceItem> best;
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.kxId == m_record.kxId && d.tag == m_record.tag && d.ipaddr == m_record.ipaddr && (!best || d.id > best->id))
        best = d;
    if (best) m_record = *best;
  }
  Q_EMIT leave(m_kind == AddEditKind::remote && m_returnToCaller ? Exit::returnRecord : Exit::home, m_record);
  co_return true;
}

QCoro::Task<bool> AddEditController::savePasswordEnter() {
  QPointer<AddEditController> self(this);
  if (!m_edit) co_return co_await save();
  if (!validate().isEmpty()) co_return false;
  writeFields();
  message(QString::fromLatin1(kSaving));
  const bool ok = co_await store();
  if (!self) co_return false;
  if (!ok) message(QString::fromLatin1(kSaveFailed));
  co_return false;
}

QCoro::Task<void> AddEditController::test() {
  QPointer<AddEditController> self(this);
  if (!validate().isEmpty()) co_return;
  writeFields();
  bool ok = false;
  const QString kx = m_record.kxId.trimmed();
  bool numeric = false;
  const int model = kx.toInt(&numeric);
  const bool tries = !numeric || model >= 0;
  // The session the model's driver opens: a Telnet-only unit is asked on its
  // Telnet port, not on a web port it does not have.
  net::LinkProbe probe = linkProbeFor(kx);
  if (reachPorts().contains(m_record.kxId)) probe.port = reachPorts().value(m_record.kxId);
  const QString host = m_record.ipaddr;
  const int timeout = reachTimeoutMs;
  // Cancel ends the Test at once: what its attempts find later is dropped.
  const int generation = ++m_testGeneration;
  const auto overtaken = [&] { return !self || m_testGeneration != generation; };
  // Each attempt gets its whole time-out; the overlay says it per attempt.
  showLoadingOverlay(kTestOverlaySeconds, QString::fromLatin1(kConnecting),
                     tries ? net::linkTryingText(host, probe, std::chrono::milliseconds(timeout)) : QString(),
                     QString::fromLatin1(kTestCancel), [self, generation] {
                       if (self && self->m_testGeneration == generation) ++self->m_testGeneration;
                     });
  net::LinkFailure failure = net::LinkFailure::noRoute;
  if (tries) {
    TcpReachability fallback;
    ReachabilityCheck* check = g_reachability ? g_reachability : &fallback;
    for (int attempt = 0; attempt < kTestAttempts && !ok; ++attempt) {
      failure = co_await check->probe(host, probe, timeout);
      if (overtaken()) co_return;
      ok = failure == net::LinkFailure::none;
    }
  }
  if (!isMounted(m_context)) {
    closeAllSnackbars();
    co_return;
  }
  if (settleMs > 0) co_await preciseSleep(std::chrono::milliseconds(settleMs));
  if (overtaken()) co_return;
  closeAllSnackbars();
  if (!isMounted(m_context)) co_return;
  if (ok) {
    message(QString::fromLatin1(kConnected));
  } else if (!tries) {
    checkConnResult(m_context, ConnResult::failed);
  } else {
    // The short error with what happened and what to do, in one bar.
    const QString error = connResultMessage(ConnResult::failed).value_or(QString());
    message(error + QStringLiteral(": ") + net::linkAdviceText(failure, host, probe));
  }
}

bool AddEditController::recordDataLocked() const {
  if (m_record.data.isEmpty()) return false;
  return lockFlagOf(objectOf(m_record.data));
}

QCoro::Task<void> AddEditController::remove() {
  QPointer<AddEditController> self(this);
  if (!m_edit) co_return;
  const bool framed = m_kind == AddEditKind::address || m_kind == AddEditKind::noIp || m_kind == AddEditKind::layout;
  if (framed && recordDataLocked()) {
    message(QString::fromLatin1(kLockedDelete));
    co_return;
  }
  QString question = QString::fromLatin1(kAskDelete);
  if (m_kind == AddEditKind::dante) question = QString::fromLatin1(kAskDeleteDante);
  if (m_kind == AddEditKind::hub) question = QString::fromUtf8(kAskDeleteHub);
  AppShell* shell = AppShell::instance();
  if (!shell) co_return;
  const bool yes = co_await shell->confirm(question);
  if (!self || !yes) co_return;
  const int id = m_record.id;
  co_await DeviceData::deleteDevice(id);
  if (!self) co_return;
  Q_EMIT leave(Exit::home, m_record);
}

QString AddEditController::resetLogPrefix() const {
  if (m_kind == AddEditKind::noIp) return QString::fromLatin1(kResetLogNoIp);
  if (m_kind == AddEditKind::layout) return QString::fromLatin1(kResetLogLayout);
  return QString::fromLatin1(kResetLogPlain);
}

QCoro::Task<void> AddEditController::resetAppData() {
  QPointer<AddEditController> self(this);
  if (!showsResetAppData()) co_return;
  if (recordDataLocked()) {
    message(QString::fromLatin1(kLockedReset));
    co_return;
  }
  AppShell* shell = AppShell::instance();
  if (!shell) co_return;
  const bool yes = co_await shell->confirm(QString::fromLatin1(kAskReset));
  if (!self || !yes) co_return;
  const QString prefix = resetLogPrefix();
  const int id = m_record.id;
  if (m_kind == AddEditKind::layout)
    debugLog(prefix + QStringLiteral("deviceId=%1, kxId=%2, layoutData.length=%3").arg(id).arg(m_record.kxId).arg(m_record.layoutData.size()));
  DeviceItem copy = m_record;
  copy.modenamelist.clear();
  copy.portnamelist.clear();
  copy.savemodelist.clear();
  copy.data.clear();
  if (!copy.layoutData.isEmpty()) {
    LayoutStorage::clearPendingForDevice(m_record);
    const QString layout = copy.layoutData;
    co_await kx7::evictLayoutImageCacheForLayoutData(layout);
    if (!self) co_return;
    debugLog(prefix + QStringLiteral("Clearing layoutData for device %1, current length=%2").arg(id).arg(layout.size()));
    copy.layoutData.clear();
    debugLog(prefix + QStringLiteral("layoutData cleared, new length=0"));
  } else if (m_kind == AddEditKind::layout) {
    debugLog(prefix + QStringLiteral("Skipping layoutData clear - layoutData is already empty"));
  }
  bool ok = false;
  try {
    ok = co_await DeviceData::updateDevice(id, copy);
  } catch (const std::exception& e) {
    debugLog(prefix + QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  if (ok) {
    m_record = copy;
    int length = 0;
    if (std::optional<DeviceItem> stored = RemoteHubStore::findById(id)) length = int(stored->layoutData.size());
    debugLog(prefix + QStringLiteral("After update, DeviceData.allDevices[%1].layoutData.length=%2").arg(id).arg(length));
  }
  const bool showResult = m_kind == AddEditKind::address || landscape;
  if (showResult) message(QString::fromLatin1(ok ? kResetDone : kResetFailed));
  Q_EMIT leave(Exit::home, m_record);
}

bool AddEditController::checkUnlock(const QString& entry) const {
  const QString text = m_record.data;
  if (text.trimmed().isEmpty()) return false;
  Json data;
  try {
    data = jsonDecode(text);
  } catch (const std::exception&) {
    return false;
  }
  if (!data.is_object() || !data.contains("installer") || !data["installer"].is_object()) return false;
  const Json& inst = data["installer"];
  auto it = inst.find("userLockPassword");
  const QString stored = it != inst.end() && it->is_string() ? jsonString(*it) : QString();
  return lock_password::matches(stored, entry);
}

void AddEditController::takeEditorResult(const std::optional<QString>& dataText) {
  if (!dataText) return;
  m_record.data = *dataText;
  const Json result = objectOf(*dataText);
  if (m_kind == AddEditKind::address) {
    m_lockData = jsonEncode(result);
  } else {
    m_lockData = *dataText;
  }
  m_userLocked = lockFlagOf(result);
  Q_EMIT changed();
}

void AddEditController::selectDecoderModel(const ProductItem& product) {
  if (product.kxId == m_product.kxId) return;
  m_product = product;
  m_record.kxId = product.kxId;
  m_record.kxIdAlt = product.kxIdAlt;
  m_record.modelid = product.id;
  m_record.displayName = product.displayName;
  m_hasPass = product.haspass;
  // A find of the old model writes nothing more.
  ++m_findGeneration;
  hosts.clear();
  discoveryError.reset();
  discoveryStatus.reset();
  scanning = false;
  if (m_hasPass) {
    if (username.trimmed().isEmpty()) username = QString::fromLatin1(kDefaultUsername);
    if (password.trimmed().isEmpty()) password = m_defaultPassword;
  }
  Q_EMIT changed();
}

bool AddEditController::supportsFind() const {
  return m_kind == AddEditKind::remote && m_discovery && RemoteBrandDiscovery::supportsFind(m_product.kxId);
}

bool AddEditController::offersAdvanced() const { return isVi794() && DecoderProvisioning::installed() != nullptr; }

QCoro::Task<void> AddEditController::loadSeed() {
  if (!supportsFind()) co_return;
  QPointer<AddEditController> self(this);
  const int generation = m_findGeneration;
  const QString kx = m_product.kxId;
  QList<RemoteDiscoveredHost> found;
  try {
    found = co_await m_discovery->seed(kx);
    if (!self || generation != m_findGeneration) co_return;
    hosts = found;
    if (!found.isEmpty()) discoveryStatus = QString::fromUtf8(kSeedStatus);
    Q_EMIT changed();
    if (found.isEmpty()) co_return;
    found = co_await m_discovery->probeKnown(kx, found);
  } catch (const std::exception& e) {
    // A failed seed leaves the list as it was; Find reports its own errors.
    if (self) debugLog(QStringLiteral("AddEdit: seed failed: ") + QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self || generation != m_findGeneration) co_return;
  hosts = found;
  Q_EMIT changed();
}

QCoro::Task<void> AddEditController::findOnNetwork() {
  if (!supportsFind() || scanning) co_return;
  QPointer<AddEditController> self(this);
  const int g = ++m_findGeneration;
  const QString kx = m_product.kxId;
  scanning = true;
  discoveryError.reset();
  discoveryStatus = QString::fromUtf8(kFindStatus);
  Q_EMIT changed();
  try {
    QList<RemoteDiscoveredHost> list = hosts;
    if (list.isEmpty()) list = co_await m_discovery->seed(kx);
    if (!self || g != m_findGeneration) co_return;
    hosts = list;
    Q_EMIT changed();
    list = co_await m_discovery->probeKnown(kx, list);
    if (!self || g != m_findGeneration) co_return;
    hosts = list;
    Q_EMIT changed();
    const QStringList extra{ip.trimmed()};
    auto onFound = [self, g, kx](const RemoteDiscoveredHost& host) {
      if (!self || g != self->m_findGeneration) return;
      QList<RemoteDiscoveredHost> copy = self->hosts;
      const QString key = RemoteDiscoveryCache::mergeKey(kx, host);
      bool replaced = false;
      for (RemoteDiscoveredHost& h : copy) {
        if (RemoteDiscoveryCache::mergeKey(kx, h) != key) continue;
        h = host;
        replaced = true;
        break;
      }
      if (!replaced) copy << host;
      self->hosts = copy;
      Q_EMIT self->changed();
    };
    const QList<RemoteDiscoveredHost> result = co_await m_discovery->sweep(kx, list, extra, onFound);
    if (!self || g != m_findGeneration) co_return;
    scanning = false;
    hosts = result;
    if (result.isEmpty()) {
      discoveryStatus.reset();
      discoveryError = QString::fromLatin1(kNoneFoundPrefix) + RemoteBrandDiscovery::brandLabel(kx) +
                       QString::fromUtf8(kNoneFoundSuffix);
    } else {
      discoveryStatus = QString::fromUtf8(kMergedStatus);
    }
  } catch (const std::exception& e) {
    if (!self || g != m_findGeneration) co_return;
    scanning = false;
    discoveryError = QString::fromLatin1(kDiscoveryFailed) + QString::fromUtf8(e.what());
    if (hosts.isEmpty()) discoveryStatus.reset();
    else discoveryStatus = QString::fromUtf8(kCachedStatus);
  }
  Q_EMIT changed();
}

void AddEditController::applyHost(const RemoteDiscoveredHost& host) {
  const QString serial = host.serial.value_or(QString());
  bool own = false;
  if (m_edit) {
    if (isVi794())
      own = !serial.trimmed().isEmpty() &&
            Vi794ChannelInput::sameChannelId(serial, Vi794ScenePersistence::decoderChannelOf(m_record));
    else
      own = host.ip == m_originalIp;
  }
  if (host.isAlreadyAdded() && !own) {
    message(QString::fromUtf8(kAlreadyInAppPrefix) + *host.existingTag + QString::fromUtf8(kAlreadyInAppSuffix));
    return;
  }
  ip = host.ip;
  if (isVi794() && !serial.trimmed().isEmpty()) mac = Vi794ChannelInput::formatChannelInput(serial);
  else if (!isVi794() && serial.contains(QLatin1Char(':'))) mac = serial;
  if (tag.trimmed().isEmpty()) tag = host.displayLabel();
  if (m_product.kxId == QLatin1String("-17") && host.port && host.sources.contains(RemoteDiscoverySource::mdns))
    RemotePairStore::writeAppleTvPort(m_record, host.port);
  Q_EMIT changed();
  message(QString::fromLatin1(kSelectedPrefix) + host.displayLabel());
}

namespace {

// The address check of the decoder actions: four dotted numbers.
bool looksLikeDecoderIp(const QString& ip) {
  static const QRegularExpression re(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  return !ip.isEmpty() && re.match(ip).hasMatch();
}

}  // namespace

bool AddEditController::decoderTargetUsable(const QString& address, const QString& channel) {
  if (!looksLikeDecoderIp(address)) {
    message(QString::fromLatin1(kNeedDecoderIp));
    return false;
  }
  if (channel.isEmpty()) {
    message(QString::fromLatin1(kNeedChannel));
    return false;
  }
  return true;
}

QCoro::Task<void> AddEditController::forgetLastApplied() {
  Json data = objectOf(m_record.data);
  data.erase("lastApplied");
  m_record.data = jsonEncode(data);
  if (m_record.id < 0) co_return;
  DeviceItem copy = m_record;
  const int id = copy.id;
  try {
    co_await DeviceData::updateDevice(id, copy, false);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("AddEdit: saving the unit failed: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<void> AddEditController::enableStreaming() {
  DecoderProvisioning* engine = DecoderProvisioning::installed();
  if (!isVi794() || !engine || busy()) co_return;
  const QString address = ip.trimmed();
  const QString channel = Vi794ChannelInput::commitChannel(mac);
  if (!decoderTargetUsable(address, channel)) co_return;
  DecoderActionTexts texts{
      [](const DecoderSetupResult& result) { return result.note.value_or(QString::fromUtf8(kStreamingNotConfirmed)); },
      [](const DecoderSetupResult& result) {
        return result.note ? QString::fromUtf8(kStreamingReadyWith).arg(*result.note) : QString::fromUtf8(kStreamingReady);
      },
      kStreamingFailed};
  std::function<QCoro::Task<DecoderSetupResult>(QString)> act = [engine, channel, address](QString name) {
    return engine->enableStreaming(channel, address, name);
  };
  QCoro::Task<void> run = runDecoderAction(&AddEditController::enablingStreaming, std::move(act), std::move(texts));
  co_await std::move(run);
}

QCoro::Task<void> AddEditController::reclaimDecoder() {
  DecoderProvisioning* engine = DecoderProvisioning::installed();
  if (!isVi794() || !engine || busy()) co_return;
  QPointer<AddEditController> self(this);
  const QString address = ip.trimmed();
  const QString channel = Vi794ChannelInput::commitChannel(mac);
  if (!decoderTargetUsable(address, channel)) co_return;
  // A copy: the question outlives a page that closes while it is open.
  const auto ask = confirmReclaim;
  if (!ask) co_return;
  const bool factory = address == QLatin1String(kFactoryAddress);
  const QString title = QString::fromLatin1(factory ? kClaimTitle : kReclaimTitle);
  const QString question = QString::fromLatin1(factory ? kClaimText : kReclaimText).arg(address);
  const QString confirm = QString::fromLatin1(factory ? kClaimButton : kReclaimButton);
  const bool yes = co_await ask(title, question, confirm);
  if (!self || !yes || !isMounted(m_context)) co_return;
  DecoderActionTexts texts{
      [](const DecoderSetupResult& result) {
        return result.note.value_or(QString::fromLatin1(kReclaimNotConfirmed).arg(result.address));
      },
      [](const DecoderSetupResult& result) {
        return result.note ? QString::fromUtf8(kReclaimReadyWith).arg(result.address, *result.note)
                           : QString::fromLatin1(kReclaimReady).arg(result.address);
      },
      kReclaimFailed};
  std::function<QCoro::Task<DecoderSetupResult>(QString)> act = [engine, channel, address](QString name) {
    return engine->reclaim(channel, name, address, address);
  };
  QCoro::Task<void> run = runDecoderAction(&AddEditController::reclaiming, std::move(act), std::move(texts));
  co_await std::move(run);
}

QCoro::Task<void> AddEditController::runDecoderAction(bool AddEditController::*running,
                                                      std::function<QCoro::Task<DecoderSetupResult>(QString name)> act,
                                                      DecoderActionTexts texts) {
  QPointer<AddEditController> self(this);
  this->*running = true;
  Q_EMIT changed();
  const QString name = tag.trimmed().isEmpty() ? QString::fromLatin1(kUnitNameFallback) : tag.trimmed();
  QString text;
  bool persist = false;
  // No co_return inside try or catch: g++ 12 mishandles it in coroutines.
  bool gone = false;
  try {
    const DecoderSetupResult result = co_await act(name);
    if (!self) {
      gone = true;
    } else if (result.error) {
      text = *result.error;
    } else if (result.acknowledged == 0) {
      text = texts.notConfirmed(result);
    } else {
      text = texts.ready(result);
      persist = true;
    }
  } catch (const std::exception& e) {
    if (!self) gone = true;
    else text = QString::fromLatin1(texts.failed) + QString::fromUtf8(e.what());
  }
  if (gone) co_return;
  if (persist) {
    co_await forgetLastApplied();
    if (!self) co_return;
  }
  message(text);
  this->*running = false;
  Q_EMIT changed();
}

}  // namespace brelo

// The router's state and its poll: the default settings document, init, the
// authenticated page reads of every switch, the PoE writes and the restart.
#include <QRandomGenerator>
#include <QUrl>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "data/device_item.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/parser.h"
#include "feature/devices/local_model/http_url.h"

namespace brelo::kx325 {

namespace poll_detail {

const Json& member(const Json& map, const char* key) {
  static const Json null;
  return map.is_object() && map.contains(key) ? map[key] : null;
}

QString textAt(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_string() ? v.get<QString>() : QString();
}

int intAt(const Json& map, const char* key, int fallback = 0) {
  const Json& v = member(map, key);
  return v.is_number_integer() ? v.get<int>() : fallback;
}

Json repeated(int n, const Json& value) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(value);
  return list;
}

}  // namespace poll_detail

Json Device::sealSwitchPasswords(Json doc) {
  if (!doc.is_object()) return doc;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == keys::kSettings || !it.value().is_object()) continue;
    Json& sw = it.value()[keys::kSettings];
    if (sw.is_object() && sw.contains(keys::kPassword) && sw[keys::kPassword].is_string())
      sw[keys::kPassword] = SecretStore::protect(sw[keys::kPassword].get<QString>());
  }
  return doc;
}

void Device::openSwitchPasswords(Json& doc) {
  if (!doc.is_object()) return;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == keys::kSettings || !it.value().is_object()) continue;
    Json& sw = it.value()[keys::kSettings];
    if (sw.is_object() && sw.contains(keys::kPassword) && sw[keys::kPassword].is_string())
      sw[keys::kPassword] = SecretStore::open(sw[keys::kPassword].get<QString>()).value;
  }
}

bool Device::storeSettingsText() {
  try {
    item.modenamelist = jsonEncode(sealSwitchPasswords(settings()));
    return true;
  } catch (const std::exception& e) {
    // The record keeps its last text rather than a password in the clear.
    debugLog(QStringLiteral("kx325: switch passwords not sealed, settings not stored: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

using namespace poll_detail;

bool Device::writeStateToRecord() {
  item.portnamelist = jsonEncode(ports());
  return storeSettingsText();
}

QCoro::Task<bool> Device::storeRecord(bool evenDemo) {
  if (isDemo() && !evenDemo) co_return true;
  DeviceItem record = item;
  if (recordSaver) co_return co_await recordSaver(record);
  co_return co_await DeviceData::updateDevice(record.id, record);
}

Json Device::defaultSettings() {
  Json router = Json::object({{keys::kLastViewed, "poe"},
                              {keys::kRoutingEnabled, false},
                              {keys::kSwitchCount, 0},
                              {keys::kInputCount, 0},
                              {keys::kOutputCount, 0},
                              {keys::kLinkPortCount, 0}});
  return Json::object({{keys::kSettings, router}});
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

const Json& Device::routerBlock() const { return member(settings(), keys::kSettings); }

int Device::switchCount() const { return intAt(routerBlock(), keys::kSwitchCount); }

const Json& Device::switchBlock(const QString& id) const { return member(settings(), id.toStdString().c_str()); }

SwitchLogin Device::loginFor(const QString& id) const {
  const Json& s = member(switchBlock(id), keys::kSettings);
  SwitchLogin l{textAt(s, keys::kSwitchIp), textAt(s, keys::kUsername), textAt(s, keys::kPassword)};
  if (l.address.isEmpty()) l.address = item.ipaddr;
  if (l.username.isEmpty() && l.password.isEmpty()) {
    l.username = item.usernameOrEmpty();
    l.password = item.passwordOrEmpty();
  }
  return l;
}

void Device::init() {
  portCount = item.kxId == QLatin1String("325") ? 24 : 48;
  if (item.portnamelist.isEmpty() && item.modenamelist.isEmpty()) {
    Json router = defaultSettings()[keys::kSettings];
    router[keys::kSwitchCount] = 1;
    router[keys::kInputs] = Json::array();
    router[keys::kOutputs] = Json::array();
    router[keys::kLinkPorts] = Json::array();
    Json poe = Json::object({{"port_poe_state", repeated(portCount, 1)},
                             {"port_poe_legacy_en", repeated(portCount, 0)},
                             {"port_poe_priority", repeated(portCount, 0)},
                             {"port_poe_mode", repeated(portCount, 0)},
                             {"port_poe_power_info", repeated(portCount, true)},
                             {"port_poe_power_draw", repeated(portCount, false)},
                             {"device_power_info", Json::array({0, 600000, 20000, 580000})},
                             {"MaxPortNo", portCount},
                             {"SoftwareVersion", "01.00.07"},
                             {"BoardType", "1"},
                             {"SoftwareUpdateStatus", 0}});
    Json sw = Json::object({{keys::kSwitchId, "1"},
                            {keys::kSwitchPortCount, portCount},
                            {keys::kSwitchIp, item.ipaddr},
                            {keys::kUsername, item.usernameOrEmpty()},
                            {keys::kPassword, item.passwordOrEmpty()},
                            {keys::kInputCount, 0},
                            {keys::kOutputCount, 0},
                            {keys::kInputs, Json::array()},
                            {keys::kOutputs, Json::array()},
                            {keys::kLinkPorts, Json::array()}});
    settings() = Json::object({{keys::kSettings, router}, {"1", Json::object({{pages::kPoeSummary, poe}, {keys::kSettings, sw}})}});
    Json map = Json::object();
    for (int k = 1; k <= portCount; ++k) {
      const bool favourite = isDemo() && QRandomGenerator::global()->bounded(5) == 0;
      map[std::to_string(k)] = Json::object({{keys::kSwitchId, "1"},
                                             {keys::kPortNumber, k},
                                             {keys::kPosition, nullptr},
                                             {keys::kType, nullptr},
                                             {keys::kName, std::to_string(k + 100)},
                                             {keys::kInputs, Json::array()},
                                             {keys::kOutputs, Json::array()},
                                             {keys::kPoeEnabled, false},
                                             {keys::kPowerDraw, false},
                                             {keys::kIsFavorite, favourite}});
    }
    ports() = map;
  } else {
    settings() = defaultSettings();
    ports() = Json::object();
  }
  if (item.modenamelist.isEmpty()) storeSettingsText();
  if (item.portnamelist.isEmpty()) item.portnamelist = jsonEncode(ports());
  // A stored text that is no map leaves the state just built.
  try {
    Json s = jsonDecode(item.modenamelist);
    if (s.is_object()) {
      openSwitchPasswords(s);
      settings() = std::move(s);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("init settings: ") + QString::fromUtf8(e.what()));
  }
  try {
    Json p = jsonDecode(item.portnamelist);
    if (p.is_object()) ports() = std::move(p);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("init ports: ") + QString::fromUtf8(e.what()));
  }
  parsePorts(settings());
  if (switchCount() > 1) {
    int total = 0;
    for (int s = 1; s <= switchCount(); ++s)
      total += intAt(member(switchBlock(QString::number(s)), keys::kSettings), keys::kSwitchPortCount);
    portCount = total;
  }
  updateLists();
}

Json Device::parsePorts(const Json& s) {
  // The driver's own document takes the read in place; another one is only read.
  if (&s == &settings()) {
    derivePorts(settings(), ports());
  } else {
    Json copy = s;
    derivePorts(copy, ports());
  }
  return ports();
}

void Device::updateLists() {
  inputPorts = portKeysFor(member(routerBlock(), keys::kInputs), ports(), kTypeTx);
  outputPorts = portKeysFor(member(routerBlock(), keys::kOutputs), ports(), kTypeRx);
  debugLog(QStringLiteral("ports"));
}

QStringList Device::parseConnectedPorts(const Json& record) const { return kx325::parseConnectedPorts(record, ports()); }

QCoro::Task<SwitchAnswer> Device::authenticatedRequest(SwitchLogin login, QString method, QString path, QByteArray body,
                                                       std::optional<HttpRequestHeaders> headers) {
  debugLog(QStringLiteral("body: ") + QString::fromUtf8(body));
  if (login.address == QLatin1String(kDemoAddress)) co_return SwitchAnswer{200, QStringLiteral("demo")};
  QPointer<Device> self(this);
  LoginArgs args;
  args.ipaddr = login.address;
  args.username = login.username;
  args.password = login.password;
  const DeviceItem record = item;
  const ConnResult loggedIn = co_await this->login(record, args);
  if (!self) co_return SwitchAnswer{};
  if (loggedIn != ConnResult::success) {
    debugLog(QStringLiteral("authenticatedRequest error: Login failed"));
    co_return SwitchAnswer{};
  }
  HttpOptions options;
  options.headers = headers.value_or(browserHeaders(login.address, login.username, login.password, paths::kLoginCookie));
  const QString url = httpUrl(login.address, path.toLatin1().constData());
  debugLog(QStringLiteral("authenticatedRequest: ") + url);
  try {
    if (method == QLatin1String("GET")) {
      const HttpResponse r = co_await SharedHttpService::get(url, options);
      co_return SwitchAnswer{r.statusCode, r.text};
    }
    if (method == QLatin1String("POST")) {
      const HttpBody payload(body);
      const HttpResponse r = co_await SharedHttpService::post(url, payload, options);
      co_return SwitchAnswer{r.statusCode, r.text};
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("authenticatedRequest error: ") + QString::fromUtf8(e.what()));
  }
  co_return SwitchAnswer{};
}

QCoro::Task<SwitchAnswer> Device::getRequestRawString(SwitchLogin login, QString path) {
  if (isDemo()) co_return SwitchAnswer{200, QStringLiteral("demo")};
  const QString method = QStringLiteral("GET");
  co_return co_await authenticatedRequest(std::move(login), method, std::move(path));
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { co_await getAllSettings(); }

QCoro::Task<void> Device::getAllSettings() {
  if (isDemo()) {
    updateLists();
    co_return;
  }
  if (pauseTimer) co_return;
  QPointer<Device> self(this);
  // What the switches said before a local write is older than what the write
  // left here: a poll that overlaps one is dropped, even after its pause ended.
  const quint64 writesAtStart = m_localWrites;
  const auto overtaken = [&] { return pauseTimer || m_localWrites != writesAtStart; };
  for (int s = 1; s <= switchCount(); ++s) {
    const QString id = QString::number(s);
    const SwitchLogin login = loginFor(id);
    {
      LoginArgs args{login.address, login.username, login.password, 0};
      const DeviceItem record = item;
      co_await this->login(record, args);
      if (!self) co_return;
    }
    // A plain copy of the block, without a text round trip on every poll.
    Json copy = switchBlock(id);
    if (!copy.is_object()) copy = Json::object();
    struct Read {
      QString path;
      QString pattern;
    };
    QList<Read> reads;
    if (refresh.value() == 0) reads << Read{QString::fromLatin1(pages::kPoeSummary), QString::fromLatin1(pages::kPoePattern)};
    const Json& router = routerBlock();
    if (member(router, keys::kRoutingEnabled) == true && member(router, keys::kInputs).is_array())
      for (const Json& e : member(router, keys::kInputs))
        reads << Read{QLatin1String(pages::kVlanPrefix) + QString::number(intAt(e, keys::kVid)),
                      QString::fromLatin1(pages::kVlanPattern)};
    // All pages of one switch at once; every read logs in on its own.
    std::vector<QCoro::Task<SwitchAnswer>> tasks;
    for (const Read& r : reads) tasks.push_back(getRequestRawString(login, r.path));
    for (qsizetype i = 0; i < reads.size(); ++i) {
      const SwitchAnswer a = co_await std::move(tasks[static_cast<size_t>(i)]);
      if (!self) co_return;
      if (a.status == 200) copy[reads[i].path.toStdString()] = parseData(a.body, reads[i].pattern);
    }
    Json& poe = copy[pages::kPoeSummary];
    if (!poe.is_object() || poe.empty()) {
      debugLog(QStringLiteral("error fetching poe data"));
      poe = member(switchBlock(id), pages::kPoeSummary);
      if (poe.is_null()) copy.erase(pages::kPoeSummary);
    } else {
      normalizePoeSummary(poe);
    }
    if (overtaken()) co_return;
    settings()[id.toStdString()] = std::move(copy);
  }
  parsePorts(settings());
  updateLists();
  if (overtaken()) co_return;
  item.portnamelist = jsonEncode(ports());
  storeSettingsText();
  refresh.increment();
}

void Device::pauseRefresh(std::chrono::milliseconds pause) {
  pauseTimer = true;
  ++m_localWrites;
  // The pause lasts until the latest write's own pause has passed: an earlier
  // write's timer does not end it.
  const QDeadlineTimer until(pause, Qt::PreciseTimer);
  if (m_pauseUntil.isForever() || m_pauseUntil < until) m_pauseUntil = until;
  preciseSingleShot(pause, this, [this] {
    if (!m_pauseUntil.hasExpired()) return;
    m_pauseUntil = QDeadlineTimer(QDeadlineTimer::Forever);
    pauseTimer = false;
    refresh.increment();
  });
}

QCoro::Task<bool> Device::setPoe(int port, bool enabled, int switchIndex) {
  const QList<int> one{port};
  co_return co_await batchSetPoe(one, enabled, switchIndex);
}

QCoro::Task<bool> Device::batchSetPoe(QList<int> portList, bool enabled, int switchIndex) {
  if (isDemo()) co_return true;
  QPointer<Device> self(this);
  pauseRefresh(poeSettle);
  refresh.setValue(0);
  QStringList list;
  for (int p : portList) list << QString::number(p);
  const QByteArray body = "PortPoeState=" + QByteArray(enabled ? "1" : "2") + "&PortPoePri=1&PortPoeLegacy=2&port_list=" +
                          list.join(QLatin1Char(',')).toLatin1();
  const SwitchLogin login = loginFor(QString::number(switchIndex + 1));
  const QString method = QStringLiteral("POST");
  const QString path = QStringLiteral("/en/poe_set.cgi");
  const SwitchAnswer a = co_await authenticatedRequest(login, method, path, body);
  if (!self) co_return false;
  if (a.status != 200) debugLog(QStringLiteral("batchSetPoe: status %1").arg(a.status));
  refresh.increment();
  co_return a.status == 200;
}

QCoro::Task<QList<bool>> Device::setupSwitchVlans(SwitchLogin login, QString switchId, Json doc) {
  if (login.address == QLatin1String(kDemoAddress)) co_return QList<bool>(128, true);
  QPointer<Device> self(this);
  const Json inputs = member(member(doc, keys::kSettings), keys::kInputs);
  QList<bool> results;
  if (!inputs.is_array()) co_return results;
  bool first = true;
  for (const Json& e : inputs) {
    if (!first) {
      co_await preciseSleep(vlanJobGap);
      if (!self) co_return results;
    }
    first = false;
    const int vid = intAt(e, keys::kVid);
    const QString vidText = QString::number(vid);
    debugLog(QStringLiteral("Processing VLAN ") + vidText);
    QList<int> members;
    if (textAt(e, keys::kSwitchId) == switchId) members << intAt(e, keys::kPortNumber);
    const Json mask = createMask(members);
    const QString lo = mask[keys::kMskLo].get<QString>();
    const QString hi = mask[keys::kMskHi].get<QString>();
    const QString isRange = members.size() > 1 ? QStringLiteral("1") : QStringLiteral("0");
    // Joined, not filled in with .arg: the mask value carries a literal
    // "%2C", which .arg would take for a marker.
    const QString mskValue = QString::number(lo.toULongLong(nullptr, 16)) + QStringLiteral("%2C") +
                             QString::number(hi.toULongLong(nullptr, 16));
    const QString cookie = QStringList{QStringLiteral("ItemName=undefined"),
                                       QStringLiteral("UserNameUrl=") + login.username,
                                       QStringLiteral("SelectMenu=pic_network"),
                                       QStringLiteral("userName=") + login.username,
                                       QStringLiteral("password=") + login.password,
                                       QStringLiteral("globalLangCode=en"),
                                       QStringLiteral("vldcode="),
                                       QStringLiteral("BeforeTimeoutUrl=en/vlan_create.htm"),
                                       QStringLiteral("VID_VALUE=") + vidText,
                                       QStringLiteral("VALUE_DEC=") + vidText,
                                       QStringLiteral("is_range_VALUE=") + isRange,
                                       QStringLiteral("Msk_VALUE=") + mskValue}
                               .join(QStringLiteral("; "));
    const HttpRequestHeaders headers{
        {QStringLiteral("Accept"), QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate")},
        {QStringLiteral("Accept-Language"), QStringLiteral("en-US,en;q=0.9")},
        {QStringLiteral("Cache-Control"), QStringLiteral("max-age=0")},
        {QStringLiteral("Connection"), QStringLiteral("keep-alive")},
        {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")},
        {QStringLiteral("Host"), login.address},
        {QStringLiteral("Origin"), QStringLiteral("http://") + login.address},
        {QStringLiteral("Referer"), httpUrl(login.address, "/clientcookie/vlan.cgi?act=create")},
        {QStringLiteral("Cookie"), cookie},
        {QStringLiteral("Upgrade-Insecure-Requests"), QStringLiteral("1")},
        {QStringLiteral("User-Agent"), QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
                                                      "like Gecko) Chrome/91.0.4472.124 Safari/537.36")},
    };
    const QByteArray createBody = ("MskLow=0x" + lo + "&MskHi=0x" + hi + "&is_range=" + isRange + "&is_desc=1&VID=" + vidText +
                                   "&vlanDec=" + vidText + "&ok=Apply")
                                      .toLatin1();
    const QString post = QStringLiteral("POST");
    const QString createPath = QStringLiteral("/clientcookie/vlan_create.cgi");
    const SwitchAnswer created = co_await authenticatedRequest(login, post, createPath, createBody, headers);
    if (!self) co_return results;
    // The input's own switch (its VLAN id is switch id x 100 + port) also
    // gets the membership.
    if (vid / 100 == switchId.toInt()) {
      const QByteArray modifyBody = ("VID=" + vidText + "&MskLow=0x" + lo + "&MskHi=0x" + hi + "&is_desc=255&ok=Apply").toLatin1();
      const QString modifyPath = QStringLiteral("/en/vlan_modify.cgi");
      co_await authenticatedRequest(login, post, modifyPath, modifyBody);
      if (!self) co_return results;
    }
    if (created.status != 200) {
      debugLog(QStringLiteral("Request failed with status: %1").arg(created.status));
      debugLog(QStringLiteral("Max attempts reached for VLAN ") + vidText);
    }
    results << (created.status == 200);
  }
  co_return results;
}

QCoro::Task<void> Device::saveConfig() {
  if (isDemo()) co_return;
  QPointer<Device> self(this);
  for (int s = 1; s <= switchCount(); ++s) {
    const SwitchLogin login = loginFor(QString::number(s));
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("/en/save_config.cgi");
    const QByteArray body("CCMD=");
    co_await authenticatedRequest(login, method, path, body);
    if (!self) co_return;
  }
}

QCoro::Task<bool> Device::reboot() {
  if (isDemo()) co_return true;
  QPointer<Device> self(this);
  bool all = switchCount() > 0;
  for (int s = 1; s <= switchCount(); ++s) {
    // Each switch with its own login, as every other write: a switch whose
    // block holds a login of its own refuses the router's.
    const SwitchLogin login = loginFor(QString::number(s));
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("/en/reset.asp");
    const QByteArray body("act=warm");
    const SwitchAnswer a = co_await authenticatedRequest(login, method, path, body);
    if (!self) co_return false;
    if (a.status != 200) {
      debugLog(QStringLiteral("reboot failed for switch %1 (status %2)").arg(s).arg(a.status));
      all = false;
    }
  }
  co_return all;
}

}  // namespace brelo::kx325

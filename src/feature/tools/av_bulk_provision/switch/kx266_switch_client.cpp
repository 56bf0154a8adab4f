#include "feature/tools/av_bulk_provision/switch/kx266_switch_client.h"

#include <QVariantList>

#include "common/async/async_serial.h"
#include "common/json.h"
#include "feature/devices/kx266/constants.h"
#include "feature/devices/kx266/protocol.h"
#include "services/shared_http_service.h"

namespace brelo::avbp {

namespace {

constexpr int kUnauthorized = 401;

// A fabric command's URL from the driver's template table, so both speak the
// same paths.
QString commandUrl(const char* name, const QVariantList& arguments) {
  for (const kx266::CommandTemplate& row : kx266::commandTable())
    if (qstrcmp(row.name, name) == 0) return kx266::formatString(QString::fromLatin1(row.templateString), arguments);
  throw std::logic_error(std::string("no fabric command ") + name);
}

QList<Json> mapsUnder(const Json& table, const char* key) {
  QList<Json> out;
  if (!table.is_object()) return out;
  const auto it = table.find(key);
  if (it == table.end() || !it->is_array()) return out;
  for (const Json& e : *it)
    if (e.is_object()) out.append(e);
  return out;
}

}  // namespace

struct Kx266SwitchClient::State {
  Options options;
  AsyncSerial queue;
};

struct Kx266SwitchClient::Reply {
  int status = 200;
  QString body;
};

// One request after the other; the pause follows only a request that
// succeeded, so a failing switch does not slow the error down.
QCoro::Task<Kx266SwitchClient::Reply> Kx266SwitchClient::queued(std::shared_ptr<State> s, QString url) {
  co_await s->queue.acquire();
  AsyncSerialGuard turn(s->queue);
  const Reply reply = co_await send(s, url);
  const std::chrono::milliseconds gap = s->options.minGap;
  co_await s->options.delay(gap);
  co_return reply;
}

QCoro::Task<Kx266SwitchClient::Reply> Kx266SwitchClient::send(std::shared_ptr<State> s, QString url) {
  if (s->options.httpGet) {
    const QString body = co_await s->options.httpGet(url);
    co_return Reply{200, body};
  }
  HttpOptions opts;
  if (!s->options.username.isEmpty()) {
    const QByteArray pair = (s->options.username + QLatin1Char(':') + s->options.password).toUtf8();
    opts.headers = HttpRequestHeaders{
        {QStringLiteral("Authorization"), QStringLiteral("Basic ") + QString::fromLatin1(pair.toBase64())}};
  }
  const HttpResponse response = co_await SharedHttpService::get(url, opts);
  co_return Reply{response.statusCode, response.text};
}

Kx266SwitchClient::Kx266SwitchClient(Options options) : m_state(std::make_shared<State>()) {
  if (!options.delay) options.delay = preciseProvisionDelay();
  m_state->options = std::move(options);
}

Kx266SwitchClient::~Kx266SwitchClient() = default;

const QString& Kx266SwitchClient::host() const { return m_state->options.host; }

QCoro::Task<Json> Kx266SwitchClient::getJson(QString path) {
  const QString url = QStringLiteral("http://") + m_state->options.host + path;
  const Reply reply = co_await queued(m_state, url);
  // A refused login is no table, even when the switch sends no body with it.
  if (reply.status == kUnauthorized)
    throw Kx266CgiError(QStringLiteral("Switch refused %1: HTTP 401").arg(path));
  Json decoded = decodeCgiJson(reply.body);
  if (!decoded.is_object())
    throw Kx266CgiError(QStringLiteral("Unexpected CGI response for ") + path + QStringLiteral(": ") + reply.body);
  co_return decoded;
}

QCoro::Task<void> Kx266SwitchClient::getOk(QString url) {
  const Reply reply = co_await queued(m_state, url);
  // The switch's command answers are not read, but a refused login changed
  // nothing and must not pass for a change.
  if (reply.status == kUnauthorized)
    throw Kx266CgiError(QStringLiteral("Switch refused %1: HTTP 401").arg(url.mid(url.indexOf(QLatin1Char('/'), 7))));
}

QCoro::Task<Json> Kx266SwitchClient::getPorts() { return getJson(QString::fromLatin1(kx266::kPortsPath)); }
QCoro::Task<Json> Kx266SwitchClient::getVlans() { return getJson(QString::fromLatin1(kx266::kVlanPath)); }
QCoro::Task<Json> Kx266SwitchClient::getPoe() { return getJson(QString::fromLatin1(kx266::kPoePath)); }

QCoro::Task<void> Kx266SwitchClient::ensureVlan(int vlan, QString alias) {
  if (alias.isEmpty()) alias = QStringLiteral("vlan") + QString::number(vlan);
  const QString url = commandUrl("setVlan", {m_state->options.host, vlan, alias, QStringLiteral("true")});
  co_await getOk(url);
}

QCoro::Task<void> Kx266SwitchClient::setPortAccessPvid(int port, int pvid) {
  const QString url = commandUrl("setInput", {m_state->options.host, port, pvid});
  co_await getOk(url);
}

QCoro::Task<void> Kx266SwitchClient::saveToBoot() {
  const QString url = commandUrl("save", {m_state->options.host});
  co_await getOk(url);
}

QCoro::Task<bool> Kx266SwitchClient::pingReachable() {
  bool reachable = true;
  try {
    co_await getPorts();
  } catch (const std::exception&) {
    reachable = false;
  }
  co_return reachable;
}

QList<Json> Kx266SwitchClient::portsList(const Json& table) { return mapsUnder(table, "ports"); }
QList<Json> Kx266SwitchClient::vlansList(const Json& table) { return mapsUnder(table, "vlans"); }
QList<Json> Kx266SwitchClient::poeList(const Json& table) { return mapsUnder(table, "poe"); }

Json Kx266SwitchClient::decodeCgiJson(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty()) return Json::object();
  // The lenient reader drops the trailing commas the switch writes, outside
  // strings only.
  return jsonDecode(text);
}

Json Kx266SwitchClient::decodeCgiJson(const Json& raw) {
  if (raw.is_object() || raw.is_array()) return raw;
  if (raw.is_null()) return Json::object();
  return decodeCgiJson(jsonValueText(raw));
}

}  // namespace brelo::avbp

#pragma once
// The provisioning engine's client of a KX-266/KX-627 switch fabric: reads the
// port, VLAN and PoE tables, creates VLANs, puts a port into access mode and
// saves the running configuration. Its requests never overlap: they run one
// after another, with a fixed pause after each one that succeeded, so the
// switch's CGI is never asked two things at once.
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/tools/av_bulk_provision/job/provision_delay.h"

namespace brelo::avbp {

// A GET in place of the shared HTTP service: URL in, response body out.
using Kx266HttpGet = std::function<QCoro::Task<QString>(QString url)>;

// A reply of the switch that is valid JSON but not the map asked for, or a
// command the switch refused with 401.
class Kx266CgiError : public std::runtime_error {
 public:
  explicit Kx266CgiError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class Kx266SwitchClient {
 public:
  static constexpr std::chrono::milliseconds kMinGap{150};

  struct Options {
    QString host;
    QString username;  // empty: no Authorization header
    QString password;
    Kx266HttpGet httpGet;  // empty: the shared HTTP service
    std::chrono::milliseconds minGap = kMinGap;
    ProvisionDelay delay;  // empty: a precise sleep
  };

  explicit Kx266SwitchClient(Options options);
  ~Kx266SwitchClient();
  Kx266SwitchClient(const Kx266SwitchClient&) = delete;
  Kx266SwitchClient& operator=(const Kx266SwitchClient&) = delete;

  const QString& host() const;

  // The decoded tables (maps).
  QCoro::Task<Json> getPorts();
  QCoro::Task<Json> getVlans();
  QCoro::Task<Json> getPoe();
  // An empty alias is "vlan" followed by the number.
  QCoro::Task<void> ensureVlan(int vlan, QString alias = {});
  QCoro::Task<void> setPortAccessPvid(int port, int pvid);
  QCoro::Task<void> saveToBoot();
  // A read of the port table: true when it came back as a table.
  QCoro::Task<bool> pingReachable();

  // The map records under the table's key, in order; others are dropped.
  static QList<Json> portsList(const Json& table);
  static QList<Json> vlansList(const Json& table);
  static QList<Json> poeList(const Json& table);

  // A reply body as JSON: blank is an empty map, trailing commas are
  // forgiven, anything else that does not parse raises the parser's error.
  static Json decodeCgiJson(const QString& raw);
  // An already decoded map or list passes unchanged; null is an empty map;
  // any other value is read as text.
  static Json decodeCgiJson(const Json& raw);

 private:
  struct State;
  struct Reply;
  // Held by every request under way, so a request outlives a client that is
  // dropped while it runs.
  static QCoro::Task<Reply> queued(std::shared_ptr<State> state, QString url);
  static QCoro::Task<Reply> send(std::shared_ptr<State> state, QString url);
  QCoro::Task<Json> getJson(QString path);
  QCoro::Task<void> getOk(QString url);
  std::shared_ptr<State> m_state;
};

}  // namespace brelo::avbp

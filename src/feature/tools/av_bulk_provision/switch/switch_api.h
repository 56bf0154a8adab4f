#pragma once
// The one contract through which the provisioning engine drives the managed
// switch of a bench: read the ports, isolate ports, re-open them, move a
// port to a VLAN and save the configuration. Every change that succeeded is
// appended to the job's switch mutation log, the audit trail of a job.
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/job/provision_delay.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"
#include "feature/tools/av_bulk_provision/switch/kx266_switch_client.h"

namespace brelo::avbp {

struct SwitchConnectionConfig {
  QString host;
  QString username;  // empty: no authentication
  QString password;
  int portCount = 0;
};

struct SwitchPortState {
  int portNumber = 0;
  bool enabled = true;  // not isolated
  int pvid = 1;
  bool operator==(const SwitchPortState&) const = default;
};

struct SwitchPortSnapshot {
  QList<SwitchPortState> ports;
};

// The switch did not answer at connect; a run ends as switch-lost.
class SwitchUnreachableException : public std::runtime_error {
 public:
  explicit SwitchUnreachableException(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

 private:
  QString m_message;
};

// A call in the wrong state ("Switch not connected") or one the switch model
// cannot carry out.
class SwitchStateError : public std::runtime_error {
 public:
  explicit SwitchStateError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class SwitchArgumentError : public std::invalid_argument {
 public:
  SwitchArgumentError(QString name, QString message);
  const QString& name() const { return m_name; }
  const QString& message() const { return m_message; }

 private:
  QString m_name;
  QString m_message;
};

inline constexpr const char* kSwitchNotConnected = "Switch not connected";
inline constexpr const char* kNoSwitchModel = "No switch model configured";

struct SwitchApiOptions {
  // The job's log; none: the API keeps a log of its own. The log must
  // outlive the API.
  SwitchMutationLog* log = nullptr;
  // Fabric switches only: a GET in place of the shared HTTP service.
  Kx266HttpGet kx266HttpGet;
  // Every pause (the fabric's request gap, the log-only connect); empty: a
  // precise sleep.
  ProvisionDelay delay;
};

class SwitchApi {
 public:
  virtual ~SwitchApi() = default;
  SwitchApi(const SwitchApi&) = delete;
  SwitchApi& operator=(const SwitchApi&) = delete;

  virtual QCoro::Task<void> connect(SwitchConnectionConfig config) = 0;
  virtual QCoro::Task<void> disconnect() = 0;
  virtual QCoro::Task<SwitchPortSnapshot> getPortSnapshot() = 0;
  virtual QCoro::Task<void> ensureVlan(int vlan) = 0;
  virtual QCoro::Task<void> enablePorts(QList<int> ports) = 0;
  virtual QCoro::Task<void> saveToBoot() = 0;
  virtual QCoro::Task<void> disablePorts(QList<int> ports) = 0;
  virtual QCoro::Task<void> enablePort(int port) = 0;
  virtual QCoro::Task<void> setPortVlan(int port, int vlan) = 0;
  virtual QCoro::Task<void> setPortEnabled(int port, bool enabled) = 0;

  SwitchMutationLog& log() { return *m_log; }

  static std::unique_ptr<SwitchApi> forModel(SwitchModel model, SwitchApiOptions options = {});

 protected:
  explicit SwitchApi(SwitchApiOptions& options);
  // The ports ascending, joined with "," (the log's detail).
  static QString portList(const QList<int>& sortedPorts);
  static QList<int> sorted(QList<int> ports);

  ProvisionDelay m_delay;

 private:
  SwitchMutationLog m_ownLog;
  SwitchMutationLog* m_log;
};

// The switches the engine cannot drive yet: connect and a synthesised
// snapshot work; every change fails with "<operation> is not supported on
// <model>", so no run reports a change (or a save) the switch never got.
class SwitchApiLogOnly : public SwitchApi {
 public:
  static constexpr std::chrono::milliseconds kConnectWait{300};

  QCoro::Task<void> connect(SwitchConnectionConfig config) override;
  QCoro::Task<void> disconnect() override;
  QCoro::Task<SwitchPortSnapshot> getPortSnapshot() override;
  QCoro::Task<void> ensureVlan(int vlan) override;
  QCoro::Task<void> enablePorts(QList<int> ports) override;
  QCoro::Task<void> saveToBoot() override;
  QCoro::Task<void> disablePorts(QList<int> ports) override;
  QCoro::Task<void> enablePort(int port) override;
  QCoro::Task<void> setPortVlan(int port, int vlan) override;
  QCoro::Task<void> setPortEnabled(int port, bool enabled) override;

  bool isConnected() const { return m_connected; }

 protected:
  SwitchApiLogOnly(SwitchModel model, SwitchApiOptions& options);

 private:
  void requireConnected() const;
  [[noreturn]] void unsupported(const char* operation) const;

  SwitchModel m_model;
  std::optional<SwitchConnectionConfig> m_config;
  bool m_connected = false;
};

class SwitchApi519765 : public SwitchApiLogOnly {
 public:
  explicit SwitchApi519765(SwitchModel model = SwitchModel::kx519, SwitchApiOptions options = {})
      : SwitchApiLogOnly(model, options) {}
};

class SwitchApi325254 : public SwitchApiLogOnly {
 public:
  explicit SwitchApi325254(SwitchModel model = SwitchModel::kx325, SwitchApiOptions options = {})
      : SwitchApiLogOnly(model, options) {}
};

}  // namespace brelo::avbp

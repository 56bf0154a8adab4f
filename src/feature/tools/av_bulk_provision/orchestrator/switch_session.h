#pragma once
// The job's switch, connected lazily and once: every switch-touching
// operation of the engine goes through one session, which builds the API of
// the job's switch model on first use and keeps it until the session ends.
#include <functional>
#include <memory>

#include <QCoroTask>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/switch/switch_api.h"

namespace brelo::avbp {

// Makes the API of a switch model; tests give one over their fakes.
struct SwitchApiFactory {
  std::function<std::unique_ptr<SwitchApi>(SwitchModel, SwitchApiOptions)> create;
  static const SwitchApiFactory& defaultFactory();
};

class SwitchSession {
 public:
  inline static const QString kNotConnected = QStringLiteral("Switch session not connected");

  // The job (its switch settings and mutation log) must outlive the session.
  SwitchSession(ProvisionJob& job, SwitchApiFactory factory);

  QCoro::Task<SwitchApi*> connect();
  QCoro::Task<void> disconnect();
  SwitchApi& requireConnected() const;
  SwitchConnectionConfig connectionConfig() const;
  bool isConnected() const { return m_connected; }

 private:
  ProvisionJob& m_job;
  SwitchApiFactory m_factory;
  std::unique_ptr<SwitchApi> m_api;
  bool m_connected = false;
};

}  // namespace brelo::avbp

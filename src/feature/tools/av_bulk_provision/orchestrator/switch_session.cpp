#include "feature/tools/av_bulk_provision/orchestrator/switch_session.h"

namespace brelo::avbp {

const SwitchApiFactory& SwitchApiFactory::defaultFactory() {
  static const SwitchApiFactory factory{
      [](SwitchModel model, SwitchApiOptions options) { return SwitchApi::forModel(model, std::move(options)); }};
  return factory;
}

SwitchSession::SwitchSession(ProvisionJob& job, SwitchApiFactory factory) : m_job(job), m_factory(std::move(factory)) {}

SwitchConnectionConfig SwitchSession::connectionConfig() const {
  return SwitchConnectionConfig{m_job.switchIp, m_job.switchUsername, m_job.switchPassword, m_job.portCount};
}

QCoro::Task<SwitchApi*> SwitchSession::connect() {
  if (!m_job.switchModel) throw SwitchStateError(QString::fromLatin1(kNoSwitchModel));
  if (!m_api) {
    SwitchApiOptions options;
    options.log = &m_job.switchMutationLog;
    m_api = m_factory.create(*m_job.switchModel, std::move(options));
  }
  if (!m_connected) {
    const SwitchConnectionConfig config = connectionConfig();
    co_await m_api->connect(config);
    m_connected = true;
  }
  co_return m_api.get();
}

QCoro::Task<void> SwitchSession::disconnect() {
  if (m_api && m_connected) {
    co_await m_api->disconnect();
    m_connected = false;
  }
}

SwitchApi& SwitchSession::requireConnected() const {
  if (!m_connected || !m_api) throw SwitchStateError(kNotConnected);
  return *m_api;
}

}  // namespace brelo::avbp

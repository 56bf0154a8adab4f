#include "common/model_registry.h"

#include "common/debug_log.h"
#include "services/shared_http_service.h"

namespace brelo {

namespace model_registry_detail {

struct Installed {
  const ModelRegistry* registry = nullptr;
  bool missingLogged = false;
};

Installed& installedRegistry() {
  static Installed state;
  return state;
}

}  // namespace model_registry_detail

ModelRegistry::ModelRegistry(std::vector<ModelRow> rows, RemoteRelease releaseRemote)
    : m_rows(std::move(rows)), m_releaseRemote(std::move(releaseRemote)) {
  for (qsizetype r = 0; r < qsizetype(m_rows.size()); ++r) {
    const ModelRow& row = m_rows[size_t(r)];
    for (const QString& id : row.modelIds) {
      if (m_index.contains(id)) {
        debugLog(QStringLiteral("model registry: model id %1 is listed twice; the first row serves it").arg(id));
        continue;
      }
      m_index.insert(id, r);
      m_dispatch.push_back({id, row.dispatch == DispatchDriver::none ? DriverFactory() : row.make});
      if (row.userLock != UserLockSupport::none) m_userLock.push_back({id, row.make});
      if (row.userLock == UserLockSupport::editor) m_editorIds << id;
      if (row.remoteKind) m_remoteIds << id;
    }
  }
}

const ModelRow* ModelRegistry::find(const QString& modelId) const {
  auto it = m_index.constFind(modelId);
  return it == m_index.constEnd() ? nullptr : &m_rows[size_t(*it)];
}

void ModelRegistry::install(const ModelRegistry* registry) {
  auto& state = model_registry_detail::installedRegistry();
  state.registry = registry;
  state.missingLogged = false;
}

const ModelRegistry* ModelRegistry::installed(const char* reader) {
  auto& state = model_registry_detail::installedRegistry();
  if (!state.registry && !state.missingLogged) {
    state.missingLogged = true;
    debugLog(QStringLiteral("%1: no driver registry installed; every model id is unknown").arg(QString::fromUtf8(reader)));
  }
  return state.registry;
}

net::LinkProbe linkProbeFor(const QString& modelId) {
  const ModelRegistry* registry = model_registry_detail::installedRegistry().registry;
  const ModelRow* row = registry ? registry->find(modelId.trimmed()) : nullptr;
  if (row && row->linkProbe) return row->linkProbe();
  // The product lines without their own entry log in over HTTP on port 80
  // with one request of the shared client, which may take its three
  // time-outs; the application's own kinds (negative ids) each speak their
  // own way.
  bool numeric = false;
  const int id = modelId.trimmed().toInt(&numeric);
  net::LinkProbe probe;
  probe.attemptWait = SharedHttpService::longestRequest();
  if (numeric && id < 0) {
    probe.port = 0;
  } else {
    // Unanswered, its one connect ends the attempt.
    probe.silentWait = SharedHttpService::baseTimeout();
  }
  return probe;
}

}  // namespace brelo

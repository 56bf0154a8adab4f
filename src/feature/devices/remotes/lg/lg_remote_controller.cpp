#include "feature/devices/remotes/lg/lg_remote_controller.h"

#include <utility>

#include <QPointer>

#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo {

namespace lw = lg_words;
using State = RemoteConnectionState;

namespace {

const WebSocketTvWords kLgControllerWords{lw::kBrand,           lw::kConnecting, lw::kAcceptOnTv,
                                          lw::kConnectionFailed, lw::kNotReady,   "LG: save client key"};
const WebSocketTvRecordKey kLgRecordKey{&RemotePairStore::readClientKey, &RemotePairStore::writeClientKey};
using LgLink = WebSocketTvLinkTo<LgWebOsClient, &LgWebOsClient::clientKey, &LgWebOsClient::onClientKeyReceived>;

}  // namespace

std::shared_ptr<LgWebOsClient> LgRemoteController::buildClient(const DeviceItem& item,
                                                               std::function<DeviceItem*()> recordRef) {
  return std::make_shared<LgWebOsClient>(item.ipaddr, RemotePairStore::readClientKey(item),
                                         RemotePairStore::readTlsCertFp(item), [recordRef](const QString& fp) {
                                           if (DeviceItem* record = recordRef ? recordRef() : nullptr)
                                             RemoteHubStore::persistTlsCertFpBestEffort(*record, fp);
                                         });
}

LgRemoteController::LgRemoteController(DeviceItem item, std::shared_ptr<LgWebOsClient> client, QObject* parent)
    : WebSocketTvRemoteController(std::move(item), kLgControllerWords, kLgRecordKey, parent), m_client(std::move(client)) {
  QPointer<LgRemoteController> self(this);
  if (!m_client) m_client = buildClient(this->item(), [self]() -> DeviceItem* { return self ? &self->record() : nullptr; });
  attach(std::make_unique<LgLink>(m_client));
  m_client->onPointerAvailabilityChanged = [self](bool available) {
    if (self) self->onPointerAvailability(available);
  };
}

LgRemoteController::~LgRemoteController() {
  if (m_client) m_client->onPointerAvailabilityChanged = {};
}

void LgRemoteController::onConnecting() { m_deferredPointer.reset(); }

void LgRemoteController::onReady() {
  if (const std::optional<bool> deferred = std::exchange(m_deferredPointer, std::nullopt)) applyPointerStatus(*deferred);
}

void LgRemoteController::onPointerAvailability(bool available) {
  if (disposed()) return;
  if (connectionState() == State::ready) applyPointerStatus(available);
  else m_deferredPointer = available;
}

void LgRemoteController::applyPointerStatus(bool available) {
  const QString limited = QString::fromUtf8(lw::kNavigationLimited);
  if (!available) publish(connectionState(), limited);
  else if (statusText() == limited) publish(connectionState(), std::nullopt);
}

}  // namespace brelo

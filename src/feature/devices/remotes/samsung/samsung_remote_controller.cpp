#include "feature/devices/remotes/samsung/samsung_remote_controller.h"

#include <utility>

#include <QPointer>

#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/samsung/constants.h"

namespace brelo {

namespace sw = samsung_words;

namespace {

const WebSocketTvWords kSamsungControllerWords{sw::kBrand,           sw::kConnecting, sw::kAllowOnTv,
                                               sw::kConnectionFailed, sw::kNotReady,   "Samsung: save token"};
const WebSocketTvRecordKey kSamsungRecordKey{&RemotePairStore::readPairToken, &RemotePairStore::writePairToken};
using SamsungLink =
    WebSocketTvLinkTo<SamsungTizenClient, &SamsungTizenClient::token, &SamsungTizenClient::onTokenReceived>;

bool isSamsungPowerKey(RemoteKey key) { return key == RemoteKey::powerOn || key == RemoteKey::powerOff; }

}  // namespace

std::shared_ptr<SamsungTizenClient> SamsungRemoteController::buildClient(const DeviceItem& item,
                                                                      std::function<DeviceItem*()> recordRef) {
  return std::make_shared<SamsungTizenClient>(item.ipaddr, RemotePairStore::readPairToken(item),
                                              RemotePairStore::readTlsCertFp(item), [recordRef](const QString& fp) {
                                                if (DeviceItem* record = recordRef ? recordRef() : nullptr)
                                                  RemoteHubStore::persistTlsCertFpBestEffort(*record, fp);
                                              });
}

SamsungRemoteController::SamsungRemoteController(DeviceItem item, std::shared_ptr<SamsungTizenClient> client,
                                                 QObject* parent)
    : WebSocketTvRemoteController(std::move(item), kSamsungControllerWords, kSamsungRecordKey, parent),
      m_client(std::move(client)) {
  QPointer<SamsungRemoteController> self(this);
  if (!m_client) m_client = buildClient(this->item(), [self]() -> DeviceItem* { return self ? &self->record() : nullptr; });
  attach(std::make_unique<SamsungLink>(m_client));
}

SamsungRemoteController::~SamsungRemoteController() = default;

std::optional<QString> SamsungRemoteController::skipNotice(RemoteKey key) {
  if (!isSamsungPowerKey(key)) return std::nullopt;
  const bool want = key == RemoteKey::powerOn;
  const std::optional<bool> stored = RemotePairStore::readSamsungPowerOn(item());
  if ((stored && *stored == want) || (!stored && !want)) return QString::fromLatin1(want ? sw::kAlreadyOn : sw::kAlreadyOff);
  return std::nullopt;
}

QCoro::Task<void> SamsungRemoteController::afterKeySent(RemoteKey key) {
  if (!isSamsungPowerKey(key)) co_return;
  RemotePairStore::writeSamsungPowerOn(record(), key == RemoteKey::powerOn);
  co_await saveRecord();
}

}  // namespace brelo

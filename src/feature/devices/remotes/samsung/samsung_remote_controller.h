#pragma once
// A Samsung Tizen TV as a remote: the shared WebSocket TV controller over the
// Tizen channel client, with the pair token and the remembered power state in
// the device record; a power key is skipped when the TV already is in the
// state it asks for (the TV has one toggling power key).
#include <functional>
#include <memory>
#include <optional>

#include "data/device_item.h"
#include "feature/devices/remotes/samsung/samsung_tizen_client.h"
#include "feature/devices/remotes/web_socket_tv_remote_controller.h"

namespace brelo {

class SamsungRemoteController : public WebSocketTvRemoteController {
  Q_OBJECT
 public:
  // Without a client the controller builds its own from the record.
  explicit SamsungRemoteController(DeviceItem item, std::shared_ptr<SamsungTizenClient> client = nullptr,
                                   QObject* parent = nullptr);
  ~SamsungRemoteController() override;

  // A client built from the record; a newly pinned certificate goes into the
  // record `recordRef` gives (none once its owner is gone) through the hub store.
  static std::shared_ptr<SamsungTizenClient> buildClient(const DeviceItem& item, std::function<DeviceItem*()> recordRef);

  SamsungTizenClient* client() const { return m_client.get(); }

 protected:
  std::optional<QString> skipNotice(RemoteKey key) override;
  QCoro::Task<void> afterKeySent(RemoteKey key) override;

 private:
  std::shared_ptr<SamsungTizenClient> m_client;
};

}  // namespace brelo

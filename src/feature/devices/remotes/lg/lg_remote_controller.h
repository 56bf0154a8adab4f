#pragma once
// An LG webOS TV as a remote: the shared WebSocket TV controller over the
// SSAP client, with the client key in the device record, and a status that
// says when navigation is limited because the TV's pointer input socket did
// not open. This brand tracks no power state: no key is ever skipped, and
// power keys go as they come (powerOn reaches a TV in network standby).
#include <functional>
#include <memory>
#include <optional>

#include "data/device_item.h"
#include "feature/devices/remotes/lg/lg_webos_client.h"
#include "feature/devices/remotes/web_socket_tv_remote_controller.h"

namespace brelo {

class LgRemoteController : public WebSocketTvRemoteController {
  Q_OBJECT
 public:
  // Without a client the controller builds its own from the record.
  explicit LgRemoteController(DeviceItem item, std::shared_ptr<LgWebOsClient> client = nullptr,
                              QObject* parent = nullptr);
  ~LgRemoteController() override;

  // A client built from the record; a newly pinned certificate goes into the
  // record `recordRef` gives (none once its owner is gone) through the hub store.
  static std::shared_ptr<LgWebOsClient> buildClient(const DeviceItem& item, std::function<DeviceItem*()> recordRef);

  LgWebOsClient* client() const { return m_client.get(); }

 protected:
  void onConnecting() override;
  void onReady() override;

 private:
  void onPointerAvailability(bool available);
  void applyPointerStatus(bool available);

  std::shared_ptr<LgWebOsClient> m_client;
  // A pointer report that came before the state was ready.
  std::optional<bool> m_deferredPointer;
};

}  // namespace brelo

#pragma once
// What the two decoder models' route pages share: the record and client
// from the route (or a placeholder), the title, the "embedded" flag of a
// control-panel panel, and the scene page started after the first frame.
#include <memory>

#include <QPointer>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_main_page.h"
#include "widgets/shell/page.h"

namespace brelo::remotes {

// The page bar's kind for a toast of the scene page.
MessageKind messageKindOf(VorrinToastKind kind);

class VorrinDecoderRoutePage : public Page {
  Q_OBJECT
 public:
  VorrinDecoderRoutePage(const char* defaultTitle, QWidget* parent = nullptr);
  void start(const RouteArgs& args) override;
  VorrinDecoderMainPage* scenePage() const { return m_scene; }

 protected:
  // The model's device from the route, or a new one over the route's record
  // (a placeholder without one), logged in; gives its client and record.
  virtual std::shared_ptr<VorrinDecoderCgi> loginDevice(const RouteArgs& args, DeviceItem& record) = 0;
  // That, for a model whose driver is `Device`: only the model's own device
  // is taken from the route; `device` is set to the one logged in. Logging in
  // sends nothing: the client is in place when the call returns.
  template <class Device>
  std::shared_ptr<VorrinDecoderCgi> loginModelDevice(const RouteArgs& args, DeviceItem& record,
                                                     std::shared_ptr<Device>& device, const char* loginTask) {
    device = std::dynamic_pointer_cast<Device>(args.device);
    if (!device) {
      device = std::make_shared<Device>();
      device->item = resolveRemoteDeviceItem(&args).value_or(
          placeholderRemoteItem(QString::fromUtf8(m_defaultTitle), device->kindId()));
    }
    startDetached(device->login(device->item), QString::fromUtf8(loginTask));
    record = device->item;
    return device->client();
  }

 private:
  const char* m_defaultTitle;
  QPointer<VorrinDecoderMainPage> m_scene;
  QWidget* m_barActions = nullptr;
};

}  // namespace brelo::remotes

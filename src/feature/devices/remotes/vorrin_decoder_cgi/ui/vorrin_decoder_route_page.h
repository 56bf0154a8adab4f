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

  const char* defaultTitle() const { return m_defaultTitle; }

 private:
  const char* m_defaultTitle;
  QPointer<VorrinDecoderMainPage> m_scene;
  QWidget* m_barActions = nullptr;
};

// The route page of a model whose driver is `Device`: only the model's own
// device is taken from the route; any other builds a fresh one over the
// route's record. Logging in sends nothing: the client is in place when the
// call returns.
template <class Device>
class VorrinModelRoutePage : public VorrinDecoderRoutePage {
 public:
  std::shared_ptr<Device> device() const { return m_device; }

 protected:
  // `loginTask` names the login's run.
  VorrinModelRoutePage(const char* defaultTitle, const char* loginTask, QWidget* parent)
      : VorrinDecoderRoutePage(defaultTitle, parent), m_loginTask(loginTask) {}

  std::shared_ptr<VorrinDecoderCgi> loginDevice(const RouteArgs& args, DeviceItem& record) override {
    m_device = std::dynamic_pointer_cast<Device>(args.device);
    if (!m_device) {
      m_device = std::make_shared<Device>();
      m_device->item = resolveRemoteDeviceItem(&args).value_or(
          placeholderRemoteItem(QString::fromUtf8(defaultTitle()), m_device->kindId()));
    }
    startDetached(m_device->login(m_device->item), QString::fromUtf8(m_loginTask));
    record = m_device->item;
    return m_device->client();
  }

 private:
  const char* m_loginTask;
  std::shared_ptr<Device> m_device;
};

}  // namespace brelo::remotes

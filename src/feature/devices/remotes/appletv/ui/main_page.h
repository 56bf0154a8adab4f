#pragma once
// The Apple TV remote page ("/MainPageRemoteAppleTv", and inside the control
// panel's device panel): an Apple TV controller in the shared remote frame
// with the drawn streamer remote, and the PIN dialog whenever pairing asks.
#include <optional>

#include <QPointer>

#include "common/app_shell.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_graphic_pad.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_pin_dialog.h"
#include "feature/devices/remotes/ui/remote_main_page.h"

namespace brelo {
class AppleTvRemoteController;
struct RemotePadBuildArgs;
}  // namespace brelo

namespace brelo::remotes::appletv {

class MainPage : public RemoteMainPage {
  Q_OBJECT
 public:
  // Without arguments the page waits for the navigator's start().
  explicit MainPage(std::optional<RouteArgs> args = std::nullopt, QWidget* parent = nullptr);
  ~MainPage() override;

  AppleTvRemoteController* controller() const { return m_controller; }
  AppleTvGraphicPad* pad() const { return m_pad; }
  // The PIN dialog while it is open.
  AppleTvPinDialog* pinDialog() const { return m_dialog; }

 private:
  void build(const RouteArgs& args) override;
  QWidget* buildPad(QWidget* parent, const RemotePadBuildArgs& args);
  void _onPinRequest(bool requested);

  AppleTvRemoteController* m_controller = nullptr;  // owned by the scaffold's model
  QPointer<AppleTvGraphicPad> m_pad;
  QPointer<AppleTvPinDialog> m_dialog;
};

}  // namespace brelo::remotes::appletv

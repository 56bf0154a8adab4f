#pragma once
// The Apple TV remote page ("/MainPageRemoteAppleTv", and inside the control
// panel's device panel): an Apple TV controller in the shared remote frame
// with the drawn streamer remote, and the PIN dialog whenever pairing asks.
#include <optional>

#include <QPointer>

#include "common/app_shell.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_graphic_pad.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_pin_dialog.h"
#include "widgets/shell/page.h"

namespace brelo {
class RemoteMainScaffold;
class AppleTvRemoteController;
struct RemotePadBuildArgs;
}  // namespace brelo

namespace brelo::remotes::appletv {

class MainPage : public Page {
  Q_OBJECT
 public:
  // Without arguments the page waits for the navigator's start().
  explicit MainPage(std::optional<RouteArgs> args = std::nullopt, QWidget* parent = nullptr);
  ~MainPage() override;

  void start(const RouteArgs& args) override;
  QString title() const override;

  RemoteMainScaffold* scaffold() const { return m_scaffold; }
  AppleTvRemoteController* controller() const { return m_controller; }
  AppleTvGraphicPad* pad() const { return m_pad; }
  // The PIN dialog while it is open.
  AppleTvPinDialog* pinDialog() const { return m_dialog; }

 private:
  void build(const RouteArgs& args);
  QWidget* buildPad(QWidget* parent, const RemotePadBuildArgs& args);
  void _onPinRequest(bool requested);

  bool m_built = false;
  AppleTvRemoteController* m_controller = nullptr;  // owned by the scaffold's model
  RemoteMainScaffold* m_scaffold = nullptr;
  QPointer<AppleTvGraphicPad> m_pad;
  QPointer<AppleTvPinDialog> m_dialog;
};

}  // namespace brelo::remotes::appletv

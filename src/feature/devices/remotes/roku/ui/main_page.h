#pragma once
// The Roku remote page ("/MainPageRemoteRoku", and inside the control
// panel's device panel): one ECP client and controller in the shared remote
// frame, the graphic or grid pad by the Roku pad settings, the layout
// entries of the pad options menu, the keyboard sheet and the channel picker.
#include <exception>
#include <memory>
#include <optional>

#include <QPointer>

#include "common/app_shell.h"
#include "feature/devices/remotes/roku/roku_ecp_client.h"
#include "feature/devices/remotes/roku/roku_remote_controller.h"
#include "feature/devices/remotes/ui/remote_main_page.h"

namespace brelo {
struct RemotePadBuildArgs;
}  // namespace brelo

namespace brelo::remotes::roku {

class MainPage : public RemoteMainPage {
  Q_OBJECT
 public:
  // Without arguments the page waits for the navigator's start().
  explicit MainPage(std::optional<RouteArgs> args = std::nullopt, QWidget* parent = nullptr);
  ~MainPage() override;

  RokuRemoteController* controller() const { return m_controller; }
  const std::shared_ptr<RokuEcpClient>& client() const { return m_client; }
  // The open keyboard sheet or channel picker, if any.
  QWidget* sheet() const { return m_sheet; }
  // The pad shown now (the frame rebuilds it on every state change).
  QWidget* pad() const { return m_pad; }

  void openKeyboard();
  void openChannelPicker();
  void showRokuError(std::exception_ptr error);
  // A demo record: tells the user nothing is sent; true when it was one.
  bool demoSend();

 private:
  void build(const RouteArgs& args) override;
  QWidget* buildPad(QWidget* parent, const RemotePadBuildArgs& args);
  void onKeypress(const QString& name);
  void onLaunchApp(const QString& appId);

  bool m_demo = false;
  std::shared_ptr<RokuEcpClient> m_client;
  RokuRemoteController* m_controller = nullptr;  // owned by the scaffold's model
  QPointer<QWidget> m_sheet;
  QPointer<QWidget> m_pad;
};

}  // namespace brelo::remotes::roku

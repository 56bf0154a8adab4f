#pragma once
// The Samsung TV remote page ("/MainPageRemoteSamsung", and inside the
// control panel's device panel): a Samsung controller in the shared remote
// frame with its pairing coach.
#include <optional>

#include "common/app_shell.h"
#include "feature/devices/remotes/ui/remote_main_page.h"

namespace brelo {
class SamsungRemoteController;
}  // namespace brelo

namespace brelo::remotes::samsung {

class MainPage : public RemoteMainPage {
  Q_OBJECT
 public:
  // Without arguments the page waits for the navigator's start().
  explicit MainPage(std::optional<RouteArgs> args = std::nullopt, QWidget* parent = nullptr);
  ~MainPage() override;

  SamsungRemoteController* controller() const { return m_controller; }

 private:
  void build(const RouteArgs& args) override;

  SamsungRemoteController* m_controller = nullptr;  // owned by the scaffold's model
};

}  // namespace brelo::remotes::samsung

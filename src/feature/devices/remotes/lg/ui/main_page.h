#pragma once
// The LG webOS remote page ("/MainPageRemoteLg", and inside the control
// panel's device panel): an LG controller in the shared remote frame with
// its pairing coach.
#include <optional>

#include "common/app_shell.h"
#include "feature/devices/remotes/ui/remote_main_page.h"

namespace brelo {
class LgRemoteController;
}  // namespace brelo

namespace brelo::remotes::lg {

class MainPage : public RemoteMainPage {
  Q_OBJECT
 public:
  // Without arguments the page waits for the navigator's start().
  explicit MainPage(std::optional<RouteArgs> args = std::nullopt, QWidget* parent = nullptr);
  ~MainPage() override;

  LgRemoteController* controller() const { return m_controller; }

 private:
  void build(const RouteArgs& args) override;

  LgRemoteController* m_controller = nullptr;  // owned by the scaffold's model
};

}  // namespace brelo::remotes::lg

#pragma once
// The LG webOS remote page ("/MainPageRemoteLg", and inside the control
// panel's device panel): an LG controller in the shared remote frame with
// its pairing coach.
#include <optional>

#include "common/app_shell.h"
#include "widgets/shell/page.h"

namespace brelo {
class RemoteMainScaffold;
class LgRemoteController;
}  // namespace brelo

namespace brelo::remotes::lg {

class MainPage : public Page {
  Q_OBJECT
 public:
  // Without arguments the page waits for the navigator's start().
  explicit MainPage(std::optional<RouteArgs> args = std::nullopt, QWidget* parent = nullptr);
  ~MainPage() override;

  void start(const RouteArgs& args) override;
  QString title() const override;

  RemoteMainScaffold* scaffold() const { return m_scaffold; }
  LgRemoteController* controller() const { return m_controller; }

 private:
  void build(const RouteArgs& args);

  bool m_built = false;
  LgRemoteController* m_controller = nullptr;  // owned by the scaffold's model
  RemoteMainScaffold* m_scaffold = nullptr;
};

}  // namespace brelo::remotes::lg

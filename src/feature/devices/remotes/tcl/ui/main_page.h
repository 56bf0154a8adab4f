#pragma once
// The TCL and Google TV remote page ("/MainPageRemoteTcl",
// "/MainPageRemoteGoogleTv", and inside the control panel's device panel): a
// TCL controller in the shared remote frame with its pairing coach, sixteen
// extra actions (menu, channels, digits, keyboard, apps, inputs), the
// Android TV pairing-code dialog and three bottom sheets.
#include <optional>

#include <QPointer>

#include "common/app_shell.h"
#include "feature/devices/remotes/ui/remote_main_page.h"

namespace brelo {
class RokuBottomSheet;
class TclPinDialog;
class TclRemoteController;
struct TclControllerTuning;
}  // namespace brelo

namespace brelo::remotes::tcl {

class MainPage : public RemoteMainPage {
  Q_OBJECT
 public:
  // Without arguments the page waits for the navigator's start().
  explicit MainPage(std::optional<RouteArgs> args = std::nullopt, QWidget* parent = nullptr);
  ~MainPage() override;

  TclRemoteController* controller() const { return m_controller; }
  // The pairing-code dialog while it is open.
  TclPinDialog* pinDialog() const;
  // The sheet an extra action opened, while it is open.
  RokuBottomSheet* sheet() const;

  // Tests and the gallery shorten the controller's limits.
  static void setTuningForTests(const TclControllerTuning* tuning);

 private:
  void build(const RouteArgs& args) override;
  void onAtvPinRequest(bool requested);
  void showError(std::exception_ptr error);

  TclRemoteController* m_controller = nullptr;  // owned by the scaffold's model
  QPointer<TclPinDialog> m_pinDialog;
  QPointer<RokuBottomSheet> m_sheet;
};

}  // namespace brelo::remotes::tcl

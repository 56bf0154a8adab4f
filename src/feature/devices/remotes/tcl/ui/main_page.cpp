#include "feature/devices/remotes/tcl/ui/main_page.h"


#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/tcl/tcl_page_actions.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "feature/devices/remotes/tcl/ui/tcl_sheets.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_pin_dialog.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::remotes::tcl {

namespace tw = tcl_words;
using namespace std::chrono_literals;

namespace {
const TclControllerTuning* g_tuning = nullptr;
}

void MainPage::setTuningForTests(const TclControllerTuning* tuning) { g_tuning = tuning; }

MainPage::MainPage(std::optional<RouteArgs> args, QWidget* parent)
    : RemoteMainPage(QStringLiteral("tclMainPage"), QString::fromLatin1(tw::kTitle), parent) {
  if (args) start(*args);
}

MainPage::~MainPage() {
  if (m_controller) disconnect(m_controller, nullptr, this, nullptr);
  if (m_pinDialog) m_pinDialog->deleteLater();
}

TclPinDialog* MainPage::pinDialog() const { return m_pinDialog; }
RokuBottomSheet* MainPage::sheet() const { return m_sheet; }

void MainPage::showError(std::exception_ptr error) {
  if (!isMounted()) return;
  showSnackbar(friendlyRemoteError(error, m_controller ? m_controller->brand() : QString::fromLatin1(tw::kBrand)), context());
}

void MainPage::build(const RouteArgs& args) {
  auto* device = dynamic_cast<Device*>(args.device.get());
  ReadLoggedInItem readItem;
  if (device) readItem = [device]() -> std::optional<DeviceItem> { return device->item; };
  const DeviceItem record =
      resolveRemoteDeviceItem(&args, readItem)
          .value_or(placeholderRemoteItem(QString::fromLatin1(tw::kPlaceholderName), QString::fromLatin1(tw::kModelTcl)));

  // The login's LAN client, so the phone id it stored is the one announced.
  std::shared_ptr<TclLanClient> lan = device ? device->lanClient : nullptr;
  auto controller = std::make_unique<TclRemoteController>(record, lan, g_tuning ? *g_tuning : TclControllerTuning());
  m_controller = controller.get();
  connect(m_controller, &TclRemoteController::atvPinRequestedChanged, this, &MainPage::onAtvPinRequest);

  QPointer<MainPage> self(this);
  auto onError = [self](std::exception_ptr e) {
    if (self) self->showError(e);
  };
  RemoteScaffoldConfig config;
  config.title = QString::fromLatin1(tw::kTitle);
  config.supportsPairing = true;
  config.tvLabel = m_controller->brand();
  config.approvalTimeout = std::chrono::seconds(tw::kApprovalWaitSeconds);
  for (const TclPadExtra& extra : TclPageActions::extras()) {
    RemotePadAction action;
    action.id = extra.key.id;
    action.label = extra.key.label;
    action.icon = extra.key.icon;
    const TclExtraKey key = extra.key;
    switch (extra.kind) {
      case TclPadExtra::Kind::key:
        action.run = [self, key, onError]() -> QCoro::Task<void> {
          if (!self || !self->m_controller) co_return;
          QPointer<TclRemoteController> c = self->m_controller;
          std::exception_ptr failure;
          try {
            co_await c->sendExtraCode(key.androidCode, key.lanCode);
          } catch (...) {
            failure = std::current_exception();
          }
          if (failure) onError(failure);
        };
        break;
      case TclPadExtra::Kind::keyboard:
      case TclPadExtra::Kind::apps:
      case TclPadExtra::Kind::inputs: {
        const TclPadExtra::Kind kind = extra.kind;
        action.run = [self, kind, onError]() -> QCoro::Task<void> {
          if (!self || !self->m_controller) co_return;
          RokuBottomSheet* sheet = kind == TclPadExtra::Kind::keyboard ? openTclKeyboardSheet(self, self->m_controller, onError)
                                   : kind == TclPadExtra::Kind::apps   ? openTclAppsSheet(self, self->m_controller, onError)
                                                                        : openTclInputsSheet(self, self->m_controller, onError);
          self->m_sheet = sheet;
          QPointer<RokuBottomSheet> guard(sheet);
          if (guard) co_await preciseWaitForSignal(sheet, &RokuBottomSheet::closed, -1ms);
        };
        break;
      }
    }
    config.extras << action;
  }
  auto model = std::make_unique<RemoteMainScaffoldModel>(std::move(controller), config, record);
  RemoteScaffoldLook look;
  look.accent = QColor::fromRgba(tw::kAccentArgb);
  look.powerOnHint = QString::fromLatin1(tw::kPowerOnHint);
  look.powerOffHint = QString::fromLatin1(tw::kPowerOffHint);
  look.embedded = args.extra.value(QStringLiteral("embedded")).toBool();
  setScaffold(new RemoteMainScaffold(std::move(model), look, this));
}

void MainPage::onAtvPinRequest(bool requested) {
  if (!requested || !isMounted() || m_pinDialog) return;
  QPointer<MainPage> self(this);
  auto* dialog = new TclPinDialog([self](const QString& code) {
    if (self && self->m_controller) self->m_controller->submitAtvPin(code);
  }, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_pinDialog = dialog;
  auto wait = [](TclPinDialog* d) -> QCoro::Task<void> { co_await showDialogAndWait(d); };
  startDetached(wait(dialog), QStringLiteral("TCL pairing code"));
}

}  // namespace brelo::remotes::tcl

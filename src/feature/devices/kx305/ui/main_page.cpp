#include "feature/devices/kx305/ui/main_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "feature/devices/kx305/ui/filter_dialog.h"
#include "feature/devices/kx305/ui/names_setup_page.h"
#include "feature/devices/kx305/ui/routing_page.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace main_page_ui_detail {

constexpr int kMainMenuEntryHeight = 48;
constexpr const char* kMenuTip = "Menu";
constexpr const char* kFilterNameKey = "aliasName";

}  // namespace main_page_ui_detail
using namespace main_page_ui_detail;

MainPage::MainPage(QWidget* parent) : ControlledPageOf(QStringLiteral("kx305"), QString::fromUtf8(kMenuTip), parent) {
  setObjectName(QStringLiteral("kx305MainPage"));
  m_body = new QVBoxLayout(this);
  m_body->setContentsMargins(0, 0, 0, 0);
}

RoutingPage* MainPage::routingPage() const { return m_routing; }

MainPage::~MainPage() { releaseController(); }

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showDriver();
  const std::shared_ptr<Device> device = m_controller.device();
  m_linkBanner = new QLabel(QString::fromUtf8(texts::kLinkDown), this);
  m_linkBanner->setObjectName(QStringLiteral("kx305LinkBanner"));
  m_linkBanner->setContentsMargins(12, 6, 12, 6);
  m_linkBanner->setStyleSheet(QStringLiteral("background:%1;color:%2;")
                                  .arg(theme::kErrorContainer.name(), theme::kOnErrorContainer.name()));
  m_body->addWidget(m_linkBanner);
  m_linkBanner->setVisible(!m_controller.linkUp());
  connect(&m_controller, &MainPageController::linkChanged, m_linkBanner,
          [banner = m_linkBanner](bool up) { banner->setVisible(!up); });
  m_routing = new RoutingPage(device, this);
  m_body->addWidget(m_routing);
}

QMenu* MainPage::buildMenu() {
  return rebuildEntryMenu(m_menu, this, QStringLiteral("kx305MenuList"), kMainMenuEntryHeight, m_controller.menu(),
                          [this](KebabMenu value) { handleMenu(value); });
}

void MainPage::handleMenu(KebabMenu value) {
  if (m_menu) m_menu->close();
  const std::shared_ptr<Device> device = m_controller.device();
  switch (value) {
    case KebabMenu::manual: {
      openManualInBackground(device->item.kxId, QStringLiteral("KX305 manual"));
      break;
    }
    case KebabMenu::showPreviews:
    case KebabMenu::audioRoutingToggle: {
      QPointer<MainPage> self(this);
      auto task = [](QPointer<MainPage> self, KebabMenu value) -> QCoro::Task<void> {
        if (!self) co_return;
        co_await self->m_controller.toggleSwitch(value);
        if (self) Q_EMIT self->menuHandled(value);
      };
      startDetached(task(self, value), QStringLiteral("KX305 switch"));
      break;
    }
    case KebabMenu::syncController:
    case KebabMenu::syncNames:
      startDetached(runConfirmed(value), QStringLiteral("KX305 sync"));
      break;
    case KebabMenu::unitNames:
      startDetached(runNames(), QStringLiteral("KX305 unit names"));
      break;
    case KebabMenu::filter:
      startDetached(runFilter(), QStringLiteral("KX305 filter"));
      break;
  }
}

QCoro::Task<void> MainPage::runConfirmed(KebabMenu value) {
  QPointer<MainPage> self(this);
  const bool controller = value == KebabMenu::syncController;
  const QString title = QString::fromUtf8(controller ? texts::kSyncControllerTitle : texts::kSyncNamesTitle);
  const QString text = QString::fromUtf8(controller ? texts::kSyncControllerText : texts::kSyncNamesText);
  const QString message = title + QStringLiteral("\n\n") + text;
  const QPointer<QWidget> parent(this);
  const std::optional<bool> answer = co_await askConfirmation(parent, message);
  if (!self) co_return;
  if (controller) co_await m_controller.syncController(answer);
  else co_await m_controller.syncNames(answer);
  if (self) Q_EMIT self->menuHandled(value);
}

QCoro::Task<void> MainPage::runFilter() {
  QPointer<MainPage> self(this);
  const std::shared_ptr<Device> device = m_controller.device();
  auto open = [self, device]() -> QCoro::Task<void> {
    auto* dialog = new KX305FilterDialog(device, QString::fromLatin1(kFilterNameKey), self.data());
    QPointer<KX305FilterDialog> guard(dialog);
    if (self) self->m_dialog = dialog;
    co_await showDialogAndWait(dialog);
    if (guard) guard->deleteLater();
  };
  std::function<QCoro::Task<void>()> opener = open;
  co_await m_controller.runFilterDialog(opener);
  if (self) Q_EMIT self->menuHandled(KebabMenu::filter);
}

QCoro::Task<void> MainPage::runNames() {
  QPointer<MainPage> self(this);
  const std::shared_ptr<Device> device = m_controller.device();
  auto open = [self, device]() -> QCoro::Task<void> {
    Navigator* nav = self ? Navigator::of(self.data()) : nullptr;
    if (!nav) co_return;
    auto* page = new NamesSetupPage(device);
    self->m_dialog = page;
    RouteArgs args;
    co_await nav->pushPage(page, args);
  };
  std::function<QCoro::Task<void>()> opener = open;
  co_await m_controller.runUnitNamesPage(opener);
  if (self) Q_EMIT self->menuHandled(KebabMenu::unitNames);
}

}  // namespace brelo::kx305

#include "feature/devices/kx551/ui/main_page.h"

#include <iterator>

#include <QDialog>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/json.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx551/ui/audio_page.h"
#include "feature/devices/kx551/ui/cec_page.h"
#include "feature/devices/kx551/ui/video_page.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::kx551 {

namespace kx551_main_detail {

// Video settings, music video, power settings.
constexpr FamilyTabSpec kTabs[] = {{"\u2699", kTabTexts[0]}, {"\u266B", kTabTexts[1]}, {"\u26A1", kTabTexts[2]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
constexpr int kMenuEntryHeight = 48;
constexpr const char* kMenuTip = "Menu";

}  // namespace kx551_main_detail
using namespace kx551_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx551MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx551"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  col->addWidget(m_tabBar);
  m_actions = new FamilyTopBarActions(QStringLiteral("kx551"), QLatin1String(kMenuTip), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
  connect(&m_controller, &MainPageController::redrawRequested, this, [this] {
    if (m_tab) m_tab->requestRebuild();
  });
}

MainPage::~MainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  m_actions->showIndicator(device.get());
  setWindowTitle(device->item.tag);
  showTab(m_controller.selectedTab());
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller.dispose();
}

void MainPage::showTab(int index) {
  m_tabBar->sync(index);
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    m_tab->deleteLater();
    m_tab = nullptr;
  }
  const DevicePtr device = m_controller.device();
  TabPage* tab = nullptr;
  switch (static_cast<Tab>(index)) {
    case Tab::video: tab = new VideoPage(device, this); break;
    case Tab::audio: tab = new AudioPage(device, this); break;
    case Tab::cec: tab = new CECPage(device, this); break;
  }
  m_tab = tab;
  m_body->addWidget(tab);
}

QMenu* MainPage::menu() const { return m_menu; }
QDialog* MainPage::openDialog() const { return m_dialog; }

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx551MenuList"));
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kMenuEntryHeight));
  for (KebabMenu entry : kMenuOrder) {
    QAction* a = m_menu->addAction(QLatin1String(kebabMenuText(entry)));
    a->setData(static_cast<int>(entry));
    connect(a, &QAction::triggered, this, [this, entry] { handleMenu(entry); });
  }
  return m_menu;
}

void MainPage::handleMenu(KebabMenu entry) {
  if (m_menu) m_menu->close();
  if (m_dialog) return;
  startDetached(runMenu(entry), QStringLiteral("KX551 menu"));
}

QCoro::Task<void> MainPage::runMenu(KebabMenu entry) {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  PageContext* ctx = context();
  // Shows a dialog of this page and waits for it; the dialog is deleted after.
  auto show = [self](QDialog* dialog) -> QCoro::Task<int> {
    QPointer<QDialog> guard(dialog);
    if (self) self->m_dialog = dialog;
    const int code = co_await showDialogAndWait(dialog);
    if (guard) guard->deleteLater();
    co_return code;
  };
  switch (entry) {
    case KebabMenu::manual: {
      const std::function<void(const PdfManual&)> open = [](const PdfManual& manual) {
        if (AppShell* shell = AppShell::instance())
          startDetached(shell->openPdfViewer(manual.path, manual.title), QStringLiteral("KX551 manual"));
      };
      const QString model = device->item.kxId;
      co_await getPdf(model, open);
      break;
    }
    case KebabMenu::portInfo: {
      std::function<QCoro::Task<std::optional<Json>>()> open = [self, device, ctx,
                                                                show]() -> QCoro::Task<std::optional<Json>> {
        if (!self) co_return std::nullopt;
        auto* dialog = new PortNameChangeModal(device, ctx, self.data());
        QPointer<PortNameChangeModal> guard(dialog);
        co_await show(dialog);
        if (!guard) co_return std::nullopt;
        co_return guard->result();
      };
      co_await m_controller.runPortNames(open);
      break;
    }
    case KebabMenu::modeNameSetup: {
      std::function<QCoro::Task<std::optional<Json>>()> open = [self, device, ctx,
                                                                show]() -> QCoro::Task<std::optional<Json>> {
        if (!self) co_return std::nullopt;
        auto* dialog = new ModeNameChangeModal(device, ctx, self.data());
        QPointer<ModeNameChangeModal> guard(dialog);
        co_await show(dialog);
        if (!guard) co_return std::nullopt;
        co_return guard->result();
      };
      co_await m_controller.runPresetNames(open);
      break;
    }
    case KebabMenu::saveMode:
    case KebabMenu::loadMode: {
      const bool save = entry == KebabMenu::saveMode;
      QPointer<MainPageController> controller(&m_controller);
      PresetAction action = [controller, save](PresetActionArgs a) -> QCoro::Task<void> {
        if (!controller) co_return;
        if (save) co_await controller->onPressedPresetSave(a.chooseId, a.context, a.ipaddr);
        else co_await controller->onPressedPresetLoad(a.chooseId, a.context, a.ipaddr);
      };
      const PresetCommand command{QLatin1String(paths::kVideo), QStringLiteral("#group"),
                                  QLatin1String(save ? "exe=1" : "exe=2")};
      const PresetActionData data{device, {}};
      QDialog* dialog = nullptr;
      if (save) dialog = new SaveModeModal(device, command, std::move(action), data, ctx, this);
      else dialog = new LoadModeModal(device, command, std::move(action), data, {}, {}, ctx, this);
      co_await show(dialog);
      break;
    }
  }
  if (self) Q_EMIT self->menuHandled(entry);
}

}  // namespace brelo::kx551

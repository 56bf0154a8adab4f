#include "feature/devices/kx222/ui/main_page.h"

#include <iterator>

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/json.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/ui/operation_page.h"
#include "feature/devices/kx222/ui/status_page.h"
#include "feature/devices/kx222/ui/widgets/audio_dec_modal.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/redraw_on_change.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx222 {

namespace kx222_main_detail {

// Video settings, notes.
constexpr FamilyTabSpec kTabs[] = {{"\u2699", kTabTexts[0]}, {"\u2630", kTabTexts[1]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
constexpr int kMenuEntryHeight = 48;
constexpr const char* kMenuTip = "Menu";
// Side margin of the body: 2 % of the window width.
constexpr double kSideMargin = 0.02;

}  // namespace kx222_main_detail
using namespace kx222_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx222MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_apply = new QPushButton(QStringLiteral("\u229E ") + QLatin1String(kApplyText), this);
  m_apply->setObjectName(QStringLiteral("kx222Apply"));
  m_apply->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:16px;padding:8px 20px;"
                                        "font-weight:bold;}")
                             .arg(theme::kPrimary.name(), theme::kOnPrimary.name()));
  m_apply->hide();
  connect(m_apply, &QPushButton::clicked, this, [this] { startDetached(runApply(), QStringLiteral("KX222 apply")); });
  m_tabBar = new FamilyTabBar(QStringLiteral("kx222"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  col->addWidget(m_tabBar);
  m_actions = new FamilyTopBarActions(QStringLiteral("kx222"), QLatin1String(kMenuTip), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
  connect(&m_controller, &MainPageController::redrawRequested, this, [this] { showTab(m_controller.selectedTab()); });
}

MainPage::~MainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  m_actions->showIndicator(device.get());
  setWindowTitle(device->item.tag);
  redrawOnChange(device->refresh, this, [this] {
    setWindowTitle(m_controller.device()->item.tag);
    syncApply();
  });
  showTab(m_controller.selectedTab());
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller.dispose();
}

void MainPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const int side = static_cast<int>(event->size().width() * kSideMargin);
  m_body->setContentsMargins(side, 0, side, 0);
  syncApply();
}

void MainPage::syncApply() {
  m_apply->setVisible(m_controller.canApply());
  m_apply->adjustSize();
  // Floats centred above the tab bar.
  const int x = (width() - m_apply->width()) / 2;
  const int y = m_tabBar->y() - m_apply->height() - theme::kSpacingSmall;
  m_apply->move(std::max(0, x), std::max(0, y));
  m_apply->raise();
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
  QWidget* tab = nullptr;
  if (static_cast<Tab>(index) == Tab::status) tab = new StatusPage(device, QString(), this);
  else tab = new OperationPage(device, OperationPage::Columns::stacked, this);
  m_tab = tab;
  m_body->addWidget(tab);
  syncApply();
}

QCoro::Task<void> MainPage::runApply() {
  QPointer<MainPage> self(this);
  const bool ok = co_await m_controller.apply();
  if (self) Q_EMIT self->applied(ok);
}

QMenu* MainPage::menu() const { return m_menu; }
QDialog* MainPage::openDialog() const { return m_dialog; }

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx222MenuList"));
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
  if (m_dialog || !isMounted()) return;
  startDetached(runMenu(entry), QStringLiteral("KX222 menu"));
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
          startDetached(shell->openPdfViewer(manual.path, manual.title), QStringLiteral("KX222 manual"));
      };
      const QString model = QStringLiteral("222");
      co_await getPdf(model, open);
      break;
    }
    case KebabMenu::audioDec: {
      std::function<QCoro::Task<void>()> open = [self, device, show]() -> QCoro::Task<void> {
        if (!self) co_return;
        co_await show(new AudioDecModal(device, self.data()));
      };
      co_await m_controller.runDialog(open);
      break;
    }
    case KebabMenu::portInfo: {
      std::function<QCoro::Task<void>()> open = [self, device, ctx, show]() -> QCoro::Task<void> {
        if (!self) co_return;
        co_await show(new PortNameChangeModal(device, ctx, self.data()));
      };
      co_await m_controller.runDialog(open);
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
      std::function<QCoro::Task<void>()> open = [self, device, ctx, show, save]() -> QCoro::Task<void> {
        if (!self) co_return;
        const PresetCommand command{QLatin1String(paths::kPresets), QLatin1String(lines::kPresetPrefix),
                                    QLatin1String(save ? lines::kSave : lines::kRecall)};
        const PresetActionData data{device, {}};
        QDialog* dialog = nullptr;
        if (save) dialog = new SaveModeModal(device, command, {}, data, ctx, self.data());
        else dialog = new LoadModeModal(device, command, {}, data, QLatin1String(kLoadTitle), {}, ctx, self.data());
        co_await show(dialog);
      };
      co_await m_controller.runDialog(open);
      break;
    }
  }
  if (self) Q_EMIT self->menuHandled(entry);
}

}  // namespace brelo::kx222

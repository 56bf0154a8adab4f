#include "feature/devices/kx579/ui/main_page.h"

#include <iterator>

#include <QDialog>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/json.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx579/ui/video_page.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::kx579 {

namespace kx579_main_detail {

constexpr int kMenuEntryHeight = 48;
constexpr const char* kMenuTip = "Menu";

}  // namespace kx579_main_detail
using namespace kx579_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx579MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_actions = new FamilyTopBarActions(QStringLiteral("kx579"), QLatin1String(kMenuTip), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(&m_controller, &MainPageController::redrawRequested, this, [this] {
    if (m_video) m_video->requestRebuild();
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
  m_video = new VideoPage(device, this);
  m_body->addWidget(m_video);
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller.dispose();
}

VideoPage* MainPage::videoPage() const { return m_video; }
QMenu* MainPage::menu() const { return m_menu; }
QDialog* MainPage::openDialog() const { return m_dialog; }

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx579MenuList"));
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
  startDetached(runMenu(entry), QStringLiteral("KX579 menu"));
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
          startDetached(shell->openPdfViewer(manual.path, manual.title), QStringLiteral("KX579 manual"));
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
      const std::weak_ptr<Device> weak = device;
      PresetAction action = [weak, save](PresetActionArgs a) -> QCoro::Task<void> {
        const DevicePtr d = weak.lock();
        if (!d) co_return;
        if (save) d->onPressedSaveMode(a.chooseId);
        else d->onPressedLoadMode(a.chooseId, a.ipaddr);
      };
      const PresetCommand command{QLatin1String(paths::kCommand), QLatin1String(lines::kPreset),
                                  QLatin1String(save ? "exe=1" : "exe=0")};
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

}  // namespace brelo::kx579

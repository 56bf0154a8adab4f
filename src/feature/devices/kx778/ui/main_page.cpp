#include "feature/devices/kx778/ui/main_page.h"

#include <iterator>

#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/page_logic.h"
#include "feature/devices/kx778/ui/routing_page.h"
#include "feature/devices/kx778/ui/settings_panels.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/theme.h"

namespace brelo::kx778 {

namespace kx778_main_detail {

// One glyph per tab, above its name.
constexpr FamilyTabSpec kTabs[] = {{"\u21C4", kTabTexts[0]},
                                   {"\u2699", kTabTexts[1]},
                                   {"\u266B", kTabTexts[2]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
constexpr const char* kPresetSuffixLoad = "exe=2";
constexpr const char* kPresetSuffixSave = "exe=1";
constexpr const char* kPresetPrefix = "#preset scene";

}  // namespace kx778_main_detail
using namespace kx778_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx778MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx778"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) {
    if (i != m_controller.tab()) m_controller.selectTab(i);
    else m_tabBar->sync(i);
  });
  col->addWidget(m_tabBar);
  m_actions = new FamilyTopBarActions(QStringLiteral("kx778"), QLatin1String(NamesPresetsTexts::kMenuTip), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MainPage::~MainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  m_indicator = m_actions->showIndicator(device.get());
  setWindowTitle(device->item.tag);
  showTab(m_controller.tab());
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
  QWidget* tab = nullptr;
  switch (static_cast<Tab>(index)) {
    case Tab::routing: tab = new RoutingPage(device, this); break;
    case Tab::ioSettings: tab = new IOSettingsPage(device, this); break;
    case Tab::audio: tab = new AudioPage(device, this); break;
  }
  m_tab = tab;
  if (tab) m_body->addWidget(tab);
}

QMenu* MainPage::menu() const { return m_menu; }
QDialog* MainPage::openDialog() const { return m_dialog; }

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = buildNamesPresetsMenu(this, QStringLiteral("kx778MenuList"),
                                 {NamesPresetsEntry::portNames, NamesPresetsEntry::presetNames,
                                  NamesPresetsEntry::loadPreset, NamesPresetsEntry::savePreset},
                                 [this](NamesPresetsEntry e) { handleMenu(e); });
  return m_menu;
}

void MainPage::handleMenu(NamesPresetsEntry entry) {
  const DevicePtr device = m_controller.device();
  if (!device || m_dialog) return;
  const QString path = QLatin1String(presets::kPath);
  const QString prefix = QLatin1String(kPresetPrefix);
  QDialog* dialog = nullptr;
  switch (entry) {
    case NamesPresetsEntry::portNames: dialog = new PortNameChangeModal(device, context(), this); break;
    case NamesPresetsEntry::presetNames: dialog = new ModeNameChangeModal(device, context(), this); break;
    case NamesPresetsEntry::loadPreset: {
      PresetAction load = [](PresetActionArgs a) -> QCoro::Task<void> {
        co_await onPressedPresetLoad(a.context, a.ipaddr, a.chooseId);
      };
      dialog = new LoadModeModal(device, {path, prefix, QLatin1String(kPresetSuffixLoad)}, std::move(load), std::nullopt,
                                 {}, {}, context(), this);
      break;
    }
    case NamesPresetsEntry::savePreset: {
      PresetAction save = [](PresetActionArgs a) -> QCoro::Task<void> {
        co_await onPressedPresetSave(a.context, a.ipaddr, a.chooseId);
      };
      dialog = new SaveModeModal(device, {path, prefix, QLatin1String(kPresetSuffixSave)}, std::move(save), std::nullopt,
                                 context(), this);
      break;
    }
    case NamesPresetsEntry::clearPreset: break;
  }
  if (!dialog) return;
  m_dialog = dialog;
  startDetached(showAndDispose(dialog), QStringLiteral("KX778 dialog"));
}

}  // namespace brelo::kx778

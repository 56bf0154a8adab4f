#include "feature/devices/kx799/ui/main_page.h"

#include <iterator>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/user_lock.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/page_states.h"
#include "feature/devices/kx799/ui/tab_pages.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/theme.h"

namespace brelo::kx799 {

namespace kx799_main_detail {

// One glyph per tab, above its name.
constexpr FamilyTabSpec kTabs[] = {{"\u25B6", kTabTexts[0]},
                                   {"\u266B", kTabTexts[1]},
                                   {"\u21E5", kTabTexts[2]},
                                   {"\u25CE", kTabTexts[3]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
constexpr const char* kPresetPrefix = "#preset scene";
constexpr const char* kSuffixClear = "exe=0";
constexpr const char* kSuffixLoad = "exe=2";
constexpr const char* kSuffixSave = "exe=1";
constexpr const char* kClearTitle = "Clear Preset";
constexpr const char* kClearButton = "Clear";
constexpr const char* kLoadTitle = "Load Preset";
constexpr const char* kLoadButton = "Load";

// The installer's lock key of each menu function.
const char* lockKey(NamesPresetsEntry entry) {
  switch (entry) {
    case NamesPresetsEntry::portNames: return "portInfo";
    case NamesPresetsEntry::presetNames: return "modeNameSetup";
    case NamesPresetsEntry::loadPreset: return "loadMode";
    case NamesPresetsEntry::savePreset: return "saveMode";
    case NamesPresetsEntry::clearPreset: return "clearMode";
  }
  return "";
}

// The dialogs' actions. They take the driver from the action data, as the
// dialog goes right after starting them.
DevicePtr actionDevice(const PresetActionArgs& a) {
  return a.data ? std::dynamic_pointer_cast<Device>(a.data->device) : DevicePtr();
}
QCoro::Task<void> clearAction(PresetActionArgs a) {
  if (DevicePtr d = actionDevice(a)) co_await onPressedPresetClear(d, a.context, a.chooseId);
}
QCoro::Task<void> loadAction(PresetActionArgs a) {
  if (DevicePtr d = actionDevice(a)) co_await onPressedPresetLoad(d, a.context, a.chooseId);
}
QCoro::Task<void> saveAction(PresetActionArgs a) {
  if (DevicePtr d = actionDevice(a)) co_await onPressedPresetSave(d, a.context, a.chooseId);
}

}  // namespace kx799_main_detail
using namespace kx799_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx799MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx799"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) {
    if (i != m_controller.tab()) m_controller.selectTab(i);
    else m_tabBar->sync(i);
  });
  col->addWidget(m_tabBar);
  m_actions = new FamilyTopBarActions(QStringLiteral("kx799"), QLatin1String(NamesPresetsTexts::kMenuTip), this);
  // The transport the lines take, under the title's line.
  m_transport = new QLabel(m_actions);
  m_transport->setObjectName(QStringLiteral("kx799Transport"));
  m_transport->setFont(theme::font(theme::kLabelSmall));
  m_actions->addAction(m_transport);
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
  m_transport->setText(device->cliTransportLabel());
  QPointer<MainPage> self(this);
  connect(&device->refresh, &IntNotifier::changed, this, [self] {
    if (self) self->m_transport->setText(self->m_controller.device()->cliTransportLabel());
  });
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
  const auto period = m_controller.refreshPeriod;
  QWidget* tab = nullptr;
  switch (static_cast<Tab>(index)) {
    case Tab::video: tab = new VideoPage(device, this, period); break;
    case Tab::audio: tab = new AudioPage(device, this, period); break;
    case Tab::input: tab = new InputPage(device, this, period); break;
    case Tab::cec: tab = new CECPage(device, this, period); break;
  }
  if (auto* t = qobject_cast<TabPage*>(tab)) {
    // The tab's messages (a lock, an EDID send) show in this page's bar.
    connect(t->context(), &PageContext::messageRequested, this,
            [this](const QString& text, int ms) { context()->showMessage(text, ms); });
  }
  m_tab = tab;
  if (tab) m_body->addWidget(tab);
}

QMenu* MainPage::menu() const { return m_menu; }
QDialog* MainPage::openDialog() const { return m_dialog; }

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = buildNamesPresetsMenu(this, QStringLiteral("kx799MenuList"),
                                 {NamesPresetsEntry::portNames, NamesPresetsEntry::presetNames,
                                  NamesPresetsEntry::loadPreset, NamesPresetsEntry::savePreset,
                                  NamesPresetsEntry::clearPreset},
                                 [this](NamesPresetsEntry e) { handleMenu(e); });
  return m_menu;
}

void MainPage::handleMenu(NamesPresetsEntry entry) {
  const DevicePtr device = m_controller.device();
  if (!device || m_dialog) return;
  if (!checkUserLock(device->item, QLatin1String(lockKey(entry)))) {
    showNSnackbar(context(), QLatin1String(tabs::kLockedText));
    return;
  }
  const QString path = QLatin1String(presets::kPath);
  const QString prefix = QLatin1String(kPresetPrefix);
  const PresetActionData data{device, {}};
  QDialog* dialog = nullptr;
  switch (entry) {
    case NamesPresetsEntry::portNames: dialog = new PortNameChangeModal(device, context(), this); break;
    case NamesPresetsEntry::presetNames: dialog = new ModeNameChangeModal(device, context(), this); break;
    case NamesPresetsEntry::loadPreset:
      dialog = new LoadModeModal(device, {path, prefix, QLatin1String(kSuffixLoad)}, loadAction, data,
                                 QLatin1String(kLoadTitle), QLatin1String(kLoadButton), context(), this);
      break;
    case NamesPresetsEntry::savePreset:
      dialog = new SaveModeModal(device, {path, prefix, QLatin1String(kSuffixSave)}, saveAction, data, context(), this);
      break;
    case NamesPresetsEntry::clearPreset:
      dialog = new LoadModeModal(device, {path, prefix, QLatin1String(kSuffixClear)}, clearAction, data,
                                 QLatin1String(kClearTitle), QLatin1String(kClearButton), context(), this);
      break;
  }
  if (!dialog) return;
  m_dialog = dialog;
  startDetached(showAndDispose(dialog), QStringLiteral("KX799 dialog"));
}

}  // namespace brelo::kx799

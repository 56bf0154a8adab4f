#include "feature/devices/kx799/ui/main_page.h"

#include <iterator>

#include <QLabel>

#include "common/app_shell.h"
#include "common/user_lock.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/page_states.h"
#include "feature/devices/kx799/ui/tab_pages.h"
#include "widgets/page_controls/names_presets_menu.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::kx799 {

namespace kx799_main_detail {

// One glyph per tab, above its name.
constexpr FamilyTabSpec kTabs[] = {{kIconVideoSettings, kTabTexts[0]},
                                   {kIconMusicVideo, kTabTexts[1]},
                                   {kIconInput, kTabTexts[2]},
                                   {kIconPowerSettingsNew, kTabTexts[3]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
constexpr const char* kPresetPrefix = "#preset scene";
constexpr const char* kSuffixClear = "exe=0";
constexpr const char* kSuffixLoad = "exe=2";
constexpr const char* kSuffixSave = "exe=1";
constexpr const char* kClearTitle = "Clear Preset";
constexpr const char* kClearButton = "Clear";
constexpr const char* kLoadTitle = "Load Preset";
constexpr const char* kLoadButton = "Load";
constexpr FamilyMenuItem<NamesPresetsEntry> kMenu[] = {{NamesPresetsEntry::portNames, FamilyMenuAction::portNames},
                                                       {NamesPresetsEntry::presetNames, FamilyMenuAction::presetNames},
                                                       {NamesPresetsEntry::loadPreset, FamilyMenuAction::loadPreset},
                                                       {NamesPresetsEntry::savePreset, FamilyMenuAction::savePreset},
                                                       {NamesPresetsEntry::clearPreset, FamilyMenuAction::own}};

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

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx799",
                    .tabs = kTabs,
                    .menuTip = NamesPresetsTexts::kMenuTip,
                    .menuEntryHeight = 0,
                    .reopenShownTab = false,
                    .loadTitle = kLoadTitle,
                    .loadButton = kLoadButton,
                    .presets = {presets::kPath, kPresetPrefix, kSuffixSave, kSuffixLoad}},
                   parent) {
  // The transport the lines take, under the title's line.
  m_transport = new QLabel(familyActions());
  m_transport->setObjectName(QStringLiteral("kx799Transport"));
  m_transport->setFont(theme::font(theme::kLabelSmall));
  familyActions()->addAction(m_transport);
  setMenu(familyMenu(kMenu, namesPresetsText));
}

// The transport label follows the driver the start took.
void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  m_transport->setText(device->cliTransportLabel());
  QPointer<MainPage> self(this);
  connect(&device->refresh, &IntNotifier::changed, this, [self] {
    if (self) self->m_transport->setText(self->m_controller.device()->cliTransportLabel());
  });
  showController();
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  const auto period = m_controller.refreshPeriod;
  TabPage* tab = nullptr;
  switch (static_cast<Tab>(index)) {
    case Tab::video: tab = new VideoPage(device, this, period); break;
    case Tab::audio: tab = new AudioPage(device, this, period); break;
    case Tab::input: tab = new InputPage(device, this, period); break;
    case Tab::cec: tab = new CECPage(device, this, period); break;
  }
  if (tab) {
    // The tab's messages (a lock, an EDID send) show in this page's bar.
    connect(tab->context(), &PageContext::messageRequested, this,
            [this](const QString& text, int ms) { context()->showMessage(text, ms); });
  }
  return tab;
}

bool MainPage::allowMenuEntry(int entry) {
  if (checkUserLock(m_controller.device()->item, QLatin1String(lockKey(static_cast<NamesPresetsEntry>(entry)))))
    return true;
  showNSnackbar(context(), QLatin1String(tabs::kLockedText));
  return false;
}

QCoro::Task<void> MainPage::runOwnEntry(int entry) {
  if (static_cast<NamesPresetsEntry>(entry) != NamesPresetsEntry::clearPreset) co_return;
  const DevicePtr device = m_controller.device();
  PageContext* ctx = context();
  auto open = dialogStep([this, device, ctx]() -> QDialog* {
    const PresetCommand command{QLatin1String(presets::kPath), QLatin1String(kPresetPrefix),
                                QLatin1String(kSuffixClear)};
    return new LoadModeModal(device, command, clearAction, PresetActionData{device, {}}, QLatin1String(kClearTitle),
                             QLatin1String(kClearButton), ctx, this);
  });
  co_await open();
}

PresetAction MainPage::presetAction(bool save) { return save ? saveAction : loadAction; }

}  // namespace brelo::kx799

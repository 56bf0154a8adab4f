#include "widgets/sx_matrix/binary_main_page.h"

#include <iterator>

#include "common/app_shell.h"
#include "common/json.h"
#include "widgets/sx_matrix/loading_dialog.h"
#include "widgets/sx_matrix/pages.h"
#include "widgets/sx_matrix/presets_modal.h"
#include "widgets/icon_names.h"

namespace brelo::sx_matrix {

namespace binary_main_detail {

constexpr FamilyTabSpec kTabs[] = {{kIconVideoSettings, kBinaryTabs[0]}, {kIconMusicVideo, kBinaryTabs[1]}, {kIconInput, kBinaryTabs[2]}};
static_assert(std::size(kTabs) == std::size(kBinaryTabs));
constexpr FamilyMenuItem<BinaryMenu> kMenu[] = {{BinaryMenu::manual, FamilyMenuAction::manual},
                                                {BinaryMenu::portInfo, FamilyMenuAction::portNames},
                                                {BinaryMenu::devicePresets, FamilyMenuAction::own},
                                                {BinaryMenu::appPresets, FamilyMenuAction::own},
                                                {BinaryMenu::about, FamilyMenuAction::own}};

}  // namespace binary_main_detail
using namespace binary_main_detail;

const char* binaryMenuText(BinaryMenu entry) {
  switch (entry) {
    case BinaryMenu::manual: return "Product Manual";
    case BinaryMenu::portInfo: return "Input/Output Setup";
    case BinaryMenu::devicePresets: return sx_binary::texts::kDevicePresets;
    case BinaryMenu::appPresets: return sx_binary::texts::kAppPresets;
    case BinaryMenu::about: return "About";
  }
  return "";
}

BinaryMainPage::BinaryMainPage(sx_binary::MatrixPtr device, const char* prefix, QWidget* parent)
    : FamilyMainPage({prefix, kTabs}, parent),
      m_device(device),
      m_controller(device, SxMatrixPageController::Driver::own, static_cast<int>(std::size(kTabs))) {
  setMenu(familyMenu(kMenu, binaryMenuText));
  bindController(&m_controller);
}

BinaryMainPage::~BinaryMainPage() { releaseController(); }

void BinaryMainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showController();
}

QWidget* BinaryMainPage::makeTab(int index) {
  switch (static_cast<BinaryTab>(index)) {
    case BinaryTab::audio: return new AudioPage(m_device, this);
    case BinaryTab::input: return new InputPage(m_device, context(), this);
    case BinaryTab::video: break;
  }
  return new VideoPage(m_device, this);
}

QCoro::Task<void> BinaryMainPage::runOwnEntry(int id) {
  switch (static_cast<BinaryMenu>(id)) {
    case BinaryMenu::devicePresets: co_await runPresets(sx_binary::PresetKind::device); break;
    case BinaryMenu::appPresets: co_await runPresets(sx_binary::PresetKind::app); break;
    case BinaryMenu::about:
      if (AppShell* shell = AppShell::instance()) co_await shell->showAbout();
      break;
    case BinaryMenu::manual:
    case BinaryMenu::portInfo: break;
  }
}

QCoro::Task<void> BinaryMainPage::runPresets(sx_binary::PresetKind kind) {
  QPointer<FamilyMainPage> self(this);
  const sx_binary::MatrixPtr device = m_device;
  const QPointer<PageContext> ctx = context();
  auto* modal = new PresetsModal(device, kind, ctx, this);
  QPointer<PresetsModal> guard(modal);
  co_await showDialog(self, modal);
  const bool loaded = guard && guard->loaded();
  if (!loaded || !self || !brelo::isMounted(ctx)) co_return;
  device->refresh.increment();
  auto* overlay = new LoadingDialog(device, ctx, this, m_period);
  co_await showDialog(self, overlay);
}

}  // namespace brelo::sx_matrix

#include "feature/devices/kx965/ui/main_page.h"

#include <iterator>

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"
#include "feature/devices/kx965/ui/settings_page.h"
#include "feature/devices/kx965/ui/video_page.h"
#include "feature/devices/kx965/ui/wall_page.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/theme.h"

namespace brelo::kx965 {

namespace main_page_detail {

// One glyph per tab, above its name.
constexpr FamilyTabSpec kTabs[] = {{style::kWallGlyph, kTabTexts[0]},
                                   {style::kVideoGlyph, kTabTexts[1]},
                                   {style::kAudioGlyph, kTabTexts[2]},
                                   {style::kSettingsGlyph, kTabTexts[3]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));

}  // namespace main_page_detail
using namespace main_page_detail;

AudioPage::AudioPage(DevicePtr device, QWidget* parent) : QWidget(parent) {
  Q_UNUSED(device);
  setObjectName(QStringLiteral("kx965AudioPage"));
}

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx965MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx965"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) {
    if (i != m_controller.tab()) m_controller.selectTab(i);
    else m_tabBar->sync(i);
  });
  col->addWidget(m_tabBar);

  m_actions = new FamilyTopBarActions(QStringLiteral("kx965"), QString(), this, FamilyTopBarActions::Menu::none);
  setTopBarActions(m_actions);
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MainPage::~MainPage() {
  // A page deleted without being left still saves its status map.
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
    case Tab::wall: tab = new WallPage(device, this); break;
    case Tab::video: tab = new VideoPage(device, this); break;
    case Tab::audio: tab = new AudioPage(device, this); break;
    case Tab::settings: tab = new SettingsPage(device, m_controller.refreshPeriod, this); break;
  }
  m_tab = tab;
  if (tab) m_body->addWidget(tab);
}

}  // namespace brelo::kx965

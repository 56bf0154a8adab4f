#include "feature/devices/kx799/ui/main_page.h"

#include <array>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/ui/tab_pages.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/theme.h"

namespace brelo::kx799 {

namespace kx799_main_detail {

constexpr const char* kTabGlyphs[] = {"\u25B6", "\u266B", "\u21E5", "\u25CE"};

}  // namespace kx799_main_detail
using namespace kx799_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx799MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  static const auto kTabs = [] {
    std::array<FamilyTabSpec, std::size(kTabTexts)> tabs{};
    for (size_t i = 0; i < tabs.size(); ++i) tabs[i] = {kTabGlyphs[i], kTabTexts[i]};
    return tabs;
  }();
  m_tabBar = new FamilyTabBar(QStringLiteral("kx799"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) {
    if (i != m_controller.tab()) m_controller.selectTab(i);
    else m_tabBar->sync(i);
  });
  col->addWidget(m_tabBar);
  m_actions = new FamilyTopBarActions(QStringLiteral("kx799"), QString(), this, FamilyTopBarActions::Menu::none);
  // The transport the lines take, under the title's line.
  m_transport = new QLabel(m_actions);
  m_transport->setObjectName(QStringLiteral("kx799Transport"));
  m_transport->setFont(theme::font(theme::kLabelSmall));
  m_actions->addAction(m_transport);
  setTopBarActions(m_actions);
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

}  // namespace brelo::kx799

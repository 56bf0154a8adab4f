#include "feature/devices/kx778/ui/main_page.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/ui/routing_page.h"
#include "feature/devices/kx778/ui/settings_panels.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/theme.h"

namespace brelo::kx778 {

namespace kx778_main_detail {

constexpr const char* kTabGlyphs[] = {"\u21C4", "\u2699", "\u266B"};

}  // namespace kx778_main_detail
using namespace kx778_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx778MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("kx778TabBar"));
  bar->setAutoFillBackground(true);
  QPalette bp = bar->palette();
  bp.setColor(QPalette::Window, theme::kPrimaryContainer);
  bar->setPalette(bp);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 2, 0, 2);
  for (int i = 0; i < static_cast<int>(std::size(kTabTexts)); ++i) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("kx778Tab%1").arg(i));
    b->setText(QString::fromUtf8(kTabGlyphs[i]) + QLatin1Char('\n') + QLatin1String(kTabTexts[i]));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFont(theme::font(theme::kLabelMedium));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(b, &QToolButton::clicked, this, [this, i] {
      if (i != m_controller.tab()) m_controller.selectTab(i);
      else m_tabButtons[i]->setChecked(true);
    });
    row->addWidget(b);
    m_tabButtons.append(b);
  }
  col->addWidget(bar);
  m_actions = new QWidget(this);
  auto* actions = new QHBoxLayout(m_actions);
  actions->setContentsMargins(0, 0, 0, 0);
  setTopBarActions(m_actions);
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MainPage::~MainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  m_indicator = new PendingRefreshIndicator(device.get(), m_actions);
  static_cast<QHBoxLayout*>(m_actions->layout())->insertWidget(0, m_indicator);
  setWindowTitle(device->item.tag);
  showTab(m_controller.tab());
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  m_controller.dispose();
}

void MainPage::showTab(int index) {
  for (int i = 0; i < m_tabButtons.size(); ++i) m_tabButtons[i]->setChecked(i == index);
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

}  // namespace brelo::kx778
